// The tools' entry: the platform's own entry point (main on POSIX, wmain on Windows) reads the
// command line, calls the tool's ToolMain and turns running out of memory into a message.
#pragma once

#include "format/facts.h"
#include "port/port.h"

// Defined by each tool: its name, for messages, ...
extern const char kToolName[];

// ... and its run from command line to exit status.
int ToolMain(const terraindesc::port::CommandLine& command_line);

// The exit status of a run that ran out of memory: the tools' status for every failure.
inline constexpr int kOutOfMemoryStatus = terrain::kStatusFailed;

// Writes "<kToolName>: out of memory" to standard error, allocating nothing.
void ReportOutOfMemory();

// Whether a run waits for Enter before it exits, so that its message can be read: when it ends
// in a message (a failure: the usage, a refused argument, findings) in a console window that
// closes with it (console_alone: the program was started from Explorer) and none of its streams
// is redirected (all_on_console). Never from cmd.exe or a script, which keep their window.
inline bool WaitBeforeExit(bool console_alone, bool all_on_console, int status) {
  return console_alone && all_on_console && status == terrain::kStatusFailed;
}
