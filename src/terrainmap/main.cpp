// terrainmap: checks a terrain description and draws its layout as an SVG picture.
// Usage: terrainmap [description]   (standard input when no file is named)
// Exit status 0 with the picture on standard output; 2 with the findings, one "LINE: what is
// wrong" a line, or another message on standard error and nothing on standard output.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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

bool ReadFile(const char* path, std::string* text, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  content << file.rdbuf();
  *text = content.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using terraindesc::port::Stream;
  if (argc > 2) {
    return Fail("Usage: terrainmap [description]\n");
  }
  std::string text, error;
  const bool read = argc == 2 ? ReadFile(argv[1], &text, &error)
                              : terraindesc::port::ReadStandardInput(&text, &error);
  if (!read) {
    return Fail("terrainmap: cannot read " + std::string(argc == 2 ? argv[1] : "standard input") +
                ": " + error + "\n");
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

  terraindesc::port::UseBinaryStandardOutput();
  const std::string svg = terrainmap::DrawSvg(description);
  if (!terraindesc::port::WriteAll(Stream::kOutput, svg.data(), svg.size(), &error)) {
    return Fail("terrainmap: cannot write the picture: " + error + "\n");
  }
  return kDrawn;
}
