// terrainmap's entry: checks a terrain description as it streams in, then draws it as SVG or
// lists the files it names.
#include <string>

#include "port/entry.h"
#include "port/port.h"
#include "terrainmap/description_reader.h"
#include "terrainmap/file_list.h"
#include "terrainmap/picture.h"

namespace {

using terraindesc::port::Stream;

constexpr int kDone = terrain::kStatusWhole;
constexpr int kFilesMissing = terrain::kStatusFilesLacking;
constexpr int kFailed = terrain::kStatusFailed;

// The input as the reader's Source.
class InputSource : public terrainmap::Source {
 public:
  explicit InputSource(terraindesc::port::Input& input) : input_(input) {}
  bool Next(std::string_view* chunk, std::string* error) override {
    return input_.Next(chunk, error);
  }
  bool Rewind(std::string* error) override { return input_.Rewind(error); }

 private:
  terraindesc::port::Input& input_;
};

constexpr char kUsage[] =
    "Usage: terrainmap [--files [--dir DIR]] [DESCRIPTION | -]\n"
    "Checks a terrain description (the file DESCRIPTION, or standard input) against every rule\n"
    "of its format. When it is whole, writes an SVG picture of its layout to standard output,\n"
    "or with --files the files it names, one a line with their roles; with --dir, whether DIR\n"
    "holds each. Otherwise writes its findings, one \"LINE: what is wrong\" a line, to standard\n"
    "error. Exit status: 0 done; 1 --dir lacks some files; 2 findings or another failure.\n";

int Fail(const std::string& message) {
  std::string ignored;
  terraindesc::port::WriteAll(Stream::kError, message.data(), message.size(), &ignored);
  return kFailed;
}

int Write(const std::string& text, int status) {
  std::string error;
  if (!terraindesc::port::WriteAll(Stream::kOutput, text.data(), text.size(), &error)) {
    return Fail("terrainmap: cannot write: " + error + "\n");
  }
  return status;
}

}  // namespace

const char kToolName[] = "terrainmap";

int ToolMain(const terraindesc::port::CommandLine& command_line) {
  const auto& args = command_line.args;
  bool files = false;
  const terraindesc::port::Argument* dir = nullptr;
  const terraindesc::port::Argument* source = nullptr;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i].text;
    if (arg == "--help") {
      return Write(kUsage, kDone);
    } else if (arg == "--files") {
      files = true;
    } else if (arg == "--dir" && i + 1 < args.size()) {
      dir = &args[++i];
    } else if ((arg.size() > 1 && arg[0] == '-') || source != nullptr) {
      return Fail(kUsage);
    } else {
      source = &args[i];
    }
  }
  if (dir != nullptr && !files) {
    return Fail(kUsage);
  }
  const bool from_input = source == nullptr || source->text == "-";
  const std::string name = from_input ? "standard input" : source->text;

  terrainmap::Picture picture;
  terrainmap::FileList file_list;
  terraindesc::port::Input input;
  std::string error;
  if (!input.Open(from_input ? std::filesystem::path() : source->path, &error)) {
    return Fail("terrainmap: cannot read " + terrainmap::Printable(name, 4096) + ": " + error +
                "\n");
  }
  InputSource description(input);
  terrainmap::Findings findings;
  if (!terrainmap::Check(description,
                         files ? static_cast<terrainmap::Listener*>(&file_list) : &picture, {},
                         &findings, &error)) {
    return Fail("terrainmap: cannot read " + terrainmap::Printable(name, 4096) + ": " + error +
                "\n");
  }
  if (!findings.empty()) {
    return Fail(findings.Report());
  }
  if (!files) {
    return Write(picture.Svg(name), kDone);
  }
  if (dir == nullptr) {
    return Write(file_list.Report(nullptr), kDone);
  }
  size_t missing = 0;
  const std::string report = file_list.Report(&dir->path, &missing);
  return Write(report, missing > 0 ? kFilesMissing : kDone);
}
