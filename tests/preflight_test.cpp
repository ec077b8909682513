// terrainmap's pre-flight on its own: Targa headers and where their pixels end, ASCII grids'
// headers, and files as common programs write them (tests/data/exporters).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "file_fixtures.h"
#include "support/temp_dir.h"
#include "terrainmap/files/preflight.h"

namespace terrainmap {
namespace {

using test_support::TempDir;
using test_support::WriteFile;
const std::filesystem::path kData = TERRAINDESC_TEST_DATA;

TEST(FileChecks, FilesAsExportersWriteThem) {
  // Files that common programs write, in tests/data/exporters, each made as its row says, in a
  // description whose texture map is 16 pixels a side; each finding says what the reading program
  // wants and, where a program makes it, how.
  const std::filesystem::path exporters = kData / "exporters";
  const std::map<std::string, std::string> sound = {{"pal.tga", Targa(16, 16, 8, 16)},
                                                    {"a.asc", Grid(3, 3)},
                                                    {"b.asc", Grid(3, 3)},
                                                    {"c.asc", Grid(5, 5)}};
  const std::string kColourMapped =
      "the palette wants a colour-mapped image for every texture (netpbm makes one of true colour "
      "or grey: pnmquant 256 IN | ppmtotga -cmap > OUT.tga)";
  const std::string kNaN =
      ", which the reading program may not read as a number: write a number "
      "for the cells without data (GDAL: gdal_translate -a_nodata -9999)";
  struct Row {
    const char* file;  // in tests/data/exporters, and how it was made
    const char* as;    // the file it stands in for
    int colours;       // NumberOfColors
    std::string line;  // what the list says of it, after its path
  };
  const Row rows[] = {
      // gdal_translate -ot Float32 -a_nodata nan -of AAIGrid
      {"gdal-nodata-nan.asc", "a.asc", 16,
       ": elevation, 128-cell tiles, 2 tiles [present] but NODATA_value is \"nan\"" + kNaN},
      // gdalwarp -dstnodata nan past the grid's west edge, then gdal_translate -a_nodata -9999
      // -of AAIGrid: the no-data value a number, the cells still NaN
      {"gdal-first-value-nan.asc", "a.asc", 16,
       ": elevation, 128-cell tiles, 2 tiles [present] but its first value is \"nan\"" + kNaN},
      // gdal_translate -tr 3 2 -of AAIGrid
      {"gdal-dx-dy.asc", "a.asc", 16,
       ": elevation, 128-cell tiles, 2 tiles [present] but its cells are not square (dx and dy, "
       "not cellsize), which the reading program may not read: write square cells (GDAL: "
       "gdal_translate -of AAIGrid -co FORCE_CELLSIZE=YES)"},
      // gdal_translate -of GTiff, named .asc
      {"gdal-geotiff.asc", "a.asc", 16,
       ": elevation, 128-cell tiles, 2 tiles [present] but a TIFF image, not an ASCII grid (GDAL "
       "writes one: gdal_translate -of AAIGrid IN OUT.asc)"},
      // gdal_translate -of AAIGrid, its last 8 bytes cut off
      {"gdal-cut-short.asc", "a.asc", 16,
       ": elevation, 128-cell tiles, 2 tiles [present] but the file is 150 bytes, too short for "
       "its 3x3 values, which take 2 bytes each at least: it is cut short"},
      // pgmramp -lr 16 16 | ppmtotga -mono
      {"ppmtotga-grey.tga", "pal.tga", 16,
       ": palette; texture map 1 (4 cells a side), 1 placement [present] 16x16, 8-bit, no colour "
       "map, compressed, but " +
           kColourMapped},
      // ... | ppmtotga -rgb
      {"ppmtotga-rgb.tga", "pal.tga", 16,
       ": palette; texture map 1 (4 cells a side), 1 placement [present] 16x16, 24-bit, no colour "
       "map, compressed, but TextureFormat=8 wants 8 bits a pixel; " +
           kColourMapped},
      // ... | ppmtotga -cmap: 16 colours
      {"ppmtotga-cmap.tga", "pal.tga", 256,
       ": palette; texture map 1 (4 cells a side), 1 placement [present] 16x16, 8-bit, 16 colours, "
       "compressed, but NumberOfColors=256 wants a colour map of 256 entries: save it with a "
       "colour map of that many, used or not (the reading program takes the map's length for the "
       "palette's size)"},
      {"ppmtotga-cmap.tga", "pal.tga", 16,
       ": palette; texture map 1 (4 cells a side), 1 placement [present] 16x16, 8-bit, 16 colours, "
       "compressed"},
      // convert -size 16x16 plasma:fractal -colors 16 -type Palette -compress RLE, its last 20
      // bytes cut off
      {"imagemagick-rle-cut-short.tga", "pal.tga", 15,
       ": palette; texture map 1 (4 cells a side), 1 placement [present] 16x16, 8-bit, 15 colours, "
       "compressed, but the file is 278 bytes, and its run-length packets end after 220 of its "
       "256 pixels: it is cut short"},
      // ppmtotga -cmap -norle, its last 26 bytes of pixels a TGA 2.0 footer
      {"footer-in-place-of-pixels.tga", "pal.tga", 16,
       ": palette; texture map 1 (4 cells a side), 1 placement [present] 16x16, 8-bit, 16 colours, "
       "but the file is 328 bytes, of which its TGA 2.0 footer and the areas it points to take "
       "26, too short for its pixels"},
  };
  for (const Row& row : rows) {
    const TempDir dir;
    for (const auto& [name, bytes] : sound) {
      WriteFile(dir.path() / name, bytes);
    }
    WriteFile(dir.path() / row.as, test_support::ReadFile(exporters / row.file));
    const std::string folder = Text(dir.path()) + "\\";
    std::string description = Description(folder, folder);
    description.replace(description.find("CoverageInGrids=16"), 18, "CoverageInGrids=4");
    description.replace(description.find("NumberOfColors=256"), 18,
                        "NumberOfColors=" + std::to_string(row.colours));
    const std::string list = List(description);
    const std::string line = Text(dir.path() / row.as) + row.line + "\n";
    EXPECT_NE(list.find(line), std::string::npos) << row.file << "\n" << line << list;
  }
}

TEST(FileChecks, TargaPixelsToTheirEnd) {
  // A 4x4 image of 8 bits and 2 colours: 18 + 6 bytes before its 16 pixels, uncompressed or in
  // run-length packets, and a TGA 2.0 footer after them or in their place.
  std::string header = Targa(4, 4, 8, 2).substr(0, 24);
  const std::string footer = std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18);
  const auto footer_at = [&](uint32_t extension) {
    std::string bytes = footer;
    for (size_t i = 0; i < 4; ++i) {
      bytes[i] = static_cast<char>(extension >> (8 * i));
    }
    return bytes;
  };
  std::string rle = header;
  rle[2] = 9;
  const std::string kShort = "the file is ";
  struct Row {
    const char* what;
    std::string bytes;
    std::string fault;
    uint64_t size = 0;  // the file's size when it was taken, when that is not bytes' (0)
  };
  const std::string kUnread =
      "it could not be read to its end: it changed while it was read, or reading it failed";
  const Row rows[] = {
      {"every pixel", header + std::string(16, '\1'), ""},
      {"a pixel short", header + std::string(15, '\1'),
       "the file is 39 bytes, too short for its pixels"},
      {"every pixel, then the footer", header + std::string(16, '\1') + footer, ""},
      {"the footer in place of the pixels", header + footer,
       "the file is 50 bytes, of which its TGA 2.0 footer and the areas it points to take 26, too "
       "short for its pixels"},
      {"an extension area among the pixels", header + std::string(16, '\1') + footer_at(30),
       "the file is 66 bytes, of which its TGA 2.0 footer and the areas it points to take 36, too "
       "short for its pixels"},
      {"an extension area right after them", header + std::string(16, '\1') + "ext" + footer_at(40),
       ""},
      {"an extension area at the header's end, which no image has",
       header + std::string(16, '\1') + footer_at(18),
       "the file is 66 bytes, of which its TGA 2.0 footer and the areas it points to take 48, too "
       "short for its pixels"},
      {"runs: 16 pixels of one, then every other", rle + "\x8f\x01", ""},
      {"runs and raw pixels", rle + std::string("\x87\x01\x07\x00\x01\x00\x01\x00\x01\x00\x01", 11),
       ""},
      {"runs a pixel short", rle + "\x8e\x01",
       "the file is 26 bytes, and its run-length packets end after 15 of its 16 pixels: it is cut "
       "short"},
      {"raw pixels cut off within their packet", rle + std::string("\x87\x01\x07\x00\x01\x00", 6),
       "the file is 30 bytes, and its run-length packets end after 8 of its 16 pixels: it is cut "
       "short"},
      {"runs, then the footer", rle + "\x8f\x01" + footer, ""},
      {"a run past the last pixel", rle + "\x8e\x01\x81\x01",
       "its run-length packets hold more than its 16 pixels: the last runs past its last pixel"},
      {"raw pixels past the last", rle + std::string("\x8e\x01\x01\x01\x01", 5),
       "its run-length packets hold more than its 16 pixels: the last runs past its last pixel"},
      {"runs cut short, the footer after them", rle + "\x8e\x01" + footer,
       "the file is 52 bytes, of which its TGA 2.0 footer and the areas it points to take 26, and "
       "its run-length packets end after 15 of its 16 pixels: it is cut short"},
      // A file cut short after its size was taken: what cannot be read is no pixel, and no
      // footer either.
      {"pixels and footer, cut short under the check", header + std::string(10, '\1'), kUnread, 66},
      {"runs and footer, cut short under the check", rle + "\x8e", kUnread, 52},
  };
  for (const Row& row : rows) {
    TargaHeader targa;
    ASSERT_EQ(ReadTarga(row.bytes, &targa), "") << row.what;
    const ReadAt read = [&](uint64_t offset, size_t max, std::string* bytes) {
      *bytes = offset < row.bytes.size() ? row.bytes.substr(static_cast<size_t>(offset), max) : "";
      return true;
    };
    EXPECT_EQ(TargaPixelsFault(targa, row.size != 0 ? row.size : row.bytes.size(), read), row.fault)
        << row.what;
  }
}

TEST(FileChecks, TargaHeaders) {
  // A 64x64 8-bit header of 256 colours, its bytes changed at the places given.
  struct Row {
    const char* what;
    std::vector<std::pair<size_t, char>> changes;  // offset, byte
    std::string fault, described;                  // described when sound
    uint64_t least_size = 0;
  };
  const Row rows[] = {
      {"colour-mapped", {}, "", "64x64, 8-bit, 256 colours", 18 + 768 + 4096},
      {"colour-mapped, compressed",
       {{2, 9}},
       "",
       "64x64, 8-bit, 256 colours, compressed",
       18 + 768},
      {"true colour",
       {{1, 0}, {2, 2}, {16, 24}},
       "",
       "64x64, 24-bit, no colour map",
       18 + 64 * 64 * 3},
      {"true colour, compressed",
       {{1, 0}, {2, 10}, {16, 24}},
       "",
       "64x64, 24-bit, no colour map, compressed",
       18},
      {"grey", {{1, 0}, {2, 3}}, "", "64x64, 8-bit, no colour map", 18 + 4096},
      {"grey, compressed", {{1, 0}, {2, 11}}, "", "64x64, 8-bit, no colour map, compressed", 18},
      {"an image ID before the colour map",
       {{0, 10}},
       "",
       "64x64, 8-bit, 256 colours",
       18 + 10 + 768 + 4096},
      {"true colour with a colour map it does not index",
       {{2, 2}, {16, 24}},
       "",
       "64x64, 24-bit, no colour map",
       18 + 768 + 64 * 64 * 3},
      {"no image data", {{2, 0}}, "not a Targa image", ""},
      {"a type no Targa has", {{2, 4}}, "not a Targa image", ""},
      {"a type past the known ones", {{2, 32}}, "not a Targa image", ""},
      {"a colour map type no Targa has", {{1, 2}}, "not a Targa image", ""},
      {"no width", {{12, 0}}, "not a Targa image", ""},
      {"no height", {{14, 0}}, "not a Targa image", ""},
      {"no bits a pixel", {{16, 0}}, "not a Targa image", ""},
      {"a colour map of entries of no bits", {{7, 0}}, "not a Targa image", ""},
      {"entries of 17 bits",
       {{7, 17}},
       "not a Targa image: its colour map's entries are 17 bits, where a Targa image's are 15, 16, "
       "24 or 32",
       ""},
      {"entries of 255 bits",
       {{7, static_cast<char>(255)}},
       "not a Targa image: its colour map's entries are 255 bits, where a Targa image's are 15, "
       "16, 24 or 32",
       ""},
      {"entries of 15 bits", {{7, 15}}, "", "64x64, 8-bit, 256 colours", 18 + 512 + 4096},
      {"entries of 32 bits", {{7, 32}}, "", "64x64, 8-bit, 256 colours", 18 + 1024 + 4096},
  };
  for (const Row& row : rows) {
    std::string bytes = Targa(64, 64).substr(0, 18);
    for (const auto& [at, byte] : row.changes) {
      bytes[at] = byte;
    }
    TargaHeader header;
    EXPECT_EQ(ReadTarga(bytes, &header), row.fault) << row.what;
    if (row.fault.empty()) {
      EXPECT_EQ(DescribeTarga(header), row.described) << row.what;
      EXPECT_EQ(header.least_size, row.least_size) << row.what;
    }
  }
}

TEST(FileChecks, GridHeadersThatAreNone) {
  // What the pre-flight says of the start of a file that is no ASCII grid, or an odd one; the
  // start read is the whole file unless the file is longer.
  struct Row {
    const char* what;
    std::string start;
    std::string fault;
    uint64_t size = 0;  // of the file; 0 for the start's
  };
  const std::string kHeader = "ncols 3\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 3\r\n";
  const std::string kRows = "1 1 1\r\n1 1 1\r\n1 1 1\r\n";
  const std::string kNaN =
      ", which the reading program may not read as a number: write a number "
      "for the cells without data (GDAL: gdal_translate -a_nodata -9999)";
  const Row rows[] = {
      {"an empty file", "", "the file is empty"},
      {"a byte-order mark", "\xEF\xBB\xBF" + kHeader + kRows,
       "not an ASCII grid: it starts with a UTF-8 byte-order mark"},
      {"lines ended by CR alone", "ncols 3\rnrows 3\rxllcorner 0\r",
       "not an ASCII grid: its lines end in a carriage return alone"},
      {"an image", Targa(2, 2),
       "not an ASCII grid: an unknown key in its header: "
       "\"\\x00\\x01\\x01\\x00\\x00\\x00\\x01\\x18\\x00\\x00\\x00\\x00\\x02\\x00\\x02\\x00...\""},
      {"LF alone, which will do",
       "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 3\n1 1 1\n1 1 1\n1 1 1\n", ""},
      {"values that start with a sign or a point", kHeader + "+1 .5 -2\r\n", "", 1000},
      {"values that start with a point", kHeader + ".5 1 1\r\n", "", 1000},
      {"a key as written, and the value", kHeader + "NODATA_Value none\r\n" + kRows,
       "not an ASCII grid: NODATA_Value is not a number: \"none\""},
      {"a no-data value that is no number", kHeader + "NODATA_value -NaN\r\n" + kRows,
       "NODATA_value is \"-NaN\"" + kNaN},
      {"a first value that is no number", kHeader + "inf 1 1\r\n1 1 1\r\n1 1 1\r\n",
       "its first value is \"inf\"" + kNaN},
      {"... before the header has ended",
       "ncols 3\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\nnan 1 1\r\n",
       "not an ASCII grid: its header has no cellsize"},
      {"a TIFF image, big-endian", std::string("MM\0*\0\0\0\x08", 8),
       "a TIFF image, not an ASCII grid (GDAL writes one: gdal_translate -of AAIGrid IN OUT.asc)"},
      {"a BigTIFF image", std::string("II+\0\x08\0\0\0", 8),
       "a TIFF image (BigTIFF), not an ASCII grid (GDAL writes one: gdal_translate -of AAIGrid IN "
       "OUT.asc)"},
      {"a BigTIFF image, big-endian", std::string("MM\0+\0\x08\0\0", 8),
       "a TIFF image (BigTIFF), not an ASCII grid (GDAL writes one: gdal_translate -of AAIGrid IN "
       "OUT.asc)"},
      // Nine values take 17 bytes at least: a digit each, and a blank between.
      {"the values at their fewest bytes", kHeader + "1 1 1 1 1 1 1 1 1", ""},
      {"a byte short of them", kHeader + "1 1 1 1 1 1 1 1 ",
       "the file is 72 bytes, too short for its 3x3 values, which take 2 bytes each at least: it "
       "is cut short"},
  };
  for (const Row& row : rows) {
    GridHeader header;
    EXPECT_EQ(ReadGrid(row.start, row.size == 0 ? row.start.size() : row.size, &header), row.fault)
        << row.what;
  }
}

}  // namespace
}  // namespace terrainmap
