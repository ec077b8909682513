// UTF-16 read into code points, then encoded.
#include "terrainmap/fix/utf16.h"

#include <algorithm>
#include <cstdio>

#include "terrainmap/names/names.h"

namespace terrainmap {

// Every code point has a place in UTF-8, so this always succeeds and never sets the unplaced
// index.
bool EncodeUtf8(std::u32string_view text, std::string* out, size_t*) {
  for (const char32_t c : text) {
    AppendUtf8(out, c);
  }
  return true;
}

Utf16Text::Utf16Text(bool big_endian, Encode encode, std::string encoding)
    : big_endian_(big_endian), encode_(std::move(encode)), encoding_(std::move(encoding)) {}

// A byte-order mark decides; without one, a NUL at an even offset means the high byte comes first,
// as in 00 41 for "A" written big-endian.
bool Utf16Text::BigEndian(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    return true;
  }
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    return false;
  }
  for (size_t i = 0; i < bytes.size(); i += 2) {
    if (bytes[i] == '\0') {
      return true;
    }
  }
  return false;
}

// text_ holds this chunk's code points only; odd_ and high_ carry a split unit or an unpaired high
// surrogate over to the next chunk.
bool Utf16Text::Feed(std::string_view bytes, std::string* out, std::string* error) {
  text_.clear();
  const auto unit_at = [&](unsigned char a, unsigned char b) {
    return static_cast<char16_t>(big_endian_ ? a << 8 | b : b << 8 | a);
  };
  // A high surrogate waits for its low half. Example: D83D then DE00 give 0x10000 + (0x3D << 10) +
  // 0x200 = 0x1F600. A low surrogate on its own fails, and U+FEFF is dropped only as the very
  // first unit.
  const auto take = [&](char16_t unit) {
    if (high_ != 0) {
      if (unit < 0xDC00 || unit > 0xDFFF) {
        return false;
      }
      text_.push_back(0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) + (unit - 0xDC00));
      high_ = 0;
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    } else if (!(first_ && unit == 0xFEFF)) {
      text_.push_back(unit);
    }
    first_ = false;
    return true;
  };
  size_t at = 0;
  bool sound = true;
  // The byte left over from the last chunk pairs with the first byte of this one.
  if (!odd_.empty() && !bytes.empty()) {
    sound =
        take(unit_at(static_cast<unsigned char>(odd_[0]), static_cast<unsigned char>(bytes[0])));
    odd_.clear();
    at = 1;
  }
  for (; sound && at + 1 < bytes.size(); at += 2) {
    sound = take(
        unit_at(static_cast<unsigned char>(bytes[at]), static_cast<unsigned char>(bytes[at + 1])));
  }
  // A trailing odd byte waits for the next chunk.
  if (sound && at < bytes.size()) {
    odd_.assign(1, bytes[at]);
  }
  size_t unplaced = 0;
  // line_ counts every newline encoded so far, so faults in later chunks can give their line.
  if (sound && encode_(text_, out, &unplaced)) {
    line_ += static_cast<uint64_t>(std::count(text_.begin(), text_.end(), U'\n'));
    return true;
  }
  const auto lines_before = [&](size_t end) {
    return line_ + static_cast<uint64_t>(std::count(
                       text_.begin(), text_.begin() + static_cast<ptrdiff_t>(end), U'\n'));
  };
  // Reading stopped at the unpaired half, so the newlines in text_ are those before it.
  if (!sound) {
    *error = "line " + std::to_string(lines_before(text_.size())) +
             " is not UTF-16 text: it holds half of a surrogate pair alone";
    return false;
  }
  // The code point the encoder could not place is shown both as text and as U+ followed by at
  // least four hex digits.
  std::string shown;
  AppendUtf8(&shown, text_[unplaced]);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(text_[unplaced]));
  *error = "line " + std::to_string(lines_before(unplaced)) + " holds \"" + Names().Show(shown) +
           "\" (" + code + "), which " + encoding_ + " has no place for";
  return false;
}

// A byte or a high surrogate left over at the end means the last character was cut off.
bool Utf16Text::Finish(std::string* error) {
  if (!odd_.empty() || high_ != 0) {
    *error = "it ends inside a UTF-16 character";
    return false;
  }
  return true;
}

}  // namespace terrainmap
