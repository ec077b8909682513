// The multiplier of a draw, as a double and as printf's "%f" text.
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
  // The sign is as good as random from one draw to the next, so it is taken without a branch.
  const uint64_t sign = static_cast<uint64_t>(numerator >> 63);  // all ones when negative
  const uint64_t magnitude = (static_cast<uint64_t>(numerator) ^ sign) - sign;
  const uint32_t millionths = static_cast<uint32_t>((2 * magnitude + 32767) / (2 * 32767));

  // |multiplier| < 1: one digit before the point, then six, written two at a time.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const uint32_t pairs[3] = {millionths / 10000 % 100, millionths / 100 % 100, millionths % 100};
  text_[0] = '-';  // kept only when negative
  size_ = sign & 1;
  text_[size_++] = static_cast<char>('0' + millionths / 1000000);
  text_[size_++] = '.';
  for (uint32_t pair : pairs) {
    text_[size_++] = kPairs[2 * pair];
    text_[size_++] = kPairs[2 * pair + 1];
  }
}

}  // namespace terraindesc
