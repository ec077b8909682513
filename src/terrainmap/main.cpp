// terrainmap: checks a terrain description and draws its layout as an SVG picture.
// Usage: terrainmap [description]   (standard input when no file is named)
// Exit status 0 with the picture on standard output; 2 with the findings, one "LINE: what is
// wrong" a line, or another message on standard error and nothing on standard output.
#include <string>

#include "port/entry.h"
#include "port/port.h"
#include "terrainmap/description_reader.h"
#include "terrainmap/svg.h"

namespace {

constexpr int kDrawn = 0;
constexpr int kFailed = 2;

int Fail(const std::string& message) {
  std::string ignored;
  terraindesc::port::WriteAll(terraindesc::port::Stream::kError, message.data(), message.size(),
                              &ignored);
  return kFailed;
}

bool ReadAll(terraindesc::port::Input& input, std::string* text, std::string* error) {
  char buffer[1 << 16];
  for (;;) {
    const long got = input.Read(buffer, sizeof buffer, error);
    if (got <= 0) {
      return got == 0;
    }
    text->append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

const char kToolName[] = "terrainmap";

int ToolMain(const terraindesc::port::CommandLine& command_line) {
  using terraindesc::port::Stream;
  const auto& args = command_line.args;
  if (args.size() > 2) {
    return Fail("Usage: terrainmap [description]\n");
  }
  std::string text, error;
  terraindesc::port::Input input;
  const bool read = input.Open(args.size() == 2 ? args[1].path : std::filesystem::path(), &error) &&
                    ReadAll(input, &text, &error);
  if (!read) {
    return Fail("terrainmap: cannot read " +
                (args.size() == 2 ? args[1].text : std::string("standard input")) + ": " + error +
                "\n");
  }

  terrainmap::Description description;
  const std::vector<terrainmap::Finding> findings = terrainmap::ReadDescription(text, &description);
  if (!findings.empty()) {
    std::string report;
    for (const terrainmap::Finding& finding : findings) {
      report += std::to_string(finding.line) + ": " + finding.what + "\n";
    }
    return Fail(report);
  }

  const std::string svg = terrainmap::DrawSvg(description);
  if (!terraindesc::port::WriteAll(Stream::kOutput, svg.data(), svg.size(), &error)) {
    return Fail("terrainmap: cannot write the picture: " + error + "\n");
  }
  return kDrawn;
}
