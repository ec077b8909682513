// terrainmap's reader: the broken descriptions of tests/data/reader.test, what a table cannot
// hold, and every document terraindesc writes read whole, in chunks and line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/description.h"
#include "support/in_process.h"
#include "support/temp_dir.h"
#include "terrainmap/reader/description_reader.h"
#include "terrainmap/reader/fast_path.h"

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
  ExpectFindings(cr_only,
                 "1: the line ends in a carriage return alone, not in CR LF; and 385 more alike, "
                 "to line 386; --fix writes CR LF\n",
                 "carriage returns alone");
  // 1 MiB before the line's end, whether that is CR LF, LF or CR alone, fed whole or cut after
  // the CR.
  const std::string kTooLong =
      "1: the line is longer than 1 MiB; the description was not read further\n";
  const std::string kLongest = "1: not a terrain description: it starts with \"" +
                               std::string(40, 'x') + "...\", not with [ElevationData]\n";
  const std::string kCrAlone =
      "1: the line ends in a carriage return alone, not in CR LF; --fix writes CR LF\n";
  const std::string longest(LineSource::kMaxLine, 'x');
  ExpectFindings(longest + "x\r\n", kTooLong, "a line too long, ending in CR LF");
  ExpectFindings(longest + "x\n", kTooLong, "a line too long, ending in LF");
  ExpectFindings(longest + "x\r", kTooLong, "a line too long, ending in CR alone");
  ExpectFindings(longest + "\r\n", kLongest, "a line as long as a line may be, ending in CR LF");
  ExpectFindings(longest + "\n", kLongest, "a line as long as a line may be, ending in LF");
  ExpectFindings(longest + "\r", kCrAlone + kLongest,
                 "a line as long as a line may be, ending in CR alone");
  for (const bool fast : {true, false}) {
    DescriptionReader reader(nullptr, {.fast_sections = fast});
    reader.Feed(longest + "\r");
    reader.Feed("\n");
    EXPECT_EQ(reader.Finish().Report(), kLongest) << "cut after the CR";
  }
  // The start of a line held back from one chunk counts toward it: cut anywhere, a line one
  // byte too long is found so, and one as long as may be is not; a line that never ends (as
  // /dev/zero's) ends the reading once it is too long, without waiting for more.
  for (const size_t cut : {size_t{1}, LineSource::kMaxLine / 2, LineSource::kMaxLine}) {
    for (const bool too_long : {false, true}) {
      const std::string line = longest + (too_long ? "x" : "") + "\r\n";
      DescriptionReader reader;
      reader.Feed(line.substr(0, cut));
      reader.Feed(line.substr(cut));
      EXPECT_EQ(reader.Finish().Report(), too_long ? kTooLong : kLongest) << cut;
    }
  }
  DescriptionReader endless;
  const std::string zeros(LineSource::kMaxLine / 4, '\0');
  for (int chunk = 0; chunk < 5 && !endless.stopped(); ++chunk) {
    endless.Feed(zeros);
  }
  EXPECT_TRUE(endless.stopped());
  EXPECT_EQ(endless.Finish().Report(), kTooLong);
  // UTF-16 with 8-bit text after it, read a few bytes at a time: it is named once, wherever the
  // bytes that show it end.
  std::string utf16 = "\xFF\xFE";
  for (const char c : Width3().substr(0, 200)) {
    utf16 += std::string{c, '\0'};
  }
  utf16 += "[ElevationFile_1]\r\nWidth=128\r\n[ElevationFile_2]\r\nWidth=128\r\n";
  const std::string kEightBit =
      "1: the description is UTF-16, not 8-bit text\n9: the line goes on in 8-bit text, not "
      "UTF-16 text, as another program appends it; it was not read further\n";
  ExpectFindings(utf16, kEightBit, "UTF-16 with 8-bit text after it");
  DescriptionReader chunked;
  for (size_t at = 0; at < utf16.size(); at += 5) {
    chunked.Feed(std::string_view(utf16).substr(at, 5));
  }
  EXPECT_EQ(chunked.Finish().Report(), kEightBit) << "read 5 bytes at a time";

  std::string after_long = Width3();
  after_long.insert(after_long.find("MapId=1\r\n"),
                    std::string(LineSource::kMaxLine + 1, 'x') + "\r\n");
  ExpectFindings(after_long,
                 "29: the line is longer than 1 MiB; the description was not read further\n",
                 "a line too long ends the reading");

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

TEST(Reader, FastPathTakesASectionOnlyWithTheLinesAfterItInView) {
  // A tile whose last value is longer than the room the fast path keeps before the end of the
  // bytes, for the line it reads: it is taken when that room is in view after its last line
  // (where a ForceEdges line may stand), which holds the empty line and the next header's [, and
  // not a byte earlier; never when the line feed of its last line is not in view.
  const std::string multiplier = "1." + std::string(150, '5');
  const std::string section =
      "[ElevationFile_1]\r\nWidth=128\r\nBreadth=128\r\nBaseX=0\r\n"
      "BaseY=0\r\nName=t.asc\r\nBase=15.0\r\nVerticalMultiplier=" +
      multiplier + "\r\n";
  const std::string bytes = section + "\r\n[ElevationFile_2]\r\n" + std::string(kSlack, 'x');
  const auto value = [&]<size_t kIndex>(const char* at, const char* end, uint64_t) {
    return CrLfEnd(at, end);
  };
  const size_t room = section.size() + kSlack + 1;
  for (size_t end = section.size() - 2; end <= room + 2; ++end) {
    if (end == section.size() + 2) {
      end = room - 2;
    }
    uint64_t lines = 0;
    const char* const next = FastSection<kTileKeys, SectionKind::kTile>(
        bytes.data(), bytes.data() + end, &lines, [](int64_t, const char*) { return true; }, value);
    if (end < room) {
      EXPECT_EQ(next, nullptr) << end - section.size() << " bytes after the section";
    } else {
      ASSERT_NE(next, nullptr) << end - section.size() << " bytes after the section";
      EXPECT_EQ(next, bytes.data() + section.size() + 2);
      EXPECT_EQ(lines, 7u);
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

}  // namespace
}  // namespace terrainmap
