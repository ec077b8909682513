// The built elevation file names, and the layout's counts.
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

// The lead bytes of code page 932 (Japanese): 0x81-0x9F and 0xE0-0xFC.
LeadBytes CodePage932() {
  LeadBytes lead;
  for (int byte = 0x81; byte <= 0xFC; ++byte) {
    lead[static_cast<size_t>(byte)] = byte <= 0x9F || byte >= 0xE0;
  }
  return lead;
}

TEST(BuiltFileName, TwoByteCharactersOfCodePage932) {
  // 表 is 0x95 0x5C and ソ is 0x83 0x5C in code page 932: their second byte is that of '\'.
  struct Row {
    const char* base;
    const char* name;
  };
  const Row rows[] = {
      {"a.\x95\x5C", "aF.asc"},                      // a.表
      {"\x95\x5C\\ter.asc", "\x95\x5C\\terF.asc"},   // 表\ter.asc
      {"ter.\x83\x5C\x83\x74\x83\x67", "terF.asc"},  // ter.ソフト
      {"map.v2.\x94\x5C\x97\xCD", "map.v2F.asc"},    // map.v2.能力
      {"\x95\x5C.asc",
       "\x95\x5C"
       "F.asc"},  // 表.asc
  };
  for (const Row& row : rows) {
    EXPECT_EQ(BuiltFileName(row.base, "F.asc", CodePage932()), row.name) << row.base;
  }
  // Read as single bytes, the same name breaks at the 0x5C.
  EXPECT_EQ(BuiltFileName("a.\x95\x5C", "F.asc"),
            "a.\x95\x5C"
            "F.asc");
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
