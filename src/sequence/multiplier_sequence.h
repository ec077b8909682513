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

 private:
  uint32_t state_ = 1;
};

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
