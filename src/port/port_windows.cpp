// The run on Windows: names in the ANSI code page, taken exactly or refused, standard output
// written by WriteFile so that every byte reaches it as written, and text for people through a
// console's wide characters.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "port/files.h"
#include "port/port.h"
#include "port/windows_port.h"

namespace port {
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

size_t EncodeCharacter(unsigned code_page, const wchar_t* wide, size_t size, char* out,
                       size_t* units, bool* lacked_out) {
  *units = wide[0] >= 0xD800 && wide[0] <= 0xDBFF && size > 1 ? 2 : 1;
  const int count = static_cast<int>(*units);
  // Without best fit, a character the code page lacks is said to be so rather than become a
  // look-alike. UTF-8 holds every character and takes no flags; nor do a few others (GB18030,
  // the ISO-2022 ones), for which the round trip decides.
  BOOL lacked = FALSE;
  const bool utf8 = code_page == CP_UTF8;
  int length =
      WideCharToMultiByte(code_page, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, count, out,
                          static_cast<int>(kEncodedRoom), nullptr, utf8 ? nullptr : &lacked);
  if (length == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    length = WideCharToMultiByte(code_page, 0, wide, count, out, static_cast<int>(kEncodedRoom),
                                 nullptr, nullptr);
    wchar_t back[2] = {};
    lacked = MultiByteToWideChar(code_page, 0, out, std::max(length, 0), back, 2) != count ||
             std::wstring_view(back, *units) != std::wstring_view(wide, *units);
  }
  if (lacked_out != nullptr) {
    *lacked_out = length <= 0 || lacked;
  }
  if (length > 0 && !lacked) {
    return static_cast<size_t>(length);
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t unit = 0; unit < *units; ++unit) {
    char* escape = out + 6 * unit;
    escape[0] = '\\';
    escape[1] = 'u';
    for (unsigned digit = 0; digit < 4; ++digit) {
      escape[2 + digit] = kHex[(static_cast<unsigned>(wide[unit]) >> (12 - 4 * digit)) & 0xF];
    }
  }
  return 6 * *units;
}

std::string ErrorText(unsigned long code) {
  // The reader of a pipe that went away, however the pipe was made.
  if (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED) {
    return "the program reading the output closed the pipe";
  }
  // The system's words in wide characters, which hold them in every language; the ANSI text
  // would be in a code page no console shows.
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? ToUtf8(std::wstring_view(text, length)) : "";
  LocalFree(text);
  message.erase(message.find_last_not_of("\r\n. ") + 1);
  return message.empty() ? "Windows error " + std::to_string(code) : message;
}

unsigned ConsoleProcessCount() {
  // Looked up rather than imported: the executables then start on every Windows, whether its
  // kernel32 has the function or not.
  using Function = DWORD(WINAPI*)(LPDWORD, DWORD);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const FARPROC found =
      kernel == nullptr ? nullptr : GetProcAddress(kernel, "GetConsoleProcessList");
  if (found == nullptr) {
    return 0;
  }
  const auto get_list = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
  DWORD processes[2];
  return get_list(processes, 2);
}

void WaitForEnter(std::wstring_view prompt) {
  const HANDLE output = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  WriteConsoleW(output, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // What was typed while the run went on (an Enter pressed while the window was blank) would
  // close the window before its last lines are read: only what is typed after the prompt counts.
  FlushConsoleInputBuffer(input);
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

void DoublePrecision() {
#if defined(__i386__)
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<unsigned short>((control & ~0x300u) | 0x200u);  // 53-bit mantissas
  __asm__ volatile("fldcw %0" : : "m"(control));
#endif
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

Argument ArgumentOf(const NativeName& name) {
  Argument arg;
  arg.exact = ToAnsi(name, &arg.text);
  arg.path = name;
  return arg;
}

NameEncoding NamesEncoding() {
  return AnsiEncoding();
}

NativeName NameOf(std::string_view text) {
  return FromAnsi(text);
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

namespace {

// Writes all size bytes to handle as they are, in pieces a console takes.
bool WriteHandle(HANDLE handle, const char* data, size_t size, std::string* error) {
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

}  // namespace

bool WriteAll(Stream stream, const char* data, size_t size, std::string* error) {
  return WriteHandle(Handle(stream), data, size, error);
}

bool IsTerminal(Stream stream) {
  return IsConsole(Handle(stream));
}

namespace {

// Text is converted a piece at a time in buffers on the stack, so that writing it allocates
// nothing: this many bytes of UTF-8 at most, which make at most as many UTF-16 units, each at
// most three bytes of an ANSI code page (two in a double-byte one, three where the ANSI code page
// is UTF-8), each byte at most two with CR LF line ends.
constexpr size_t kTextPiece = 1024;

// The length of the longest start of text of at most kTextPiece bytes that ends between two
// characters.
size_t PieceLength(std::string_view text) {
  if (text.size() <= kTextPiece) {
    return text.size();
  }
  size_t end = kTextPiece;
  while (end > kTextPiece - 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return end;
}

bool WriteConsoleText(HANDLE console, const wchar_t* wide, size_t size, std::string* error) {
  while (size > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(console, wide, static_cast<DWORD>(size), &written, nullptr) ||
        written == 0) {
      *error = ErrorText(GetLastError());
      return false;
    }
    wide += written;
    size -= written;
  }
  return true;
}

bool WriteAnsiText(HANDLE handle, const wchar_t* wide, size_t size, std::string* error) {
  // Each UTF-16 unit makes at most 6 bytes (\uXXXX), each byte at most 2 with CR LF line ends.
  char lines[12 * kTextPiece];
  size_t out = 0;
  for (size_t at = 0; at < size;) {
    char narrow[kEncodedRoom];
    size_t units = 0;
    const size_t length = EncodeCharacter(CP_ACP, wide + at, size - at, narrow, &units);
    for (size_t i = 0; i < length; ++i) {
      if (narrow[i] == '\n') {
        lines[out++] = '\r';
      }
      lines[out++] = narrow[i];
    }
    at += units;
  }
  return WriteHandle(handle, lines, out, error);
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
  const bool console = IsConsole(handle);
  // Only a long line is broken: the text of a run out of memory is short, and allocates nothing.
  std::string broken;
  if (console && NeedsBreaking(text)) {
    broken = BrokenForTerminal(text);
    text = broken;
  }
  while (!text.empty()) {
    const size_t length = PieceLength(text);
    wchar_t wide[kTextPiece];
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(length), wide,
                                         static_cast<int>(kTextPiece));
    text.remove_prefix(length);
    // Without the marks of pieces kept whole.
    const auto end = std::remove_if(wide, wide + std::max(size, 0), [](wchar_t c) {
      return c == static_cast<wchar_t>(kWholeStart) || c == static_cast<wchar_t>(kWholeEnd);
    });
    const size_t count = static_cast<size_t>(end - wide);
    if (!(console ? WriteConsoleText(handle, wide, count, error)
                  : WriteAnsiText(handle, wide, count, error))) {
      return false;
    }
  }
  return true;
}

bool WriteLines(Stream stream, std::string_view lines, std::string* error) {
  const std::string crlf = WithCrLf(lines);
  return WriteAll(stream, crlf.data(), crlf.size(), error);
}

std::string ShellQuoted(std::string_view text) {
  if (!text.empty() && text.find_first_of(" &|<>^(),;=%") == std::string_view::npos) {
    return std::string(text);
  }
  // cmd.exe expands %NAME% inside double quotes too: each % stands outside them as ^%, which makes
  // it a name no variable has. The C runtime joins the quoted pieces into one argument, and reads
  // backslashes before a closing quote in pairs.
  std::string quoted;
  quoted.reserve(text.size() + 8);
  size_t start = 0;
  while (start <= text.size()) {
    const size_t percent = std::min(text.find('%', start), text.size());
    const std::string_view piece = text.substr(start, percent - start);
    if (!piece.empty()) {
      quoted += '"';
      quoted += piece;
      quoted.append(piece.size() - piece.find_last_not_of('\\') - 1, '\\');
      quoted += '"';
    }
    if (percent < text.size()) {
      quoted += "^%";
    }
    start = percent + 1;
  }
  return quoted.empty() ? "\"\"" : quoted;
}

const UsageParts& PlatformUsage() {
  static constexpr UsageParts kParts = {
      "/?",
      "When it is whole, draws its layout as a picture, PNG or SVG as FILE's name\n"
      "ends (.png or .svg) or --format says, written to FILE with -o, as in\n"
      "terrainmap -o terrain.png terrain.txt; to the console it says what the\n"
      "description holds instead, and how to save the picture.\n",
      "Names are read in the ANSI code page, or in the code page ENCODING (a number\n"
      "such as 1251).\n",
      "Descriptions dropped on terrainmap.exe are checked, each picture saved as a\n"
      "PNG beside its description (or, where that folder cannot be written, in My\n"
      "Documents); dropped on a shortcut to terrainmap.exe --fix, each is mended\n"
      "into NAME.fixed.txt beside it.\n",
  };
  return kParts;
}

std::string CommandProgram(std::string_view tool) {
  // The first call may cut the path short; ask again with more room until it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return std::string(tool);
    }
    if (length < path.size()) {
      path.resize(length);
      // In double quotes even when nothing in it needs them, as a path with a space would.
      const std::string quoted = ShellQuoted(ToUtf8(path));
      return quoted.starts_with('"') ? quoted : "\"" + quoted + "\"";
    }
    path.resize(path.size() * 2);
  }
}

NativeName CommandPath(const NativeName& path) {
  return FullPath(path);
}

}  // namespace port
