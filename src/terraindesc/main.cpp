// terraindesc's entry: the command line, the standard streams or the file given with -o, and the
// working directory handed to Run; in a window of its own, a last line saying what happened.
#include <string>

#include "description/output.h"
#include "port/entry.h"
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
      : file_(file.path), shown_(port::NativeText(file.path)) {}
  bool Write(const char* data, size_t size, std::string* error) override {
    return Named(file_.Write(data, size, error), error);
  }
  bool Commit(std::string* error) { return Named(file_.Commit(error), error); }
  const std::string& shown() const { return shown_; }

 private:
  bool Named(bool done, std::string* error) const {
    if (!done) {
      *error = shown_ + ": " + *error;
    }
    return done;
  }
  port::Replacement file_;
  std::string shown_;
};

void Say(const std::string& text) {
  std::string ignored;
  port::WriteText(Stream::kError, text, &ignored);
}

}  // namespace

const char kToolName[] = "terraindesc";

int ToolMain(const port::CommandLine& command_line) {
  port::CommandLine rest;
  const port::Argument* file = terraindesc::OutputFile(command_line, &rest);
  StandardError err;
  terraindesc::RunOptions options;
  options.show_progress = port::IsTerminal(Stream::kError);
  const auto run = [&](terraindesc::Sink& out) {
    return terraindesc::Run(rest, port::CurrentDirectory, out, err, options);
  };
  int status = exit_status::kFailed;
  std::string written_to;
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
    written_to = out.shown();
  }
  if (command_line.own_window) {
    // The usage has no line end of its own; every other message has one.
    if (rest.args.size() < 4) {
      Say("\n");
    }
    if (status == exit_status::kWritten) {
      Say(written_to.empty()
              ? "terraindesc: the description is written above; to save it in a file, give\n"
                "-o FILE before the width.\n"
              : "terraindesc: the description is written to " + written_to + "\n");
    }
  }
  return status;
}
