#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace terraindesc::testing {

struct ProcessResult {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
};

// The built tool, found beside the running test program.
std::filesystem::path ToolPath();

// Runs the tool with args (program name not included) in dir, standard output and standard
// error caught in files and read back. With stdout_path set, standard output goes to that file
// (a device such as /dev/full included) and out stays empty.
ProcessResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                      const std::filesystem::path& stdout_path = {});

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
