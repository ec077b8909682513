// The built executable, run as a user runs it: in a working directory of its own, with its
// standard streams caught in files.
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
}  // namespace terraindesc::testing
