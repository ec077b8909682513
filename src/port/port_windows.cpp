// The run on Windows: names in the ANSI code page, taken exactly or refused, standard output
// written by WriteFile so that every byte reaches it as written, and text for people through a
// console's wide characters.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "port/port.h"
#include "port/windows_port.h"

namespace terraindesc::port {
namespace {

// Text of code_page as UTF-16; bytes that are no character of it are replaced as Windows
// replaces them.
std::wstring Widen(UINT code_page, std::string_view narrow) {
  if (narrow.empty()) {
    return {};
  }
  const int length = static_cast<int>(std::min<size_t>(narrow.size(), INT_MAX));
  const int size = MultiByteToWideChar(code_page, 0, narrow.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(size, 0)), L'\0');
  MultiByteToWideChar(code_page, 0, narrow.data(), length, wide.data(), size);
  return wide;
}

// UTF-16 as text of code_page; a character it lacks is replaced as Windows replaces it.
std::string Narrow(UINT code_page, std::wstring_view wide) {
  if (wide.empty()) {
    return {};
  }
  const int length = static_cast<int>(std::min<size_t>(wide.size(), INT_MAX));
  const int size =
      WideCharToMultiByte(code_page, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

// A console takes at most about 64 KiB in one write on older Windows, and fails a larger write
// outright; 32 KiB stays well below that.
constexpr DWORD kConsoleChunk = DWORD{1} << 15;

HANDLE Handle(Stream stream) {
  return GetStdHandle(stream == Stream::kInput    ? STD_INPUT_HANDLE
                      : stream == Stream::kOutput ? STD_OUTPUT_HANDLE
                                                  : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

std::string ErrorText(unsigned long code) {
  // The reader of a pipe that went away, however the pipe was made.
  if (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED) {
    return "the program reading the output closed the pipe";
  }
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "";
  LocalFree(text);
  message.erase(message.find_last_not_of("\r\n. ") + 1);
  return message.empty() ? "Windows error " + std::to_string(code) : message;
}

bool ConsoleIsOwnAlone() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForEnter(std::wstring_view prompt) {
  const HANDLE output = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  WriteConsoleW(output, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  wchar_t line[64];
  DWORD read = 0;
  // The console reads a line at a time: a read that holds the line's end is the last.
  while (ReadConsoleW(input, line, 64, &read, nullptr) && read > 0 &&
         std::wstring_view(line, read).find(L'\n') == std::wstring_view::npos) {
  }
}

bool ToAnsi(std::wstring_view wide, std::string* narrow) {
  narrow->clear();
  if (wide.empty()) {
    return true;
  }
  const int length = static_cast<int>(std::min<size_t>(wide.size(), INT_MAX));
  // Without best fit, a character the code page lacks becomes its default character instead of
  // a look-alike ("Ω" would become "O"). Some code pages (UTF-8, GB18030) take no flags; the
  // round trip below decides for them.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
  }
  if (size == 0) {
    return false;
  }
  narrow->resize(static_cast<size_t>(size));
  BOOL used_default = FALSE;
  WideCharToMultiByte(CP_ACP, flags, wide.data(), length, narrow->data(), size, nullptr,
                      flags == 0 ? nullptr : &used_default);
  return !used_default && static_cast<size_t>(length) == wide.size() && FromAnsi(*narrow) == wide;
}

std::wstring FromUtf8(std::string_view text) {
  return Widen(CP_UTF8, text);
}

std::string ToUtf8(std::wstring_view wide) {
  return Narrow(CP_UTF8, wide);
}

std::wstring FromAnsi(std::string_view narrow) {
  return Widen(CP_ACP, narrow);
}

NameEncoding AnsiEncoding() {
  NameEncoding encoding;
  encoding.name = "code page " + std::to_string(GetACP());
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    encoding.lead_bytes[static_cast<size_t>(byte)] =
        IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(byte)) != 0;
  }
  return encoding;
}

bool CurrentDirectory(std::string* dir, std::string* error) {
  // The first call tells the size the path needs, terminator included; the directory may change
  // between the calls, so ask again until it fits.
  DWORD needed = GetCurrentDirectoryW(0, nullptr);
  while (needed != 0) {
    std::vector<wchar_t> buffer(needed);
    const DWORD length = GetCurrentDirectoryW(needed, buffer.data());
    if (length == 0) {
      break;
    }
    if (length < needed) {
      if (!ToAnsi(std::wstring_view(buffer.data(), length), dir)) {
        *error = "its name has characters that " + AnsiEncoding().name + " cannot hold";
        return false;
      }
      return true;
    }
    needed = length;
  }
  *error = ErrorText(GetLastError());
  return false;
}

bool WriteAll(Stream stream, const char* data, size_t size, std::string* error) {
  if (stream == Stream::kError) {
    // Messages go through the C runtime's text mode, which ends their lines in CR LF.
    while (size > 0) {
      const int written = _write(2, data, static_cast<unsigned>(std::min<size_t>(size, INT_MAX)));
      if (written < 0) {
        *error = std::strerror(errno);
        return false;
      }
      data += written;
      size -= static_cast<size_t>(written);
    }
    return true;
  }
  const HANDLE handle = Handle(stream);
  const DWORD chunk = IsConsole(handle) ? kConsoleChunk : MAXDWORD;
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, data, static_cast<DWORD>(std::min<size_t>(size, chunk)), &written,
                   nullptr)) {
      *error = ErrorText(GetLastError());
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool IsTerminal(Stream stream) {
  return IsConsole(Handle(stream));
}

namespace {

// Writes to the stream's handle as it is, in pieces a console takes.
bool WriteHandle(Stream stream, std::string_view bytes, std::string* error) {
  const HANDLE handle = Handle(stream);
  const DWORD chunk = IsConsole(handle) ? kConsoleChunk : MAXDWORD;
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(std::min<size_t>(bytes.size(), chunk)),
                   &written, nullptr)) {
      *error = ErrorText(GetLastError());
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

std::string WithCrLf(std::string_view lines) {
  std::string out;
  out.reserve(lines.size() + lines.size() / 16);
  for (const char c : lines) {
    if (c == '\n') {
      out += '\r';
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string NativeText(const NativeName& name) {
  return ToUtf8(name);
}

bool WriteText(Stream stream, std::string_view text, std::string* error) {
  const HANDLE handle = Handle(stream);
  const std::wstring wide = FromUtf8(text);
  if (IsConsole(handle)) {
    for (size_t at = 0; at < wide.size();) {
      DWORD written = 0;
      const DWORD size = static_cast<DWORD>(std::min<size_t>(wide.size() - at, kConsoleChunk / 2));
      if (!WriteConsoleW(handle, wide.data() + at, size, &written, nullptr) || written == 0) {
        *error = ErrorText(GetLastError());
        return false;
      }
      at += written;
    }
    return true;
  }
  return WriteHandle(stream, WithCrLf(Narrow(CP_ACP, wide)), error);
}

bool WriteLines(Stream stream, std::string_view lines, std::string* error) {
  return WriteHandle(stream, WithCrLf(lines), error);
}

}  // namespace terraindesc::port
