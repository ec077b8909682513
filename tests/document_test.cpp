// The document as a whole, written in this process: its shape for many widths, the header's
// values, and the tiles and placements where the layout puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "description/description.h"
#include "format/format_table.h"
#include "support/description.h"
#include "support/in_process.h"
#include "support/string_sink.h"

namespace terraindesc {
namespace {

using test_support::CheckDocument;
using test_support::Lines;
using test_support::RecordedPlacement;
using test_support::Recorder;
using test_support::RunInProcess;
using test_support::TileText;

// Runs the tool in this process with the width, the palette texture pal.tga and the elevation base
// ter.asc, and returns the document it wrote. Its EXPECT marks the test failed on any other status
// but still returns what was written, so the caller's own checks go on.
std::string Document(const std::string& width, bool national = false,
                     const std::string& dir = "C:\\TERRAIN") {
  // With the optional fourth name, tile.tga, the run takes the NATIONAL layout, as the header rows
  // show: TerrainType=NATIONAL and a second texture map.
  std::vector<std::string> args = {"terraindesc", width, "pal.tga", "ter.asc"};
  if (national) {
    args.push_back("tile.tga");
  }
  const test_support::InProcessResult result = RunInProcess(args, dir);
  EXPECT_EQ(result.status, exit_status::kWritten) << result.err;
  return result.out;
}

// CheckDocument returns an empty string when it finds nothing wrong. The recorder it fills holds
// the tiles, placements, maps and paths that the later tests compare.
Recorder Read(const std::string& document) {
  Recorder recorder;
  EXPECT_EQ(CheckDocument(document, &recorder), "");
  return recorder;
}

TEST(Document, EveryWidthIsWholeInBothLayouts) {
  std::vector<std::string> widths;
  for (int w = 2; w <= 40; ++w) {
    widths.push_back(std::to_string(w));
  }
  // " +12abc" is a width with a leading space, a plus sign and trailing letters; Document's own
  // EXPECT requires that it too is written.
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
  // The side is width × 256, e.g. 46334 × 256 = 11861504. Baja placements are width², one per 256
  // block (46334² = 2146839556), and national has one. The file counts fit 8w−4 edge tiles, 4
  // corners, 8(w−2) strips and (w−2)² interior tiles; width 4 gives 28 + 4 + 16 + 4 = 52.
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
    // The header ends at the first blank line. If find gives npos, substr keeps the whole output.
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
    const char* path;
  };
  // A slash-ended POSIX path still gets a backslash appended. The non-ASCII name must come back
  // byte for byte.
  const Row rows[] = {
      {"C:\\TERRAIN", "C:\\TERRAIN\\"},
      {"C:\\", "C:\\\\"},  // a drive root keeps its own backslash
      {"/srv/terrain/maps", "/srv/terrain/maps\\"},
      {"/", "/\\"},
      {"D:\\with space\\ünï", "D:\\with space\\ünï\\"},
  };
  for (const Row& row : rows) {
    const Recorder recorder = Read(Document("2", false, row.dir));
    EXPECT_EQ(recorder.elevation_path, row.path);
    EXPECT_EQ(recorder.texture_map_path, row.path);
  }
}

TEST(Document, TextureSections) {
  // Right after the header's blank line come the palette section, then texture map 1, covering 256
  // grids at width 2, then the first placement.
  EXPECT_NE(Document("2").find("\r\n\r\n[TerrainPalette]\r\nTotalFileSets=1\r\n"
                               "NumberOfColors=256\r\nFileSet_1=pal.tga\r\n\r\n"
                               "[TextureMapFile_1]\r\nName=pal.tga\r\nCoverageInGrids=256\r\n"
                               "PixelsPerGrid=4\r\n\r\n[TexturePlacement_1]\r\n"),
            std::string::npos);
  // The tileable map is numbered 2 after the palette's map and covers 16 grids. The national
  // placement still uses MapId=1.
  EXPECT_NE(Document("2", true).find("PixelsPerGrid=4\r\n\r\n[TextureMapFile_2]\r\n"
                                     "Name=tile.tga\r\nCoverageInGrids=16\r\nPixelsPerGrid=4\r\n"
                                     "\r\n[TexturePlacement_1]\r\nMapId=1\r\n"),
            std::string::npos);
  EXPECT_EQ(Read(Document("2", true)).maps, (std::vector<std::string>{"pal.tga", "tile.tga"}));
}

TEST(Document, BajaPlacesOneTexturePerBlockColumnByColumn) {
  // Each entry is section number, map id, X and Y. X is the outer loop and Y the inner one, so (0,
  // 256) precedes (256, 0).
  const std::vector<RecordedPlacement> expected = {
      {1, 1, 0, 0}, {2, 1, 0, 256}, {3, 1, 256, 0}, {4, 1, 256, 256}};
  EXPECT_EQ(Read(Document("2")).placements, expected);
  EXPECT_NE(Document("2").find("\r\n[TexturePlacement_1]\r\nMapId=1\r\nXIndex=0\r\nYIndex=0\r\n"
                               "Transform=NONE\r\n"),
            std::string::npos);
}

TEST(Document, NationalPlacesOneTextureOnTheCentreBlock) {
  struct Row {
    const char* width;
    int64_t index;
  };
  // The placement index is 256 × ((width − 1) / 2) in integer division: width 2 gives 0, widths
  // 3–4 give 256 and widths 5–6 give 512.
  const Row rows[] = {{"2", 0}, {"3", 256}, {"4", 256}, {"5", 512}, {"6", 512}};
  for (const Row& row : rows) {
    const std::vector<RecordedPlacement> expected = {{1, 1, row.index, row.index}};
    EXPECT_EQ(Read(Document(row.width, true)).placements, expected) << row.width;
  }
}

TEST(Document, WidthTwoHasTheRingsAndNoInterior) {
  const Recorder recorder = Read(Document("2"));
  ASSERT_EQ(recorder.tiles.size(), 16u);
  // At width 2 the first 12 tiles are terF.asc and the four corners follow in the order SW, SE,
  // NW, NE.
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(recorder.tiles[i].name, "terF.asc");
  }
  // TileText reads as size, "x,y", name, multiplier, then the edge letters when there are any.
  EXPECT_EQ(TileText(recorder.tiles[12]), "128 128,128 terSW.asc 1.5");
  EXPECT_EQ(TileText(recorder.tiles[13]), "128 256,128 terSE.asc 1.5");
  EXPECT_EQ(TileText(recorder.tiles[14]), "128 128,256 terNW.asc 1.5");
  EXPECT_EQ(TileText(recorder.tiles[15]), "128 256,256 terNE.asc 1.5");
}

