// One run of terraindesc, from the command line to the exit status.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "description/output.h"
#include "port/port.h"
#include "status/exit_status.h"
#include "terraindesc/progress.h"

namespace terraindesc {

// Asks for the working directory: fills *dir, or returns false with the cause in *error.
using DirectoryQuery = std::function<bool(std::string* dir, std::string* error)>;

struct RunOptions {
  // err is a terminal: a run long enough to wonder about shows its progress there (progress.h).
  bool show_progress = false;
  ProgressSink::Clock clock = std::chrono::steady_clock::now;
};

// The file that a command line starting with -o FILE or --output FILE names for the document,
// instead of standard output; nullptr when it names none. *rest is then the command line without
// the option and its file (program name first), read as it would be without them; else the
// command line as it is.
const port::Argument* OutputFile(const port::CommandLine& command_line, port::CommandLine* rest);

// Runs the tool once. command_line.args is the argument vector, program name first: width,
// texture name, base name and, for the NATIONAL layout, exactly one more, the tileable texture
// name. Writes the terrain description to out and returns exit_status::kWritten, or writes one
// message (text in UTF-8: the program name and the system's words are shown as text) to err and
// returns exit_status::kFailed. A failure leaves out empty, unless writing out itself failed
// partway. Every allocation happens before the first byte reaches out.
int Run(const port::CommandLine& command_line, const DirectoryQuery& working_directory, Sink& out,
        Sink& err, const RunOptions& options = {});

}  // namespace terraindesc
