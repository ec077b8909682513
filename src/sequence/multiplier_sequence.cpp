#include "sequence/multiplier_sequence.h"

namespace terraindesc {

double MultiplierFromDraw(int draw) {
  return static_cast<double>(draw) * 0.6 / 32767.0 + -0.4;
}

MultiplierText::MultiplierText(int draw) {
  // In millionths the multiplier is exactly (600000 × draw − 400000 × 32767) / 32767. Its
  // fraction is a multiple of 1/32767, so it is never within 1.5e-5 of a half, far more than the
  // double's own error: rounding the exact quotient to the nearest integer gives the digits
  // printf gives for the double, and needs no floating point.
  const int64_t numerator = 600000 * int64_t{draw} - 400000 * int64_t{32767};
  const bool negative = numerator < 0;
  const int64_t magnitude = negative ? -numerator : numerator;
  const int64_t millionths = (2 * magnitude + 32767) / (2 * 32767);

  // |multiplier| < 1: one digit before the point, then six.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if (negative) {
    text_[size_++] = '-';
  }
  text_[size_++] = static_cast<char>('0' + millionths / 1000000);
  text_[size_++] = '.';
  for (int64_t unit = 10000; unit >= 1; unit /= 100) {
    const int64_t pair = millionths / unit % 100;
    text_[size_++] = kPairs[2 * pair];
    text_[size_++] = kPairs[2 * pair + 1];
  }
}

}  // namespace terraindesc
