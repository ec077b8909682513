#include "sequence/multiplier_sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace terraindesc {

double MultiplierFromDraw(int draw) {
  return static_cast<double>(draw) * 0.6 / 32767.0 + -0.4;
}

MultiplierText::MultiplierText(double value) {
  // value × 10^6 is off from the exact product by far less than 10^-6, so its rounding can only
  // be in doubt when it lies next to a half; those rare values go through printf itself.
  const double scaled = std::fabs(value) * 1e6;
  const double rounded = std::nearbyint(scaled);
  if (std::fabs(std::fabs(scaled - rounded) - 0.5) < 1e-3 || !(scaled < 1e15)) {
    const int length = std::snprintf(text_, sizeof text_, "%f", value);
    size_ = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof text_ - 1);
    return;
  }
  uint64_t units = static_cast<uint64_t>(rounded);
  char digits[24];
  size_t count = 0;
  do {  // at least seven digits: one before the point and six after it
    digits[count++] = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0 || count < 7);
  if (std::signbit(value)) {
    text_[size_++] = '-';
  }
  while (count > 6) {
    text_[size_++] = digits[--count];
  }
  text_[size_++] = '.';
  while (count > 0) {
    text_[size_++] = digits[--count];
  }
}

}  // namespace terraindesc
