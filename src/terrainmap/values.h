// The values of a description's keys: whether a value's text is of its key's type, and what it
// is then.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "terrainmap/format_table.h"
#include "terrainmap/names.h"

namespace terrainmap {

// A value read from its text: the one field its type fills.
struct Value {
  int64_t whole = 0;    // kCount, kPositive, kInteger
  double fraction = 0;  // kFraction
  unsigned edges = 0;   // kForceEdges
};

// Reads text as a value of type into *value. Returns what is wrong with it, in words that follow
// the key's name ("is not a plain whole number"), or "" when it is sound. Paths and file names
// may hold any byte but NUL, and the caller reports a carriage return, which ends no line, before
// asking; a file name is read in the code page that names reads it in (see FileNameFault).
std::string_view ValueFault(ValueType type, std::string_view text, const Names& names,
                            Value* value);

enum class Number { kOk, kNotPlain, kTooLarge, kTooSmall };

// A whole number written plainly: an optional minus, then 0 or digits without a leading zero
// ("-0" is not plain), within 32 bits.
Number ParseWhole(std::string_view text, int64_t* value);

// A fraction written as digits, a point and digits, with an optional minus; finite as a double.
Number ParseFraction(std::string_view text, double* value);

// A capital letter, then capital letters, digits and _.
bool IsWord(std::string_view text);

// The powers of ten that doubles hold exactly, 1e0 to 1e22.
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace terrainmap
