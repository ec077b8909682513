#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "support/process.h"

namespace terraindesc::testing {

std::filesystem::path ToolPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "terraindesc";
}

ProcessResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                      const std::filesystem::path& stdout_path) {
  const TempDir scratch;
  const std::filesystem::path out_file =
      stdout_path.empty() ? scratch.path() / "stdout" : stdout_path;
  const std::filesystem::path err_file = scratch.path() / "stderr";
  const std::string tool = ToolPath().string();
  std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProcessResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  if (stdout_path.empty()) {
    result.out = ReadFile(out_file);
  }
  result.err = ReadFile(err_file);
  return result;
}

std::string PlatformName(const std::filesystem::path& dir) {
  char resolved[PATH_MAX];
  return realpath(dir.c_str(), resolved) != nullptr ? resolved : dir.string();
}

}  // namespace terraindesc::testing
