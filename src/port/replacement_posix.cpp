// A file written whole or not at all on POSIX systems: made by mkstemp in the folder of the file
// it is for, then renamed over it, which replaces it in one step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "port/files.h"
#include "port/replacement.h"

namespace port {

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
  if (IsFolder(target_)) {
    *error = "is a folder";
    return false;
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
  // mkstemp makes the file for its owner alone; it gets what a new file gets from the shell.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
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
  if (!closed || std::rename(written_.c_str(), target_.c_str()) != 0) {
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
