// What the Windows port's files share: names between the wide text Windows keeps and the ANSI
// code page a program that opens files by narrow names uses, Windows' errors in words, and the
// console window of a program started from Explorer. Used by the Windows port and its entry
// point only.
#pragma once

#include <string>
#include <string_view>

#include "port/port.h"

namespace port {

// Converts wide to the ANSI code page into *narrow, never by a best-fit look-alike. Returns true
// when the code page holds wide exactly: when *narrow turns back into wide.
bool ToAnsi(std::wstring_view wide, std::string* narrow);

// The room a character of wide text takes at most in EncodeCharacter: \uXXXX for each of its two
// UTF-16 units.
inline constexpr size_t kEncodedRoom = 12;

// Writes the character at the start of wide (size units, at least 1) to out (kEncodedRoom bytes)
// as the bytes that name it in code_page, or, when the code page cannot hold it, as \uXXXX for
// each of its UTF-16 units: never a question mark or a look-alike. Returns the bytes written, the
// units read in *units, and in *lacked (when given) whether the code page could not hold it.
size_t EncodeCharacter(unsigned code_page, const wchar_t* wide, size_t size, char* out,
                       size_t* units, bool* lacked = nullptr);

// Converts narrow text of the ANSI code page to wide text.
std::wstring FromAnsi(std::string_view narrow);

// Converts between UTF-8 and wide text.
std::wstring FromUtf8(std::string_view text);
std::string ToUtf8(std::wstring_view wide);

// The system's words for a Windows error code, in UTF-8 on one line, in the language of the
// system; one sentence for every way the reader of a pipe can go away.
std::string ErrorText(unsigned long code);

// How many processes share this process's console: 1 when it belongs to this process alone (the
// program was started from Explorer, or another window program, and its window closes when it
// exits); 0 when the system cannot tell.
unsigned ConsoleProcessCount();

// Writes prompt to the console, discards what was typed before it, and waits until Enter is
// pressed, or the console's input ends.
void WaitForEnter(std::wstring_view prompt);

// Has doubles worked to a double's own precision in the calling thread, as every other platform
// works them: the x87 unit of a 32-bit build otherwise keeps 64 bits between operations, and a
// picture's coordinate rounded to a tenth of a pixel could come out a tenth apart from the same
// on Linux. Each thread starts with the unit as the system sets it, and calls this first.
void DoublePrecision();

// The ANSI code page as NameEncoding: "code page N" and its lead bytes.
NameEncoding AnsiEncoding();

// path as Windows opens a path of any length: one of MAX_PATH - 12 characters or more made
// absolute from the current folder, its . and .. parts resolved and its separators backslashes,
// behind \\?\ (\\?\UNC\ for a server's share), which lifts the limit to 32,767 characters. A
// shorter path, and one already of that form or of a device (\\.\), as it is.
std::wstring LongPath(const std::wstring& path);

}  // namespace port
