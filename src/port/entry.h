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
