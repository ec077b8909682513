// Names on Windows: between the wide text Windows keeps and the ANSI code page a program that
// opens files by narrow names uses. Used by the Windows port and its entry point only.
#pragma once

#include <string>
#include <string_view>

#include "port/port.h"

namespace terraindesc::port {

// Converts wide to the ANSI code page into *narrow, never by a best-fit look-alike. Returns true
// when the code page holds wide exactly: when *narrow turns back into wide.
bool ToAnsi(std::wstring_view wide, std::string* narrow);

// Converts narrow text of the ANSI code page to wide text.
std::wstring FromAnsi(std::string_view narrow);

// Converts between UTF-8 and wide text.
std::wstring FromUtf8(std::string_view text);
std::string ToUtf8(std::wstring_view wide);

// The ANSI code page as NameEncoding: "code page N" and its lead bytes.
NameEncoding AnsiEncoding();

}  // namespace terraindesc::port
