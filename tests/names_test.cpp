// Text of a description shown to people: decoded from its code page, its controls escaped; and
// findings kept and counted.
#include <gtest/gtest.h>

#include <string>

#include "port/decoder.h"
#include "terrainmap/names/names.h"
#include "terrainmap/reader/findings.h"

namespace terrainmap {
namespace {

TEST(Names, ShownAsText) {
  struct Row {
    const char* what;
    std::string bytes;
    std::string shown;
  };
  const Row rows[] = {
      {"ASCII", "terF.asc", "terF.asc"},
      {"UTF-8", "t\xc3\xa9rF.asc", "t\xc3\xa9rF.asc"},
      {"not UTF-8: Windows-1252",
       "Donn\xe9"
       "es.tga",
       "Donn\xc3\xa9"
       "es.tga"},
      {"1252 at 0x80..0x9F", "\x80\x8c\x96\x92", "\xe2\x82\xac\xc5\x92\xe2\x80\x93\xe2\x80\x99"},
      {"UTF-8 of four bytes", "a\xf0\x9f\x98\x80", "a\xf0\x9f\x98\x80"},
      {"a surrogate's code is no UTF-8: Windows-1252", "\xed\xa0\x80",
       "\xc3\xad\xc2\xa0\xe2\x82\xac"},
      {"a character cut off at the end is no UTF-8: Windows-1252", "t\xc3", "t\xc3\x83"},
      {"a byte 1252 leaves unused",
       "a\x81"
       "b",
       "a\\x81b"},
      {"control bytes", "\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
      {"a tab", "a\tb", "a\\tb"},
      {"a C1 control in UTF-8",
       "a\xc2\x9b"
       "b",
       "a\\xc2\\x9bb"},
      {"text turned around",
       "a\xe2\x80\xae"
       "b",
       "a\\xe2\\x80\\xaeb"},
      {"cut", std::string(100, 'a'), std::string(80, 'a') + "..."},
  };
  const Names names;
  for (const Row& row : rows) {
    EXPECT_EQ(names.Show(row.bytes), row.shown) << row.what;
  }
  // Names alike but for their ends stay apart, shortened about their middle.
  EXPECT_EQ(names.ShowEnds("elevation_with_a_long_base_nameSW.asc", 21),
            "elevation_\xe2\x80\xa6nameSW.asc");
  EXPECT_EQ(names.ShowEnds("t\xc3\xa9rSW.asc", 9), "t\xc3\xa9rSW.asc");
  EXPECT_EQ(names.ShowEnds("t\xc3\xa9r_long_SW.asc", 9), "t\xc3\xa9r_\xe2\x80\xa6.asc");
  EXPECT_EQ(names.Quoted("BAJA "), "\"BAJA \"");
  EXPECT_EQ(names.Quoted("a\"b"), "\"a\\\"b\"");
  EXPECT_EQ(names.Decode("Donn\xe9"
                         "es"),
            "Donn\xc3\xa9"
            "es");
  EXPECT_EQ(names.Decode("a\x81"), "");
  EXPECT_EQ(names.Decode("\x80"), "\xe2\x82\xac");  // not ASCII, however near
}

TEST(Names, InTheEncodingGiven) {
  // The platform's converter by name and by number.
  struct Row {
    const char* encoding;
    std::string bytes;
    std::string shown;
  };
  const Row rows[] = {
      {"CP932", "\x95\x5c\x5cter.asc", "\xe8\xa1\xa8\\ter.asc"},  // 表 then a backslash
      {"1251", "\xea\xe0\xf0\xf2\xe0.tga", "\xd0\xba\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0.tga"},
      {"1252", "\x80", "\xe2\x82\xac"},
  };
  for (const Row& row : rows) {
    port::Decoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(row.encoding, &error)) << error;
    const Names names([&](std::string_view bytes, char32_t* c) { return decoder.Next(bytes, c); });
    EXPECT_EQ(names.Show(row.bytes), row.shown) << row.encoding;
  }
  port::Decoder unknown;
  std::string error;
  EXPECT_FALSE(unknown.Open("no-such-encoding", &error));
  EXPECT_NE(error, "");
}

TEST(Names, FileNameFaultsAsTheCodePageReadsThem) {
  // ポ in code page 932 is 0x83 0x7C, whose second byte is that of |; 表 is 0x95 0x5C, whose
  // second byte is that of \.
  struct Row {
    const char* encoding;  // "" for UTF-8 where valid, else 1252
    std::string name;
    std::string fault;
  };
  const std::string kHolds =
      "holds a character that no Windows file name can hold (\" < > | * ? :)";
  const std::string kFolder = "ends in a separator: it names a folder, not a file";
  const std::string kDots = "ends in a part of dots and spaces alone, which names no file";
  const std::string kDevice =
      "names a device (CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9), not a "
      "file";
  const std::string kDrive = "is a drive alone (C:), which names a folder, not a file";
  const std::string kControl =
      "holds a control character (\\x01 to \\x1f), which no Windows file name can hold";
  const Row rows[] = {
      {"", "ter.asc", ""},
      {"", "", "is empty"},
      {"", "a|b.asc", kHolds},
      {"", "\x83\x7c.asc", kHolds},  // ƒ| in 1252
      {"CP932", "\x83\x7c.asc", ""},
      {"CP932", "\x83\x7c|.asc", kHolds},
      {"", "maps\\", kFolder},
      {"", "maps/", kFolder},
      {"", "\x95\x5c", kFolder},  // 1252 reads a backslash at its end
      {"CP932", "\x95\x5c", ""},
      {"CP932", "\x95\x5c\\", kFolder},
      {"", "..", kDots},
      {"", "maps\\. .", kDots},
      {"", "ter.", ""},
      {"", "ab:c.tga", kHolds},
      {"", "a:b.tga", ""},  // b.tga on drive A:
      {"", "z:b.tga", ""},
      {"", "A:b.tga", ""},
      {"", "Z:b.tga", ""},
      {"", "1:pal.tga", kHolds},  // a drive is a letter
      {"", "@:pal.tga", kHolds},  // the characters on either side of the letters
      {"", "[:pal.tga", kHolds},
      {"", "`:pal.tga", kHolds},
      {"", "{:pal.tga", kHolds},
      {"", "a\x01b.asc", kControl},
      {"", "a\x1f", kControl},
      {"", "a\tb.asc", kControl},
      {"", "a\x7f.asc", ""},  // DEL is no control character to Windows' names
      {"", "C:\\maps\\ter.asc", ""},
      {"", "c:ter.asc", ""},
      {"", "nul.tga", kDevice},
      {"", "maps\\Com1", kDevice},
      {"", "nul .tga", kDevice},  // the spaces after a device's name count for nothing
      {"", "COM1   ", kDevice},
      {"", "n ul.tga", ""},
      {"", "CONIN$", kDevice},
      {"", "maps\\conout$. .", kDevice},
      {"", "CONIN$.tga", ""},  // the console's only as a whole name
      {"", "conout$x", ""},
      {"", "C:", kDrive},
      {"", "maps\\C:", kHolds},
      {"", "C:..", kDots},
      {"", "C:a", ""},
      {"", "com10.asc", ""},
      {"", "console.asc", ""},
      {"", "nul\\ter.asc", ""},
      {"", ".asc", ""},
      {"", "a\xc2\x80.asc", ""},  // U+0080, the first character past ASCII
  };
  for (const Row& row : rows) {
    port::Decoder decoder;
    std::string error;
    ASSERT_TRUE(row.encoding[0] == '\0' || decoder.Open(row.encoding, &error)) << error;
    const Names names =
        row.encoding[0] == '\0'
            ? Names()
            : Names([&](std::string_view bytes, char32_t* c) { return decoder.Next(bytes, c); });
    EXPECT_EQ(names.FileNameFault(row.name), row.fault) << row.encoding << " " << row.name;
  }
}

TEST(Names, LookAlikesAsTheCodePageReadsThem) {
  // ＝ is 0x81 0x81 in code page 932 and EF BC 9D in UTF-8; Windows-1252 has no look-alike.
  port::Decoder cp932;
  std::string error;
  ASSERT_TRUE(cp932.Open("CP932", &error)) << error;
  const Names japanese([&](std::string_view bytes, char32_t* c) { return cp932.Next(bytes, c); });
  const std::string kEquals = "; it holds U+FF1D, which looks like = but is not one";
  EXPECT_EQ(japanese.LookAlikeNote("Name\x81\x81pal.tga"), kEquals);
  EXPECT_EQ(Names().LookAlikeNote("Name\xef\xbc\x9dpal.tga"), kEquals);
  EXPECT_EQ(Names().LookAlikeNote("\xe3\x80\x90x\xe3\x80\x91"),
            "; it holds U+3010, which looks like [ but is not one");
  EXPECT_EQ(Names().LookAlikeNote("Name\x81\x81pal.tga"), "");
  EXPECT_EQ(Names().LookAlikeNote("Name pal.tga"), "");
}

TEST(Names, SeparatorsAsTheCodePageReadsThem) {
  // 表 in code page 932 is 0x95 0x5C: its second byte is that of a backslash, which it is not.
  port::Decoder cp932;
  std::string error;
  ASSERT_TRUE(cp932.Open("CP932", &error)) << error;
  const Names japanese([&](std::string_view bytes, char32_t* c) { return cp932.Next(bytes, c); });
  EXPECT_EQ(japanese.WithSeparators("\x95\x5c\\ter.asc", '/'), "\x95\x5c/ter.asc");
  EXPECT_EQ(Names().WithSeparators("t\xc3\xa9/a\\b", '\\'), "t\xc3\xa9\\a\\b");
  EXPECT_EQ(Names().WithSeparators("maps\\a.asc", '/'), "maps/a.asc");
}

TEST(Findings, KeptInLineOrderAndCounted) {
  Findings findings(2);
  findings.Add(9, "c");
  findings.Add(3, "a");
  findings.Add(5, "b");
  EXPECT_EQ(findings.Report(), "3: a\n9: c\n... and 1 more\n");
}

}  // namespace
}  // namespace terrainmap
