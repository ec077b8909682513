// libFuzzer target: runs terraindesc's own code on an argument vector and a working directory
// made from the input, into memory, and checks what came out. The input is split at NUL bytes:
// the first field is the working directory, the rest the argument vector, program name first.
//
// Either the run fails (status 2, a message, and nothing written unless the write itself
// failed) or it writes a whole document, as terrainmap's reader finds it with CR LF required:
// every rule of the format, counts, numbering and the cover; and the names and directory
// exactly as given.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "description/description.h"
#include "support/description.h"
#include "support/in_process.h"
#include "support/string_sink.h"
#include "terraindesc/run.h"

namespace {

// Documents are cut off here: a large width would take far too long to write whole.
constexpr size_t kMaxDocument = size_t{1} << 16;

void Check(bool ok, const char* what, const std::string& detail = "") {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s %s\n", what, detail.substr(0, 400).c_str());
    std::abort();
  }
}

void CheckDocumentFor(const std::vector<std::string>& args, const std::string& dir,
                      const std::string& document) {
  test_support::Recorder recorder;
  const std::string findings = test_support::CheckDocument(document, &recorder);
  Check(findings.empty(), "document whole", findings);
  const bool national = args.size() == 5;
  Check(recorder.terrain_type == (national ? "NATIONAL" : "BAJA"), "layout");
  Check(recorder.elevation_path == dir + "\\", "elevation path");
  Check(recorder.texture_map_path == dir + "\\", "texture path");
  Check(recorder.file_sets == std::vector<std::string>{args[2]}, "palette name");
  Check(!recorder.maps.empty() && recorder.maps[0] == args[2], "texture name");
  if (national) {
    Check(recorder.maps.size() == 2 && recorder.maps[1] == args[4], "tileable name");
  }
  // The base name with its extension (from the last dot of its last part on) replaced, or the
  // suffix added when it has none.
  const std::string& base = args[3];
  const size_t part = base.find_last_of("/\\") + 1;  // 0 when it has no folder
  const size_t dot = base.find('.', part) == std::string::npos ? base.size() : base.rfind('.');
  const std::string border = base.substr(0, dot) + "F.asc";
  Check(recorder.tiles.front().name == border, "border name");
  const test_support::RecordedTile& last = recorder.tiles.back();
  if (last.width == 256) {
    Check(last.name == args[3], "interior name");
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

  test_support::StringSink out(kMaxDocument), err;
  const int status = terraindesc::Run(
      test_support::CommandLineOf(args),
      [&](std::string* d, std::string*) {
        *d = dir;
        return true;
      },
      out, err);

  if (status == exit_status::kFailed) {
    Check(!err.text.empty(), "failure has a message");
    Check(out.text.empty() || (out.failed() && out.text.size() == kMaxDocument),
          "failure writes nothing", err.text);
    return 0;
  }
  Check(status == exit_status::kWritten, "status is 1 or 2");
  // A document comes with no message, but the line that says that arguments that look like
  // options were ignored, when more than four are given.
  Check(err.text.empty() ||
            (args.size() >= 6 &&
             err.text.starts_with("terraindesc: ignored, as more than four arguments are given")),
        "no message with a document", err.text);
  CheckDocumentFor(args, dir, out.text);
  return 0;
}
