// A UTF-16 description's text, read in chunks of any size into characters and written in an
// encoding that must hold each of them, so that it is read and mended as any 8-bit description;
// and what in it is not UTF-16 text, as 8-bit text that another program appended to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace terrainmap {

// Appends text in an encoding to *out; returns false when some character has no place in it,
// with its index in *unplaced (what was appended before it is then of no account).
using Encode = std::function<bool(std::u32string_view text, std::string* out, size_t* unplaced)>;

// Encode for UTF-8, which holds every character.
bool EncodeUtf8(std::u32string_view text, std::string* out, size_t* unplaced);

// How a UTF-16 description is written as 8-bit text: the encoding and its name for people.
struct TextEncoding {
  Encode encode = EncodeUtf8;
  std::string name = "UTF-8";
};

// Where UTF-16 text stops being read, and why, in words that follow "line N" ("is not UTF-16
// text: it holds half of a surrogate pair alone").
struct Utf16Fault {
  uint64_t line = 0;
  std::string what;
};

class Utf16Text {
 public:
  // Reads little-endian UTF-16, or big-endian when big_endian, into the text of encoding; with
  // none, only finds what in it is not UTF-16 text.
  Utf16Text(bool big_endian, const TextEncoding* encoding);

  // Appends the text of the next bytes to *out. Returns false, saying why in *fault, when they
  // are not UTF-16 text or hold a character the encoding has no place for. 8-bit text is not
  // UTF-16 text: two bytes CR LF side by side, which no character of a description in UTF-16
  // holds, or a line whose characters, its line end aside, hold no NUL byte, as those of every
  // line of a description in UTF-16 do (its keys, brackets and digits are ASCII) and 8-bit text
  // read two bytes a character never does.
  bool Feed(std::string_view bytes, std::string* out, Utf16Fault* fault);
  // Ends the text; false when it ends inside a character, or its last line is 8-bit text.
  bool Finish(Utf16Fault* fault);

  // Whether a description that starts with bytes, which IsUtf16 takes for UTF-16, is big-endian:
  // a mark FE FF, or without a mark its NULs in its even bytes.
  static bool BigEndian(std::string_view bytes);

 private:
  // Takes the next unit; false when it is half of a surrogate pair alone.
  bool Take(char16_t unit);
  // Ends the line being read; false when it is 8-bit text.
  bool EndLine(Utf16Fault* fault);

  bool big_endian_;
  const TextEncoding* encoding_;
  std::u32string text_;  // the characters of the bytes fed, before they are encoded
  std::string odd_;      // a byte of a unit the last bytes did not end
  char16_t high_ = 0;    // the first half of a surrogate pair the last bytes did not end
  bool first_ = true;    // before the first character, whose byte-order mark is dropped
  uint64_t line_ = 1;    // the line the next character stands on
  char last_byte_ = 0;   // the byte before the next
  // The characters of the line being read but its line end and a byte-order mark: how many, and
  // how many of them hold a NUL byte.
  uint64_t units_ = 0, with_nul_ = 0;
};

}  // namespace terrainmap
