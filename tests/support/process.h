// Starts a built program as a user would, in a working directory of its own, and catches what
// it writes and how it ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ProcessResult {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  int signal = 0;   // the signal that ended it, if one did (POSIX)
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
};

// Where the program's standard output goes. By default it is caught and returned in out.
struct StandardOutput {
  // This file instead (a device such as /dev/full included).
  static StandardOutput File(const std::filesystem::path& file) { return {file, false, 0, false}; }
  // No standard output at all (POSIX).
  static StandardOutput Closed() { return {{}, true, 0, false}; }
  // A pipe whose reader goes away after this many bytes, returned in out.
  static StandardOutput Pipe(size_t bytes) { return {{}, false, bytes, false}; }
  // A pipe left non-blocking, read whole but only after a pause, returned in out (POSIX).
  static StandardOutput NonBlockingPipe() { return {{}, false, 0, true}; }
  // A terminal (a pseudo-terminal), what it shows returned in out (POSIX).
  static StandardOutput Terminal() { return {{}, false, 0, false, true}; }

  std::filesystem::path file;
  bool closed = false;
  size_t pipe_bytes = 0;
  bool non_blocking = false;
  bool terminal = false;
};

struct ProcessSetup {
  StandardOutput output;
  std::filesystem::path input;     // standard input read from this file, when one is named
  size_t address_space_limit = 0;  // POSIX: the program's RLIMIT_AS in bytes; 0 for none
  // POSIX: the processor time the program may take (RLIMIT_CPU), in seconds; 0 for no limit.
  unsigned cpu_seconds_limit = 0;
  // POSIX: the largest file the program may write (RLIMIT_FSIZE), a write past it failing with
  // "File too large"; 0 for no limit.
  size_t file_size_limit = 0;
};
inline ProcessSetup WithOutput(const StandardOutput& output) {
  ProcessSetup setup;
  setup.output = output;
  return setup;
}
inline ProcessSetup WithInput(const std::filesystem::path& input) {
  ProcessSetup setup;
  setup.input = input;
  return setup;
}
inline ProcessSetup WithAddressSpaceLimit(size_t bytes) {
  ProcessSetup setup;
  setup.address_space_limit = bytes;
  return setup;
}

// A program that the tests run: "terraindesc" or "terrainmap", found beside the tests.
std::filesystem::path ProgramPath(const std::string& program);

// Runs the program with args (its own name not included; UTF-8, which Windows receives as wide
// text) in dir, which may be longer than the platform's path limit. Standard error is caught
// and returned; standard output and input as setup says.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const ProcessSetup& setup = {});
inline ProcessResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                             const ProcessSetup& setup = {}) {
  return RunProgram("terraindesc", args, dir, setup);
}

// The working directory the tool should report when run in dir, as this platform names it
// (a directory whose name is plain ASCII).
std::string PlatformName(const std::filesystem::path& dir);

// A path from UTF-8 text, whatever the platform's own form.
std::filesystem::path PathFromUtf8(const std::string& text);

// Windows' ANSI code page, which the programs write names in; 0 on POSIX.
int AnsiCodePage();

// Text that a program wrote for people into a file or a pipe, as UTF-8: on Windows it is in the
// ANSI code page; elsewhere as it is.
std::string TextAsUtf8(const std::string& written);

}  // namespace test_support
