// Starting programs for tests on POSIX systems: fork, set up the streams and limits, exec.
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

// Changes into dir one component at a time, so that a path longer than PATH_MAX works too.
bool ChangeDirectory(const std::filesystem::path& dir) {
  // Iterating an absolute path yields the root first, so chdir starts from it; each call gets one
  // short component, which keeps every call under PATH_MAX.
  for (const std::filesystem::path& part : dir) {
    if (chdir(part.c_str()) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::filesystem::path ProgramPath(const std::string& program) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / program;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const ProcessSetup& setup) {
  const StandardOutput& output = setup.output;
  const std::filesystem::path& input = setup.input;
  const bool piped = output.pipe_bytes > 0 || output.non_blocking;
  // Holds the standard-output and standard-error files; it is removed on return, after both have
  // been read.
  const TempDir scratch;
  const std::filesystem::path out_file =
      output.file.empty() ? scratch.path() / "stdout" : output.file;
  const std::filesystem::path err_file = scratch.path() / "stderr";
  const std::string tool = ProgramPath(program).string();
  std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  int pipe_ends[2] = {-1, -1};
  // Returning {} leaves status at -1, as for a program that did not exit.
  if (piped && pipe(pipe_ends) != 0) {
    return {};
  }
  if (output.non_blocking) {
    // Only the program's write end is non-blocking, so its writes fail with EAGAIN once the pipe
    // is full.
    fcntl(pipe_ends[1], F_SETFL, fcntl(pipe_ends[1], F_GETFL) | O_NONBLOCK);
  }
  int terminal[2] = {-1, -1};  // the pseudo-terminal's controlling side, then the program's
  if (output.terminal && openpty(&terminal[0], &terminal[1], nullptr, nullptr, nullptr) != 0) {
    return {};
  }

  const pid_t pid = fork();
  if (pid == 0) {
    // An ignored SIGPIPE would survive execv; the default lets a write to a pipe with no reader
    // end the program by signal.
    signal(SIGPIPE, SIG_DFL);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, 2) < 0) {
      // 127 is the status the child ends with when it cannot be set up or run.
      _exit(127);
    }
    if (!input.empty()) {
      const int in = open(input.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, 0) < 0) {
        _exit(127);
      }
    }
    if (output.closed) {
      // fd 1 is left closed, so the program's writes to standard output fail.
      close(1);
    } else if (output.terminal) {
      close(terminal[0]);
      dup2(terminal[1], 1);
    } else if (piped) {
      close(pipe_ends[0]);
      dup2(pipe_ends[1], 1);
    } else {
      const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, 1) < 0) {
        _exit(127);
      }
    }
    if (!ChangeDirectory(dir)) {
      _exit(127);
    }
    if (setup.address_space_limit > 0) {
      const rlimit limit{setup.address_space_limit, setup.address_space_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (setup.cpu_seconds_limit > 0) {
      const rlimit limit{setup.cpu_seconds_limit, setup.cpu_seconds_limit};
      setrlimit(RLIMIT_CPU, &limit);
    }
    if (setup.file_size_limit > 0) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails rather than ends the program
      const rlimit limit{setup.file_size_limit, setup.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // execv takes the path as it is, with no PATH search; _exit skips the atexit handlers and the
    // stdio buffers copied from the test process.
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProcessResult result;
  if (output.terminal) {
    // What the terminal shows, until the program's side closes (EIO).
    close(terminal[1]);
    char buffer[1 << 12];
    // The parent closed its copy of the program's side first; otherwise read would never get EIO
    // and this loop would not end.
    for (ssize_t n; (n = read(terminal[0], buffer, sizeof buffer)) > 0;) {
      result.out.append(buffer, static_cast<size_t>(n));
    }
    close(terminal[0]);
  }
  if (piped) {
    // The parent's write end is closed so that read sees end of file once the program exits.
    close(pipe_ends[1]);
    if (output.non_blocking) {
      // Long enough for the program to fill the pipe and find it full.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // A capped pipe stops reading at pipe_bytes; the read end is then closed, so the program's
    // further writes raise SIGPIPE instead of blocking.
    const size_t limit = output.non_blocking ? SIZE_MAX : output.pipe_bytes;
    char buffer[1 << 16];
    while (result.out.size() < limit) {
      const ssize_t n =
          read(pipe_ends[0], buffer, std::min(sizeof buffer, limit - result.out.size()));
      if (n <= 0) {
        break;
      }
      result.out.append(buffer, static_cast<size_t>(n));
    }
    close(pipe_ends[0]);
  }
  int status = 0;
  // A failed fork (pid -1) leaves status -1 and signal 0.
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) {
      result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      result.signal = WTERMSIG(status);
    }
  }
  // Only output sent to the scratch file is read back here.
  if (output.file.empty() && !output.closed && !piped && !output.terminal) {
    result.out = ReadFile(out_file);
  }
  result.err = ReadFile(err_file);
  return result;
}

std::string PlatformName(const std::filesystem::path& dir) {
  char resolved[PATH_MAX];
  // realpath resolves links and relative parts; when it fails, as past PATH_MAX, dir is returned
  // as given.
  return realpath(dir.c_str(), resolved) != nullptr ? resolved : dir.string();
}

// Paths, arguments and written text are already UTF-8 bytes here, so these functions pass them
// through.
std::filesystem::path PathFromUtf8(const std::string& text) {
  return text;
}

int AnsiCodePage() {
  return 0;
}

std::string TextAsUtf8(const std::string& written) {
  return written;
}

}  // namespace test_support
