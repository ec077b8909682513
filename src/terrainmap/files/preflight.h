// The headers of the files a description names, read from their first bytes: a Targa image for
// the palette and the texture maps, an ASCII grid for the elevation files. What the description
// expects of each is checked in file_checks.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace terrainmap {

// The bytes of a file's start that the headers are read from, at most.
inline constexpr size_t kHeaderBytes = 4096;

struct TargaHeader {
  bool colour_mapped = false;  // a colour map, and an image type that indexes it (1 or 9)
  bool compressed = false;     // run-length encoded
  int image_type = 0;
  int64_t colours = 0;  // entries in the colour map
  int64_t width = 0, height = 0;
  int bits = 0;             // per pixel
  uint64_t least_size = 0;  // the bytes an uncompressed image of this header takes at least
};

// Reads the Targa header at the start of a file (start: its first bytes). Returns what is wrong
// with it, or "" when it is a Targa image's header.
std::string ReadTarga(std::string_view start, TargaHeader* header);

// "1024x1024, 8-bit, 256 colours": what the header says the image is.
std::string DescribeTarga(const TargaHeader& header);

struct GridHeader {
  int64_t columns = 0, rows = 0;  // ncols, nrows
};

// Reads the header of an ASCII grid at the start of a file: ncols, nrows, xllcorner or
// xllcenter, yllcorner or yllcenter (the same kind as x), cellsize and an optional
// NODATA_value, each a key, blanks and a number on a line of its own, keys in any case; then the
// first value of the grid. whole tells whether start is the whole file. Returns what is wrong
// with it, or "" when it reads cleanly.
std::string ReadGrid(std::string_view start, bool whole, GridHeader* header);

}  // namespace terrainmap
