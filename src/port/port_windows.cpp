#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "port/port.h"

namespace terraindesc::port {
namespace {

int Descriptor(Stream stream) {
  return stream == Stream::kOutput ? 1 : 2;
}

}  // namespace

bool CurrentDirectory(std::string* dir, std::string* error) {
  // The first call tells the size the path needs, terminator included; the directory may change
  // between the calls, so ask again until it fits.
  DWORD needed = GetCurrentDirectoryA(0, nullptr);
  while (needed != 0) {
    std::vector<char> buffer(needed);
    const DWORD length = GetCurrentDirectoryA(needed, buffer.data());
    if (length == 0) {
      break;
    }
    if (length < needed) {
      dir->assign(buffer.data(), length);
      return true;
    }
    needed = length;
  }
  *error = "GetCurrentDirectoryA failed with error " + std::to_string(GetLastError());
  return false;
}

bool ReadStandardInput(std::string* text, std::string* error) {
  _setmode(0, _O_BINARY);
  char buffer[1 << 16];
  for (;;) {
    const int got = _read(0, buffer, sizeof buffer);
    if (got == 0) {
      return true;
    }
    if (got < 0) {
      *error = std::strerror(errno);
      return false;
    }
    text->append(buffer, static_cast<size_t>(got));
  }
}

void UseBinaryStandardOutput() {
  _setmode(Descriptor(Stream::kOutput), _O_BINARY);
}

bool WriteAll(Stream stream, const char* data, size_t size, std::string* error) {
  const int fd = Descriptor(stream);
  while (size > 0) {
    const unsigned chunk = size < (1u << 20) ? static_cast<unsigned>(size) : (1u << 20);
    const int written = _write(fd, data, chunk);
    if (written < 0) {
      *error = std::strerror(errno);
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool IsTerminal(Stream stream) {
  return _isatty(Descriptor(stream)) != 0;
}

}  // namespace terraindesc::port
