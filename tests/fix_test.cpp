// terrainmap --fix in process: the hand-edited descriptions of tests/data/fix.test, what a table
// cannot hold, and properties over the map fuzzer's seeds and edits made at random: what --fix
// writes holds every line of the description but what the mends name, in its section and order;
// mending twice gives the bytes of mending once; no finding that says what --fix does remains;
// and a description the check calls whole is not mended.
#include "terrainmap/fix/fix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/description.h"
#include "support/mending.h"
#include "support/temp_dir.h"
#include "terrainmap/fix/fix_file.h"
#include "terrainmap/reader/line_source.h"

namespace terrainmap {
namespace {

using test_support::Unescape;
const std::filesystem::path kData = TERRAINDESC_TEST_DATA;

// text (ASCII) as UTF-16, little-endian unless big, with a byte-order mark when marked.
std::string Utf16(std::string_view text, bool big, bool marked) {
  std::string bytes = marked ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (const char c : text) {
    bytes += big ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

using test_support::Difference;
using test_support::Mended;

Mended MendOnce(std::string_view text, const TextEncoding& encoding, bool whole_sections,
                bool chunked = false) {
  FixOptions options;
  options.encoding = encoding;
  options.whole_sections = whole_sections;
  const Mended mended = test_support::MendOnce(text, options, chunked);
  EXPECT_EQ(mended.committed, mended.outcome == FixOutcome::kMended);
  return mended;
}

// What mending text gives, the same whether sections are taken whole or line by line, and
// whether it is read whole or in chunks that differ from one reading to the next.
Mended Mend(std::string_view text, const TextEncoding& encoding = {}) {
  const Mended fast = MendOnce(text, encoding, true);
  for (const auto& [whole_sections, chunked] : {std::pair{false, false}, std::pair{true, true}}) {
    const Mended other = MendOnce(text, encoding, whole_sections, chunked);
    const std::string how = whole_sections ? "read in chunks" : "read line by line";
    EXPECT_EQ(fast.outcome, other.outcome) << how;
    EXPECT_EQ(fast.error, other.error) << how;
    EXPECT_EQ(fast.mends, other.mends) << how;
    EXPECT_EQ(Difference(fast.text, other.text), "") << how;
    EXPECT_EQ(fast.findings, other.findings) << how;
  }
  return fast;
}

// What --fix made of text (once) holds every line of text but what the mends name, in its
// section and order; mending it again changes nothing, and what remains says nothing of --fix.
void ExpectSettled(std::string_view text, const Mended& once, const std::string& what) {
  ASSERT_EQ(once.outcome, FixOutcome::kMended) << what << ": " << once.error;
  EXPECT_EQ(test_support::LinesKept(text, once), "") << what << "\nthe mends:\n" << once.mends;
  const Mended twice = Mend(once.text);
  EXPECT_EQ(twice.outcome, FixOutcome::kMended) << what;
  EXPECT_EQ(Difference(twice.text, once.text), "") << what << ": mended again, it changes";
  EXPECT_EQ(twice.mends, "") << what;
  EXPECT_EQ(once.mended_findings, 0u) << what << ": a finding that --fix mends remains\n"
                                      << once.findings;
}

TEST(Fix, HandEditedCases) {
  std::string error;
  const std::vector<test_support::Block> cases =
      test_support::ReadBlocks(test_support::ReadFile(kData / "fix.test"), "case", &error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(cases.empty());
  const std::string whole = test_support::Width3(kData);
  ASSERT_EQ(Difference(Mend(whole).text, whole), "");
  for (const test_support::Block& c : cases) {
    SCOPED_TRACE("the case at tests/data/fix.test:" + std::to_string(c.line));
    std::string document = whole, mends, findings, not_mended, mended = "whole";
    std::string edited = whole;  // the lines of document, before other line ends or UTF-16
    std::vector<std::pair<std::string, bool>> holds;  // TEXT, and whether the mended text holds it
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const auto& [key, value] = c.entries[i];
      if (test_support::ApplyEdit(c.entries, whole, &i, &document, &error)) {
        edited = document;
        continue;
      }
      ASSERT_EQ(error, "");
      if (key == "line ends") {
        std::erase(document, value == "LF" ? '\r' : '\n');
      } else if (key == "encoded") {
        document = Utf16(document, value.starts_with("UTF-16BE"), !value.ends_with("no mark"));
      } else if (key == "mend") {
        mends += value + "\n";
      } else if (key == "mended") {
        mended = value;
      } else if (key == "mended holds" || key == "mended lacks") {
        holds.emplace_back(Unescape(value), key == "mended holds");
      } else if (key == "finding") {
        findings += value + "\n";
      } else if (key == "not mended") {
        not_mended = Unescape(value);
      } else {
        ASSERT_EQ(key, "case") << "an unknown key";
      }
    }
    const Mended once = Mend(document);
    if (!not_mended.empty()) {
      EXPECT_EQ(once.outcome, FixOutcome::kNotMended);
      EXPECT_EQ(once.error, "d.txt is not mended: " + not_mended);
      EXPECT_EQ(once.text, "") << "nothing written";
      continue;
    }
    // Mends stand on lines of the description, findings on lines of what --fix wrote.
    EXPECT_EQ(once.mends, test_support::WithLinesOfPlaces(Unescape(mends), edited));
    EXPECT_EQ(once.findings, test_support::WithLinesOfPlaces(Unescape(findings), once.text));
    if (mended == "whole") {
      EXPECT_EQ(Difference(once.text, whole), "");
    } else if (mended == "as written") {
      EXPECT_EQ(Difference(once.text, document), "");
    } else {
      ASSERT_EQ(mended, "edited") << "mended: whole, as written or edited";
    }
    for (const auto& [text, held] : holds) {
      EXPECT_EQ(once.text.find(text) != std::string::npos, held) << text;
    }
    ExpectSettled(document, once, c.entries[0].second);
  }
}

TEST(Fix, WhatATableCannotHold) {
  const std::string whole = test_support::Width3(kData);
  struct Row {
    const char* what;
    std::string text;
    std::string error;  // "" when mended
  };
  std::string long_line = whole;
  long_line.insert(long_line.find("MapId=1\r\n"),
                   "Note=" + std::string(LineSource::kMaxLine - 5, 'x') + "\r\n");
  std::string too_long = long_line;
  too_long.insert(too_long.find("Note=") + 5, "x");
  std::string long_cr = long_line;
  std::erase(long_cr, '\n');
  const Row rows[] = {
      {"a line as long as a line may be before its CR LF", long_line, ""},
      {"a line a byte longer", too_long, "line 29 is longer than 1 MiB"},
      {"... with its lines ending in CR alone", long_cr, ""},
      {"a line longer than 1 MiB before any line end",
       "[ElevationData]" + std::string(LineSource::kMaxLine, ' '), "line 1 is longer than 1 MiB"},
      {"a NUL", whole.substr(0, 100) + '\0' + whole.substr(100), "line 5 holds a NUL byte"},
      {"UTF-16 with a NUL", Utf16(std::string("[ElevationData]\r\n\0x", 19), false, true),
       "line 2 holds a NUL byte"},
      {"UTF-16 cut inside a character", Utf16("[ElevationData]", false, true) + "[",
       "line 1 ends inside a UTF-16 character"},
      {"UTF-16 and 8-bit text appended to it, as another program appends it",
       Utf16(whole, false, true) + "[ElevationFile_34]\r\nWidth=128\r\n",
       "line 387 goes on in 8-bit text, not UTF-16 text, as another program appends it"},
      {"UTF-16 with the last unit of the second halves of surrogate pairs alone",
       Utf16("[ElevationData]\r\nX=", false, true) + "\xFF\xDF",
       "line 2 is not UTF-16 text: it holds half of a surrogate pair alone"},
      {"UTF-16 with half a surrogate pair",
       Utf16("[ElevationData]\r\n", false, true) + std::string("\x3D\xD8x\x00", 4),
       "line 2 is not UTF-16 text: it holds half of a surrogate pair alone"},
  };
  for (const Row& row : rows) {
    const Mended once = Mend(row.text);
    if (row.error.empty()) {
      ExpectSettled(row.text, once, row.what);
    } else {
      EXPECT_EQ(once.outcome, FixOutcome::kNotMended) << row.what;
      EXPECT_EQ(once.error, "d.txt is not mended: " + row.error) << row.what;
    }
  }
  // A character outside the Basic Multilingual Plane, and one the encoding has no place for.
  const std::string pair =
      Utf16("[ElevationData]\r\nX=", false, true) + std::string("\x3D\xD8\x00\xDE", 4);
  EXPECT_EQ(Mend(pair).text.substr(0, 23), "[ElevationData]\r\nX=\xF0\x9F\x98\x80");
  const std::string last =
      Utf16("[ElevationData]\r\nX=", false, true) + std::string("\x3D\xD8\xFF\xDF", 4);
  EXPECT_EQ(Mend(last).text.substr(0, 23), "[ElevationData]\r\nX=\xF0\x9F\x9F\xBF");
  const TextEncoding ascii{[](std::u32string_view text, std::string* out, size_t* unplaced) {
                             for (size_t i = 0; i < text.size(); ++i) {
                               if (text[i] > 0x7F) {
                                 *unplaced = i;
                                 return false;
                               }
                               *out += static_cast<char>(text[i]);
                             }
                             return true;
                           },
                           "ASCII"};
  const Mended refused = Mend(Utf16("[ElevationData]\r\nA=1\r\nB=\xE9", false, false), ascii);
  EXPECT_EQ(
      refused.error,
      "d.txt is not mended: line 3 holds \"\xC3\xA9\" (U+00E9), which ASCII has no place for");
}

TEST(Fix, TakesSectionsWholeUnlessToldNot) {
  // By default terraindesc's placements and tiles are taken a section at a time, but for the
  // last, which ends too near the end of the bytes: by the check of a whole description, and by
  // the second reading of one with a mend (an empty line first), which passes them on unread.
  const std::string whole = test_support::Width3(kData);
  const auto lines_from = [&](std::string_view header) {
    return static_cast<uint64_t>(
        std::count(whole.begin() + static_cast<ptrdiff_t>(whole.rfind(header)), whole.end(), '\n'));
  };
  const uint64_t sections = lines_from("[TexturePlacement_1]") - lines_from("[ElevationFile_33]");
  for (const std::string& text : {whole, "\r\n" + whole}) {
    const Mended mended = test_support::MendOnce(text);
    EXPECT_EQ(mended.mends.empty(), text == whole);
    EXPECT_EQ(mended.lines_taken_whole, sections);
    FixOptions lines;
    lines.whole_sections = false;
    EXPECT_EQ(test_support::MendOnce(text, lines).lines_taken_whole, 0u);
  }
}

// A description in memory read in chunks of kChunk bytes, counting the bytes read in all.
class CountedSource : public Source {
 public:
  static constexpr size_t kChunk = 256;
  explicit CountedSource(std::string_view text) : text_(text) {}
  bool Next(std::string_view* chunk, std::string*) override {
    *chunk = text_.substr(at_, std::min(kChunk, text_.size() - at_));
    at_ += chunk->size();
    read += chunk->size();
    return true;
  }
  Rewound Rewind(std::string*) override {
    at_ = 0;
    return Rewound::kToStart;
  }
  uint64_t read = 0;

 private:
  std::string_view text_;
  size_t at_ = 0;
};

TEST(Fix, AWholeDescriptionIsCheckedThenCopied) {
  // The check reads a description first, to its first finding: one it calls whole is then
  // copied, two readings in all; any other is read twice more, to learn and to mend.
  const std::string whole = test_support::Width3(kData);
  std::string count_off = whole, lf = whole;
  count_off.replace(count_off.find("TotalElevationFiles=33"), 22, "TotalElevationFiles=34");
  for (size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at)) {
    lf.erase(at, 1);
  }
  const struct {
    std::string_view what, text;
    uint64_t read;  // bytes read in all
  } kCases[] = {
      {"whole", whole, 2 * whole.size()},
      {"a count found wrong at the end", count_off, 3 * count_off.size()},
      {"LF alone, found on the first line", lf, 2 * lf.size() + CountedSource::kChunk},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CountedSource source(c.text);
    TextTarget target;
    FixReport report;
    std::string error;
    ASSERT_EQ(Fix(source, target, {}, &report, &error), FixOutcome::kMended) << error;
    EXPECT_EQ(source.read, c.read);
    EXPECT_EQ(target.text == c.text, report.mends.empty());
    EXPECT_EQ(report.findings.Report(), "");
  }
}

TEST(Fix, APipeIsNotReadTwice) {
  // Refused, once its first reading has said whether it is a description --fix could mend.
  class Pipe : public TextSource {
   public:
    using TextSource::TextSource;
    bool rewindable() const override { return false; }
    Rewound Rewind(std::string*) override { return Rewound::kCannot; }
  };
  const struct {
    std::string text, error;
  } kCases[] = {
      {test_support::Width3(kData),
       "the description is not mended: --fix reads a description twice, and a pipe cannot be "
       "read again; give it a file"},
      {"hello\r\n",
       "the description is not mended: not a terrain description: it starts with \"hello\", not "
       "with [ElevationData]"},
  };
  for (const auto& c : kCases) {
    Pipe pipe(c.text);
    TextTarget target;
    FixReport report;
    std::string error;
    EXPECT_EQ(Fix(pipe, target, {}, &report, &error), FixOutcome::kNotMended);
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(target.committed);
  }
}

TEST(Fix, BesideTheDescriptionNeverOverAFile) {
  // terrain.fixed.txt is a file and terrain.fixed-2.txt a folder: terrain.fixed-3.txt is
  // written, and, when it comes to be there while the description is mended, -4.
  namespace fs = std::filesystem;
  for (const bool taken_meanwhile : {false, true}) {
    const test_support::TempDir dir;
    const fs::path description = dir.path() / "terrain.txt";
    test_support::WriteFile(description, "[ElevationData]\n");
    test_support::WriteFile(dir.path() / "terrain.fixed.txt", "kept");
    fs::create_directory(dir.path() / "terrain.fixed-2.txt");
    FixFile target(description.native(), FixFileKind::kBeside);
    ASSERT_TRUE(target.named());
    EXPECT_EQ(fs::path(target.Name()).filename(), "terrain.fixed-3.txt");
    if (taken_meanwhile) {
      test_support::WriteFile(dir.path() / "terrain.fixed-3.txt", "meanwhile");
    }
    const std::string text = test_support::ReadFile(description);
    TextSource source(text);
    FixReport report;
    std::string error;
    ASSERT_EQ(Fix(source, target, {}, &report, &error), FixOutcome::kMended) << error;
    const std::string written = taken_meanwhile ? "terrain.fixed-4.txt" : "terrain.fixed-3.txt";
    EXPECT_EQ(fs::path(target.Name()).filename(), written);
    EXPECT_EQ(test_support::ReadFile(dir.path() / written), "[ElevationData]\r\n");
    EXPECT_EQ(test_support::ReadFile(dir.path() / "terrain.fixed.txt"), "kept");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      names.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = {"terrain.txt", "terrain.fixed.txt", "terrain.fixed-2.txt",
                                      written};
    if (taken_meanwhile) {
      expected.insert("terrain.fixed-3.txt");
    }
    EXPECT_EQ(names, expected);
  }
  EXPECT_EQ(fs::path(FixedName(fs::path("maps/t.fixed.txt").native(), 1)),
            fs::path("maps/t.fixed.fixed.txt"));
  EXPECT_EQ(fs::path(FixedName(fs::path("t").native(), kFixedNames)), fs::path("t.fixed-99.txt"));
}

TEST(Fix, WhatARunSays) {
  const std::string whole = test_support::Width3(kData);
  std::string broken = whole;
  broken.replace(broken.find("TotalElevationFiles=33"), 22, "TotalElevationFiles=32");
  std::string moved = whole;
  moved.replace(moved.find("BaseX=128\r\n"), 11, "BaseX=0\r\n");
  struct Row {
    std::string text, said;
  };
  const Row rows[] = {
      {whole,
       "terrainmap: nothing to mend in t.txt.\n"
       "terrainmap: f.txt holds the description as it was; it is whole.\n"},
      {broken,
       "terrainmap: mended in t.txt, each on its line there:\n"
       "4: TotalElevationFiles 32 -> 33, the sections there are\n"
       "terrainmap: f.txt holds the description mended; it is whole.\n"},
      {moved,
       "terrainmap: nothing to mend in t.txt.\n"
       "terrainmap: what remains in f.txt, each on its line there:\n"
       "{[ElevationFile_2]}: cells 0..127 by 0..127 are covered twice, by the tiles on lines "
       "{[ElevationFile_1]} and {[ElevationFile_2]}, one of which was moved there\n"
       "{[ElevationFile_2]}: cells 128..255 by 0..127 are covered by no tile, left by one of the "
       "tiles on lines {[ElevationFile_1]} and {[ElevationFile_2]}, which lie over others; the "
       "tiles around them are on lines {[ElevationFile_3]} and {[ElevationFile_21]}\n"
       "terrainmap: f.txt holds the description as it was; it is not whole, as the lines above "
       "say.\n"},
  };
  for (const Row& row : rows) {
    TextSource source(row.text);
    TextTarget target;
    FixReport report;
    std::string error;
    ASSERT_EQ(Fix(source, target, {}, &report, &error), FixOutcome::kMended);
    EXPECT_EQ(FixMessages(report, "t.txt", "f.txt"),
              test_support::WithLinesOfPlaces(row.said, row.text));
  }
}

// Edits made at random of the kinds a person makes by hand: a section or a line deleted, copied
// or moved, a key's case or spacing changed or a letter of it, empty lines added or taken, line
// ends changed, a comment added, a header broken, a line cut short, a second description pasted.
std::string HandEdited(std::string text, std::mt19937& random) {
  const auto pick = [&](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(random);
  };
  const auto line_start = [&] {
    size_t at = text.find('\n', pick(text.size()));
    return at == std::string::npos ? 0 : at + 1;
  };
  const int edits = 1 + static_cast<int>(pick(3));
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const size_t at = line_start();
    const size_t end = std::min(text.find('\n', at) + 1, text.size());
    const std::string line = text.substr(at, end - at);
    switch (pick(17)) {
      case 0: {  // a section deleted
        const size_t from = text.rfind("\r\n[", at), to = text.find("\r\n[", at);
        if (from != std::string::npos && from > 0) {
          text.erase(from, (to == std::string::npos ? text.size() : to) - from);
        }
        break;
      }
      case 1:
        text.erase(at, end - at);
        break;
      case 2:
        text.insert(line_start(), line);
        break;
      case 3:
        for (size_t i = at; i < end && text[i] != '='; ++i) {
          text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        }
        break;
      case 4:
        if (const size_t equals = text.find('=', at); equals < end) {
          text.insert(equals + 1, pick(2) == 0 ? " " : "\t");
          text.insert(equals, " ");
        }
        break;
      case 5:
        text.insert(at, pick(2) == 0 ? "\r\n" : " \r\n");
        break;
      case 6:
        std::erase(text, '\r');
        break;
      case 7:
        text.replace(at, end - at,
                     line.substr(0, line.size() - (line.ends_with("\r\n") ? 2 : 0)) + "\n");
        break;
      case 8:
        if (const size_t number = text.find('_', at); number < end && number + 1 < text.size()) {
          text.insert(number + 1, std::to_string(pick(40)));
        }
        break;
      case 9: {
        const char* const comments[] = {"; a note\r\n", "#Width=5\r\n", "// the edge\r\n"};
        text.insert(at, comments[pick(3)]);
        break;
      }
      case 10:
        if (const size_t header = text.find("\n[", at); header != std::string::npos) {
          const size_t close = text.find(']', header);
          switch (pick(5)) {
            case 0:
              text.erase(close, 1);
              break;
            case 1:
              text.erase(header + 1, 1);
              break;
            case 2:
              text.insert(close + 1, " ; a note");
              break;
            case 3:
              text.insert(header + 1, "\xEF\xBB\xBF");
              break;
            default:
              text.insert(header + 1, "\r");
              break;
          }
        }
        break;
      case 11:  // the line and the next swapped
        if (const size_t next_end = text.find('\n', end); next_end != std::string::npos) {
          text.replace(at, next_end + 1 - at, text.substr(end, next_end + 1 - end) + line);
        }
        break;
      case 12:
      case 13:
        if (line.ends_with("\r\n")) {
          text.replace(end - 2, 2, pick(2) == 0 ? "\r" : "\r\r\n");
        }
        break;
      case 14:  // cut short
        if (line.size() > 2) {
          text.erase(at + 1 + pick(line.size() - 2), end - 2 - at - 1);
        }
        break;
      case 15:
        if (line.size() > 2 && std::isalpha(static_cast<unsigned char>(line[1]))) {
          text[at + 1] = static_cast<char>('a' + pick(26));
        }
        break;
      default:
        text += pick(2) == 0 ? text : "\xEF\xBB\xBF" + text;
        break;
    }
  }
  return text;
}

TEST(Fix, MendingTwiceIsMendingOnce) {
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(kData.parent_path().parent_path() /
                                                               "fuzz" / "map_corpus")) {
    texts.push_back(test_support::ReadFile(entry.path()));
  }
  ASSERT_FALSE(texts.empty());
  const std::vector<std::string> wholes = {test_support::Width3(kData),
                                           test_support::DocumentOf("4", true)};
  std::mt19937 random(29);
  for (int i = 0; i < 600; ++i) {
    texts.push_back(HandEdited(wholes[static_cast<size_t>(i) % wholes.size()], random));
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    const Mended once = Mend(texts[i]);

    if (once.outcome == FixOutcome::kMended) {
      ExpectSettled(texts[i], once, "text " + std::to_string(i) + ":\n" + texts[i].substr(0, 300));
      if (once.mends.empty()) {
        EXPECT_EQ(Difference(once.text, texts[i]), "") << "nothing mended, and the bytes changed";
      }
      if (test_support::CheckDocument(texts[i]).empty()) {  // whole, every line in CR LF
        EXPECT_EQ(once.mends, "") << "a whole description is mended";
      }
    }
  }
}

}  // namespace
}  // namespace terrainmap
