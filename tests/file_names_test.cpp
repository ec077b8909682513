#include <gtest/gtest.h>

#include <string>

#include "description/description.h"

namespace terraindesc {
namespace {

TEST(BuiltFileName, Table) {
  struct Row {
    const char* base;
    const char* suffix;
    const char* name;
  };
  const Row rows[] = {
      {"ter.asc", "F.asc", "terF.asc"},
      {"ter.asc", "SW.asc", "terSW.asc"},
      {"ter.dat", "F.asc", "terF.asc"},  // the base's own extension is dropped
      {"a.b.asc", "F.asc", "a.bF.asc"},  // only the last dot counts
      {"maps\\ter.asc", "F.asc", "maps\\terF.asc"},
      {"ter", "F.asc", "terF.asc"},  // no dot: the suffix is appended
      {"..\\maps\\ter", "F.asc", "..\\maps\\terF.asc"},
      {"maps.v2/ter", "F.asc", "maps.v2/terF.asc"},
      {"maps.v2\\ter", "E.asc", "maps.v2\\terE.asc"},
      {"maps.v2/ter.asc", "N.asc", "maps.v2/terN.asc"},
      {"ter.", "F.asc", "terF.asc"},
      {".asc", "F.asc", "F.asc"},
      {"maps/", "F.asc", "maps/F.asc"},
      {"", "F.asc", "F.asc"},
      {"C:\\TERRAIN\\ter.asc", "NE.asc", "C:\\TERRAIN\\terNE.asc"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(BuiltFileName(row.base, row.suffix), row.name) << row.base;
  }
}

TEST(ElevationFileCount, Table) {
  struct Row {
    int32_t width;
    int32_t count;
  };
  const Row rows[] = {{2, 16}, {3, 33}, {4, 52}, {5, 73}, {2000, 4023988}, {46334, 2147395552}};
  for (const Row& row : rows) {
    EXPECT_EQ(ElevationFileCount(row.width), row.count) << row.width;
  }
}

}  // namespace
}  // namespace terraindesc
