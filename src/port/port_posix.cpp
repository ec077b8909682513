#include <unistd.h>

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

bool ReadStandardInput(std::string* text, std::string* error) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) {
      return true;
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      *error = std::strerror(errno);
      return false;
    }
    text->append(buffer, static_cast<size_t>(got));
  }
}

void UseBinaryStandardOutput() {}

bool WriteAll(Stream stream, const char* data, size_t size, std::string* error) {
  const int fd = Descriptor(stream);
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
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

}  // namespace terraindesc::port
