// terrainmap's entry: checks a terrain description as it streams in, then draws it as SVG (never
// into a terminal, which is told what the description holds instead) or lists the files it
// names, looked for and checked; in a window of its own, a last line saying what happened.
#include <optional>
#include <string>

#include "port/decoder.h"
#include "port/entry.h"
#include "port/files.h"
#include "port/port.h"
#include "port/replacement.h"
#include "status/exit_status.h"
#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/files/file_list_text.h"
#include "terrainmap/options.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/reader/description_reader.h"
#include "terrainmap/summary.h"

namespace {

using port::Stream;

// The input as the reader's Source.
class InputSource : public terrainmap::Source {
 public:
  explicit InputSource(port::Input& input) : input_(input) {}
  bool Next(std::string_view* chunk, std::string* error) override {
    return input_.Next(chunk, error);
  }
  terrainmap::Rewound Rewind(std::string* error) override {
    if (!input_.rewindable()) {
      return terrainmap::Rewound::kCannot;
    }
    return input_.Rewind(error) ? terrainmap::Rewound::kToStart : terrainmap::Rewound::kFailed;
  }

 private:
  port::Input& input_;
};

int Fail(const std::string& message) {
  std::string ignored;
  port::WriteText(Stream::kError, message, &ignored);
  return exit_status::kFailed;
}

int Done(bool written, const std::string& error, int status) {
  return written ? status : Fail("terrainmap: cannot write: " + error + "\n");
}

// An argument as text for people.
std::string ArgumentText(const port::Argument& arg) {
  return terrainmap::Names(terrainmap::NextUtf8).Show(port::NativeText(arg.path), 200);
}

// The folder an option gives, which must be one.
bool GivenFolder(const port::Argument* arg, std::optional<port::NativeName>* folder,
                 std::string* message) {
  if (arg == nullptr) {
    return true;
  }
  if (!port::IsFolder(arg->path)) {
    *message = "terrainmap: " + ArgumentText(*arg) + " is not a folder\n";
    return false;
  }
  *folder = arg->path;
  return true;
}

// Writes the files list and what could not be looked for; the status says whether every file
// was found and is as the description expects.
int ListFiles(const terrainmap::FileList& list, const terrainmap::Folders& folders,
              const terrainmap::Names& names, bool own_window) {
  const terrainmap::FileChecks checks = terrainmap::CheckFiles(list, folders, names);
  // To a terminal the names as text; to a file or a pipe their bytes, for scripts.
  const bool to_terminal = port::IsTerminal(Stream::kOutput);
  std::string error;
  const bool written =
      terrainmap::WriteFileList(list, checks, names, to_terminal, [&](std::string_view lines) {
        return to_terminal ? port::WriteText(Stream::kOutput, lines, &error)
                           : port::WriteLines(Stream::kOutput, lines, &error);
      });
  std::string ignored;
  port::WriteText(Stream::kError,
                  terrainmap::FileListNotes(checks, list.files().size(), own_window), &ignored);
  return Done(written, error, checks.whole() ? exit_status::kWhole : exit_status::kFilesLacking);
}

// NAME.svg beside the description NAME.txt.
port::NativeName PictureBeside(const port::Argument& source) {
  constexpr std::string_view kSvg = ".svg";
  return port::BesideWithExtension(source.path, port::NativeName(kSvg.begin(), kSvg.end()));
}

// The command that saves the picture of the description source names (nullptr: standard input).
std::string HowToSave(const port::Argument* source) {
  if (source == nullptr) {
    return "To save the picture, give a file for it: terrainmap -o terrain.svg -\n";
  }
  return "To save the picture: terrainmap -o " +
         port::ShellQuoted(port::NativeText(PictureBeside(*source))) + " " +
         port::ShellQuoted(port::NativeText(source->path)) + "\n";
}

// Draws the picture of a whole description (read from source, its name as text) where it goes;
// to a terminal, says what the description holds instead or as well.
int ShowPicture(const terrainmap::Options& options, terrainmap::PictureGoes goes,
                const terrainmap::Picture& picture, const terrainmap::Summary* summary,
                const std::string& source) {
  std::string error;
  if (goes == terrainmap::PictureGoes::kStandardOutput) {
    const std::string svg = picture.Svg(source);
    return Done(port::WriteAll(Stream::kOutput, svg.data(), svg.size(), &error), error,
                exit_status::kWhole);
  }
  std::string where = HowToSave(options.source);
  if (goes != terrainmap::PictureGoes::kNowhere) {
    const port::NativeName path = goes == terrainmap::PictureGoes::kOutputFile
                                      ? options.output->path
                                      : PictureBeside(*options.source);
    const std::string svg = picture.Svg(source);
    port::Replacement file(path);
    if (!file.Write(svg.data(), svg.size(), &error) || !file.Commit(&error)) {
      return Fail("terrainmap: cannot write " + port::NativeText(path) + ": " + error + "\n");
    }
    where = "The picture is saved in " + port::NativeText(path) + "\n";
  }
  if (summary == nullptr) {
    return exit_status::kWhole;
  }
  return Done(port::WriteText(Stream::kOutput, summary->Text(source) + where, &error), error,
              exit_status::kWhole);
}

// Reads the description that options name (standard input when none), checks it, then draws it
// or lists its files, looked for in folders.
int CheckAndShow(const port::CommandLine& command_line, const terrainmap::Options& options,
                 const terrainmap::Names& names, const terrainmap::Folders& folders) {
  std::string error;
  const std::string source =
      options.source == nullptr ? "standard input" : ArgumentText(*options.source);
  port::Input input;
  if (!input.Open(options.source == nullptr ? port::NativeName() : options.source->path, &error)) {
    return Fail("terrainmap: cannot read " + source + ": " + error + "\n");
  }
  InputSource description(input);
  // The picture is collected only when it goes somewhere; a terminal hears what it holds.
  const bool to_terminal = port::IsTerminal(Stream::kOutput);
  const terrainmap::PictureGoes goes = terrainmap::WherePictureGoes(
      options.output != nullptr, command_line.own_window, options.source != nullptr, to_terminal);
  terrainmap::Picture picture(names);
  terrainmap::Summary summary;
  terrainmap::FileList list;
  std::vector<terrainmap::Listener*> listeners;
  if (options.files) {
    listeners.push_back(&list);
  } else {
    if (goes != terrainmap::PictureGoes::kNowhere) {
      listeners.push_back(&picture);
    }
    if (to_terminal) {
      listeners.push_back(&summary);
    }
  }
  terrainmap::FanOut listener(std::move(listeners));
  terrainmap::Findings findings;
  terrainmap::ReaderOptions reading;
  reading.names = &names;
  if (!terrainmap::Check(description, &listener, reading, &findings, &error)) {
    return Fail("terrainmap: cannot read " + source + ": " + error + "\n");
  }
  if (!findings.empty()) {
    return Fail(findings.Report() +
                (command_line.own_window
                     ? "terrainmap: " + source + " is not whole, as the lines above say.\n"
                     : ""));
  }
  if (options.files) {
    return ListFiles(list, folders, names, command_line.own_window);
  }
  return ShowPicture(options, goes, picture, to_terminal ? &summary : nullptr, source);
}

}  // namespace

