// A text known when compiling compared eight bytes at a time, for the fast paths that read
// sections written as terraindesc writes them: the reader's (fast_sections.cpp) and the
// mender's (terrainmap/fix/line_mender.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace terrainmap {

// The room a fast path keeps before the end of the bytes to read any Literal of a line without
// reading past them.
inline constexpr ptrdiff_t kSlack = 64;

// A text known when compiling, followed by one more character, compared eight bytes at a time:
// up to 24 bytes in all. The words are laid out as a little-endian machine loads them; on any
// other the fast path never matches and the line-by-line reading takes everything.
class Literal {
 public:
  constexpr Literal(std::string_view before, std::string_view text, char last)
      : size_(before.size() + text.size() + 1) {
    for (size_t i = 0; i < size_; ++i) {
      const char c = i < before.size()                 ? before[i]
                     : i < before.size() + text.size() ? text[i - before.size()]
                                                       : last;
      words_[i / 8] |= uint64_t{static_cast<unsigned char>(c)} << (8 * (i % 8));
      masks_[i / 8] |= uint64_t{0xFF} << (8 * (i % 8));
    }
  }
  constexpr size_t size() const { return size_; }
  // Whether at starts with the text; at must have 24 readable bytes.
  bool At(const char* at) const {
    for (size_t i = 0; i * 8 < size_; ++i) {
      uint64_t word;
      std::memcpy(&word, at + 8 * i, 8);
      if ((word & masks_[i]) != words_[i]) {
        return false;
      }
    }
    return true;
  }

 private:
  size_t size_;
  uint64_t words_[3] = {};
  uint64_t masks_[3] = {};
};

}  // namespace terrainmap
