// terrainmap's reader: the broken descriptions of tests/data/reader.test, what a table cannot
// hold, and every document terraindesc writes read whole, in chunks and line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/description.h"
#include "support/in_process.h"
#include "support/temp_dir.h"
#include "terrainmap/reader/cover_faults.h"
#include "terrainmap/reader/description_reader.h"

namespace terrainmap {
namespace {

using test_support::DocumentOf;
using test_support::Occurrences;
const std::filesystem::path kData = TERRAINDESC_TEST_DATA;

// The whole width-3 document the cases edit.
std::string Width3() {
  return test_support::Width3(kData);
}

// The findings of text read by the fast path, and the same read line by line.
void ExpectFindings(const std::string& text, const std::string& findings, const std::string& what) {
  EXPECT_EQ(CheckDescription(text), findings) << what;
  EXPECT_EQ(CheckDescription(text, nullptr, {.fast_sections = false}), findings)
      << what << ", read line by line";
}

TEST(Reader, BrokenDocumentCases) {
  using test_support::Unescape;
  std::string error;
  const std::vector<test_support::Block> cases =
      test_support::ReadBlocks(test_support::ReadFile(kData / "reader.test"), "case", &error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(cases.empty());
  const std::string whole = Width3();
  ASSERT_EQ(CheckDescription(whole), "");
  for (const test_support::Block& c : cases) {
    SCOPED_TRACE("the case at tests/data/reader.test:" + std::to_string(c.line));
    std::string document = whole, findings;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const auto& [key, value] = c.entries[i];
      if (test_support::ApplyEdit(c.entries, whole, &i, &document, &error)) {
        continue;
      }
      ASSERT_EQ(error, "");
      if (key == "finding") {
        findings += value + "\n";
      } else {
        ASSERT_EQ(key, "case") << "an unknown key";
      }
    }
    ExpectFindings(document, test_support::WithLinesOfPlaces(Unescape(findings), document),
                   c.entries[0].second);
  }
}

TEST(Reader, WhatATableCannotHold) {
  const std::string whole = Width3();
  std::string cr_only;
  std::copy_if(whole.begin(), whole.end(), std::back_inserter(cr_only),
               [](char c) { return c != '\n'; });
  const std::string kCrAlone =
      "1: the lines end in a carriage return alone, not in CR LF; the description was not read "
      "further; --fix writes CR LF\n";
  ExpectFindings(cr_only, kCrAlone, "carriage returns alone");
  ExpectFindings("x\r" + std::string(LineSource::kMaxLine, 'y') + "\r", kCrAlone,
                 "carriage returns alone, the first line longer than a line may be");
  ExpectFindings(std::string(LineSource::kMaxLine + 1, 'x') + "\r\n",
                 "1: the line is longer than 1 MiB\n1: the first section is not [ElevationData]\n",
                 "a line too long");
  ExpectFindings(std::string(LineSource::kMaxLine - 1, 'x') + "\r\n",
                 "1: not a terrain description: it starts with \"" + std::string(40, 'x') +
                     "...\", not with [ElevationData]\n",
                 "a line as long as a line may be, its CR included");
  std::string after_long = Width3();
  after_long.insert(after_long.find("MapId=1\r\n"),
                    std::string(LineSource::kMaxLine + 1, 'x') + "\r\n");
  ExpectFindings(after_long, "29: the line is longer than 1 MiB\n",
                 "a key after a line too long, in its section");

  std::string many_faults = "[ElevationData]\r\n";
  for (int i = 0; i < 150; ++i) {
    many_faults += "no equals sign\r\n";
  }
  const std::string many = CheckDescription(many_faults);
  EXPECT_EQ(Occurrences(many, ": not a key=value line: \"no equals sign\"\n"), 100u);
  // 150 such lines, 15 keys missing from the header and no palette: 166 findings in all.
  EXPECT_TRUE(many.ends_with("\n... and 66 more\n")) << many.substr(many.size() - 100);
}

TEST(Reader, EveryMapNumberIsChecked) {
  // Seventy texture maps, and two placements of the last reaching outside, one to the west and
  // one to the north: whatever the map's number, each is checked, before its map is read as
  // after.
  std::string maps;
  for (int map = 2; map <= 70; ++map) {
    maps += "\r\n[TextureMapFile_" + std::to_string(map) +
            "]\r\nName=more.tga\r\nCoverageInGrids=256\r\nPixelsPerGrid=4\r\n";
  }
  std::string document = Width3();
  document.replace(document.find("TotalTextureMapFiles=1"), 22, "TotalTextureMapFiles=70");
  for (const bool maps_first : {true, false}) {
    std::string text = document;
    const size_t at =
        maps_first ? text.find("\r\n[TexturePlacement_1]") : text.find("\r\n[ElevationFile_1]");
    text.insert(at, maps);
    text.replace(text.find("MapId=1\r\nXIndex=0"), 17, "MapId=70\r\nXIndex=-100000");
    text.replace(text.find("MapId=1\r\nXIndex=512\r\nYIndex=512"), 31,
                 "MapId=70\r\nXIndex=512\r\nYIndex=100000");
    const size_t first = maps_first ? 28 + 69 * 5 : 28, ninth = first + 8 * 6;
    EXPECT_EQ(CheckDescription(text),
              std::to_string(first) +
                  ": [TexturePlacement_1] reaches outside the terrain: texture map 70 covers 256 "
                  "cells from -100000,0\n" +
                  std::to_string(ninth) +
                  ": [TexturePlacement_9] reaches outside the terrain: texture map 70 covers 256 "
                  "cells from 512,100000\n")
        << maps_first;
  }
}

TEST(Reader, DocumentsOfTheToolPassReadInAnyChunks) {
  for (int width = 2; width <= 40; ++width) {
    for (const bool national : {false, true}) {
      const std::string document = DocumentOf(std::to_string(width), national);
      EXPECT_EQ(test_support::CheckDocument(document), "") << width << national;
      // The same, fed a few bytes at a time, so that lines break across chunks.
      DescriptionReader reader(nullptr, {.strict_line_ends = true});
      for (size_t at = 0; at < document.size(); at += 7) {
        reader.Feed(std::string_view(document).substr(at, 7));
      }
      EXPECT_EQ(reader.Finish().Report(), "") << width << national;
    }
  }
}

TEST(Reader, FastSectionsHandOnWhatLinesDo) {
  // The same sections, values and lines handed on whether hot sections are read whole or line
  // by line, fed whole or in chunks that cut them anywhere.
  for (const std::string& document :
       {DocumentOf("7"), DocumentOf("6", true, "a.b\\c"), DocumentOf("12", false, "x")}) {
    for (const size_t chunk : {size_t{7}, size_t{1000}, document.size()}) {
      test_support::Recorder fast, slow;
      DescriptionReader fast_reader(&fast), slow_reader(&slow, {.fast_sections = false});
      for (size_t at = 0; at < document.size(); at += chunk) {
        fast_reader.Feed(std::string_view(document).substr(at, chunk));
        slow_reader.Feed(std::string_view(document).substr(at, chunk));
      }
      EXPECT_EQ(fast_reader.Finish().Report(), "");
      EXPECT_EQ(slow_reader.Finish().Report(), "");
      if (chunk == document.size()) {
        // Fed whole, every placement and tile section is read a section at a time, but for the
        // last, which ends too near the end of the bytes.
        const auto lines_from = [&](std::string_view header) {
          const size_t at = document.rfind(header);
          return static_cast<uint64_t>(
              std::count(document.begin() + static_cast<ptrdiff_t>(at), document.end(), '\n'));
        };
        EXPECT_EQ(fast_reader.lines_read_whole(),
                  lines_from("[TexturePlacement_1]") - lines_from("[ElevationFile_"));
        EXPECT_EQ(slow_reader.lines_read_whole(), 0u);
      }
      EXPECT_EQ(fast.placements, slow.placements);
      ASSERT_EQ(fast.tiles.size(), slow.tiles.size());
      for (size_t i = 0; i < fast.tiles.size(); ++i) {
        EXPECT_EQ(test_support::TileText(fast.tiles[i]), test_support::TileText(slow.tiles[i]));
        EXPECT_EQ(fast.tiles[i].line, slow.tiles[i].line);
      }
    }
  }
}

TEST(Reader, LineEnds) {
  std::string unix_ends;
  for (char c : DocumentOf("4", true)) {
    if (c != '\r') {
      unix_ends += c;
    }
  }
  EXPECT_EQ(CheckDescription(unix_ends), "");  // LF alone will do ...
  const std::string strict = test_support::CheckDocument(unix_ends);
  EXPECT_TRUE(strict.starts_with("1: the line ends in LF alone, not CR LF; --fix writes CR LF\n"))
      << strict;
}

// The width-w document with its tile sections in a random order, renumbered, and the tile at
// moved_from laid at moved_to instead. Returns the line of the moved tile in *moved_line.
std::string Scattered(int width, const std::string& moved_from, const std::string& moved_to,
                      uint64_t* moved_line) {
  const std::string document = DocumentOf(std::to_string(width));
  const size_t first = document.find("\r\n[ElevationFile_1]");
  std::vector<std::string> tiles;
  for (size_t at = first; at != std::string::npos;) {
    const size_t next = document.find("\r\n[ElevationFile_", at + 2);
    std::string tile = document.substr(at, next == std::string::npos ? next : next - at);
    tiles.push_back(tile.substr(tile.find("]\r\n") + 1));  // its keys, without its header
    at = next;
  }
  std::mt19937 random(7);
  std::shuffle(tiles.begin(), tiles.end(), random);
  std::string text = document.substr(0, first);
  uint64_t line = static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n')) + 2;
  for (size_t i = 0; i < tiles.size(); ++i) {
    std::string& tile = tiles[i];
    if (const size_t at = tile.find(moved_from); at != std::string::npos) {
      tile.replace(at, moved_from.size(), moved_to);
      *moved_line = line;
    }
    text += "\r\n[ElevationFile_" + std::to_string(i + 1) + "]" + tile;
    line += static_cast<uint64_t>(std::count(tile.begin(), tile.end(), '\n')) + 1;
  }
  return text;
}

// A description read from a pipe: it cannot be read again.
class Pipe : public TextSource {
 public:
  using TextSource::TextSource;
  Rewound Rewind(std::string*) override { return Rewound::kCannot; }
};

// The findings of text read from a pipe.
std::string FromPipe(const std::string& text) {
  Pipe pipe(text);
  Findings findings;
  std::string error;
  EXPECT_TRUE(Check(pipe, nullptr, {}, &findings, &error)) << error;
  return findings.Report();
}

TEST(Cover, FaultsNamedInAnyOrder) {
  // Width 30 in a scattered order: tens of thousands of corners stay open until the end. The
  // interior tile at 512,512 moved half a block east, onto its neighbour: a gap where it was, an
  // overlap where it lies; both name it and stand on its line.
  uint64_t moved = 0;
  const std::string text =
      Scattered(30, "BaseX=512\r\nBaseY=512\r\n", "BaseX=640\r\nBaseY=512\r\n", &moved);
  const std::string findings = CheckDescription(text);
  const std::string line = std::to_string(moved);
  EXPECT_NE(findings.find(line + ": cells 512..639 by 512..767 are covered by no tile; the tiles "
                                 "around them are on lines "),
            std::string::npos)
      << findings;
  EXPECT_NE(findings.find(line + ": cells 768..895 by 512..767 are covered twice, by the tiles on "
                                 "lines "),
            std::string::npos)
      << findings;
  EXPECT_EQ(Occurrences(findings, "\n"), 2u) << findings;
  EXPECT_EQ(Occurrences(findings, line), 4u) << "each place names the moved tile\n" << findings;

  // From a pipe, the same places, but not which tiles.
  EXPECT_EQ(FromPipe(text),
            "7: cells 512..639 by 512..767 are covered by no tile\n"
            "7: cells 768..895 by 512..767 are covered twice\n"
            "7: read from a file rather than a pipe, terrainmap names the tiles there\n");
}

// Tiles of side cells from x,y on, in rows from the south, columns of them by rows.
std::vector<test_support::TileSpec> Block(int64_t x, int64_t y, int64_t side, int64_t columns,
                                          int64_t rows) {
  std::vector<test_support::TileSpec> tiles;
  for (int64_t row = 0; row < rows; ++row) {
    for (int64_t column = 0; column < columns; ++column) {
      tiles.push_back({x + column * side, y + row * side, side, "t.asc", "1.5", ""});
    }
  }
  return tiles;
}

// The same, count of them a side.
std::vector<test_support::TileSpec> Square(int64_t x, int64_t y, int64_t side, int64_t count) {
  return Block(x, y, side, count, count);
}

// A 1024-cell square covered by tiles halving towards the south-west corner: three of 512,
// three of 256 ... three of 2, and the 2-cell tile at 0,0 last.
std::vector<test_support::TileSpec> Halving() {
  std::vector<test_support::TileSpec> tiles;
  for (int64_t side = 512; side >= 2; side /= 2) {
    for (const auto& [x, y] : {std::pair{side, int64_t{0}}, {int64_t{0}, side}, {side, side}}) {
      tiles.push_back({x, y, side, "t.asc", "1.5", ""});
    }
  }
  tiles.push_back({0, 0, 2, "t.asc", "1.5", ""});
  return tiles;
}

// The tiles turned about the centre of a square terrain of side cells: the south-west corner
// becomes the north-east one.
std::vector<test_support::TileSpec> Turned(std::vector<test_support::TileSpec> tiles,
                                           int64_t side) {
  for (test_support::TileSpec& tile : tiles) {
    tile.x = side - tile.x - tile.side;
    tile.y = side - tile.y - tile.side;
  }
  return tiles;
}

TEST(Cover, PlacesReadFromAFileAndFromAPipe) {
  // A tile of DescriptionOf's descriptions is named by its place, {[ElevationFile_2]} the second;
  // its size stands on lines 7 and 8.
  using Tiles = std::vector<test_support::TileSpec>;
  const auto without = [](Tiles tiles, size_t i) {
    tiles.erase(tiles.begin() + static_cast<ptrdiff_t>(i));
    return tiles;
  };
  const auto with = [](Tiles tiles, size_t i, test_support::TileSpec tile) {
    tiles.insert(tiles.begin() + static_cast<ptrdiff_t>(i), tile);
    return tiles;
  };
  struct Row {
    const char* what;
    int64_t side;
    Tiles tiles;
    std::string from_file, from_pipe;
  };
  const Row rows[] = {
      {"one tile missing", 512, without(Square(0, 0, 128, 4), 5),
       "{[ElevationFile_2]}: cells 128..255 by 128..255 are covered by no tile; the tiles around "
       "them are on lines {[ElevationFile_2]}, {[ElevationFile_5]}, {[ElevationFile_6]} and "
       "{[ElevationFile_9]}\n",
       "7: cells 128..255 by 128..255 are covered by no tile\n"
       "7: read from a file rather than a pipe, terrainmap names the tiles there\n"},
      {"a tile missing on the north edge: from a pipe too, its corners lie on the edge", 512,
       without(Square(0, 0, 128, 4), 13),
       "{[ElevationFile_10]}: cells 128..255 by 384..511 are covered by no tile; the tiles around "
       "them are on lines {[ElevationFile_10]}, {[ElevationFile_13]} and {[ElevationFile_14]}\n",
       "7: cells 128..255 by 384..511 are covered by no tile\n"
       "7: read from a file rather than a pipe, terrainmap names the tiles there\n"},
      {"a row missing: one place, from end to end", 512,
       without(without(Square(0, 0, 256, 2), 0), 0),
       "{[ElevationFile_1]}: cells 0..511 by 0..255 are covered by no tile; the tiles around them "
       "are on lines {[ElevationFile_1]} and {[ElevationFile_2]}\n",
       "7: cells 0..511 by 0..255 are covered by no tile\n"
       "7: read from a file rather than a pipe, terrainmap names the tiles there\n"},
      {"a tile laid over nine others: it is named, and the finding stands on it", 1024,
       with(Square(0, 0, 128, 8), 30, {0, 0, 384, "big.asc", "1.5", ""}),
       "{[ElevationFile_31]}: cells 0..383 by 0..383 are covered twice, by the tiles on lines "
       "{[ElevationFile_1]}, {[ElevationFile_2]}, {[ElevationFile_3]}, {[ElevationFile_9]}, "
       "{[ElevationFile_10]}, {[ElevationFile_11]}, {[ElevationFile_31]} and 3 more\n",
       "7: cells 0..383 by 0..383 are covered twice\n"
       "7: read from a file rather than a pipe, terrainmap names the tiles there\n"},
      {"a tile laid half over one and half over the next, before them: the tile whose edges bound "
       "the place is named, though the others come later",
       512, with(Square(0, 0, 128, 4), 0, {128, 192, 128, "extra.asc", "1.5", ""}),
       "{[ElevationFile_1]}: cells 128..255 by 192..319 are covered twice, by the tiles on lines "
       "{[ElevationFile_1]}, {[ElevationFile_7]} and {[ElevationFile_11]}\n",
       ""},
      {"the declared size beyond what the tiles cover exactly", 512, Square(0, 0, 128, 3),
       "7: TotalTargetWidth is 512 but the tiles cover only 384 cells from west to east\n"
       "8: TotalTargetBreadth is 512 but the tiles cover only 384 cells from south to north\n",
       "7: TotalTargetWidth is 512 but the tiles cover only 384 cells from west to east\n"
       "8: TotalTargetBreadth is 512 but the tiles cover only 384 cells from south to north\n"},
      {"the declared width alone beyond what the tiles cover", 512, Block(0, 0, 128, 3, 4),
       "7: TotalTargetWidth is 512 but the tiles cover only 384 cells from west to east\n",
       "7: TotalTargetWidth is 512 but the tiles cover only 384 cells from west to east\n"},
      {"the declared size beyond what the tiles cover, with a gap among them", 512,
       without(Square(0, 0, 128, 3), 0),
       "7: TotalTargetWidth is 512 but the tiles cover only 384 cells from west to east\n"
       "8: TotalTargetBreadth is 512 but the tiles cover only 384 cells from south to north\n"
       "{[ElevationFile_1]}: cells 0..127 by 0..127 are covered by no tile; the tiles around them "
       "are on lines {[ElevationFile_1]} and {[ElevationFile_3]}\n",
       ""},
      {"corners that share a square of the grid: from a pipe, the square", 1024,
       without(Halving(), Halving().size() - 1),
       "{[ElevationFile_25]}: cells 0..1 by 0..1 are covered by no tile; the tiles around them are "
       "on lines {[ElevationFile_25]} and {[ElevationFile_26]}\n",
       "7: the tiles do not cover the terrain exactly once somewhere in cells 0..3 by 0..3\n"
       "7: read from a file rather than a pipe, terrainmap names the places and the tiles there\n"},
      {"the same at the north-east corner, on the edges of the terrain", 1024,
       Turned(without(Halving(), Halving().size() - 1), 1024),
       "{[ElevationFile_25]}: cells 1022..1023 by 1022..1023 are covered by no tile; the tiles "
       "around them are on lines {[ElevationFile_25]} and {[ElevationFile_26]}\n",
       ""},
      {"corners that share a square of the grid and leave it a weight: from a pipe, the square",
       1024,
       with(with(Halving(), 0, {0, 0, 1, "t.asc", "1.5", ""}), 0, {1, 1, 4, "t.asc", "1.5", ""}),
       "{[ElevationFile_1]}: cells 1..4 by 1..4 are covered twice, by the tiles on lines "
       "{[ElevationFile_1]}, {[ElevationFile_24]}, {[ElevationFile_25]}, {[ElevationFile_26]}, "
       "{[ElevationFile_27]}, {[ElevationFile_28]} and 2 more\n"
       "{[ElevationFile_2]}: cells 0..0 by 0..0 are covered twice, by the tiles on lines "
       "{[ElevationFile_2]} and {[ElevationFile_30]}\n",
       "7: the tiles do not cover the terrain exactly once somewhere in cells 0..3 by 0..3\n"
       "7: the tiles do not cover the terrain exactly once somewhere in cells 4..7 by 0..3\n"
       "7: the tiles do not cover the terrain exactly once somewhere in cells 0..3 by 4..7\n"
       "7: the tiles do not cover the terrain exactly once somewhere in cells 4..7 by 4..7\n"
       "7: read from a file rather than a pipe, terrainmap names the places and the tiles there\n"},
  };
  for (const Row& row : rows) {
    const std::string text = test_support::DescriptionOf(row.side, row.tiles, {{0, 0}}, 1);
    EXPECT_EQ(CheckDescription(text), test_support::WithLinesOfPlaces(row.from_file, text))
        << row.what;
    if (!row.from_pipe.empty()) {
      EXPECT_EQ(FromPipe(text), row.from_pipe) << row.what;
    }
  }
}

TEST(Cover, AFaultNotFoundAgainIsAChange) {
  // The file mended in place between readings, its size kept: what the first reading found is
  // not dropped, and the file is said to have changed.
  const std::string whole = test_support::DescriptionOf(512, Square(0, 0, 256, 2), {{0, 0}}, 1);
  std::string broken = whole;
  broken.replace(broken.find("BaseX=256"), 9, "BaseX=255");
  class Mended : public Source {
   public:
    Mended(std::string first, std::string then) : texts_{std::move(first), std::move(then)} {}
    bool Next(std::string_view* chunk, std::string*) override {
      *chunk = done_ ? std::string_view() : texts_[reading_];
      done_ = true;
      return true;
    }
    Rewound Rewind(std::string*) override {
      reading_ = 1;
      done_ = false;
      return Rewound::kToStart;
    }

   private:
    std::string texts_[2];
    size_t reading_ = 0;
    bool done_ = false;
  } mended(broken, whole);
  Findings findings;
  std::string error;
  EXPECT_FALSE(Check(mended, nullptr, {}, &findings, &error));
  EXPECT_EQ(error, "it changed between readings");
  // The places are the first reading's; the tiles of a reading that differs name none of them.
  EXPECT_EQ(findings.Report(),
            "7: cells 255..255 by 0..255 are covered twice\n"
            "7: cells 511..511 by 0..255 are covered by no tile\n"
            "7: the description could not be read again to name the tiles there\n");
}

TEST(Cover, PlacesFromTheirCorners) {
  // One place a row: the weighted corners, and the places they bound.
  struct Row {
    const char* what;
    std::vector<WeightedPoint> points;
    std::vector<std::string> places;  // "x0,y0 x1,y1 tiles"
  };
  const Row rows[] = {
      {"an overlap", {{0, 0, 1}, {2, 0, -1}, {0, 3, -1}, {2, 3, 1}}, {"0,0 2,3 2"}},
      {"a gap", {{0, 0, -1}, {2, 0, 1}, {0, 3, 1}, {2, 3, -1}}, {"0,0 2,3 0"}},
      {"an L of a gap",
       {{0, 0, -1}, {2, 0, 1}, {1, 1, -1}, {2, 1, -1}, {0, 2, 1}, {1, 2, 1}},
       {"0,0 1,2 0", "1,0 2,1 0"}},
      {"two tiles side by side laid twice",
       {{0, 0, 1}, {4, 0, -1}, {0, 1, -1}, {4, 1, 1}},
       {"0,0 4,1 2"}},
      {"three times", {{0, 0, 2}, {1, 0, -2}, {0, 1, -2}, {1, 1, 2}}, {"0,0 1,1 3"}},
  };
  for (const Row& row : rows) {
    bool more = true;
    std::vector<std::string> places;
    for (const CoverFault& fault : FaultsOf(row.points, kMostCoverFaults, &more)) {
      places.push_back(std::to_string(fault.cells.x0) + "," + std::to_string(fault.cells.y0) + " " +
                       std::to_string(fault.cells.x1) + "," + std::to_string(fault.cells.y1) + " " +
                       std::to_string(fault.tiles));
    }
    EXPECT_EQ(places, row.places) << row.what;
    EXPECT_FALSE(more) << row.what;
  }
}

}  // namespace
}  // namespace terrainmap
