// The run parameters: what one run writes about, and the rules that read them from the command
// line.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/file_name_rule.h"

namespace terraindesc {

// The widths the tool accepts. Below 2 the tiles cannot cover the square and the header's file
// count disagrees with the sections; above 46334 that count no longer fits in 32 bits.
inline constexpr int32_t kMinWidth = 2;
inline constexpr int32_t kMaxWidth = 46334;

// The bytes that begin a two-byte character in the encoding names are written in: set for the
// lead bytes of a double-byte code page (932, 936, 949, 950), none where every byte is a
// character of its own.
using LeadBytes = std::bitset<256>;

// What one run writes about, filled once from the command line and the platform.
struct RunParams {
  int32_t width = 0;              // 256-cell blocks along each side of the square terrain
  std::string texture_name;       // the texture image, as typed
  std::string base_name;          // the interior elevation file; stem of all other elevation names
  std::string tileable_name;      // the tileable texture image; NATIONAL layout only
  bool national = false;          // NATIONAL layout: exactly four arguments were given
  std::string working_directory;  // where the elevation and texture files are, as the platform
                                  // names it
  LeadBytes lead_bytes;           // of the encoding the names and the directory are in
};

// Reads a width as decimal: leading white space, one optional + or -, then digits up to the
// first non-digit (" 7" gives 7, "12abc" gives 12). Returns the width when it lies in
// kMinWidth..kMaxWidth; nullopt when there are no digits or the value is outside the range,
// however many digits it has.
std::optional<int32_t> ParseWidth(std::string_view text);

// True when text holds a carriage return or a line feed, which would start a new document line.
bool HasLineBreak(std::string_view text);

// Why name, in the encoding whose lead bytes are lead, can never name a file (see
// terrain::FileNameFault); "" when it can.
std::string_view FileNameFault(std::string_view name, const LeadBytes& lead);

}  // namespace terraindesc
