// terraindesc's entry: the command line, the standard streams and the working directory handed
// to Run; in a window of its own, a last line saying what happened.
#include <string>

#include "output.h"
#include "port/entry.h"
#include "port/port.h"
#include "run.h"

namespace {

using terraindesc::port::Stream;

// The document's bytes, as they are.
class StandardOutput : public terraindesc::Sink {
 public:
  bool Write(const char* data, size_t size, std::string* error) override {
    return terraindesc::port::WriteAll(Stream::kOutput, data, size, error);
  }
};

// Messages, as text for people.
class StandardError : public terraindesc::Sink {
 public:
  bool Write(const char* data, size_t size, std::string* error) override {
    return terraindesc::port::WriteText(Stream::kError, std::string_view(data, size), error);
  }
};

void Say(const std::string& text) {
  std::string ignored;
  terraindesc::port::WriteText(Stream::kError, text, &ignored);
}

}  // namespace

const char kToolName[] = "terraindesc";

int ToolMain(const terraindesc::port::CommandLine& command_line) {
  StandardOutput out;
  StandardError err;
  terraindesc::RunOptions options;
  options.show_progress = terraindesc::port::IsTerminal(Stream::kError);
  const int status =
      terraindesc::Run(command_line, terraindesc::port::CurrentDirectory, out, err, options);
  if (command_line.own_window) {
    // The usage has no line end of its own; every other message has one.
    if (command_line.args.size() < 4) {
      Say("\n");
    }
    if (status == terraindesc::kStatusWritten) {
      Say("terraindesc: the description is written above.\n");
    }
  }
  return status;
}