TEST(Document, WidthFourStripsAndInterior) {
  const Recorder recorder = Read(Document("4"));
  ASSERT_EQ(recorder.tiles.size(), 52u);
  std::vector<std::string> tiles;
  for (size_t i = 32; i < recorder.tiles.size(); ++i) {  // after 28 border tiles and 4 corners
    tiles.push_back(TileText(recorder.tiles[i]));
  }
  // Each strip names the opposite side as its edge letter: south strips N, west strips E. The
  // interior tile at (256, 256) is the centre and takes 1.0. The other three take the first three
  // draws, the same values that open width 5's interior, so the sequence starts alike for every
  // width.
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
  const Recorder recorder = Read(Document("5"));
  const std::vector<test_support::RecordedTile> interior(recorder.tiles.end() - 9,
                                                         recorder.tiles.end());
  // At width 5 the first four interior tiles take the first four draws. The centre takes 1.0
  // without consuming one, so the sixth tile gets the fifth draw, -0.048994.
  const char* multipliers[] = {"-0.399249", "-0.061849", "-0.284017",
                               "0.085244",  "1.0",       "-0.048994"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(interior[i].multiplier, multipliers[i]) << i;
  }
  EXPECT_EQ(interior[4].x, 512);
  EXPECT_EQ(interior[4].y, 512);
}

TEST(Document, KeysInTheOrderOfTheFormatTable) {
  // Every section's keys stand in the order of the format's table, which the reader does not
  // ask of a description: the writers and the table agree line by line.
  for (const auto& [width, national] : {std::pair{"2", false}, {"5", false}, {"5", true}}) {
    const terrain::SectionRule* rule = nullptr;
    size_t last = 0;  // the place in rule's keys of the key before, plus one
    for (const std::string& line : Lines(Document(width, national))) {
      if (line.starts_with('[')) {
        // The section name runs from after '[' to the first '_' or ']', so "[TexturePlacement_1]"
        // gives "TexturePlacement".
        const std::string name = line.substr(1, line.find_first_of("_]") - 1);
        rule = std::find_if(std::begin(terrain::kSections), std::end(terrain::kSections),
                            [&](const terrain::SectionRule& r) { return r.name == name; });
        ASSERT_NE(rule, std::end(terrain::kSections)) << line;
        last = 0;
      } else if (!line.empty()) {
        const std::string key = line.substr(0, line.find('='));
        const bool family = !rule->family.empty() && key.starts_with(rule->family);
        // A key of the rule's family, such as a numbered FileSet_n, ranks after every listed key.
        // It leaves last unchanged, so several family keys may follow one another.
        const size_t place = family ? rule->keys.size() + 1 : terrain::FindKey(rule->keys, key) + 1;
        EXPECT_GT(place, last) << line << " in [" << rule->name << "]";
        last = family ? last : place;
      }
    }
  }
}

