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

// Whether a name of this machine is a file that is there (port::IsFile).
using FileQuery = std::function<bool(const port::NativeName& path)>;

struct RunOptions {
  // err is a terminal: a run long enough to wonder about shows its progress there (progress.h).
  bool show_progress = false;
  ProgressSink::Clock clock = std::chrono::steady_clock::now;
  // Asks whether the files the description names are there, to say when the current folder
  // holds none of them but the texture's folder does (FolderHint); nullptr asks nothing.
  FileQuery is_file;
};

// The file that a command line starting with -o FILE or --output FILE names for the document,
// instead of standard output; nullptr when it names none. *rest is then the command line without
// the option and its file (program name first), read as it would be without them; else the
// command line as it is.
const port::Argument* OutputFile(const port::CommandLine& command_line, port::CommandLine* rest);

// Whether an argument in the width's place is an option (-x, -0, /o) rather than a width: one
// that starts with / or with - followed by anything but a digit from 1 to 9 (-3 is a width out
// of range).
bool LooksLikeOption(std::string_view arg);

// Whether a command line (program name first) asks for the usage alone: --help, or help_switch
// (on Windows /?), as its one argument.
bool AsksForHelp(const port::CommandLine& command_line,
                 std::string_view help_switch = port::PlatformUsage().help_switch);

// The usage that --help shows, every line within 79 columns: the command line, what each
// argument is, the option, the exit status. help_switch is as for AsksForHelp.
std::string Help(std::string_view help_switch = port::PlatformUsage().help_switch);

// Runs the tool once. command_line.args is the argument vector, program name first: width,
// texture name, base name and, for the NATIONAL layout, exactly one more, the tileable texture
// name. Writes the terrain description to out and returns exit_status::kWritten, or writes one
// message (text in UTF-8: the program name and the system's words are shown as text) to err and
// returns exit_status::kFailed (an unknown option with a line naming --help). A failure leaves out
// empty, unless writing out itself failed partway. Every allocation happens before the first byte
// reaches out. A written description may come with lines on err that say what the user likely did
// not mean: arguments ignored that look like options (-o typed last), and where the files are
// (options.is_file).
int Run(const port::CommandLine& command_line, const DirectoryQuery& working_directory, Sink& out,
        Sink& err, const RunOptions& options = {});

}  // namespace terraindesc
