// The port on POSIX systems: names are bytes, and the streams are file descriptors 0, 1 and 2.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "port/port.h"

namespace terraindesc::port {
namespace {

int Descriptor(Stream stream) {
  return stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool CurrentDirectory(std::string* dir, std::string* error) {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      *error = std::strerror(errno);
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
  dir->assign(buffer.data());
  return true;
}

bool WriteAll(Stream stream, const char* data, size_t size, std::string* error) {
  const int fd = Descriptor(stream);
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        poll(&ready, 1, -1);
        continue;
      }
      *error = std::strerror(errno);
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool IsTerminal(Stream stream) {
  return isatty(Descriptor(stream)) == 1;
}

namespace {

// What one read takes at most: a few hundred KiB stay in the processor's cache while they are
// checked, and cost few system calls.
constexpr size_t kReadChunk = size_t{1} << 18;

constexpr char kChanged[] = "it changed while it was read";

}  // namespace

Input::~Input() {
  if (owned_) {
    close(fd_);
  }
}

bool Input::StampNow(Stamp* stamp) const {
  struct stat status;
  if (fstat(fd_, &status) != 0) {
    return false;
  }
  *stamp = {static_cast<uint64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
            static_cast<int64_t>(status.st_mtim.tv_nsec)};
  return true;
}

bool Input::Open(const std::filesystem::path& path, std::string* error) {
  if (path.empty()) {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = open(path.c_str(), O_RDONLY);
    if (fd_ < 0) {
      *error = std::strerror(errno);
      return false;
    }
    owned_ = true;
  }
  struct stat status;
  if (fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
    *error = "is a directory";
    return false;
  }
  regular_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && StampNow(&opened_);
  if (regular_) {
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  buffer_.resize(kReadChunk);
  return true;
}

bool Input::Next(std::string_view* chunk, std::string* error) {
  for (;;) {
    const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      read_ += static_cast<uint64_t>(got);
      *chunk = std::string_view(buffer_.data(), static_cast<size_t>(got));
      return true;
    }
    if (got == 0) {
      Stamp now;
      if (regular_ && (read_ != opened_.size || !StampNow(&now) || !(now == opened_))) {
        *error = kChanged;
        return false;
      }
      *chunk = {};
      return true;
    }
    if (errno != EINTR) {
      *error = std::strerror(errno);
      return false;
    }
  }
}

bool Input::Rewind(std::string* error) {
  if (!regular_) {
    return false;
  }
  Stamp now;
  if (!StampNow(&now) || !(now == opened_)) {
    *error = kChanged;
    return false;
  }
  if (lseek(fd_, 0, SEEK_SET) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  read_ = 0;
  return true;
}

bool IsFileIn(const std::filesystem::path& dir, std::string_view name) {
  std::string relative(name);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  struct stat status;
  return stat((dir / relative).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace terraindesc::port
