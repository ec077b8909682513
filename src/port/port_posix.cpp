// The port on POSIX systems: names are bytes, and the streams are file descriptors 0, 1 and 2.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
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

// 16 MiB windows: few enough that mapping costs next to nothing, small enough that the pages in
// memory stay far below what a check may take.
constexpr size_t kWindow = size_t{1} << 24;
// What one read of unmapped input takes at most.
constexpr size_t kReadChunk = size_t{1} << 20;

}  // namespace

Input::~Input() {
  Unmap();
  if (owned_) {
    close(fd_);
  }
}

void Input::Unmap() {
  if (window_ != nullptr) {
    munmap(window_, window_size_);
    window_ = nullptr;
  }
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
  mapped_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
  size_ = mapped_ ? static_cast<uint64_t>(status.st_size) : 0;
  if (!mapped_) {
    buffer_.resize(kReadChunk);
  }
  return true;
}

bool Input::Next(std::string_view* chunk, std::string* error) {
  if (mapped_) {
    Unmap();
    if (offset_ >= size_) {
      *chunk = {};
      return true;
    }
    window_size_ = static_cast<size_t>(std::min<uint64_t>(kWindow, size_ - offset_));
    window_ = mmap(nullptr, window_size_, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(offset_));
    if (window_ == MAP_FAILED) {
      window_ = nullptr;
      *error = std::strerror(errno);
      return false;
    }
    madvise(window_, window_size_, MADV_SEQUENTIAL);
    offset_ += window_size_;
    *chunk = std::string_view(static_cast<const char*>(window_), window_size_);
    return true;
  }
  for (;;) {
    const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got >= 0) {
      *chunk = std::string_view(buffer_.data(), static_cast<size_t>(got));
      return true;
    }
    if (errno != EINTR) {
      *error = std::strerror(errno);
      return false;
    }
  }
}

bool IsFileIn(const std::filesystem::path& dir, std::string_view name) {
  std::string relative(name);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  struct stat status;
  return stat((dir / relative).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace terraindesc::port
