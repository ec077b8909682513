// A file written whole or not at all on POSIX systems: made under a short name of its own in the
// folder of the file it is for, flushed to the disk, then renamed over it, which replaces it in
// one step, and the folder flushed. A symbolic link is followed to the file it leads to, which is
// what is replaced; a device or a pipe is written straight into. A run stopped by SIGINT, SIGTERM
// or SIGHUP removes the file it was writing before it ends as the signal ends it.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "port/replacement.h"

namespace port {
namespace {

// Where writing to path ends up: path itself, or what its symbolic links lead to, followed as far
// as the system follows them (40 links).
std::string LinkedTarget(std::string path) {
  for (int links = 0; links < 40; ++links) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      break;
    }
    std::vector<char> to(static_cast<size_t>(link.st_size) + 2);
    const ssize_t length = readlink(path.c_str(), to.data(), to.size());
    if (length <= 0 || static_cast<size_t>(length) >= to.size()) {
      break;  // changed under us: the rename then replaces the link, as it would any file
    }
    const std::string next(to.data(), static_cast<size_t>(length));
    const size_t slash = path.find_last_of('/');
    path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
  }
  return path;
}

// The signals that stop a run: Ctrl+C, kill's default, a terminal that goes away.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The file being written, as the signal handler finds it: a folder's descriptor and a name in it,
// both set before the handler can run. The handler may interrupt anything, so it reads only
// these, which nothing allocates; the process writes one such file at a time.
struct Written {
  std::atomic<int> folder{-1};  // -1 while there is no file to remove
  char name[32] = {};
  struct sigaction before[std::size(kStopSignals)] = {};
};
Written written_now;

void RemoveAndStop(int signal) {
  const int folder = written_now.folder.load();
  if (folder >= 0) {
    unlinkat(folder, written_now.name, 0);
  }
  // The handler was installed to run once: the signal, raised again, ends the process as it
  // would have without it when the handler returns.
  raise(signal);
}

// Blocks the stop signals until the Blocked goes out of scope: what is made or renamed while they
// are blocked is known to the handler, or gone, whenever one arrives.
class Blocked {
 public:
  Blocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kStopSignals) {
      sigaddset(&set, signal);
    }
    sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~Blocked() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

// Makes the handler remove the file name in folder, until Forget. A signal that the process was
// started ignoring (as nohup ignores SIGHUP) stays ignored.
void Remember(int folder, const char* name) {
  std::strncpy(written_now.name, name, sizeof written_now.name - 1);
  written_now.folder.store(folder);
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    struct sigaction action = {};
    action.sa_handler = RemoveAndStop;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigfillset(&action.sa_mask);
    sigaction(kStopSignals[i], nullptr, &written_now.before[i]);
    if (written_now.before[i].sa_handler != SIG_IGN) {
      sigaction(kStopSignals[i], &action, nullptr);
    }
  }
}

void Forget() {
  if (written_now.folder.exchange(-1) < 0) {
    return;
  }
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &written_now.before[i], nullptr);
  }
}

// A name of its own in the folder for the attempt-th try: ".td" and eight letters and digits,
// drawn anew each time, short enough for every file system's names whatever the name of the file
// it is for.
void DrawName(int attempt, char (&name)[12]) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t state = static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
                   static_cast<uint64_t>(getpid()) << 16 ^
                   static_cast<uint64_t>(attempt + 1) * 0x9E3779B97F4A7C15u;
  std::memcpy(name, ".td", 3);
  for (size_t i = 3; i < 11; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    name[i] = kLetters[state % (sizeof kLetters - 1)];
  }
  name[11] = '\0';
}

// Moves the file written, name in folder, by move, the stop signals held off meanwhile so that
// the handler either removes it or finds it gone; once moved, *written is emptied, the handler
// told, and the folder flushed, so that the move is on the disk too (where the folder is held by
// its name alone, or the file system lacks the call, a crash leaves the old file or the new one,
// each whole). Returns 0, or the cause of move's failure.
int Place(int folder, NativeName* written, const std::function<int(const char* name)>& move) {
  const Blocked blocked;
  if (move(written->c_str()) != 0) {
    return errno;
  }
  written->clear();
  Forget();
  fsync(folder);
  return 0;
}

}  // namespace

Replacement::Replacement(NativeName target) : target_(std::move(target)) {}

Replacement::~Replacement() {
  Discard();
}

