// terrainmap's reader, picture and file list, on documents that terraindesc writes in this
// process and on broken copies of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/description.h"
#include "support/in_process.h"
#include "support/temp_dir.h"
#include "terrainmap/cover.h"
#include "terrainmap/description_reader.h"
#include "terrainmap/file_list.h"
#include "terrainmap/findings.h"
#include "terrainmap/picture.h"

namespace terrainmap {
namespace {

std::string Document(const std::string& width, bool national = false,
                     const std::string& base = "ter.asc") {
  std::vector<std::string> args = {"terraindesc", width, "pal.tga", base};
  if (national) {
    args.push_back("tile.tga");
  }
  return terraindesc::test::RunInProcess(args).out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Replaces the first `from` in text by `to`.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(Reader, BrokenDocuments) {
  // The width-3 BAJA document: the header is lines 1-16, [TerrainPalette] starts at 18,
  // [TextureMapFile_1] at 23, the nine placements at 28, 34 ... 76, [ElevationFile_n] at
  // 82 + 9 (n − 1) up to n = 25 (line 298), then every 10 lines: those sections add ForceEdges.
  const std::string whole = Document("3");
  const std::string last_tile = whole.substr(whole.find("\r\n\r\n[ElevationFile_33]"));
  const std::string palette =
      "\r\n[TerrainPalette]\r\nTotalFileSets=1\r\nNumberOfColors=256\r\n"
      "FileSet_1=pal.tga\r\n";
  std::string cr_only;
  for (char c : whole) {
    if (c != '\n') {
      cr_only += c;
    }
  }
  std::string many_faults = "[ElevationData]\r\n";
  for (int i = 0; i < 150; ++i) {
    many_faults += "no equals sign\r\n";
  }
  struct Row {
    const char* what;
    std::string document;
    std::string findings;
  };
  const Row rows[] = {
      // Sections: only the five kinds, [ElevationData] first, it and [TerrainPalette] once.
      {"an unknown section",
       Edit(whole, "PixelsPerGrid=4\r\n", "PixelsPerGrid=4\r\n\r\n[Foo]\r\nBar=1\r\n"),
       "28: an unknown section: [Foo]\n"},
      {"not a description", "hello\r\n",
       "1: not a key=value line: hello\n1: the first section is not [ElevationData]\n"},
      {"no palette", Edit(whole, palette, ""), "1: the description has no [TerrainPalette]\n"},
      {"two palettes", Edit(whole, palette, palette + palette),
       "23: [TerrainPalette] given twice\n"},
      {"two headers", Edit(whole, palette, palette + "\r\n[ElevationData]\r\n"),
       "23: [ElevationData] given twice\n"},
      {"a header that is not one: the section before goes on",
       Edit(whole, "[TexturePlacement_2]", "[TexturePlacement_2"),
       "6: TotalTexturePlacements is 9 but there are 8 [TexturePlacement_n] sections\n"
       "34: not a section header: [TexturePlacement_2\n"
       "35: MapId given twice in [TexturePlacement_1]\n"
       "36: XIndex given twice in [TexturePlacement_1]\n"
       "37: YIndex given twice in [TexturePlacement_1]\n"
       "38: Transform given twice in [TexturePlacement_1]\n"
       "40: [TexturePlacement_3] stands where [TexturePlacement_2] should\n"},
      // Numbering: 1..n in order, plain decimals.
      {"a gap in the numbering", Edit(whole, "[ElevationFile_5]", "[ElevationFile_50]"),
       "118: [ElevationFile_50] stands where [ElevationFile_5] should\n"},
      {"a number repeated", Edit(whole, "[TexturePlacement_2]", "[TexturePlacement_1]"),
       "34: [TexturePlacement_1] stands where [TexturePlacement_2] should\n"},
      {"a leading zero", Edit(whole, "[ElevationFile_7]", "[ElevationFile_07]"),
       "136: the number of [ElevationFile_07] is not a plain decimal from 1 up\n"},
      {"a title of other bytes, lacking a key",
       Edit(whole, "[ElevationFile_33]\r\nWidth=256\r\n", "[ElevationFile_\xd3]\r\n"),
       "378: the number of [ElevationFile_\\xd3] is not a plain decimal from 1 up\n"
       "378: [ElevationFile_\\xd3] has no Width\n"},
      {"a section number too large", Edit(whole, "[ElevationFile_7]", "[ElevationFile_9999999999]"),
       "136: the number of [ElevationFile_9999999999] is too large\n"},
      // Keys: exactly those terraindesc writes, each once; ForceEdges the one optional key.
      {"a missing key", Edit(whole, "Name=terSW.asc\r\n", ""),
       "262: [ElevationFile_21] has no Name\n"},
      {"a missing header key", Edit(whole, "ElevationFormat=ASC\r\n", ""),
       "1: [ElevationData] has no ElevationFormat\n"},
      {"a missing Transform", Edit(whole, "Transform=NONE\r\n", ""),
       "28: [TexturePlacement_1] has no Transform\n"},
      {"a missing CoverageInGrids", Edit(whole, "CoverageInGrids=256\r\n", ""),
       "23: [TextureMapFile_1] has no CoverageInGrids\n"},
      {"a misspelt key", Edit(whole, "ForceEdges=N\r\n", "ForceEdgez=N\r\n"),
       "306: [ElevationFile_25] has an unknown key: ForceEdgez\n"},
      {"a key twice", Edit(whole, "Base=15.0\r\n", "Base=15.0\r\nBase=15.0\r\n"),
       "89: Base given twice in [ElevationFile_1]\n"},
      {"file sets out of order", Edit(whole, "FileSet_1=", "FileSet_2="),
       "21: FileSet_2 stands where FileSet_1 should\n"},
      {"a file set count off", Edit(whole, "TotalFileSets=1", "TotalFileSets=2"),
       "19: TotalFileSets is 2 but the palette lists 1 file set\n"},
      // Values.
      {"a leading zero in a value", Edit(whole, "Width=128", "Width=0128"),
       "83: Width is not a plain whole number: 0128\n"},
      {"a plus sign", Edit(whole, "BaseY=0", "BaseY=+0"),
       "86: BaseY is not a plain whole number: +0\n"},
      {"a number too large", Edit(whole, "BaseX=0", "BaseX=99999999999"),
       "85: BaseX is too large: 99999999999\n"},
      {"a negative count", Edit(whole, "TotalElevationFiles=33", "TotalElevationFiles=-33"),
       "4: TotalElevationFiles must not be negative: -33\n"},
      {"a tile without area", Edit(whole, "Width=128", "Width=0"),
       "83: Width must be above 0: 0\n"},
      {"a fraction without its point", Edit(whole, "Base=15.0", "Base=15"),
       "88: Base is not written as digits, a point and digits: 15\n"},
      {"an infinite multiplier",
       Edit(whole, "VerticalMultiplier=1.5", "VerticalMultiplier=1" + std::string(400, '0') + ".0"),
       "89: VerticalMultiplier is too large: 1" + std::string(79, '0') + "...\n"},
      {"an unknown terrain type", Edit(whole, "TerrainType=BAJA", "TerrainType=FOO"),
       "3: TerrainType is neither BAJA nor NATIONAL: FOO\n"},
      {"an edge twice", Edit(whole, "ForceEdges=N\r\n", "ForceEdges=NNNN\r\n"),
       "306: ForceEdges is not a set of the letters N, S, E and W, each at most once: NNNN\n"},
      {"no edges", Edit(whole, "ForceEdges=N\r\n", "ForceEdges=\r\n"),
       "306: ForceEdges is not a set of the letters N, S, E and W, each at most once: \n"},
      {"a NUL in a name", Edit(whole, "Name=terF.asc", std::string("Name=ter\0F.asc", 14)),
       "87: Name holds a NUL byte: ter\\x00F.asc\n"},
      {"a word in small letters", Edit(whole, "Transform=NONE", "Transform=none"),
       "32: Transform is not a word of capital letters: none\n"},
      // Across sections.
      {"a count off by one", Edit(whole, "TotalElevationFiles=33", "TotalElevationFiles=34"),
       "4: TotalElevationFiles is 34 but there are 33 [ElevationFile_n] sections\n"},
      {"placements off by one", Edit(whole, "TotalTexturePlacements=9", "TotalTexturePlacements=8"),
       "6: TotalTexturePlacements is 8 but there are 9 [TexturePlacement_n] sections\n"},
      {"a map that is not there", Edit(whole, "MapId=1", "MapId=7"),
       "29: MapId 7 names no texture map: there are 1\n"},
      {"a placement half outside", Edit(whole, "XIndex=512\r\nYIndex=0", "XIndex=600\r\nYIndex=0"),
       "64: [TexturePlacement_7] reaches outside the terrain: texture map 1 covers 256 cells from "
       "600,0\n"},
      {"a tile outside", Edit(whole, "BaseX=640\r\nBaseY=0", "BaseX=700\r\nBaseY=0"),
       "127: [ElevationFile_6] lies outside the terrain\n"},
      {"a tile laid twice", Edit(whole, "BaseX=128\r\nBaseY=0", "BaseX=0\r\nBaseY=0"),
       "7: no tile has a corner at the terrain's corner 0,0\n"
       "100: the tiles do not cover the terrain exactly once: cell 256,0 is a corner of an odd "
       "number of tiles, [ElevationFile_3] among them\n"
       "136: the tiles do not cover the terrain exactly once: cell 0,128 is a corner of an odd "
       "number of tiles, [ElevationFile_7] among them\n"
       "298: the tiles do not cover the terrain exactly once: cell 256,128 is a corner of an odd "
       "number of tiles, [ElevationFile_25] among them\n"},
      {"a gap", Edit(whole, "Width=256", "Width=128"),
       "7: the tiles leave gaps: their areas add up to 32768 cells less than the 768 by 768 "
       "terrain\n"
       "358: the tiles do not cover the terrain exactly once: cell 512,256 is a corner of an odd "
       "number of tiles, [ElevationFile_31] among them\n"
       "368: the tiles do not cover the terrain exactly once: cell 512,512 is a corner of an odd "
       "number of tiles, [ElevationFile_32] among them\n"
       "378: the tiles do not cover the terrain exactly once: cell 384,256 is a corner of an odd "
       "number of tiles, [ElevationFile_33] among them\n"},
      {"a missing section", Edit(whole, last_tile, "\r\n"),
       "4: TotalElevationFiles is 33 but there are 32 [ElevationFile_n] sections\n"
       "7: the tiles leave gaps: their areas add up to 65536 cells less than the 768 by 768 "
       "terrain\n"
       "338: the tiles do not cover the terrain exactly once: cell 256,256 is a corner of an odd "
       "number of tiles, [ElevationFile_29] among them\n"
       "348: the tiles do not cover the terrain exactly once: cell 256,512 is a corner of an odd "
       "number of tiles, [ElevationFile_30] among them\n"
       "358: the tiles do not cover the terrain exactly once: cell 512,256 is a corner of an odd "
       "number of tiles, [ElevationFile_31] among them\n"},
      // The shape of lines.
      {"no empty line before a section",
       Edit(whole, "PixelsPerGrid=4\r\n\r\n", "PixelsPerGrid=4\r\n"),
       "27: no empty line before the section header\n"},
      {"two empty lines", Edit(whole, "PixelsPerGrid=4\r\n\r\n", "PixelsPerGrid=4\r\n\r\n\r\n"),
       "28: an empty line out of place\n"},
      {"an empty line inside a section", Edit(whole, "MapId=1\r\n", "\r\nMapId=1\r\n"),
       "30: an empty line inside a section\n"},
      {"one line ending in LF alone, which will do",
       Edit(whole, "Name=terF.asc\r\n", "Name=terF.asc\n"), ""},
      {"no line end at the end", whole.substr(0, whole.size() - 2),
       "386: the last line has no line end\n"},
      {"a carriage return inside a line", Edit(whole, "Name=terF.asc", "Name=ter\rF.asc"),
       "87: a carriage return inside the line\n"},
      {"carriage returns alone", cr_only,
       "1: the last line has no line end\n"
       "1: not a section header: [ElevationData]\\x0dGridResolutionInFeet=3.0\\x0dTerrainType=BAJA"
       "\\x0dTotalElevatio...\n1: the first section is not [ElevationData]\n"},
      {"control bytes", "\x1b]0;pwned\x07\r\n",
       "1: not a key=value line: \\x1b]0;pwned\\x07\n1: the first section is not "
       "[ElevationData]\n"},
      {"UTF-16", std::string("\xFF\xFE[\0E\0l\0", 8),
       "1: the description is UTF-16, not 8-bit text\n"},
      {"UTF-16 without a mark", std::string("[\0E\0l\0e\0v\0a\0t\0i\0", 16),
       "1: the description is UTF-16, not 8-bit text\n"},
      {"empty", "", "1: the description is empty\n1: the first section is not [ElevationData]\n"},
      {"a line too long", std::string((size_t{1} << 24) + 1, 'x') + "\r\n",
       "1: the line is longer than 16 MiB\n1: the first section is not [ElevationData]\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CheckDescription(row.document), row.findings) << row.what;
    EXPECT_EQ(CheckDescription(row.document, nullptr, {.fast_sections = false}), row.findings)
        << row.what << ", read line by line";
  }

  const std::string many = CheckDescription(many_faults);
  EXPECT_EQ(Count(many, ": not a key=value line: no equals sign\n"), 100u);
  // 150 such lines, 15 keys missing from the header and no palette: 166 findings in all.
  EXPECT_TRUE(many.ends_with("\n... and 66 more\n")) << many.substr(many.size() - 100);
}

TEST(Reader, DocumentsOfTheToolPassReadInAnyChunks) {
  for (int width = 2; width <= 40; ++width) {
    for (const bool national : {false, true}) {
      const std::string document = Document(std::to_string(width), national);
      EXPECT_EQ(terraindesc::test::CheckDocument(document), "") << width << national;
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
       {Document("7"), Document("6", true, "a.b\\c"), Document("12", false, "x")}) {
    for (const size_t chunk : {size_t{7}, size_t{1000}, document.size()}) {
      terraindesc::test::Recorder fast, slow;
      DescriptionReader fast_reader(&fast), slow_reader(&slow, {.fast_sections = false});
      for (size_t at = 0; at < document.size(); at += chunk) {
        fast_reader.Feed(std::string_view(document).substr(at, chunk));
        slow_reader.Feed(std::string_view(document).substr(at, chunk));
      }
      EXPECT_EQ(fast_reader.Finish().Report(), "");
      EXPECT_EQ(slow_reader.Finish().Report(), "");
      EXPECT_EQ(fast.placements, slow.placements);
      ASSERT_EQ(fast.tiles.size(), slow.tiles.size());
      for (size_t i = 0; i < fast.tiles.size(); ++i) {
        EXPECT_EQ(terraindesc::test::TileText(fast.tiles[i]),
                  terraindesc::test::TileText(slow.tiles[i]));
        EXPECT_EQ(fast.tiles[i].line, slow.tiles[i].line);
      }
    }
  }
}

TEST(Reader, LineEnds) {
  std::string unix_ends;
  for (char c : Document("4", true)) {
    if (c != '\r') {
      unix_ends += c;
    }
  }
  EXPECT_EQ(CheckDescription(unix_ends), "");  // LF alone will do ...
  const std::string strict = terraindesc::test::CheckDocument(unix_ends);
  EXPECT_TRUE(strict.starts_with("1: the line ends in LF alone, not CR LF\n")) << strict;
}

TEST(Cover, SetAndHash) {
  // A 300 × 300 square of 1-cell tiles. Laid every other cell each way first, they leave 90 000
  // corners open, more than CoverCheck keeps: the verdict falls to the keyed hash.
  struct Row {
    const char* what;
    int64_t moved_x, moved_y;  // where the tile of 0,0 is laid instead
    bool exact;
  };
  const Row rows[] = {
      {"exact", 0, 0, true},
      {"a tile laid twice, one missing", 1, 0, false},
  };
  for (const Row& row : rows) {
    CoverCheck cover(300, 300, 1);
    for (int pass = 0; pass < 2; ++pass) {
      for (int64_t y = 0; y < 300; ++y) {
        for (int64_t x = 0; x < 300; ++x) {
          if (((x % 2 == 0 && y % 2 == 0) ? 0 : 1) == pass) {
            const bool moved = x == 0 && y == 0;
            cover.Add(moved ? row.moved_x : x, moved ? row.moved_y : y, 1, 1, 2, 1);
          }
        }
      }
    }
    EXPECT_TRUE(cover.hashed()) << row.what;
    Findings findings;
    cover.Finish(&findings);
    EXPECT_EQ(findings.Report(),
              row.exact ? ""
                        : "1: the tiles do not cover the 300 by 300 terrain exactly once (too "
                          "many open corners to say where)\n")
        << row.what;
  }
}

TEST(Findings, PrintableAndLimited) {
  EXPECT_EQ(Printable("ter\x1b[31m\x7f\xe9.asc"), "ter\\x1b[31m\\x7f\\xe9.asc");
  EXPECT_EQ(Printable(std::string(100, 'a')), std::string(80, 'a') + "...");
  Findings findings(2);
  findings.Add(9, "c");
  findings.Add(3, "a");
  findings.Add(5, "b");
  EXPECT_EQ(findings.Report(), "3: a\n9: c\n... and 1 more\n");
}

std::string Picture(const std::string& document, const std::string& source = "doc.txt") {
  terrainmap::Picture picture;
  EXPECT_EQ(CheckDescription(document, &picture), "");
  return picture.Svg(source);
}

TEST(Picture, EachTileWhileTheyAreLargeEnough) {
  struct Row {
    std::string width;
    bool national;
    size_t tiles, placements, edge_lines, forced;  // forced: tiles outlined as all-edge
  };
  const Row rows[] = {
      {"2", false, 16, 4, 0, 0}, {"3", false, 33, 9, 8, 1},
      {"3", true, 33, 1, 8, 1},  {"4", false, 52, 16, 16, 4},
      {"4", true, 52, 1, 16, 4}, {"100", false, 11188, 10000, 784, 9604},
  };
  for (const Row& row : rows) {
    const std::string svg = Picture(Document(row.width, row.national));
    EXPECT_EQ(Count(svg, "<title>[ElevationFile_"), row.tiles) << row.width;
    EXPECT_EQ(Count(svg, "<title>[TexturePlacement_"), row.placements) << row.width;
    EXPECT_EQ(Count(svg, "<line class=\"e\""), row.edge_lines + 1) << row.width;  // + legend's
    EXPECT_EQ(Count(svg, "class=\"t f\""), row.forced) << row.width;
    EXPECT_EQ(Count(svg, "id=\"centre\""), row.width == "2" ? 0u : 1u);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<svg ", 0), 0u);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_LT(svg.size(), size_t{5} << 20) << row.width;
  }
}

TEST(Picture, GroupsAndAGridBeyond) {
  // Width 101: a 128-cell tile takes just under 4 pixels.
  const std::string svg = Picture(Document("101"));
  EXPECT_EQ(Count(svg, "<title>[ElevationFile_"), 0u);
  EXPECT_EQ(Count(svg, "<title>[TexturePlacement_"), 0u);
  EXPECT_NE(svg.find("<title>border ring, south: terF.asc, 200 tiles of 128 cells</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("<title>inner ring, south-west corner: terSW.asc, 1 tile of 128 cells"),
            std::string::npos);
  EXPECT_NE(svg.find("<title>inner ring, north: terN.asc, 198 tiles of 128 cells, ForceEdges S"),
            std::string::npos);
  EXPECT_NE(svg.find("<title>interior: 9800 tiles with random multipliers"), std::string::npos);
  EXPECT_NE(svg.find("<title>texture map 1 (pal.tga): 10201 placements</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("id=\"centre\""), std::string::npos);
  EXPECT_LT(svg.size(), size_t{5} << 20);
}

TEST(Picture, CaptionScaleAndLegend) {
  const std::string svg = Picture(Document("4", true), "maps/width4.txt");
  for (const char* part :
       {">maps/width4.txt</text>",
        ">TerrainType NATIONAL; 4 by 4 blocks, 1024 by 1024 cells; texture maps: 1 pal.tga, 2 "
        "tile.tga</text>",
        ">terF.asc: 28 tiles<", ">terSW.asc: 1 tile<", ">terS.asc: 4 tiles<", ">ter.asc: 4 tiles<",
        "text-anchor=\"middle\">1000</text>", "font-weight=\"bold\">N</text>",
        ">1 texture placement</text>", ">centre tile, multiplier 1.0</text>",
        // The shading spans the three random multipliers only, not the centre's 1.0.
        ">-0.399249 to -0.061849</text>"}) {
    EXPECT_NE(svg.find(part), std::string::npos) << part;
  }
  // The lowest multiplier's tile has the legend's darkest shade, the highest its lightest.
  EXPECT_NE(svg.find("fill=\"#2f4b6e\"><title>[ElevationFile_50] line"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#f4e9c9\"><title>[ElevationFile_51] line"), std::string::npos);
  EXPECT_EQ(Count(svg, "fill=\"#2f4b6e\""), 2u);  // the tile and the legend's first swatch
}

TEST(Picture, NamesAreEscapedForXml) {
  const std::string document =
      terraindesc::test::RunInProcess({"terraindesc", "2", "<pal>&\".tga", "a'b<c>&d\x01.asc"}).out;
  const std::string svg = Picture(document, "x\x1b.txt");
  EXPECT_NE(svg.find("a&apos;b&lt;c&gt;&amp;d\\x01F.asc: 12 tiles"), std::string::npos);
  EXPECT_NE(svg.find(">x\\x1b.txt</text>"), std::string::npos);
  EXPECT_EQ(svg.find("<c>"), std::string::npos);
  EXPECT_EQ(svg.find('\x01'), std::string::npos);
}

TEST(FileList, EveryFileOnceWithItsRoles) {
  const std::string document = Document("3", true);
  FileList files;
  EXPECT_EQ(CheckDescription(document, &files), "");
  EXPECT_EQ(files.Report(nullptr),
            "pal.tga: palette; texture map 1 (256 cells a side), 1 placement\n"
            "tile.tga: texture map 2 (16 cells a side), 0 placements\n"
            "terF.asc: elevation, 128-cell tiles, 20 tiles\n"
            "terSW.asc: elevation, 128-cell tiles, 1 tile\n"
            "terSE.asc: elevation, 128-cell tiles, 1 tile\n"
            "terNW.asc: elevation, 128-cell tiles, 1 tile\n"
            "terNE.asc: elevation, 128-cell tiles, 1 tile\n"
            "terS.asc: elevation, 128-cell tiles, 2 tiles\n"
            "terN.asc: elevation, 128-cell tiles, 2 tiles\n"
            "terW.asc: elevation, 128-cell tiles, 2 tiles\n"
            "terE.asc: elevation, 128-cell tiles, 2 tiles\n"
            "ter.asc: elevation, 256-cell tiles, 1 tile\n");

  const terraindesc::test::TempDir dir;
  for (const char* name : {"pal.tga", "terF.asc", "ter.asc"}) {
    terraindesc::test::WriteFile(dir.path() / name, "");
  }
  std::filesystem::create_directory(dir.path() / "terS.asc");  // a directory is no file
  size_t missing = 0;
  const std::string report = files.Report(&dir.path(), &missing);
  EXPECT_NE(report.find("pal.tga: palette; texture map 1 (256 cells a side), 1 placement "
                        "[present]\n"),
            std::string::npos);
  EXPECT_NE(report.find("tile.tga: texture map 2 (16 cells a side), 0 placements [missing]\n"),
            std::string::npos);
  EXPECT_NE(report.find("terS.asc: elevation, 128-cell tiles, 2 tiles [missing]\n"),
            std::string::npos);
  EXPECT_EQ(missing, 9u);
}

TEST(FileList, NamesInSubdirectoriesAndUnprintableBytes) {
  FileList files;
  EXPECT_EQ(CheckDescription(Document("2", false, "maps\\t\x1b.asc"), &files), "");
  const std::string report = files.Report(nullptr);
  EXPECT_NE(report.find("maps\\t\\x1bF.asc: elevation, 128-cell tiles, 12 tiles\n"),
            std::string::npos)
      << report;

  // A name's backslashes are separators, on POSIX too: the reading program runs on Windows.
  FileList in_maps;
  EXPECT_EQ(CheckDescription(Document("2", false, "maps\\ter.asc"), &in_maps), "");
  const terraindesc::test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "maps");
  terraindesc::test::WriteFile(dir.path() / "maps" / "terNE.asc", "");
  EXPECT_NE(in_maps.Report(&dir.path())
                .find("maps\\terNE.asc: elevation, 128-cell tiles, 1 tile "
                      "[present]\n"),
            std::string::npos);
}

}  // namespace
}  // namespace terrainmap
