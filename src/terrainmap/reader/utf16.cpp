// UTF-16 read into code points, then encoded.
#include "terrainmap/reader/utf16.h"

#include <algorithm>
#include <cstdio>

#include "terrainmap/names/names.h"

namespace terrainmap {
namespace {

// Words that follow "line N" in a fault, used both for a CR LF byte pair and for a line whose
// characters hold no NUL byte.
constexpr std::string_view kEightBit =
    "goes on in 8-bit text, not UTF-16 text, as another program appends it";

}  // namespace

// UTF-8 has a place for every code point, so the index of an unplaced character is never set and
// the result is always true.
bool EncodeUtf8(std::u32string_view text, std::string* out, size_t*) {
  for (const char32_t c : text) {
    AppendUtf8(out, c);
  }
  return true;
}

Utf16Text::Utf16Text(bool big_endian, const TextEncoding* encoding)
    : big_endian_(big_endian), encoding_(encoding) {}

bool Utf16Text::BigEndian(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    return true;
  }
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    return false;
  }
  // Without a mark, ASCII text shows which way the bytes go: 'A' is 00 41 big-endian, so a NUL at
  // an even index means big-endian.
  for (size_t i = 0; i < bytes.size(); i += 2) {
    if (bytes[i] == '\0') {
      return true;
    }
  }
  return false;
}

bool Utf16Text::Take(char16_t unit) {
  const bool first = first_;
  first_ = false;
  if (high_ != 0) {
    if (unit < 0xDC00 || unit > 0xDFFF) {
      return false;
    }
    // Joins the two halves, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    text_.push_back(0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) + (unit - 0xDC00));
    high_ = 0;
    return true;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_ = unit;
    ++units_;  // the pair's character, which holds no NUL byte
    return true;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    return false;
  }
  if (unit != u'\r' && unit != u'\n' && unit != 0xFEFF) {
    ++units_;
    // A unit holds a NUL byte when either of its bytes is zero, as every ASCII character does in
    // UTF-16.
    if ((unit & 0xFF) == 0 || (unit >> 8) == 0) {
      ++with_nul_;
    }
  }
  // Only a byte-order mark as the very first unit is dropped; one later on stays in the text.
  if (!(first && unit == 0xFEFF)) {
    text_.push_back(unit);
  }
  return true;
}

bool Utf16Text::EndLine(Utf16Fault* fault) {
  // A line with no counted characters, such as an empty one, is never taken for 8-bit text.
  const bool eight_bit = units_ > 0 && with_nul_ == 0;
  units_ = with_nul_ = 0;
  if (eight_bit) {
    *fault = {line_, std::string(kEightBit)};
  }
  return !eight_bit;
}

bool Utf16Text::Feed(std::string_view bytes, std::string* out, Utf16Fault* fault) {
  text_.clear();
  const uint64_t first_line = line_;
  // Counts the line feeds before index in this chunk's text to find the line of a fault.
  const auto line_of = [&](size_t index) {
    return first_line + static_cast<uint64_t>(std::count(
                            text_.begin(), text_.begin() + static_cast<ptrdiff_t>(index), U'\n'));
  };
  std::string unit = odd_;
  odd_.clear();
  for (const char byte : bytes) {
    // last_byte_ outlives each call, so a CR LF pair split between two chunks is still found.
    if (last_byte_ == '\r' && byte == '\n') {
      *fault = {line_, std::string(kEightBit)};
      return false;
    }
    last_byte_ = byte;
    unit += byte;
    if (unit.size() < 2) {
      continue;
    }
    const auto a = static_cast<unsigned char>(unit[0]), b = static_cast<unsigned char>(unit[1]);
    unit.clear();
    const auto code = static_cast<char16_t>(big_endian_ ? a << 8 | b : b << 8 | a);
    if (!Take(code)) {
      *fault = {line_, "is not UTF-16 text: it holds half of a surrogate pair alone"};
      return false;
    }
    if (code == u'\n') {
      if (!EndLine(fault)) {
        return false;
      }
      ++line_;
    }
  }
  odd_ = unit;
  size_t unplaced = 0;
  // With no encoding, the text is only checked and nothing is appended to out.
  if (encoding_ == nullptr || encoding_->encode(text_, out, &unplaced)) {
    return true;
  }
  std::string shown;
  AppendUtf8(&shown, text_[unplaced]);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(text_[unplaced]));
  *fault = {line_of(unplaced), "holds \"" + Names().Show(shown) + "\" (" + code + "), which " +
                                   encoding_->name + " has no place for"};
  return false;
}

bool Utf16Text::Finish(Utf16Fault* fault) {
  // A byte left over from an odd count, or a high surrogate with no low half, means the text
  // stopped mid-character.
  if (!odd_.empty() || high_ != 0) {
    *fault = {line_, "ends inside a UTF-16 character"};
    return false;
  }
  return EndLine(fault);
}

}  // namespace terrainmap