const char kToolName[] = "terrainmap";

int ToolMain(const port::CommandLine& command_line) {
  const terrainmap::Options options = terrainmap::ReadOptions(command_line.args);
  if (options.help) {
    std::string error;
    return Done(port::WriteText(Stream::kOutput, terrainmap::Usage(), &error), error,
                exit_status::kWhole);
  }
  if (!options.error.empty()) {
    return Fail("terrainmap: " + options.error + "\n" + terrainmap::Usage());
  }
  // Nobody pipes a description into a terminal: say how to give one rather than wait.
  if (!options.named && port::IsTerminal(Stream::kInput)) {
    return Fail(terrainmap::Usage());
  }
  port::Decoder decoder;
  std::string error;
  if (!decoder.Open(options.encoding, &error)) {
    return Fail("terrainmap: " + error + "\n");
  }
  const terrainmap::Names names =
      decoder.is_open() ? terrainmap::Names([&decoder](std::string_view bytes, char32_t* c) {
        return decoder.Next(bytes, c);
      })
                        : terrainmap::Names();
  if (options.output != nullptr && options.source != nullptr &&
      port::SameFile(options.output->path, options.source->path)) {
    return Fail(
        "terrainmap: -o names the description itself; give the picture a file of its own, "
        "such as " +
        port::NativeText(PictureBeside(*options.source)) + "\n");
  }
  terrainmap::Folders folders;
  if (options.source != nullptr) {
    folders.description = port::ParentFolder(options.source->path);
    folders.description_named = "the description's folder";
  }
  if (!GivenFolder(options.texture_dir, &folders.textures, &error) ||
      !GivenFolder(options.elevation_dir, &folders.elevation, &error)) {
    return Fail(error);
  }
  return CheckAndShow(command_line, options, names, folders);
}