void Replacement::Discard() {
  if (handle_ >= 0) {
    close(static_cast<int>(handle_));
    handle_ = -1;
  }
  if (!written_.empty()) {
    unlinkat(static_cast<int>(folder_), written_.c_str(), 0);
    written_.clear();
  }
  Forget();
  if (folder_ >= 0) {
    close(static_cast<int>(folder_));
    folder_ = -1;
  }
}

bool Replacement::Create(std::string* error) {
  target_ = LinkedTarget(target_);
  struct stat old;
  const bool exists = stat(target_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    *error = "is a folder";
    return false;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    // A device, a pipe or a socket holds no file to keep: written as the shell's > would.
    const int fd = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      *error = std::strerror(errno);
      return false;
    }
    handle_ = fd;
    return true;
  }
  // The folder, held open, so that the file beside target is named by its name in the folder
  // alone, however long the folder's path, and the rename never crosses file systems.
  const size_t slash = target_.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : target_.substr(0, slash);
  name_ = target_.substr(slash == std::string::npos ? 0 : slash + 1);
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
  if (dir < 0 && errno == EACCES) {  // a folder that may be written in but not listed
    dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
#endif
  if (dir < 0) {
    *error = std::strerror(errno);
    return false;
  }
  folder_ = dir;
  const Blocked blocked;
  char name[12];
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    DrawName(attempt, name);
    fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) {
      break;
    }
  }
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  handle_ = fd;
  written_ = name;
  Remember(dir, name);
  // The file is made for its owner alone; it gets the permissions of the file it replaces, or
  // those a new file gets from the shell.
  mode_t mode = 0;
  if (exists) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);  // read by setting it, and set back at once
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  return true;
}

bool Replacement::Write(const char* data, size_t size, std::string* error) {
  if (handle_ < 0 && !Create(error)) {
    return false;
  }
  while (size > 0) {
    const ssize_t done = write(static_cast<int>(handle_), data, size);
    if (done < 0) {
      if (errno == EINTR) {
        continue;
      }
      *error = std::strerror(errno);
      return false;
    }
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

bool Replacement::FlushAndClose(std::string* error) {
  if (handle_ < 0) {
    return true;
  }
  // The bytes on the disk before a name leads to them: a crash after the run never leaves the
  // file empty or short. close reports what a file system that writes late could not write.
  const bool flushed = written_.empty() || fsync(static_cast<int>(handle_)) == 0;
  const bool closed = close(static_cast<int>(handle_)) == 0;
  handle_ = -1;
  if (!flushed || !closed) {
    *error = std::strerror(errno);
    Discard();
    return false;
  }
  return true;
}

bool Replacement::Commit(std::string* error) {
  if (handle_ < 0 && !Create(error)) {
    return false;
  }
  // Without a file of its own beside target, the bytes went straight into it.
  const bool direct = written_.empty();
  if (!FlushAndClose(error)) {
    return false;
  }
  if (direct) {
    return true;
  }
  const int folder = static_cast<int>(folder_);
  const int cause = Place(folder, &written_, [&](const char* name) {
    return renameat(folder, name, folder, name_.c_str());
  });
  if (cause != 0) {
    *error = std::strerror(cause);
  }
  Discard();
  return cause == 0;
}

bool Replacement::CommitNew(const NativeName& path, bool* taken, std::string* error) {
  *taken = false;
  if (written_.empty() && handle_ < 0 && !Create(error)) {
    return false;
  }
  if (!FlushAndClose(error)) {
    return false;
  }
  if (written_.empty()) {
    *error = "is not a file";
    return false;
  }
  // A rename that replaces nothing, where the file system has one; else a second link, which is
  // never made over a name that is there either.
  const int folder = static_cast<int>(folder_);
  const int cause = Place(folder, &written_, [&](const char* name) {
    int placed = renameat2(folder, name, AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
      placed = linkat(folder, name, AT_FDCWD, path.c_str(), 0);
      if (placed == 0) {
        unlinkat(folder, name, 0);
      }
    }
    return placed;
  });
  *taken = cause == EEXIST;
  if (*taken) {
    return false;  // the file written is kept for another name
  }
  if (cause != 0) {
    *error = std::strerror(cause);
  }
  Discard();
  return cause == 0;
}

NativeName BesideWithExtension(const NativeName& path, const NativeName& extension) {
  const size_t name = path.find_last_of('/') + 1;  // 0 when there is no folder
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot <= name ||
      path.compare(dot, NativeName::npos, extension) == 0) {
    return path + extension;
  }
  return path.substr(0, dot) + extension;
}

}  // namespace port
