// The document as a whole, written in this process: its shape for many widths, the header's
// values, and the tiles and placements where the layout puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "description/description.h"
#include "support/document.h"
#include "support/in_process.h"
#include "support/string_sink.h"

namespace terraindesc {
namespace {

using test::CheckDocument;
using test::Lines;
using test::ParseDocument;
using test::RunInProcess;
using test::Section;

std::string Document(const std::string& width, bool national = false,
                     const std::string& dir = "C:\\TERRAIN") {
  std::vector<std::string> args = {"terraindesc", width, "pal.tga", "ter.asc"};
  if (national) {
    args.push_back("tile.tga");
  }
  const test::InProcessResult result = RunInProcess(args, dir);
  EXPECT_EQ(result.status, kStatusWritten) << result.err;
  return result.out;
}

std::vector<Section> Sections(const std::string& document) {
  std::vector<Section> sections;
  EXPECT_EQ(ParseDocument(document, &sections), "");
  return sections;
}

// The sections whose names start with prefix, in order.
std::vector<Section> Only(const std::vector<Section>& sections, const std::string& prefix) {
  std::vector<Section> found;
  for (const Section& s : sections) {
    if (s.name.rfind(prefix, 0) == 0) {
      found.push_back(s);
    }
  }
  return found;
}

TEST(Document, EveryWidthIsWholeInBothLayouts) {
  std::vector<std::string> widths;
  for (int w = 2; w <= 40; ++w) {
    widths.push_back(std::to_string(w));
  }
  widths.insert(widths.end(), {"101", "256", " +12abc"});
  for (const std::string& width : widths) {
    EXPECT_EQ(CheckDocument(Document(width)), "") << "BAJA " << width;
    EXPECT_EQ(CheckDocument(Document(width, true)), "") << "NATIONAL " << width;
  }
}

TEST(Document, HeaderValues) {
  struct Row {
    std::string width;
    bool national;
    const char* files;
    const char* maps;
    const char* placements;
    const char* side;
  };
  const Row rows[] = {
      {"4", false, "52", "1", "16", "1024"},
      {"4", true, "52", "2", "1", "1024"},
      {"2", false, "16", "1", "4", "512"},
      {"3", true, "33", "2", "1", "768"},
      {"46334", false, "2147395552", "1", "2146839556", "11861504"},
  };
  for (const Row& row : rows) {
    // Only the header is looked at; the widest document is too large to write here whole.
    std::vector<std::string> args = {"terraindesc", row.width, "pal.tga", "ter.asc"};
    if (row.national) {
      args.push_back("tile.tga");
    }
    const auto result = RunInProcess(args, "C:\\TERRAIN", false, 4096);
    const std::vector<std::string> lines = Lines(result.out.substr(0, result.out.find("\r\n\r\n")));
    const std::vector<std::string> expected = {
        "[ElevationData]",
        "GridResolutionInFeet=3.0",
        row.national ? "TerrainType=NATIONAL" : "TerrainType=BAJA",
        std::string("TotalElevationFiles=") + row.files,
        std::string("TotalTextureMapFiles=") + row.maps,
        std::string("TotalTexturePlacements=") + row.placements,
        std::string("TotalTargetWidth=") + row.side,
        std::string("TotalTargetBreadth=") + row.side,
        "ElevationFormat=ASC",
        "ElevationDefault=0",
        "ElevationAtEdge=15.0",
        "TextureFormat=8",
        "ShareTextures=1",
        "UpPropagateTextures=1",
        "ElevationPath=C:\\TERRAIN\\",
        "TextureMapPath=C:\\TERRAIN\\",
    };
    EXPECT_EQ(lines, expected) << row.width;
  }
}

TEST(Document, DirectoryIsFollowedByOneBackslash) {
  struct Row {
    const char* dir;
    const char* line;
  };
  const Row rows[] = {
      {"C:\\TERRAIN", "ElevationPath=C:\\TERRAIN\\"},
      {"C:\\", "ElevationPath=C:\\\\"},  // a drive root keeps its own backslash
      {"/home/user/maps", "ElevationPath=/home/user/maps\\"},
      {"/", "ElevationPath=/\\"},
      {"D:\\with space\\ünï", "ElevationPath=D:\\with space\\ünï\\"},
  };
  for (const Row& row : rows) {
    const std::vector<Section> sections = Sections(Document("2", false, row.dir));
    EXPECT_EQ("ElevationPath=" + sections[0].Get("ElevationPath"), row.line);
    EXPECT_EQ(sections[0].Get("TextureMapPath"), sections[0].Get("ElevationPath"));
  }
}

TEST(Document, TextureSections) {
  const std::vector<Section> baja = Sections(Document("2"));
  EXPECT_EQ(baja[1].name, "TerrainPalette");
  EXPECT_EQ(baja[1].entries,
            (decltype(baja[1].entries){
                {"TotalFileSets", "1"}, {"NumberOfColors", "256"}, {"FileSet_1", "pal.tga"}}));
  EXPECT_EQ(baja[2].name, "TextureMapFile_1");
  EXPECT_EQ(baja[2].entries,
            (decltype(baja[2].entries){
                {"Name", "pal.tga"}, {"CoverageInGrids", "256"}, {"PixelsPerGrid", "4"}}));
  EXPECT_EQ(baja[3].name, "TexturePlacement_1");

  const std::vector<Section> national = Sections(Document("2", true));
  EXPECT_EQ(national[3].name, "TextureMapFile_2");
  EXPECT_EQ(national[3].entries,
            (decltype(national[3].entries){
                {"Name", "tile.tga"}, {"CoverageInGrids", "16"}, {"PixelsPerGrid", "4"}}));
}

TEST(Document, BajaPlacesOneTexturePerBlockColumnByColumn) {
  const std::vector<Section> placements = Only(Sections(Document("2")), "TexturePlacement_");
  ASSERT_EQ(placements.size(), 4u);
  const char* expected[][2] = {{"0", "0"}, {"0", "256"}, {"256", "0"}, {"256", "256"}};
  for (size_t i = 0; i < placements.size(); ++i) {
    EXPECT_EQ(placements[i].entries, (decltype(placements[i].entries){{"MapId", "1"},
                                                                      {"XIndex", expected[i][0]},
                                                                      {"YIndex", expected[i][1]},
                                                                      {"Transform", "NONE"}}));
  }
}

TEST(Document, NationalPlacesOneTextureOnTheCentreBlock) {
  struct Row {
    const char* width;
    const char* index;
  };
  const Row rows[] = {{"2", "0"}, {"3", "256"}, {"4", "256"}, {"5", "512"}, {"6", "512"}};
  for (const Row& row : rows) {
    const std::vector<Section> placements =
        Only(Sections(Document(row.width, true)), "TexturePlacement_");
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(
        placements[0].entries,
        (decltype(placements[0].entries){
            {"MapId", "1"}, {"XIndex", row.index}, {"YIndex", row.index}, {"Transform", "NONE"}}));
  }
}

// One elevation tile as a line of text, for tables of tiles.
std::string Tile(const Section& s) {
  std::string tile = s.Get("Width") + " " + s.Get("BaseX") + "," + s.Get("BaseY") + " " +
                     s.Get("Name") + " " + s.Get("VerticalMultiplier");
  if (s.entries.size() > 7) {
    tile += " " + s.Get("ForceEdges");
  }
  return tile;
}

TEST(Document, WidthTwoHasTheRingsAndNoInterior) {
  const std::vector<Section> files = Only(Sections(Document("2")), "ElevationFile_");
  ASSERT_EQ(files.size(), 16u);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(files[i].Get("Name"), "terF.asc");
  }
  EXPECT_EQ(Tile(files[12]), "128 128,128 terSW.asc 1.5");
  EXPECT_EQ(Tile(files[13]), "128 256,128 terSE.asc 1.5");
  EXPECT_EQ(Tile(files[14]), "128 128,256 terNW.asc 1.5");
  EXPECT_EQ(Tile(files[15]), "128 256,256 terNE.asc 1.5");
}

TEST(Document, WidthFourStripsAndInterior) {
  const std::vector<Section> files = Only(Sections(Document("4")), "ElevationFile_");
  ASSERT_EQ(files.size(), 52u);
  std::vector<std::string> tiles;
  for (size_t i = 32; i < files.size(); ++i) {  // after 28 border tiles and 4 corners
    tiles.push_back(Tile(files[i]));
  }
  const std::vector<std::string> expected = {
      "128 256,128 terS.asc 1.5 N",         "128 384,128 terS.asc 1.5 N",
      "128 512,128 terS.asc 1.5 N",         "128 640,128 terS.asc 1.5 N",
      "128 256,768 terN.asc 1.5 S",         "128 384,768 terN.asc 1.5 S",
      "128 512,768 terN.asc 1.5 S",         "128 640,768 terN.asc 1.5 S",
      "128 128,256 terW.asc 1.5 E",         "128 128,384 terW.asc 1.5 E",
      "128 128,512 terW.asc 1.5 E",         "128 128,640 terW.asc 1.5 E",
      "128 768,256 terE.asc 1.5 W",         "128 768,384 terE.asc 1.5 W",
      "128 768,512 terE.asc 1.5 W",         "128 768,640 terE.asc 1.5 W",
      "256 256,256 ter.asc 1.0 NSEW",       "256 512,256 ter.asc -0.399249 NSEW",
      "256 256,512 ter.asc -0.061849 NSEW", "256 512,512 ter.asc -0.284017 NSEW",
  };
  EXPECT_EQ(tiles, expected);
}

TEST(Document, CentreTileTakesNoDraw) {
  // Width 5: interior 3 × 3 with the centre at block (2, 2), the fifth tile written.
  const std::vector<Section> files = Only(Sections(Document("5")), "ElevationFile_");
  const std::vector<Section> interior(files.end() - 9, files.end());
  const char* multipliers[] = {"-0.399249", "-0.061849", "-0.284017",
                               "0.085244",  "1.0",       "-0.048994"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(interior[i].Get("VerticalMultiplier"), multipliers[i]) << i;
  }
  EXPECT_EQ(interior[4].Get("BaseX"), "512");
  EXPECT_EQ(interior[4].Get("BaseY"), "512");
}

TEST(Document, SizeBoundIsCloseAboveTheSize) {
  for (int32_t width : {2, 3, 9, 40, 317}) {
    for (bool national : {false, true}) {
      RunParams params;
      params.width = width;
      params.national = national;
      params.texture_name = "pal.tga";
      params.base_name = "ter.asc";
      params.tileable_name = national ? "tile.tga" : "";
      params.working_directory = "C:\\TERRAIN";
      const uint64_t size = Document(std::to_string(width), national).size();
      EXPECT_GE(DocumentSizeBound(params), size) << width;
      EXPECT_LE(DocumentSizeBound(params), size + size / 10 + 2048) << width;
    }
  }
}

TEST(Document, LongNamesFitTheBufferSizedForThem) {
  // An Output sized by LargestReservation never grows: writing allocates nothing.
  RunParams params;
  params.width = 3;
  params.national = true;
  params.texture_name = std::string(200000, 't');
  params.base_name = std::string(200000, 'b') + ".asc";
  params.tileable_name = std::string(300000, 'l');
  params.working_directory = "C:\\" + std::string(150000, 'd');
  test::StringSink sink;
  Output out(sink, std::max(Output::kCapacity, LargestReservation(params)));
  const size_t capacity = out.capacity();
  WriteDocument(params, out);
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(out.capacity(), capacity);
  EXPECT_EQ(CheckDocument(sink.text), "");
}

TEST(Document, SameArgumentsSameDocument) {
  EXPECT_EQ(Document("9"), Document("9"));
  EXPECT_EQ(Document("7", true), Document("7", true));
}

}  // namespace
}  // namespace terraindesc
