// Text of a code page decoded by MultiByteToWideChar: code pages by number, as Windows knows them.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "port/decoder.h"
#include "port/windows_port.h"

namespace port {
namespace {

// The code page that encoding names: "1251", "CP1251", "windows-1251", "UTF-8"; 0 for none.
unsigned CodePageOf(std::string_view encoding) {
  std::string lower;
  for (const char c : encoding) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (lower == "utf-8" || lower == "utf8") {
    return CP_UTF8;
  }
  for (const std::string_view prefix : {"cp", "windows-", "ibm", ""}) {
    if (lower.starts_with(prefix) && lower.size() > prefix.size() &&
        lower.size() - prefix.size() <= 5 &&
        lower.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
      return static_cast<unsigned>(std::stoul(lower.substr(prefix.size())));
    }
  }
  return 0;
}

}  // namespace

Decoder::~Decoder() = default;

bool Decoder::Open(std::string_view encoding, std::string* error) {
  code_page_ = encoding.empty() ? GetACP() : CodePageOf(encoding);
  if (code_page_ == 0 || !IsValidCodePage(code_page_)) {
    *error = "the encoding " + std::string(encoding) +
             " is not a code page Windows has: give its number, such as 1252 or 932";
    return false;
  }
  name_ = "code page " + std::to_string(code_page_);
  return true;
}

bool Decoder::IsPlatformEncoding() const {
  return code_page_ == GetACP();
}

std::string Decoder::Encode(const NativeName& name) const {
  const UINT code_page = code_page_ == 0 ? GetACP() : code_page_;
  std::string bytes;
  for (size_t at = 0; at < name.size();) {
    // One character: a surrogate pair, or one unit.
    const size_t units = name[at] >= 0xD800 && name[at] <= 0xDBFF && at + 1 < name.size() ? 2 : 1;
    char encoded[8];
    // Without best fit, a character the code page lacks is said to be so rather than become a
    // look-alike; UTF-8, which holds every character, takes no flags.
    BOOL lacked = FALSE;
    const bool utf8 = code_page == CP_UTF8;
    int length = WideCharToMultiByte(code_page, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, name.data() + at,
                                     static_cast<int>(units), encoded, sizeof encoded, nullptr,
                                     utf8 ? nullptr : &lacked);
    if (length == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
      // A code page that takes no flags (GB18030, the ISO-2022 ones): the round trip decides.
      length = WideCharToMultiByte(code_page, 0, name.data() + at, static_cast<int>(units), encoded,
                                   sizeof encoded, nullptr, nullptr);
      wchar_t back[2] = {};
      lacked = MultiByteToWideChar(code_page, 0, encoded, std::max(length, 0), back, 2) !=
                   static_cast<int>(units) ||
               std::wstring_view(back, units) != std::wstring_view(name).substr(at, units);
    }
    if (length > 0 && !lacked) {
      bytes.append(encoded, static_cast<size_t>(length));
    } else {
      for (size_t unit = at; unit < at + units; ++unit) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(name[unit]));
        bytes += escape;
      }
    }
    at += units;
  }
  return bytes;
}

size_t Decoder::Next(std::string_view bytes, char32_t* c) const {
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  size_t length = 1;
  if (code_page_ == CP_UTF8) {
    length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  } else if (IsDBCSLeadByteEx(code_page_, first)) {
    length = 2;
  }
  if (bytes.size() < length) {
    return 0;
  }
  wchar_t wide[2] = {};
  const int count = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(length), wide, 2);
  if (count == 1 && (wide[0] < 0xD800 || wide[0] > 0xDFFF)) {
    *c = wide[0];
  } else if (count == 2 && wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00 &&
             wide[1] <= 0xDFFF) {
    *c = 0x10000 + ((static_cast<char32_t>(wide[0]) - 0xD800) << 10) + (wide[1] - 0xDC00);
  } else {
    return 0;
  }
  return length;
}

}  // namespace port