TEST(Document, SizeIsAddedUpExactly) {
  struct Row {
    int32_t width;
    bool national;
    std::string texture, base, tileable, dir;
  };
  const Row rows[] = {
      {2, false, "pal.tga", "ter.asc", "", "C:\\TERRAIN"},
      {3, true, "pal.tga", "ter.asc", "tile.tga", "C:\\"},
      {4, false, "p.tga", "maps\\t", "", "D:\\Documents and Settings\\Anna\\Terrain"},
      {9, true, "a long texture name.tga", "ter.asc", "t.tga", "C:\\TERRAIN"},
      // Positions and section numbers past each power of ten, and multipliers of both signs.
      {40, false, "pal.tga", "ter.asc", "", "C:\\TERRAIN"},
      {41, true, "pal.tga", "ter", "tile.tga", "C:\\TERRAIN"},
      {317, false, "pal.tga", "ter.asc", "", "C:\\TERRAIN"},
  };
  for (const Row& row : rows) {
    RunParams params;
    params.width = row.width;
    params.national = row.national;
    params.texture_name = row.texture;
    params.base_name = row.base;
    params.tileable_name = row.tileable;
    params.working_directory = row.dir;
    test_support::StringSink sink;
    Output out(sink);
    WriteDocument(params, out);
    ASSERT_TRUE(out.Flush());
    // The drawn multipliers that are negative, one for each interior tile but the centre tile.
    MultiplierSequence sequence;
    uint64_t negative = 0;
    const int64_t side = row.width - 2;
    // The loop draws side² − 1 times because the centre takes none. Width 4 makes 3 draws; width 2
    // (side 0) makes none.
    for (int64_t i = 0; i + 1 < side * side; ++i) {
      // A negative multiplier's text carries one more byte, its '-', so DocumentSize needs their
      // count to match the written size.
      negative += MultiplierText(sequence.NextDraw()).view().starts_with('-') ? 1u : 0u;
    }
    const uint64_t size = sink.text.size();
    EXPECT_EQ(DocumentSize(params, negative), size) << row.width;
    EXPECT_EQ(ExactDocumentSize(params), size) << row.width;
    // Without counting them, the share of them over the sequence: within a byte a tile.
    const uint64_t expected = ExpectedDocumentSize(params);
    const auto tiles = static_cast<uint64_t>(ElevationFileCount(row.width));
    EXPECT_LE(std::max(expected, size) - std::min(expected, size), tiles) << row.width;
    EXPECT_LE(std::max(expected, size) - std::min(expected, size), size / 100) << row.width;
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
  test_support::StringSink sink;
  // std::max keeps the default capacity when the reservation is smaller. A capacity unchanged
  // after writing shows the buffer never grew for the 150000 to 300000 character names.
  Output out(sink, std::max(Output::kCapacity, LargestReservation(params)));
  const size_t capacity = out.capacity();
  WriteDocument(params, out);
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(out.capacity(), capacity);
  EXPECT_EQ(CheckDocument(sink.text), "");
}

// The 64-bit FNV-1a hash of bytes.
uint64_t Fnv1a(const std::string& bytes) {
  // This is the FNV-1a 64-bit offset basis. Each byte is XORed in, then the hash is multiplied by
  // the FNV prime, wrapping modulo 2⁶⁴.
  uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    // The unsigned char cast keeps bytes above 127 from being sign-extended before the XOR.
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  }
  return hash;
}

TEST(Document, SameArgumentsSameDocument) {
  // The documents of widths 9 and 7 as written once, byte for byte, by size and hash: any change
  // to what the same arguments give shows here (width 3 is whole in tests/data/width3.txt).
  const std::string baja = Document("9"), national = Document("7", true);
  // The sizes and hashes are fixed values; any change to the bytes that widths 9 and 7 produce
  // fails here.
  EXPECT_EQ(baja.size(), 29471u);
  EXPECT_EQ(Fnv1a(baja), 0xc2443d9f251c759u);
  EXPECT_EQ(national.size(), 16104u);
  EXPECT_EQ(Fnv1a(national), 0x5a147af834fab472u);
}

}  // namespace
}  // namespace terraindesc
