// terrainmap --fix over edits of every kind a person makes by hand, each made to descriptions
// terraindesc writes at several widths, in both layouts, with names of plain ASCII, with spaces
// and in three code pages: it changes nothing the user meant, gives back the unedited one for an
// edit that is mechanical, and leaves the rest as findings on their lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/description.h"
#include "support/mending.h"
#include "terrainmap/names/names.h"

namespace terrainmap {
namespace {

using test_support::Difference;
using test_support::Mended;

// What --fix writes of an edited description.
enum class Writes {
  kUnedited,   // the description before the edit: the edit is mechanical
  kUntouched,  // the description as edited, which is whole: nothing to mend
  kAsEdited,   // the description as edited: nothing mechanical, and a finding on the edited line
  kMended,     // neither: some of it mended, the rest as it stood (as LinesKept holds it)
  kNothing,    // nothing: --fix does not mend it
};

// An edit of a whole description: makes it in *text and returns the line, as it then stands (or
// its start), that a finding must stand on (kAsEdited), or what the mends must say (kMended);
// false when the description has nothing to edit so.
struct Edit {
  const char* kind;
  Writes writes;
  std::function<bool(std::string* text, std::string* line)> make;
};

// The section whose header starts header, from it to the empty line after it, with that.
std::string_view SectionOf(std::string_view text, std::string_view header) {
  const size_t at = text.find(header);
  if (at == std::string_view::npos) {
    return {};
  }
  const size_t end = text.find("\r\n\r\n", at);
  return text.substr(at, (end == std::string_view::npos ? text.size() : end + 4) - at);
}

// An edit that deletes the section whose header starts header, or copies it before itself.
Edit Section(const char* kind, Writes writes, std::string header, bool copied,
             std::string line = "") {
  return {kind, writes, [=](std::string* text, std::string* at) {
            *at = line;
            const std::string section(SectionOf(*text, header));
            if (section.empty()) {
              return false;
            }
            const size_t from = text->find(section);
            text->replace(from, section.size(), copied ? section + section : "");
            return true;
          }};
}

// The first of from in *text, at or after the line `after` starts (none: the start), made to.
bool Replace(std::string* text, std::string_view from, std::string_view to,
             std::string_view after = "") {
  const size_t start = after.empty() ? 0 : text->find(after);
  const size_t at = start == std::string::npos ? start : text->find(from, start);
  if (at == std::string::npos) {
    return false;
  }
  text->replace(at, from.size(), to);
  return true;
}

// Every from in *text made to.
void ReplaceAll(std::string* text, std::string_view from, std::string_view to) {
  for (size_t at = text->find(from); at != std::string::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

// text (ASCII) as UTF-16, little-endian unless big, with a byte-order mark when marked.
std::string Utf16(std::string_view text, bool big, bool marked) {
  std::string bytes = marked ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (const char c : text) {
    bytes += big ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

// An edit that replaces from (after the line after) with to, and names the line to stands on.
Edit Changed(const char* kind, Writes writes, std::string from, std::string to,
             std::string after = "", std::string line = "") {
  return {kind, writes, [=](std::string* text, std::string* at) {
            *at = line.empty() ? to.substr(0, to.find('\r')) : line;
            return Replace(text, from, to, after);
          }};
}

// An edit of the whole text.
Edit Whole(const char* kind, Writes writes, std::function<void(std::string*)> make) {
  return {kind, writes, [=](std::string* text, std::string*) {
            make(text);
            return true;
          }};
}

// An edit that writes an ASCII description in UTF-16 (its LF alone without a mark), and appends
// appended as it stands.
Edit Encoded(const char* kind, Writes writes, bool big, bool marked, std::string appended = "") {
  return {kind, writes, [=](std::string* text, std::string*) {
            if (!IsAscii(*text)) {
              return false;  // as Utf16 writes only ASCII
            }
            if (!marked) {
              std::erase(*text, '\r');
            }
            *text = Utf16(*text, big, marked) + appended;
            return true;
          }};
}

std::vector<Edit> Edits() {
  const std::string tile2 = "[ElevationFile_2]\r\n", tile3 = "[ElevationFile_3]\r\n";
  const std::string keys = "Width=128\r\nBreadth=128\r\n";
  return {
      // Line ends, marks and encodings, as editors save them.
      Whole("LF alone", Writes::kUnedited, [](std::string* t) { std::erase(*t, '\r'); }),
      Whole("CR alone", Writes::kUnedited, [](std::string* t) { std::erase(*t, '\n'); }),
      Whole("CR CR LF", Writes::kUnedited, [](std::string* t) { ReplaceAll(t, "\r\n", "\r\r\n"); }),
      Changed("a few lines end in CR alone", Writes::kUnedited, "Breadth=128\r\nBaseX",
              "Breadth=128\rBaseX"),
      Changed("a line ends in CR CR LF", Writes::kUnedited, "GridResolutionInFeet=3.0\r\n",
              "GridResolutionInFeet=3.0\r\r\n"),
      Changed("an empty line ends in CR alone", Writes::kUnedited, "\r\n\r\n[ElevationFile_2]",
              "\r\n\r[ElevationFile_2]"),
      Changed("a lone CR before a header", Writes::kUnedited, "\r\n[ElevationFile_3]",
              "\r\n\r[ElevationFile_3]"),
      Whole("no line end at the end", Writes::kUnedited,
            [](std::string* t) { t->resize(t->size() - 2); }),
      Whole("a UTF-8 byte-order mark", Writes::kUnedited,
            [](std::string* t) { t->insert(0, "\xEF\xBB\xBF"); }),
      Encoded("UTF-16 with a mark", Writes::kUnedited, false, true),
      Encoded("UTF-16 big-endian", Writes::kUnedited, true, true),
      Encoded("UTF-16 without a mark, LF alone", Writes::kUnedited, false, false),
      // Empty lines and blanks.
      Changed("no empty line before a header", Writes::kUnedited, "\r\n\r\n[ElevationFile_2]",
              "\r\n[ElevationFile_2]"),
      Changed("two empty lines", Writes::kUnedited, "\r\n[ElevationFile_3]",
              "\r\n\r\n[ElevationFile_3]"),
      Changed("an empty line of blanks", Writes::kUnedited, "\r\n\r\n[ElevationFile_3]",
              "\r\n \t\r\n[ElevationFile_3]"),
      Changed("an empty line inside a section", Writes::kUnedited, keys,
              "Width=128\r\n\r\nBreadth=128\r\n"),
      Whole("empty lines first and last", Writes::kUnedited,
            [](std::string* t) {
              t->insert(0, "\r\n\r\n");
              t->append("\r\n");
            }),
      Changed("blanks around a header", Writes::kUnedited, tile3, "  [ElevationFile_3]\t\r\n"),
      Changed("blanks around a number", Writes::kUnedited, "Width=128\r\n", "Width = 128 \r\n"),
      Changed("a tab before a key", Writes::kUnedited, "TotalTargetWidth=", "\tTotalTargetWidth="),
      // Keys.
      Changed("a key in small letters", Writes::kUnedited, "Breadth=", "breadth="),
      Changed("keys in capitals", Writes::kUnedited, "TerrainType=", "TERRAINTYPE="),
      Changed("two keys swapped", Writes::kUnedited, keys, "Breadth=128\r\nWidth=128\r\n"),
      Edit{"a key moved to the end of its section", Writes::kUnedited,
           [](std::string* t, std::string*) {
             return Replace(t, "GridResolutionInFeet=3.0\r\n", "") &&
                    Replace(t, "\r\n\r\n[TerrainPalette]",
                            "\r\nGridResolutionInFeet=3.0\r\n\r\n[TerrainPalette]");
           }},
      // Numbers and counts.
      Changed("a tile numbered anew", Writes::kUnedited, tile3, "[ElevationFile_30]\r\n"),
      Edit{"two tiles' numbers swapped", Writes::kUnedited,
           [=](std::string* t, std::string*) {
             return Replace(t, tile2, "[ElevationFile_x]\r\n") && Replace(t, tile3, tile2) &&
                    Replace(t, "[ElevationFile_x]\r\n", tile3);
           }},
      Changed("a placement without a number", Writes::kUnedited, "[TexturePlacement_1]",
              "[TexturePlacement_]"),
      Edit{"a count off by one", Writes::kUnedited,
           [](std::string* t, std::string*) {
             const size_t at = t->find("TotalElevationFiles=") + 20;
             t->insert(at, "1");
             return true;
           }},
      Changed("a file set numbered 2", Writes::kUnedited, "FileSet_1=", "FileSet_2="),
      // What is not mechanical stays, a finding on its line.
      Changed("] deleted from a header", Writes::kAsEdited, tile3, "[ElevationFile_3\r\n"),
      Changed("[ deleted from a header", Writes::kAsEdited, tile3, "ElevationFile_3]\r\n"),
      Changed("a header in another letter case", Writes::kAsEdited, tile3, "[Elevationfile_3]\r\n"),
      Changed("a placement's header in small letters", Writes::kAsEdited, "[TexturePlacement_1]",
              "[texturePlacement_1]"),
      Changed("a note after a header", Writes::kAsEdited, tile3,
              "[ElevationFile_3] ; the second\r\n"),
      Changed("a byte-order mark before a header", Writes::kAsEdited, tile3,
              "\xEF\xBB\xBF[ElevationFile_3]\r\n"),
      Changed("a ; comment among the keys", Writes::kAsEdited, keys,
              "Width=128\r\n; as wide as it is long\r\nBreadth=128\r\n", "",
              "; as wide as it is long"),
      Changed("a # comment above the keys", Writes::kAsEdited, tile3,
              "[ElevationFile_3]\r\n# edge\r\n", "", "# edge"),
      Changed("a // comment above a header", Writes::kAsEdited, tile3,
              "// the third\r\n[ElevationFile_3]\r\n", "", "// the third"),
      Changed("a typo in a key", Writes::kAsEdited, "Breadth=", "Bredth=", tile2),
      Changed("a unit after a value", Writes::kAsEdited, "Width=128\r\n", "Width=128 cells\r\n",
              tile2),
      Changed("a decimal comma", Writes::kAsEdited, "GridResolutionInFeet=3.0",
              "GridResolutionInFeet=3,0"),
      Changed("a thousands separator", Writes::kAsEdited, "TotalTargetWidth=1024",
              "TotalTargetWidth=1,024"),
      Changed("a line cut short", Writes::kAsEdited, "Breadth=128\r\n", "Brea\r\n", tile2),
      Changed("a tile moved", Writes::kAsEdited, "BaseX=128\r\n", "BaseX=0\r\n", tile2,
              "[ElevationFile_2]"),
      Section("the palette deleted", Writes::kAsEdited, "[TerrainPalette]", false,
              "[ElevationData]"),
      // A name holds every byte after its =, as terraindesc writes a name given so.
      Changed("a name keeps a blank after its =", Writes::kUntouched, "Name=", "Name= ", tile2),
      Changed("a name keeps a blank at its end", Writes::kUntouched, ".asc\r\n", ".asc \r\n"),
      // Mended in part, the rest a finding.
      Changed("a tile's number made a word", Writes::kUnedited, tile2, "[ElevationFile_two]\r\n"),
      Whole("the last line cut short", Writes::kMended,
            [](std::string* t) { t->resize(t->rfind("\r\n", t->size() - 3) + 5); }),
      Edit{"blanks around the = of a name", Writes::kMended,
           [=](std::string* t, std::string* said) {
             *said = "the name then starts with a space";
             return Replace(t, "Name=", "Name = ", tile2);
           }},
      Section("a tile deleted", Writes::kMended, "[ElevationFile_2]", false),
      Section("a tile copied", Writes::kMended, "[ElevationFile_2]", true),
      Section("a texture map deleted", Writes::kMended, "[TextureMapFile_1]", false),
      Section("a texture map copied", Writes::kMended, "[TextureMapFile_1]", true),
      Section("a placement deleted", Writes::kMended, "[TexturePlacement_1]", false),
      Whole("a second description pasted after the first", Writes::kMended,
            [](std::string* t) { t->append(*t); }),
      Whole("... with a byte-order mark", Writes::kMended,
            [](std::string* t) { t->append("\xEF\xBB\xBF" + *t); }),
      Edit{"two placements swapped", Writes::kMended,
           [](std::string* t, std::string*) {
             const size_t one = t->find("[TexturePlacement_1]"),
                          two = t->find("[TexturePlacement_2]");
             const size_t three = t->find("\r\n\r\n", two) + 4;
             if (two == std::string::npos) {
               return false;
             }
             const std::string first = t->substr(one, two - one),
                               second = t->substr(two, three - two);
             t->replace(one, three - one, second + first);
             return true;
           }},
      Encoded("UTF-16 and 8-bit text appended", Writes::kNothing, false, true,
              "[ElevationFile_99]\r\nWidth=128\r\n"),
  };
}

// The descriptions the edits are made to: both layouts, several widths, names of plain ASCII,
// with a space, and in Windows-1252, UTF-8 and Windows-1251.
std::vector<std::string> Descriptions() {
  return {test_support::DocumentOf("4"),
          test_support::DocumentOf("3", true),
          test_support::DocumentOf("2", false, "t r.asc"),
          test_support::DocumentOf("5", false, "ter\xE9.asc"),
          test_support::DocumentOf("3", true, "\xD1\x80\xD0\xB5.asc"),
          test_support::DocumentOf("6", false, "\xF0\xE5\xEB.asc")};
}

// The number of the first line of text that is line, else that starts with it; 0 for none.
uint64_t LineOf(std::string_view text, std::string_view line) {
  const std::vector<std::string_view> lines = test_support::LinesOf(text);
  for (const bool whole : {true, false}) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (whole ? lines[i] == line : lines[i].starts_with(line)) {
        return i + 1;
      }
    }
  }
  return 0;
}

TEST(FixEdits, ChangeNothingTheUserMeant) {
  size_t kinds = 0, edited = 0;
  for (const Edit& edit : Edits()) {
    bool made = false;
    for (const std::string& whole : Descriptions()) {
      std::string text = whole, line;
      if (!edit.make(&text, &line)) {
        continue;
      }
      made = true;
      ++edited;
      SCOPED_TRACE(std::string(edit.kind) + ", in:\n" + whole.substr(0, 200));
      const Mended once = test_support::MendOnce(text);
      if (edit.writes == Writes::kNothing) {
        EXPECT_EQ(once.outcome, FixOutcome::kNotMended);
        EXPECT_EQ(once.text, "");
        continue;
      }
      ASSERT_EQ(once.outcome, FixOutcome::kMended) << once.error;
      EXPECT_EQ(test_support::LinesKept(text, once), "") << once.mends;
      EXPECT_EQ(once.mended_findings, 0u) << once.findings;
      const Mended twice = test_support::MendOnce(once.text);
      EXPECT_EQ(Difference(twice.text, once.text), "") << "mended again, it changes";
      switch (edit.writes) {
        case Writes::kUnedited:
          EXPECT_EQ(Difference(once.text, whole), "") << once.mends << once.findings;
          EXPECT_NE(once.mends, "");
          break;
        case Writes::kUntouched:
          EXPECT_EQ(Difference(once.text, text), "");
          EXPECT_EQ(once.mends + once.findings, "");
          break;
        case Writes::kAsEdited: {
          EXPECT_EQ(Difference(once.text, text), "") << once.mends;
          const uint64_t number = LineOf(once.text, line);
          ASSERT_NE(number, 0u) << line;
          EXPECT_NE(("\n" + once.findings).find("\n" + std::to_string(number) + ": "),
                    std::string::npos)
              << "no finding on line " << number << ", " << line << ":\n"
              << once.findings;
          break;
        }
        case Writes::kMended:
          EXPECT_NE(once.mends, "");
          EXPECT_NE(once.mends.find(line), std::string::npos) << once.mends;
          break;
        case Writes::kNothing:
          break;
      }
    }
    EXPECT_TRUE(made) << edit.kind << " was made to no description";
    kinds += made ? 1 : 0;
  }
  RecordProperty("kinds", static_cast<int>(kinds));
  RecordProperty("descriptions", static_cast<int>(edited));
}

}  // namespace
}  // namespace terrainmap
