// The built executable, run as a user runs it: in a working directory of its own, with its
// standard streams caught in files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/document.h"
#include "support/process.h"

namespace terraindesc::testing {
namespace {

constexpr int kWritten = 1;
constexpr int kFailed = 2;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

bool Contains(const std::string& document, const std::string& line) {
  return document.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(Cli, WidthThreeMatchesTheFixtureByteForByte) {
  const TempDir dir;
  const ProcessResult result = RunTool({"3", "pal.tga", "ter.asc"}, dir.path());
  const std::string fixture = ReadFile(std::filesystem::path(TERRAINDESC_FIXTURES) / "width3.txt");
  ASSERT_FALSE(fixture.empty());
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, Replace(fixture, "@DIR@", PlatformName(dir.path())));
}

TEST(Cli, WidthFourInBothLayouts) {
  const TempDir dir;
  const std::string path = PlatformName(dir.path());
  struct Row {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // lines the document holds, besides the first
    std::vector<std::string> absent;
  };
  const Row rows[] = {
      {{"4", "pal.tga", "ter.asc"},
       {"TerrainType=BAJA", "TotalElevationFiles=52", "TotalTextureMapFiles=1",
        "TotalTexturePlacements=16", "TotalTargetWidth=1024", "TotalTargetBreadth=1024",
        "ElevationPath=" + path + "\\", "TextureMapPath=" + path + "\\", "[TexturePlacement_16]",
        "[ElevationFile_52]", "VerticalMultiplier=-0.284017"},
       {"[TextureMapFile_2]", "[TexturePlacement_17]", "[ElevationFile_53]"}},
      {{"4", "pal.tga", "ter.asc", "tile.tga"},
       {"TerrainType=NATIONAL", "TotalElevationFiles=52", "TotalTextureMapFiles=2",
        "TotalTexturePlacements=1", "[TextureMapFile_2]", "Name=tile.tga", "XIndex=256",
        "YIndex=256", "[ElevationFile_52]", "VerticalMultiplier=-0.284017"},
       {"[TexturePlacement_2]", "[ElevationFile_53]"}},
      {{"4", "pal.tga", "ter.asc", "tile.tga", "extra"},
       {"TerrainType=BAJA", "TotalTexturePlacements=16"},
       {"[TextureMapFile_2]", "Name=tile.tga"}},
  };
  for (const Row& row : rows) {
    const ProcessResult result = RunTool(row.args, dir.path());
    EXPECT_EQ(result.status, kWritten);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(CheckDocument(result.out), "");
    EXPECT_EQ(result.out.rfind("[ElevationData]\r\n", 0), 0u);
    for (const std::string& line : row.lines) {
      EXPECT_TRUE(Contains(result.out, line)) << line;
    }
    for (const std::string& line : row.absent) {
      EXPECT_FALSE(Contains(result.out, line)) << line;
    }
  }
}

TEST(Cli, WidthTwoIsTheSmallestWholeTerrain) {
  const TempDir dir;
  const ProcessResult result = RunTool({"2", "pal.tga", "maps/ter"}, dir.path());
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(CheckDocument(result.out), "");
  for (const char* line : {"TotalElevationFiles=16", "[ElevationFile_16]", "Name=maps/terF.asc",
                           "Name=maps/terNE.asc"}) {
    EXPECT_TRUE(Contains(result.out, line)) << line;
  }
  EXPECT_FALSE(Contains(result.out, "[ElevationFile_17]"));
}

TEST(Cli, Failures) {
  const TempDir dir;
  const std::string usage = " width tgaFileName, ascBaseName [tgaTileable]";
  struct Row {
    std::vector<std::string> args;
    std::string message;  // the end of the usage text, or the start of any other message
  };
  const Row rows[] = {
      {{}, usage},
      {{"4"}, usage},
      {{"4", "pal.tga"}, usage},
      {{"abc", "pal.tga", "ter.asc"}, "terraindesc: width must be a whole number from 2 to 46334"},
      {{"1", "pal.tga", "ter.asc"}, "terraindesc: width must be a whole number from 2 to 46334"},
      {{"4294967300", "pal.tga", "ter.asc"}, "terraindesc: width must be a whole number"},
      {{"4", "pal.tga", "ter\n.asc"}, "terraindesc: a file name holds a line break"},
  };
  for (const Row& row : rows) {
    const ProcessResult result = RunTool(row.args, dir.path());
    EXPECT_EQ(result.status, kFailed) << row.message;
    EXPECT_EQ(result.out, "");
    if (row.message == usage) {
      EXPECT_EQ(result.err.rfind("Usage: ", 0), 0u) << result.err;
      EXPECT_TRUE(result.err.ends_with(usage)) << result.err;  // and no line end after it
    } else {
      EXPECT_EQ(result.err.rfind(row.message, 0), 0u) << result.err;
    }
  }
}

TEST(Cli, RunFromTheRoot) {
  // "/" on POSIX; the root of the tool's drive on Windows (Z:\ under Wine), which keeps its own
  // backslash before the added one.
  const std::filesystem::path root = ToolPath().root_path();
  const ProcessResult result = RunTool({"2", "pal.tga", "ter.asc"}, root);
  EXPECT_EQ(result.status, kWritten);
  const std::string name = PlatformName(root);
  EXPECT_TRUE(Contains(result.out, "ElevationPath=" + name + "\\")) << name;
  EXPECT_TRUE(Contains(result.out, "TextureMapPath=" + name + "\\")) << name;
}

TEST(Cli, TerrainmapChecksAndDrawsWhatTheToolWrote) {
  const TempDir dir;
  const std::filesystem::path document = dir.path() / "width4.txt";
  const std::filesystem::path broken = dir.path() / "broken.txt";
  {
    const std::string text = RunTool({"4", "pal.tga", "ter.asc"}, dir.path()).out;
    std::ofstream(document, std::ios::binary) << text;
    std::ofstream(broken, std::ios::binary)
        << Replace(text, "TotalElevationFiles=52", "TotalElevationFiles=51");
  }
  const ProcessResult named = RunProgram("terrainmap", {document.string()}, dir.path());
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(named.out.rfind("<?xml ", 0), 0u);
  EXPECT_TRUE(named.out.ends_with("</svg>\n"));

  const ProcessResult piped = RunProgram("terrainmap", {}, dir.path(), {}, document);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, named.out);

