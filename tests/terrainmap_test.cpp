// terrainmap's checks and picture, on documents that terraindesc writes in this process and on
// broken copies of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/in_process.h"
#include "terrainmap/description_reader.h"
#include "terrainmap/svg.h"

namespace terrainmap {
namespace {

std::string Document(const std::string& width, bool national = false) {
  std::vector<std::string> args = {"terraindesc", width, "pal.tga", "ter.asc"};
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

std::string Findings(const std::string& text) {
  Description description;
  std::string report;
  for (const Finding& f : ReadDescription(text, &description)) {
    report += std::to_string(f.line) + ": " + f.what + "\n";
  }
  return report;
}

TEST(Terrainmap, DocumentsOfTheToolPassAndAreDrawnWhole) {
  struct Row {
    std::string width;
    bool national;
    size_t tiles, placements, edges;  // edges: ForceEdges sides drawn
  };
  const Row rows[] = {
      {"2", false, 16, 4, 0},        {"3", false, 33, 9, 8 + 4},  {"3", true, 33, 1, 8 + 4},
      {"4", false, 52, 16, 16 + 16}, {"4", true, 52, 1, 16 + 16},
  };
  for (const Row& row : rows) {
    Description description;
    const std::string document = Document(row.width, row.national);
    ASSERT_EQ(Findings(document), "") << row.width;
    ReadDescription(document, &description);
    const std::string svg = DrawSvg(description);
    EXPECT_EQ(Count(svg, "<title>[ElevationFile_"), row.tiles) << row.width;
    EXPECT_EQ(Count(svg, "class=\"placement\""), row.placements) << row.width;
    EXPECT_EQ(Count(svg, "<line class=\"edge\""), row.edges + 1) << row.width;  // + the legend's
    EXPECT_EQ(Count(svg, "id=\"centre\""), row.width == "2" ? 0u : 1u);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 "), std::string::npos);
    EXPECT_NE(svg.find("<title>Terrain " + std::string(row.national ? "NATIONAL" : "BAJA")),
              std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
  }
}

TEST(Terrainmap, LegendCountsTheTilesOfEachFile) {
  Description description;
  ReadDescription(Document("4"), &description);
  const std::string svg = DrawSvg(description);
  for (const char* entry : {">terF.asc: 28 tiles<", ">terSW.asc: 1 tile<", ">terS.asc: 4 tiles<",
                            ">ter.asc: 4 tiles<"}) {
    EXPECT_NE(svg.find(entry), std::string::npos) << entry;
  }
}

TEST(Terrainmap, NamesAreEscapedForXml) {
  const std::string document =
      terraindesc::test::RunInProcess({"terraindesc", "2", "<pal>&\".tga", "a'b<c>&d\x01.asc"}).out;
  Description description;
  ASSERT_EQ(Findings(document), "");
  ReadDescription(document, &description);
  const std::string svg = DrawSvg(description);
  EXPECT_NE(svg.find("a&apos;b&lt;c&gt;&amp;d?F.asc: 12 tiles"), std::string::npos);
  EXPECT_EQ(svg.find("<c>"), std::string::npos);
}

// Replaces the first `from` in text by `to`.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(Terrainmap, BrokenDocuments) {
  // The width-3 BAJA document: the header is lines 1-16, [TerrainPalette] starts at 18,
  // [TextureMapFile_1] at 23, the nine placements at 28, 34 ... 76, [ElevationFile_n] at
  // 82 + 9 (n − 1) up to n = 25 (line 298), then every 10 lines: those sections add ForceEdges.
  const std::string whole = Document("3");
  const std::string last_tile = whole.substr(whole.find("\r\n\r\n[ElevationFile_33]"));
  struct Row {
    const char* what;
    std::string document;
    std::string findings;
  };
  const Row rows[] = {
      {"a missing section", Edit(whole, last_tile, "\r\n"),
       "4: TotalElevationFiles is 33 but there are 32 [ElevationFile_n] sections\n"
       "7: no tile covers cell 256,256\n"},
      {"a count off by one", Edit(whole, "TotalElevationFiles=33", "TotalElevationFiles=34"),
       "4: TotalElevationFiles is 34 but there are 33 [ElevationFile_n] sections\n"},
      {"placements off by one", Edit(whole, "TotalTexturePlacements=9", "TotalTexturePlacements=8"),
       "6: TotalTexturePlacements is 8 but there are 9 [TexturePlacement_n] sections\n"},
      {"two tiles overlapping", Edit(whole, "BaseX=128\r\nBaseY=0", "BaseX=0\r\nBaseY=0"),
       "91: [ElevationFile_2] covers cell 0,0 a second time\n"},
      {"a gap", Edit(whole, "Width=256", "Width=128"), "7: no tile covers cell 384,256\n"},
      {"a tile outside", Edit(whole, "BaseX=640\r\nBaseY=0", "BaseX=700\r\nBaseY=0"),
       "127: [ElevationFile_6] lies outside the terrain\n"},
      {"a non-number", Edit(whole, "BaseY=0", "BaseY=zero"),
       "86: BaseY is not a whole number: zero\n"},
      {"a multiplier that is no number",
       Edit(whole, "VerticalMultiplier=1.0", "VerticalMultiplier=one"),
       "385: VerticalMultiplier is not a number: one\n"},
      {"a missing multiplier, looked at twice, named once",
       Edit(whole, "VerticalMultiplier=1.5\r\n", ""),
       "82: [ElevationFile_1] has no VerticalMultiplier\n"},
      {"a missing terrain size", Edit(whole, "TotalTargetWidth=768\r\n", ""),
       "1: [ElevationData] has no TotalTargetWidth\n"},
      {"a missing key", Edit(whole, "Name=terSW.asc\r\n", ""),
       "262: [ElevationFile_21] has no Name\n"},
      {"a gap in the numbering", Edit(whole, "[ElevationFile_5]", "[ElevationFile_50]"),
       "118: [ElevationFile_50] stands where [ElevationFile_5] should\n"},
      {"no empty line before a section",
       Edit(whole, "PixelsPerGrid=4\r\n\r\n", "PixelsPerGrid=4\r\n"),
       "27: no empty line before the section header\n"},
      {"a bad ForceEdges", Edit(whole, "ForceEdges=N\r\n", "ForceEdges=Q\r\n"),
       "306: ForceEdges is not made of N, S, E and W: Q\n"},
      {"no line end at the end", whole.substr(0, whole.size() - 2),
       "386: the last line has no line end\n"},
      {"not a description", "hello\r\n",
       "1: not a key=value line: hello\n1: the first section is not [ElevationData]\n"},
      {"empty", "", "1: the description is empty\n1: the first section is not [ElevationData]\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Findings(row.document), row.findings) << row.what;
  }
}

TEST(Terrainmap, LineFeedEndsAreAccepted) {
  std::string document = Document("4", true);
  std::string unix_ends;
  for (char c : document) {
    if (c != '\r') {
      unix_ends += c;
    }
  }
  EXPECT_EQ(Findings(unix_ends), "");
}

}  // namespace
}  // namespace terrainmap
