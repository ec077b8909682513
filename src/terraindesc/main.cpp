// terraindesc's entry: the command line, the standard streams or the file given with -o, and the
// working directory handed to Run; in a window of its own, a last line saying what happened.
#include <optional>
#include <string>

#include "description/output.h"
#include "port/entry.h"
#include "port/files.h"
#include "port/port.h"
#include "port/replacement.h"
#include "terraindesc/run.h"

namespace {

using port::Stream;

// The document's bytes, as they are.
class StandardOutput : public terraindesc::Sink {
 public:
  bool Write(const char* data, size_t size, std::string* error) override {
    return port::WriteAll(Stream::kOutput, data, size, error);
  }
};

// Messages, as text for people.
class StandardError : public terraindesc::Sink {
 public:
  bool Write(const char* data, size_t size, std::string* error) override {
    return port::WriteText(Stream::kError, std::string_view(data, size), error);
  }
};

// The file given with -o, written beside its name and put in place when whole; a failure names
// it.
class OutputFile : public terraindesc::Sink {
 public:
  explicit OutputFile(const port::Argument& file)
      : file_(file.path), path_(file.path), shown_(port::KeptWhole(port::NativeText(file.path))) {}
  bool Write(const char* data, size_t size, std::string* error) override {
    return Named(file_.Write(data, size, error), error);
  }
  bool Commit(std::string* error) { return Named(file_.Commit(error), error); }
  const port::NativeName& path() const { return path_; }

 private:
  bool Named(bool done, std::string* error) const {
    if (!done) {
      *error = shown_ + ": " + *error;
    }
    return done;
  }
  port::Replacement file_;
  port::NativeName path_;
  std::string shown_;
};

void Say(const std::string& text) {
  std::string ignored;
  port::WriteText(Stream::kError, text, &ignored);
}

// The run has too few arguments to write a description: started from Explorer, it was
// double-clicked or had a file dropped on it.
bool TooFew(const port::CommandLine& rest) {
  return rest.args.size() < 4 && !terraindesc::AsksForHelp(rest);
}

// What a window of its own is told before the run: a file dropped on the program is a
// description to check, which is terrainmap's work.
void SayBefore(const port::CommandLine& rest) {
  if (TooFew(rest) && rest.args.size() == 2 && port::IsFile(rest.args[1].path)) {
    Say("terraindesc writes descriptions and checks none: to check " +
        port::KeptWhole(port::NativeText(rest.args[1].path)) +
        ", drop it on terrainmap.exe instead.\n\n");
  }
}

// What a window of its own is told last: what became of the description, or how the program is
// run.
void SayAfter(const port::CommandLine& rest, int status, const port::NativeName* written_to) {
  if (TooFew(rest)) {
    // The usage has no line end of its own.
    Say("\n\nterraindesc is a Command Prompt program: it writes a description from the width\n"
        "and the names typed after its name there. README.txt, which comes with it,\n"
        "says how. To check a description, drop it on terrainmap.exe.\n");
  } else if (status == exit_status::kWritten) {
    Say(written_to == nullptr
            ? "terraindesc: the description is written above; to save it in a file, give\n"
              "-o FILE before the width.\n"
            : "terraindesc: the description is written to " +
                  port::KeptWhole(port::NativeText(port::FullPath(*written_to))) + "\n");
  }
}

}  // namespace

const char kToolName[] = "terraindesc";

int ToolMain(const port::CommandLine& command_line) {
  if (terraindesc::AsksForHelp(command_line)) {
    std::string error;
    if (!port::WriteText(Stream::kOutput, terraindesc::Help(), &error)) {
      Say("terraindesc: cannot write: " + error + "\n");
      return exit_status::kFailed;
    }
    return exit_status::kWhole;
  }
  port::CommandLine rest;
  const port::Argument* file = terraindesc::OutputFile(command_line, &rest);
  StandardError err;
  terraindesc::RunOptions options;
  options.show_progress = port::IsTerminal(Stream::kError);
  options.is_file = port::IsFile;
  const auto run = [&](terraindesc::Sink& out) {
    return terraindesc::Run(rest, port::CurrentDirectory, out, err, options);
  };
  if (command_line.own_window) {
    SayBefore(rest);
  }
  int status = exit_status::kFailed;
  std::optional<port::NativeName> written_to;
  if (file == nullptr) {
    StandardOutput out;
    status = run(out);
  } else {
    OutputFile out(*file);
    status = run(out);
    std::string error;
    if (status == exit_status::kWritten && !out.Commit(&error)) {
      Say("terraindesc: cannot write the document: " + error + "\n");
      status = exit_status::kFailed;
    }
    written_to = out.path();
  }
  if (command_line.own_window) {
    SayAfter(rest, status, written_to ? &*written_to : nullptr);
  }
  return status;
}