  const ProcessResult failed = RunProgram("terrainmap", {broken.string()}, dir.path());
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.out, "");
  // Messages are text: on Windows their lines end in CR LF.
  EXPECT_EQ(Replace(failed.err, "\r\n", "\n"),
            "4: TotalElevationFiles is 51 but there are 52 [ElevationFile_n] sections\n");

  const ProcessResult missing = RunProgram("terrainmap", {"no-such-file.txt"}, dir.path());
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err.rfind("terrainmap: cannot read no-such-file.txt: ", 0), 0u);
}

TEST(Cli, TerrainmapPictureRenders) {
  if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no rsvg-convert (librsvg2-bin) here";
  }
  const TempDir dir;
  const std::filesystem::path document = dir.path() / "width4.txt";
  const std::filesystem::path svg = dir.path() / "width4.svg";
  const std::filesystem::path png = dir.path() / "width4.png";
  std::ofstream(document, std::ios::binary) << RunTool({"4", "pal.tga", "ter.asc"}, dir.path()).out;
  std::ofstream(svg, std::ios::binary)
      << RunProgram("terrainmap", {document.string()}, dir.path()).out;
  EXPECT_EQ(std::system(("rsvg-convert '" + svg.string() + "' -o '" + png.string() + "'").c_str()),
            0);
  EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
}

}  // namespace
}  // namespace terraindesc::testing
