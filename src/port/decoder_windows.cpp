// Text of a code page decoded by MultiByteToWideChar and encoded by WideCharToMultiByte: code
// pages by number, as Windows knows them.
#include <windows.h>

#include <cctype>
#include <string>

#include "port/decoder.h"
#include "port/windows_port.h"

namespace port {
namespace {

// The code page that encoding names: "1251", "CP1251", "windows-1251", "UTF-8"; 0 for none.
unsigned CodePageOf(std::string_view encoding) {
  // Lowers the name one byte at a time, each byte cast to unsigned char first so that bytes above
  // 0x7F stay valid input for tolower; every comparison below is therefore case-blind ("UTF-8",
  // "Utf8" and "CP932" all match).
  std::string lower;
  for (const char c : encoding) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (lower == "utf-8" || lower == "utf8") {
    return CP_UTF8;
  }
  // The empty prefix comes last, so that a bare number is tried after the named forms. At most
  // five digits keeps stoul inside unsigned. For example, "Windows-1251" becomes "windows-1251",
  // passes "windows-" and gives 1251, and "ibm437" gives 437. "cp" alone fails, since digits must
  // follow the prefix.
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
  // An empty encoding takes the ANSI code page. CodePageOf returns 0 for a name it cannot read,
  // and IsValidCodePage turns away a number that Windows does not have, such as 99999.
  code_page_ = encoding.empty() ? GetACP() : CodePageOf(encoding);
  if (code_page_ == 0 || !IsValidCodePage(code_page_)) {
    *error = "the encoding " + std::string(encoding) +
             " is not a code page Windows has: give its number, such as 1252 or 932";
    return false;
  }
  // Even a name that was given ("windows-1252") is reported by its number here.
  name_ = "code page " + std::to_string(code_page_);
  return true;
}

bool Decoder::IsPlatformEncoding() const {
  return code_page_ == GetACP();
}

std::string Decoder::Encode(const NativeName& name) const {
  // An unopened decoder encodes in the ANSI code page.
  const unsigned code_page = code_page_ == 0 ? GetACP() : code_page_;
  std::string bytes;
  for (size_t at = 0; at < name.size();) {
    char encoded[kEncodedRoom];
    size_t units = 0;
    bytes.append(encoded,
                 EncodeCharacter(code_page, name.data() + at, name.size() - at, encoded, &units));
    // Advances by the count of UTF-16 units that EncodeCharacter reports it took, so the loop ends
    // once every unit of name has been taken.
    at += units;
  }
  return bytes;
}

size_t Decoder::Next(std::string_view bytes, char32_t* c) const {
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  size_t length = 1;
  if (code_page_ == CP_UTF8) {
    // The length of a UTF-8 character comes from its lead byte. A double-byte code page uses 2
    // after a lead byte and 1 otherwise. A character cut off at the end of bytes returns 0 instead
    // of reading past it.
    length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
  } else if (IsDBCSLeadByteEx(code_page_, first)) {
    length = 2;
  }
  if (bytes.size() < length) {
    return 0;
  }
  wchar_t wide[2] = {};
  // MB_ERR_INVALID_CHARS makes an invalid sequence fail with a count of 0, where it would
  // otherwise become a replacement character.
  const int count = MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, bytes.data(),
                                        static_cast<int>(length), wide, 2);
  // A lone surrogate is refused. A high and low pair is joined: D83D DE00 gives 0x10000 + (0x3D <<
  // 10) + 0x200 = 0x1F600.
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

Encoder::~Encoder() = default;

bool Encoder::Open(std::string_view encoding, std::string* error) {
  code_page_ = encoding.empty() ? GetACP() : CodePageOf(encoding);
  if (code_page_ == 0 || !IsValidCodePage(code_page_)) {
    *error = "the encoding " + std::string(encoding) +
             " is not a code page Windows has: give its number, such as 1252 or 932";
    return false;
  }
  name_ = code_page_ == CP_UTF8 ? "UTF-8" : "code page " + std::to_string(code_page_);
  return true;
}

bool Encoder::Encode(std::u32string_view text, std::string* out, size_t* unplaced) const {
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    // A code point from 0x10000 up is split into a surrogate pair, and 2 units are passed: 0x1F600
    // minus 0x10000 is 0xF600, whose top bits 0x3D give D83D and whose low bits 0x200 give DE00.
    const wchar_t wide[2] = {
        static_cast<wchar_t>(c >= 0x10000 ? 0xD800 + ((c - 0x10000) >> 10) : c),
        static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
    char encoded[kEncodedRoom];
    size_t units = 0;
    bool lacked = false;
    const size_t length =
        EncodeCharacter(code_page_, wide, c >= 0x10000 ? 2 : 1, encoded, &units, &lacked);
    // When the code page has no place for the character, its index in text is reported, and what
    // was appended before it stays in *out.
    if (lacked) {
      *unplaced = i;
      return false;
    }
    out->append(encoded, length);
  }
  return true;
}

}  // namespace port
