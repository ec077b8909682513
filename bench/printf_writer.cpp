// The same document as terraindesc writes, written the plain way: one printf for every line.
// Only a yardstick for the tool's speed; it checks nothing. Usage: printf_writer width
// tgaFileName ascBaseName [tgaTileable]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// State of the draw sequence, seeded with 1; every call to NextDraw advances it, so the interior
// multipliers depend only on how many draws came before.
unsigned state = 1;

int NextDraw() {
  // Unsigned arithmetic wraps modulo 2^32; bits 16 to 30 are kept, so a draw is always in
  // 0..32767.
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

// Replaces the extension of the last path part with suffix, or appends suffix when that part has
// no dot: ("ter.asc", "F.asc") gives "terF.asc", while "a.b/ter" gives "a.b/terF.asc" because its
// dot lies before the last slash.
std::string Built(const std::string& base, const char* suffix) {
  const size_t slash = base.find_last_of("/\\");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = base.rfind('.');
  return base.substr(0, dot != std::string::npos && dot >= start ? dot : base.size()) + suffix;
}

// Numbers every elevation section from 1, counting across all Tile calls in the order written.
int section = 0;

void Tile(int size, int x, int y, const std::string& name, const char* multiplier,
          const char* edges) {
  std::printf("\r\n[ElevationFile_%d]\r\n", ++section);
  std::printf("Width=%d\r\n", size);
  std::printf("Breadth=%d\r\n", size);
  std::printf("BaseX=%d\r\n", x);
  std::printf("BaseY=%d\r\n", y);
  std::printf("Name=%s\r\n", name.c_str());
  std::printf("Base=15.0\r\n");
  std::printf("VerticalMultiplier=%s\r\n", multiplier);
  // A null edges leaves out the ForceEdges line entirely.
  if (edges != nullptr) {
    std::printf("ForceEdges=%s\r\n", edges);
  }
}

void Placement(int k, int x, int y) {
  std::printf("\r\n[TexturePlacement_%d]\r\n", k);
  std::printf("MapId=1\r\n");
  std::printf("XIndex=%d\r\n", x);
  std::printf("YIndex=%d\r\n", y);
  std::printf("Transform=NONE\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "Usage: %s width tgaFileName ascBaseName [tgaTileable]", argv[0]);
    return 2;
  }
  const int w = std::atoi(argv[1]);
  // Exactly four arguments choose NATIONAL; three, or five and more, write BAJA.
  const bool national = argc == 5;
  const std::string base = argv[3];
  char dir[4096];
  if (getcwd(dir, sizeof dir) == nullptr) {
    return 2;
  }
  std::printf("[ElevationData]\r\n");
  std::printf("GridResolutionInFeet=3.0\r\n");
  std::printf("TerrainType=%s\r\n", national ? "NATIONAL" : "BAJA");
  // Border ring 8w−4, inner corners 4, inner strips 8w−16 and interior (w−2)²; for w=4 that is
  // 28+4+16+4 = 52.
  std::printf("TotalElevationFiles=%d\r\n", (w - 2) * (w - 2) + 16 * w - 16);
  std::printf("TotalTextureMapFiles=%d\r\n", national ? 2 : 1);
  std::printf("TotalTexturePlacements=%d\r\n", national ? 1 : w * w);
  std::printf("TotalTargetWidth=%d\r\n", w * 256);
  std::printf("TotalTargetBreadth=%d\r\n", w * 256);
  std::printf("ElevationFormat=ASC\r\n");
  std::printf("ElevationDefault=0\r\n");
  std::printf("ElevationAtEdge=15.0\r\n");
  std::printf("TextureFormat=8\r\n");
  std::printf("ShareTextures=1\r\n");
  std::printf("UpPropagateTextures=1\r\n");
  std::printf("ElevationPath=%s\\\r\n", dir);
  std::printf("TextureMapPath=%s\\\r\n", dir);
  std::printf("\r\n[TerrainPalette]\r\n");
  std::printf("TotalFileSets=1\r\n");
  std::printf("NumberOfColors=256\r\n");
  std::printf("FileSet_1=%s\r\n", argv[2]);
  std::printf("\r\n[TextureMapFile_1]\r\n");
  std::printf("Name=%s\r\n", argv[2]);
  std::printf("CoverageInGrids=256\r\n");
  std::printf("PixelsPerGrid=4\r\n");
  // The centre block's index, used for the NATIONAL placement and the interior's fixed multiplier;
  // w=4 gives 1.
  const int c = (w - 1) / 2;
  if (national) {
    std::printf("\r\n[TextureMapFile_2]\r\n");
    std::printf("Name=%s\r\n", argv[4]);
    std::printf("CoverageInGrids=16\r\n");
    std::printf("PixelsPerGrid=4\r\n");
    Placement(1, c * 256, c * 256);
  } else {
    int k = 0;
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < w; ++y) {
        Placement(++k, x * 256, y * 256);
      }
    }
  }
  // The border ring of 128-wide tiles on a 2w by 2w grid: the bottom row, then both sides row by
  // row, then the top row.
  const std::string f = Built(base, "F.asc");
  for (int i = 0; i <= 2 * w - 1; ++i)
    Tile(128, 128 * i, 0, f, "1.5", nullptr);
  for (int i = 1; i <= 2 * w - 2; ++i) {
    Tile(128, 0, 128 * i, f, "1.5", nullptr);
    Tile(128, 128 * (2 * w - 1), 128 * i, f, "1.5", nullptr);
  }
  for (int i = 0; i <= 2 * w - 1; ++i)
    Tile(128, 128 * i, 128 * (2 * w - 1), f, "1.5", nullptr);
  // Index of the inner ring's far side; its corners come first, and its strips fill indices
  // 2..in−1 between them.
  const int in = 2 * w - 2;
  Tile(128, 128, 128, Built(base, "SW.asc"), "1.5", nullptr);
  Tile(128, 128 * in, 128, Built(base, "SE.asc"), "1.5", nullptr);
  Tile(128, 128, 128 * in, Built(base, "NW.asc"), "1.5", nullptr);
  Tile(128, 128 * in, 128 * in, Built(base, "NE.asc"), "1.5", nullptr);
  for (int i = 2; i <= in - 1; ++i)
    Tile(128, 128 * i, 128, Built(base, "S.asc"), "1.5", "N");
  for (int i = 2; i <= in - 1; ++i)
    Tile(128, 128 * i, 128 * in, Built(base, "N.asc"), "1.5", "S");
  for (int i = 2; i <= in - 1; ++i)
    Tile(128, 128, 128 * i, Built(base, "W.asc"), "1.5", "E");
  for (int i = 2; i <= in - 1; ++i)
    Tile(128, 128 * in, 128 * i, Built(base, "E.asc"), "1.5", "W");
  for (int y = 1; y <= w - 2; ++y) {
    for (int x = 1; x <= w - 2; ++x) {
      char multiplier[32];
      // The centre tile keeps 1.0 and takes no draw; every other interior tile maps a draw onto
      // −0.4..0.2, so 0 gives −0.4 and 32767 gives 0.2.
      if (x == c && y == c) {
        std::snprintf(multiplier, sizeof multiplier, "1.0");
      } else {
        std::snprintf(multiplier, sizeof multiplier, "%f", NextDraw() * 0.6 / 32767.0 + -0.4);
      }
      Tile(256, 256 * x, 256 * y, base, multiplier, "NSEW");
    }
  }
  // A finished document ends with status 1; usage and directory failures return 2.
  return 1;
}
