// The headers of the files a description names, read from their first bytes: a Targa image for
// the palette and the texture maps, an ASCII grid for the elevation files. What the description
// expects of each is checked in file_checks.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
  uint64_t pixels_at = 0;   // where the pixels start: after the header, its ID and colour map
  uint64_t least_size = 0;  // the bytes an uncompressed image of this header takes at least
};

// Reads the Targa header at the start of a file (start: its first bytes). Returns what is wrong
// with it, or "" when it is a Targa image's header.
std::string ReadTarga(std::string_view start, TargaHeader* header);

// Reads up to max bytes of a file from offset into *bytes (fewer at its end); false when it
// cannot be read.
using ReadAt = std::function<bool(uint64_t offset, size_t max, std::string* bytes)>;

// What is wrong with the pixels of an image of header in a file of size bytes, which read reads:
// "" when they are all there before its end, or before a TGA 2.0 footer and the areas it points
// to, which are no pixels. An uncompressed image is held to its size; a run-length encoded one
// has its packets followed to its last pixel. A file that read cannot read to size (it shrank, or
// a read failed) is a fault of its own: what was not read is neither pixels nor a footer.
std::string TargaPixelsFault(const TargaHeader& header, uint64_t size, const ReadAt& read);

// What a file that starts with start is when it is a kind that many programs write and that is
// neither a Targa image nor an ASCII grid: "a TIFF image", "a PNG image"; "" otherwise.
std::string_view OtherKind(std::string_view start);

// "1024x1024, 8-bit, 256 colours": what the header says the image is.
std::string DescribeTarga(const TargaHeader& header);

struct GridHeader {
  int64_t columns = 0, rows = 0;  // ncols, nrows
};

// Reads the header of an ASCII grid at the start of a file of size bytes: ncols, nrows, xllcorner
// or xllcenter, yllcorner or yllcenter (the same kind as x), cellsize and an optional
// NODATA_value, each a key, blanks and a number on a line of its own, keys in any case; then the
// first value of the grid, a number, and room for all of them (each takes a digit and a blank at
// least). Returns what is wrong with it, naming keys as written and, where an exporter wrote it
// so, how to write it as the reading program reads it; "" when it reads cleanly.
std::string ReadGrid(std::string_view start, uint64_t size, GridHeader* header);

}  // namespace terrainmap
