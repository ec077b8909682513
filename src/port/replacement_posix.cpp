// A file written whole or not at all on POSIX systems: made by mkstemp in the folder of the file
// it is for, then renamed over it, which replaces it in one step. A symbolic link is followed to
// the file it leads to, which is what is replaced; a device or a pipe is written straight into.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    unlink(written_.c_str());
    written_.clear();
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
  // The same name and six characters more, in the same folder, so that rename never crosses
  // file systems.
  std::string name = target_ + ".XXXXXX";
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  // mkstemp makes the file for its owner alone; it gets the permissions of the file it replaces,
  // or those a new file gets from the shell.
  mode_t mode = 0;
  if (exists) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);  // read by setting it, and set back at once
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  handle_ = fd;
  written_ = pattern.data();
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

bool Replacement::Commit(std::string* error) {
  if (handle_ < 0 && !Create(error)) {
    return false;
  }
  // close reports what a file system that writes late could not write.
  const bool closed = close(static_cast<int>(handle_)) == 0;
  handle_ = -1;
  // Without a file of its own beside target, the bytes went straight into it.
  const bool direct = written_.empty();
  if (!closed || (!direct && std::rename(written_.c_str(), target_.c_str()) != 0)) {
    *error = std::strerror(errno);
    Discard();
    return false;
  }
  written_.clear();
  return true;
}

bool Replacement::CommitNew(const NativeName& path, bool* taken, std::string* error) {
  *taken = false;
  if (written_.empty() && handle_ < 0 && !Create(error)) {
    return false;
  }
  if (handle_ >= 0) {
    const bool closed = close(static_cast<int>(handle_)) == 0;
    handle_ = -1;
    if (!closed) {
      *error = std::strerror(errno);
      Discard();
      return false;
    }
  }
  if (written_.empty()) {
    *error = "is not a file";
    return false;
  }
  // A rename that replaces nothing, where the file system has one; else a second link, which is
  // never made over a name that is there either.
  int placed = renameat2(AT_FDCWD, written_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
    placed = link(written_.c_str(), path.c_str());
    if (placed == 0) {
      unlink(written_.c_str());
    }
  }
  if (placed != 0) {
    if (errno == EEXIST) {
      *taken = true;
      return false;
    }
    *error = std::strerror(errno);
    Discard();
    return false;
  }
  written_.clear();
  return true;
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
