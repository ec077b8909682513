// A UTF-16 description as 8-bit text: its characters, read in chunks of any size, written in an
// encoding that must hold each of them, so that --fix mends it as any description.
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

class Utf16Text {
 public:
  // Reads little-endian UTF-16, or big-endian when big_endian, into encode's encoding, named
  // encoding in messages.
  Utf16Text(bool big_endian, Encode encode, std::string encoding);

  // Appends the text of the next bytes to *out. Returns false when they are not UTF-16 text, or
  // hold a character that the encoding has no place for, saying so in *error.
  bool Feed(std::string_view bytes, std::string* out, std::string* error);
  // Ends the text; false when it ends inside a character.
  bool Finish(std::string* error);

  // Whether a description that starts with bytes, which IsUtf16 takes for UTF-16, is big-endian:
  // a mark FE FF, or without a mark its NULs in its even bytes.
  static bool BigEndian(std::string_view bytes);

 private:
  bool big_endian_;
  Encode encode_;
  std::string encoding_;
  std::u32string text_;  // the characters of the bytes fed, before they are encoded
  std::string odd_;      // a byte of a unit the last bytes did not end
  char16_t high_ = 0;    // the first half of a surrogate pair the last bytes did not end
  bool first_ = true;    // before the first character, whose byte-order mark is dropped
  uint64_t line_ = 1;    // the line the next character stands on
};

}  // namespace terrainmap
