// terrainmap's findings, picture and file list, on documents that terraindesc writes in this
// process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/description.h"
#include "support/in_process.h"
#include "support/temp_dir.h"
#include "terrainmap/description_reader.h"
#include "terrainmap/file_list.h"
#include "terrainmap/findings.h"
#include "terrainmap/picture.h"

namespace terrainmap {
namespace {

std::string Document(const std::string& width, bool national = false,
                     const std::string& base = "ter.asc") {
  // Runs terraindesc in this process with a width, pal.tga and a base name, adding tile.tga for a
  // national terrain, and returns the standard output it wrote.
  std::vector<std::string> args = {"terraindesc", width, "pal.tga", base};
  if (national) {
    args.push_back("tile.tga");
  }
  return terraindesc::test::RunInProcess(args).out;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  // The search restarts one character past each match, so overlapping matches count: "aa" is found
  // twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(Findings, PrintableAndLimited) {
  // Control, DEL and non-ASCII bytes are shown as \xNN escapes, and text longer than 80 characters
  // is cut to 80 followed by "...".
  EXPECT_EQ(Printable("ter\x1b[31m\x7f\xe9.asc"), "ter\\x1b[31m\\x7f\\xe9.asc");
  EXPECT_EQ(Printable(std::string(100, 'a')), std::string(80, 'a') + "...");
  // With room for two, the first two findings added (9 and 3) are kept and reported in order of
  // their numbers; the third, 5, is only counted.
  Findings findings(2);
  findings.Add(9, "c");
  findings.Add(3, "a");
  findings.Add(5, "b");
  EXPECT_EQ(findings.Report(), "3: a\n9: c\n... and 1 more\n");
}

std::string Picture(const std::string& document, const std::string& source = "doc.txt") {
  terrainmap::Picture picture;
  // An empty string from CheckDescription means the document was accepted and the picture filled
  // in.
  EXPECT_EQ(CheckDescription(document, &picture), "");
  return picture.Svg(source);
}

TEST(Picture, EachTileWhileTheyAreLargeEnough) {
  struct Row {
    std::string width;
    bool national;
    size_t tiles, placements, edge_lines, forced;  // forced: tiles outlined as all-edge
  };
  // Placements equal width² without a tileable texture and 1 with one. Tiles with a forced outline
  // appear from width 3 on; width 100 still draws each tile.
  const Row rows[] = {
      {"2", false, 16, 4, 0, 0}, {"3", false, 33, 9, 8, 1},
      {"3", true, 33, 1, 8, 1},  {"4", false, 52, 16, 16, 4},
      {"4", true, 52, 1, 16, 4}, {"100", false, 11188, 10000, 784, 9604},
  };
  for (const Row& row : rows) {
    const std::string svg = Picture(Document(row.width, row.national));
    EXPECT_EQ(Count(svg, "<title>[ElevationFile_"), row.tiles) << row.width;
    EXPECT_EQ(Count(svg, "<title>[TexturePlacement_"), row.placements) << row.width;
    // The legend draws one edge line of its own, hence the added 1.
    EXPECT_EQ(Count(svg, "<line class=\"e\""), row.edge_lines + 1) << row.width;  // + legend's
    EXPECT_EQ(Count(svg, "class=\"t f\""), row.forced) << row.width;
    EXPECT_EQ(Count(svg, "id=\"centre\""), row.width == "2" ? 0u : 1u);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<svg ", 0), 0u);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    // Even at width 100 the SVG stays under 5 MiB (5 << 20 = 5,242,880 bytes).
    EXPECT_LT(svg.size(), size_t{5} << 20) << row.width;
  }
}

TEST(Picture, GroupsAndAGridBeyond) {
  // Width 101: a 128-cell tile takes just under 4 pixels.
  const std::string svg = Picture(Document("101"));
  // At this scale no single tile or placement gets a title. Titles go to the rings' groups, the
  // interior and the texture map, with 101² = 10201 placements.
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
  // The source name passed to Svg is shown as the caption.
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
  // Only one tile shares the darkest shade, as the rest of the legend does not use it.
  EXPECT_EQ(Count(svg, "fill=\"#2f4b6e\""), 2u);  // the tile and the legend's first swatch
}

TEST(Picture, NamesAreEscapedForXml) {
  const std::string document =
      terraindesc::test::RunInProcess({"terraindesc", "2", "<pal>&\".tga", "a'b<c>&d\x01.asc"}).out;
  const std::string svg = Picture(document, "x\x1b.txt");
  // The base's XML specials become entities and its control byte becomes \x01; an F is put before
  // ".asc" for the border file.
  EXPECT_NE(svg.find("a&apos;b&lt;c&gt;&amp;d\\x01F.asc: 12 tiles"), std::string::npos);
  EXPECT_NE(svg.find(">x\\x1b.txt</text>"), std::string::npos);
  // No raw tag from the names and no raw control byte reaches the SVG.
  EXPECT_EQ(svg.find("<c>"), std::string::npos);
  EXPECT_EQ(svg.find('\x01'), std::string::npos);
}

TEST(FileList, EveryFileOnceWithItsRoles) {
  const std::string document = Document("3", true);
  FileList files;
  EXPECT_EQ(CheckDescription(document, &files), "");
  // With no folder given, each file is listed once with its roles and no presence mark, in the
  // order shown.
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
  // A directory under a file's name counts as missing. Three of the twelve files are present, so
  // nine are missing.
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
  // The name keeps its backslash, and its ESC byte is shown as \x1b in the report.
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
  // The file is found in the maps subfolder through its backslashed name, so backslashes act as
  // separators when files are looked for on POSIX too.
  terraindesc::test::WriteFile(dir.path() / "maps" / "terNE.asc", "");
  EXPECT_NE(in_maps.Report(&dir.path())
                .find("maps\\terNE.asc: elevation, 128-cell tiles, 1 tile "
                      "[present]\n"),
            std::string::npos);
}

}  // namespace
}  // namespace terrainmap
