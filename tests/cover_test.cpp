// terrainmap's cover: where the tiles do not cover the terrain exactly once, read from a file
// and from a pipe, in any order, each place with the tiles there and the one most likely out of
// place; and a description with no tiles or no placements.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/description.h"
#include "terrainmap/reader/cover_faults.h"
#include "terrainmap/reader/description_reader.h"

namespace terrainmap {
namespace {

using test_support::DocumentOf;
using test_support::Occurrences;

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
std::vector<test_support::PlacedTile> Block(int64_t x, int64_t y, int64_t side, int64_t columns,
                                            int64_t rows) {
  std::vector<test_support::PlacedTile> tiles;
  for (int64_t row = 0; row < rows; ++row) {
    for (int64_t column = 0; column < columns; ++column) {
      tiles.push_back({x + column * side, y + row * side, side, "t.asc", "1.5", ""});
    }
  }
  return tiles;
}

// The same, count of them a side.
std::vector<test_support::PlacedTile> Square(int64_t x, int64_t y, int64_t side, int64_t count) {
  return Block(x, y, side, count, count);
}

// A 1024-cell square covered by tiles halving towards the south-west corner: three of 512,
// three of 256 ... three of 2, and the 2-cell tile at 0,0 last.
std::vector<test_support::PlacedTile> Halving() {
  std::vector<test_support::PlacedTile> tiles;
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
std::vector<test_support::PlacedTile> Turned(std::vector<test_support::PlacedTile> tiles,
                                             int64_t side) {
  for (test_support::PlacedTile& tile : tiles) {
    tile.x = side - tile.x - tile.side;
    tile.y = side - tile.y - tile.side;
  }
  return tiles;
}

TEST(Cover, PlacesReadFromAFileAndFromAPipe) {
  // A tile of DescriptionOf's descriptions is named by its place, {[ElevationFile_2]} the second;
  // its size stands on lines 7 and 8.
  using Tiles = std::vector<test_support::PlacedTile>;
  const auto without = [](Tiles tiles, size_t i) {
    tiles.erase(tiles.begin() + static_cast<ptrdiff_t>(i));
    return tiles;
  };
  const auto with = [](Tiles tiles, size_t i, test_support::PlacedTile tile) {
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
      {"a tile copied onto another beside a gap as wide as it but taller: not moved from it", 512,
       with(without(without(Square(0, 0, 128, 4), 5), 1), 0, {0, 0, 128, "t.asc", "1.5", ""}),
       "43: cells 0..127 by 0..127 are covered twice, by the tiles on lines 34 and 43\n"
       "43: cells 128..255 by 0..255 are covered by no tile; the tiles around them are on lines "
       "34, 43, 52, 70, 79 and 106\n",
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

TEST(Cover, TwoPointsOfOneSquareOnTheEastOrNorthEdge) {
  // Width 8: squares of 8 cells. A border tile two cells too long laps over the next along the
  // east or the north edge, and the two corners of the overlap on that edge share a square: only
  // reading again, the edge's points included, finds the place.
  struct Row {
    const char* what;
    std::string from, to, findings;
  };
  const Row rows[] = {
      {"the east edge", "Breadth=128\r\nBaseX=1920\r\nBaseY=128\r\n",
       "Breadth=130\r\nBaseX=1920\r\nBaseY=128\r\n",
       "583: cells 1920..2047 by 256..257 are covered twice, by the tiles on lines 565 and 583\n"},
      {"the north edge", "Width=128\r\nBreadth=128\r\nBaseX=128\r\nBaseY=1920\r\n",
       "Width=130\r\nBreadth=128\r\nBaseX=128\r\nBaseY=1920\r\n",
       "826: cells 256..257 by 1920..2047 are covered twice, by the tiles on lines 817 and 826\n"},
  };
  for (const Row& row : rows) {
    std::string text = DocumentOf("8");
    text.replace(text.find(row.from), row.from.size(), row.to);
    EXPECT_EQ(CheckDescription(text), row.findings) << row.what;
  }
}

TEST(Reader, NoSectionOfAKind) {
  // The tiles, or the placements, none at all; the counts as the sections are.
  struct Row {
    const char* what;
    std::vector<test_support::PlacedTile> tiles;
    std::vector<std::pair<int64_t, int64_t>> placements;
    std::string findings;
  };
  const Row rows[] = {
      {"no tiles",
       {},
       {{0, 0}},
       "4: there are no tiles: no [ElevationFile_n] section covers the terrain\n"},
      {"no placements, which will do", Square(0, 0, 256, 2), {}, ""},
  };
  for (const Row& row : rows) {
    const std::string text = test_support::DescriptionOf(512, row.tiles, row.placements, 1);
    EXPECT_EQ(CheckDescription(text), row.findings) << row.what;
    EXPECT_EQ(FromPipe(text), row.findings) << row.what;
  }
}

TEST(Cover, EightPlacesAreNamedAndTheNinthCounted) {
  // Tiles missing apart from each other, each a place of its own: eight are each a finding, and
  // a ninth makes them more than eight.
  const std::string kMore = "7: ... and the cover goes wrong in more places than these\n";
  for (const size_t missing : {kMostCoverFaults, kMostCoverFaults + 1}) {
    std::vector<test_support::PlacedTile> tiles = Square(0, 0, 128, 8);
    for (size_t i = missing; i-- > 0;) {  // every other tile of every other row, from the last
      tiles.erase(tiles.begin() + static_cast<ptrdiff_t>(i / 4 * 16 + i % 4 * 2));
    }
    const std::string findings =
        CheckDescription(test_support::DescriptionOf(1024, tiles, {{0, 0}}, 1));
    EXPECT_EQ(Occurrences(findings, "are covered by no tile"), kMostCoverFaults) << findings;
    EXPECT_EQ(findings.find(kMore) != std::string::npos, missing > kMostCoverFaults) << findings;
  }
}

TEST(Cover, SquaresFollowedAsManyAsMayBeAndNoMore) {
  // A square of 1024 cells, whose check's squares are 4 cells a side, in blocks of 4 by 4 cells:
  // each of the first `holed` blocks misses the cell at 1,1 in it, whose four corners share one
  // square. As many such squares as may be followed are, and the places named; one more, and
  // the squares alone are.
  for (const size_t holed : {kMostSquaresFollowed, kMostSquaresFollowed + 1}) {
    const TileScan scan = [&](const std::function<void(const CoverTile&)>& visit) {
      uint64_t line = 1;
      for (size_t block = 0; block < 256 * 256; ++block) {
        const auto x = static_cast<int64_t>(block % 256 * 4),
                   y = static_cast<int64_t>(block / 256 * 4);
        if (block < holed) {
          visit({x, y, 4, 1, line++});
          visit({x, y + 1, 1, 1, line++});
          visit({x + 2, y + 1, 2, 1, line++});
          visit({x, y + 2, 4, 2, line++});
        } else {
          visit({x, y, 4, 4, line++});
        }
      }
      return true;
    };
    CoverCheck check(1024, 1024);
    scan([&](const CoverTile& tile) { check.Add(tile.x, tile.y, tile.width, tile.breadth); });
    ASSERT_FALSE(check.Finish());
    ASSERT_EQ(check.wrong_squares(), holed);
    Findings findings;
    ReportCoverFaults(check, {7, 8}, &scan, findings);
    const std::string report = findings.Report();
    const bool followed = holed <= kMostSquaresFollowed;
    EXPECT_EQ(Occurrences(report, "are covered by no tile"), followed ? kMostCoverFaults : 0u)
        << report;
    EXPECT_EQ(report.find("too many") == std::string::npos, followed) << report;
  }
}

TEST(Cover, AWrongCoverIsAFindingWhereverTheSearchForPlacesEnds) {
  // The check holds a cover with a gap whose corners share a square; reading the tiles again
  // finds a whole cover (as a fault in that reading would): no place is found, and the check's
  // verdict still stands.
  using Tiles = std::vector<test_support::PlacedTile>;
  Tiles gap = Halving();
  gap.pop_back();
  CoverCheck check(1024, 1024);
  for (const test_support::PlacedTile& tile : gap) {
    check.Add(tile.x, tile.y, tile.side, tile.side);
  }
  ASSERT_FALSE(check.Finish());
  const TileScan whole = [](const std::function<void(const CoverTile&)>& visit) {
    uint64_t line = 34;
    for (const test_support::PlacedTile& tile : Halving()) {
      visit({tile.x, tile.y, tile.side, tile.side, line});
      line += 9;
    }
    return true;
  };
  Findings findings;
  ReportCoverFaults(check, {7, 8}, &whole, findings);
  EXPECT_EQ(findings.Report(),
            "7: the tiles do not cover the terrain exactly once, but where could not be found\n");
}

TEST(Cover, ATileMovedFromAGapOfItsSizeIsNamedFirst) {
  // Width 5: the interior tile at 256,256 (line 778) typed elsewhere, over tiles of its own size
  // and others, away from the gap it leaves: both findings name it first and stand on it.
  struct Row {
    const char* what;
    std::string to, findings;
  };
  const Row rows[] = {
      {"over eight tiles", "BaseX=20\r\nBaseY=600",
       "778: cells 20..275 by 600..855 are covered twice, by the tile on line 778, most likely "
       "moved there, and the tiles on lines 322, 340, 358, 678, 688, 698 and 2 more\n"
       "778: cells 256..511 by 256..511 are covered by no tile, most likely left by the tile on "
       "line 778, which lies over others; the tiles around them are on lines 538, 548, 658, 668, "
       "788 and 808\n"},
      {"over four tiles of its size", "BaseX=640\r\nBaseY=640",
       "778: cells 256..511 by 256..511 are covered by no tile, most likely left by the tile on "
       "line 778, which lies over others; the tiles around them are on lines 538, 548, 658, 668, "
       "788 and 808\n"
       "778: cells 640..895 by 640..895 are covered twice, by the tile on line 778, most likely "
       "moved there, and the tiles on lines 818, 828, 848 and 858\n"},
  };
  const std::string kFrom = "BaseX=256\r\nBaseY=256\r\nName=ter.asc";
  for (const Row& row : rows) {
    std::string text = DocumentOf("5");
    ASSERT_EQ(Occurrences(text, kFrom), 1u);
    text.replace(text.find(kFrom), 20, row.to);
    EXPECT_EQ(CheckDescription(text), row.findings) << row.what;
  }
}

TEST(Cover, AGapOfAnotherSizeBesideTheTileMovedIsNotTheOneItLeft) {
  // A 1024-cell square of 256-cell tiles: the one at 256,256 (line 79) laid onto the one at
  // 512,512 (line 124, the later of the two alike, which the findings stand on; either fits as
  // the one moved, and both are named), and the one at
  // 768,512 cut to 128 cells wide at its east end, leaving a gap of another size along the east
  // edge of the two. The gap of their size names one as moved from there; the other, which they
  // border, names none so.
  std::vector<test_support::PlacedTile> tiles = Square(0, 0, 256, 4);
  tiles[5].x = tiles[5].y = 512;
  tiles[11].x = 896;
  tiles[11].side = 128;
  tiles[11].breadth = 256;
  EXPECT_EQ(CheckDescription(test_support::DescriptionOf(1024, tiles, {{0, 0}}, 1)),
            "124: cells 256..511 by 256..511 are covered by no tile, left by one of the tiles on "
            "lines 79 and 124, which lie over others; the tiles around them are on lines 43, 70, "
            "88 and 115\n"
            "124: cells 512..767 by 512..767 are covered twice, by the tiles on lines 79 and 124, "
            "one of which was moved there\n"
            "124: cells 768..895 by 512..767 are covered by no tile; the tiles around them are on "
            "lines 79, 97, 124, 133 and 169\n");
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
