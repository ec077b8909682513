// terrainmap --fix run in memory for tests, read whole or in chunks, with every mend it made; and
// what it may change: whatever it writes holds every line of the description that is not a mend,
// in its section and in order, byte for byte, but for the lines the mends name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/fix/fix.h"

namespace test_support {

// What mending a description gives: the mends, the text mended, the findings that remain; or why
// it was not mended.
struct Mended {
  terrainmap::FixOutcome outcome = terrainmap::FixOutcome::kFailed;
  std::string mends, text, findings, error;
  size_t mended_findings = 0;  // findings of what was written about a fault --fix mends
  std::vector<terrainmap::MendLog::Traced> trace;  // every mend, told or not
  uint64_t lines_taken_whole = 0;
  bool committed = false;  // what was written was put in place
};

// Mends text once, named d.txt, fed whole or, when chunked, in chunks of a size that changes with
// each reading (4096 bytes, then 97, then whole); with options as given but for the name.
Mended MendOnce(std::string_view text, terrainmap::FixOptions options = {}, bool chunked = false);

// Where two texts first differ, with the bytes around it; "" when they are the same.
std::string Difference(std::string_view a, std::string_view b);

// The lines of text as the reader counts them (a LF ends a line, and so does a CR unless a NUL
// follows it; CRs before a LF end one line with it), their line ends taken off.
std::vector<std::string_view> LinesOf(std::string_view text);

// Whether what --fix wrote of description (mended) holds every line of it that is neither empty
// nor named by a mend, in its section and in order, byte for byte, and no line more but empty
// ones: "" when it does, else where it does not. In a section whose keys were put in order, the
// lines may stand in another order, but a comment line still stands right before the line it
// stood before. A section starts at a header or a broken one, with the comment lines right
// above it. UTF-16 is not held to it.
std::string LinesKept(std::string_view description, const Mended& mended);

}  // namespace test_support
