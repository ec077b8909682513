#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace terraindesc::testing {

struct ProcessResult {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  int signal = 0;   // the signal that ended it, if one did (POSIX)
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
};

// Where the tool's standard output goes. By default it is caught and returned in out.
struct StandardOutput {
  // This file instead (a device such as /dev/full included).
  static StandardOutput File(const std::filesystem::path& file) { return {file, false, 0}; }
  // No standard output at all (POSIX).
  static StandardOutput Closed() { return {{}, true, 0}; }
  // A pipe whose reader goes away after this many bytes, returned in out (POSIX).
  static StandardOutput Pipe(size_t bytes) { return {{}, false, bytes}; }

  std::filesystem::path file;
  bool closed = false;
  size_t pipe_bytes = 0;
};

// A program built with the tests and found beside them: "terraindesc" or "terrainmap".
std::filesystem::path ProgramPath(const std::string& program);
inline std::filesystem::path ToolPath() {
  return ProgramPath("terraindesc");
}

// Runs the program with args (its own name not included) in dir, which may be longer than the
// platform's path limit; standard error is caught and returned, standard output as `output` says,
// standard input read from the file `input` when one is named.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const StandardOutput& output = {},
                         const std::filesystem::path& input = {});
inline ProcessResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                             const StandardOutput& output = {}) {
  return RunProgram("terraindesc", args, dir, output);
}

// The working directory the tool should report when run in dir, as this platform names it.
std::string PlatformName(const std::filesystem::path& dir);

// A fresh empty directory, removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole content of a file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace terraindesc::testing
