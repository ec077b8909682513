// libFuzzer target: runs the tool's own code on an argument vector and a working directory made
// from the input, into memory, and checks what came out. The input is split at NUL bytes: the
// first field is the working directory, the rest the argument vector, program name first.
//
// Either the run fails (status 2, a message, and nothing written unless the write itself
// failed) or it writes a whole document: CR LF lines, a header count equal to the sections,
// sections numbered 1..n, tiles covering the square, and the names and directory exactly as given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "run.h"
#include "support/document.h"
#include "support/in_process.h"
#include "support/string_sink.h"

namespace {

using terraindesc::test::Section;

// Documents are cut off here: a large width would take far too long to write whole.
constexpr size_t kMaxDocument = size_t{1} << 16;

void Check(bool ok, const char* what, const std::string& detail = "") {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s %s\n", what, detail.substr(0, 200).c_str());
    std::abort();
  }
}

// The elevation file name the document must give for the border ring.
std::string BorderName(const std::string& base) {
  const size_t slash = base.find_last_of("/\\");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = base.rfind('.');
  return base.substr(0, dot != std::string::npos && dot >= start ? dot : base.size()) + "F.asc";
}

const Section* Find(const std::vector<Section>& sections, std::string_view name) {
  for (const Section& s : sections) {
    if (s.name == name) {
      return &s;
    }
  }
  return nullptr;
}

void CheckDocumentFor(const std::vector<std::string>& args, const std::string& dir,
                      const std::string& document) {
  Check(terraindesc::test::CheckDocument(document).empty(), "document whole",
        terraindesc::test::CheckDocument(document));
  std::vector<Section> sections;
  terraindesc::test::ParseDocument(document, &sections);
  const Section& header = sections.front();
  const bool national = args.size() == 5;
  Check(header.Get("TerrainType") == (national ? "NATIONAL" : "BAJA"), "layout");
  Check(header.Get("ElevationPath") == dir + "\\", "elevation path");
  Check(header.Get("TextureMapPath") == dir + "\\", "texture path");
  Check(Find(sections, "TerrainPalette")->Get("FileSet_1") == args[2], "palette name");
  Check(Find(sections, "TextureMapFile_1")->Get("Name") == args[2], "texture name");
  if (national) {
    Check(Find(sections, "TextureMapFile_2")->Get("Name") == args[4], "tileable name");
  }
  Check(Find(sections, "ElevationFile_1")->Get("Name") == BorderName(args[3]), "border name");
  const Section& last = sections.back();
  if (last.Get("Width") == "256") {
    Check(last.Get("Name") == args[3], "interior name");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < size && fields.size() <= 8; ++i) {
    if (data[i] == '\0') {
      fields.emplace_back();
    } else {
      fields.back() += static_cast<char>(data[i]);
    }
  }
  const std::string dir = fields.front();
  const std::vector<std::string> args(fields.begin() + 1, fields.end());
  terraindesc::test::StringSink out(kMaxDocument), err;
  const int status = terraindesc::Run(
      terraindesc::test::CommandLineOf(args),
      [&](std::string* d, std::string*) {
        *d = dir;
        return true;
      },
      out, err);

  if (status == terraindesc::kStatusFailed) {
    Check(!err.text.empty(), "failure has a message");
    const bool write_failed = err.text.rfind("terraindesc: cannot write the document: ", 0) == 0;
    Check(out.text.empty() || (write_failed && out.text.size() == kMaxDocument),
          "failure writes nothing", err.text);
    return 0;
  }
  Check(status == terraindesc::kStatusWritten, "status is 1 or 2");
  Check(err.text.empty(), "no message with a document", err.text);
  CheckDocumentFor(args, dir, out.text);
  return 0;
}
