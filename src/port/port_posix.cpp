// The run on POSIX systems: names are bytes, and the streams are file descriptors 0, 1 and 2.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "port/port.h"

namespace port {
namespace {

// Maps each stream to its standard file descriptor: kInput to 0, kOutput to 1, and anything else
// to 2.
int Descriptor(Stream stream) {
  return stream == Stream::kInput    ? STDIN_FILENO
         : stream == Stream::kOutput ? STDOUT_FILENO
                                     : STDERR_FILENO;
}

}  // namespace

// Names are bytes here, so the text is the name itself and is always exact.
Argument ArgumentOf(const NativeName& name) {
  return Argument{name, true, name};
}

// Gives an empty name and no lead bytes set, since bytes are taken as they are.
NameEncoding NamesEncoding() {
  return {};
}

NativeName NameOf(std::string_view text) {
  return NativeName(text);
}

bool CurrentDirectory(std::string* dir, std::string* error) {
  std::vector<char> buffer(256);
  // Doubles the buffer while getcwd reports ERANGE, going 256, 512, 1024 and so on. Any other
  // error fails with its message.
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
    // A write may take fewer bytes than asked; the pointer and count advance by what it took.
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      // A non-blocking descriptor is waited on until it is writable, with no time limit, instead
      // of failing.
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

std::string NativeText(const NativeName& name) {
  return name;
}

bool WriteText(Stream stream, std::string_view text, std::string* error) {
  // BrokenForTerminal drops the marks itself, so its result is written whole.
  if (IsTerminal(stream) && NeedsBreaking(text)) {
    const std::string broken = BrokenForTerminal(text);
    return WriteAll(stream, broken.data(), broken.size(), error);
  }
  // Without the marks of pieces kept whole: what lies between them, a piece at a time.
  while (!text.empty()) {
    const size_t length = std::min(text.find_first_of("\x02\x03"), text.size());
    if (!WriteAll(stream, text.data(), length, error)) {
      return false;
    }
    // Skips the piece and the mark after it, clamped at the end. With "a\x02b\x03", "a" and then
    // "b" are written. Adjacent marks give empty pieces.
    text.remove_prefix(std::min(length + 1, text.size()));
  }
  return true;
}

bool WriteLines(Stream stream, std::string_view lines, std::string* error) {
  // Written as they are, with \n line ends and no CR.
  return WriteAll(stream, lines.data(), lines.size(), error);
}

const UsageParts& PlatformUsage() {
  // Static, so the reference returned stays valid for the whole run. Here there is no help switch
  // and no dropped text.
  static constexpr UsageParts kParts = {
      "",
      "When it is whole, draws its layout as a picture, PNG or SVG as FILE's name\n"
      "ends (.png or .svg) or --format says, written to FILE with -o, or else to\n"
      "standard output (SVG unless --format png); to a terminal it says what the\n"
      "description holds instead, and how to save the picture.\n",
      "Names are read in the code page ENCODING (a number such as 1252, or a name\n"
      "such as CP932); by default as UTF-8 where they are UTF-8 and as Windows-1252\n"
      "where they are not.\n",
      "",
  };
  return kParts;
}

std::string ShellQuoted(std::string_view text) {
  // Empty text is not plain, so it comes out as ''.
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("._/-+,:@=").find(c) != std::string_view::npos;
  });
  if (plain) {
    return std::string(text);
  }
  std::string quoted = "'";
  for (const char c : text) {
    // Each single quote becomes '\'' (close, escaped quote, reopen), so "it's" becomes 'it'\''s'.
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

std::string CommandProgram(std::string_view tool) {
  // The bare tool name, for the shell to find on its PATH.
  return std::string(tool);
}

NativeName CommandPath(const NativeName& path) {
  return path;
}

}  // namespace port
