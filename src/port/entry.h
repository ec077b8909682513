// The tools' entry: the platform's own entry point (main on POSIX, wmain on Windows) reads the
// command line, calls the tool's ToolMain and turns running out of memory into a message.
#pragma once

#include "port/port.h"
#include "status/exit_status.h"

// Defined by each tool: its name, for messages, ...
extern const char kToolName[];

// ... and its run from command line to exit status.
int ToolMain(const port::CommandLine& command_line);

// The exit status of a run that ran out of memory: the tools' status for every failure.
inline constexpr int kOutOfMemoryStatus = exit_status::kFailed;

// Writes "<kToolName>: out of memory" to standard error as text, allocating nothing.
void ReportOutOfMemory();

// Whether a run has a console window of its own (CommandLine::own_window), so that it says what
// happened at its end and waits for Enter before it exits, whatever its status: when the console
// belongs to this process alone (console_processes, the processes that share it, is 1: the
// program was started from Explorer; 0 when the system cannot tell) and none of its standard
// streams is redirected (all_on_console). Never from cmd.exe or a script, which keep their window.
inline bool HasOwnWindow(unsigned console_processes, bool all_on_console) {
  return console_processes == 1 && all_on_console;
}
