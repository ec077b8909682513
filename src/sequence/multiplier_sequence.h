// The fixed pseudo-random sequence of the interior tiles' vertical multipliers, and their text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace terraindesc {

inline constexpr int kMaxDraw = 32767;

// The fixed pseudo-random sequence behind the interior tiles' vertical multipliers. Every
// sequence starts from the same state, so the same arguments always give the same document.
class MultiplierSequence {
 public:
  // Advances the state and returns the next draw, 0..kMaxDraw. The first three draws of a new
  // sequence are 41, 18467 and 6334.
  int NextDraw() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

  // Advances the state by count draws at once, as count calls of NextDraw would, in about
  // 64 steps whatever count is.
  void Skip(uint64_t count) {
    // The step taken 2^k times at once: state × multiplier + increment.
    uint32_t multiplier = 214013u, increment = 2531011u;
    for (; count != 0; count >>= 1) {
      if ((count & 1) != 0) {
        state_ = state_ * multiplier + increment;
      }
      increment = increment * multiplier + increment;
      multiplier *= multiplier;
    }
  }

 private:
  uint32_t state_ = 1;
};

// The largest draw whose multiplier (below) is negative: draws 0..21844, 21845 of the 32768, give
// a multiplier below 0, written with a minus sign.
inline constexpr int kLastNegativeDraw = 21844;

// How many of the next count draws of sequence give a negative multiplier; takes them.
uint64_t CountNegativeDraws(MultiplierSequence& sequence, uint64_t count);

// How many of the first count draws of a new sequence give a negative multiplier, in a few
// milliseconds whatever count is (up to those of the widest terrain; beyond, counted on).
uint64_t NegativeDraws(uint64_t count);

// The draws that NegativeDraws takes from its table a block at a time, for its tests.
uint64_t NegativeDrawBlock();

// The vertical multiplier of a draw: draw × 0.6 / 32767.0 − 0.4 in double precision, from -0.4
// (draw 0) to 0.2 (draw kMaxDraw).
double MultiplierFromDraw(int draw);

// The multiplier of a draw (0..kMaxDraw) as printf's "%f" writes MultiplierFromDraw(draw): fixed
// point with six decimals, "-0.399249" for draw 41.
class MultiplierText {
 public:
  // The longest text, "-0.399249".
  static constexpr size_t kMaxLength = 9;

  explicit MultiplierText(int draw);
  std::string_view view() const { return {text_, size_}; }

 private:
  char text_[12];
  size_t size_ = 0;
};

}  // namespace terraindesc
