// What terrainmap tells people at a console besides its findings: the progress line of a long
// reading, the first bytes kept to name a file that is no description, the tally of several
// descriptions, and what a double click on the program shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "port/port.h"
#include "terrainmap/console/alone.h"
#include "terrainmap/console/reading.h"
#include "terrainmap/console/tally.h"
#include "terrainmap/files/file_kind.h"

namespace terrainmap {
namespace {

using std::chrono::milliseconds;

TEST(ReadingProgress, AppearsAfterHalfASecondRedrawsAFewTimesASecondAndErasesItsLine) {
  std::chrono::steady_clock::time_point now{};
  std::string shown;
  ReadingProgress progress(
      400000000, [&](std::string_view line) { shown += line; }, [&] { return now; });
  struct Row {
    int advance_ms;     // time passed before the chunk
    std::string shown;  // what was written after it
  };
  const std::string first = "\rterrainmap: 50 of 400 MB read (12%)";
  const std::string second = "\rterrainmap: 100 of 400 MB read (25%)";
  const Row rows[] = {
      {499, ""},           // too soon for the first line
      {1, first},          // half a second after the start
      {249, first},        // less than a quarter of a second after it: not redrawn
      {1, first + second}  // a quarter of a second after it
  };
  for (const Row& row : rows) {
    now += milliseconds(row.advance_ms);
    progress.Read(25000000);
    EXPECT_EQ(shown, row.shown);
  }
  progress.Erase();
  EXPECT_EQ(shown, first + second + "\r" + std::string(second.size() - 1, ' ') + "\r");
  progress.Erase();  // nothing left to erase
  EXPECT_EQ(shown.size(), first.size() + 2 * second.size() + 1);
}

TEST(ReadingProgress, ShownOnlyWhenAReadingIsLongAndFarFromDone) {
  struct Row {
    const char* what;
    uint64_t size;
    uint64_t read;  // read half a second after the start
    std::string shown;
  };
  const Row rows[] = {
      {"half read: it ends about as soon", 100000000, 50000000, ""},
      {"less than half", 100000000, 49999999, "\rterrainmap: 49 of 100 MB read (49%)"},
      {"a pipe, whose size is not known", 0, 300000000, "\rterrainmap: 300 MB read"},
  };
  for (const Row& row : rows) {
    std::chrono::steady_clock::time_point now{};
    std::string shown;
    ReadingProgress progress(
        row.size, [&](std::string_view line) { shown += line; }, [&] { return now; });
    now += milliseconds(500);
    progress.Read(row.read);
    EXPECT_EQ(shown, row.shown) << row.what;
  }
}

TEST(ReadingProgress, AReadingStartedOverCoversTheLongerLine) {
  std::chrono::steady_clock::time_point now{};
  std::string shown;
  ReadingProgress progress(
      4000000000, [&](std::string_view line) { shown += line; }, [&] { return now; });
  now += milliseconds(500);
  progress.Read(1500000000);
  progress.Restart();
  now += milliseconds(250);
  progress.Read(5000000);
  EXPECT_EQ(shown,
            "\rterrainmap: 1500 of 4000 MB read (37%)\rterrainmap: 5 of 4000 MB read (0%)    ");
}

// A source of chunks in memory, which may be read again.
class Chunks : public Source {
 public:
  explicit Chunks(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}
  bool Next(std::string_view* chunk, std::string*) override {
    *chunk = next_ < chunks_.size() ? std::string_view(chunks_[next_++]) : std::string_view();
    return true;
  }
  Rewound Rewind(std::string*) override {
    next_ = 0;
    return Rewound::kToStart;
  }

 private:
  std::vector<std::string> chunks_;
  size_t next_ = 0;
};

TEST(WatchedSource, KeepsTheFirstBytesOfTheFirstReading) {
  Chunks chunks({std::string(3000, 'a'), std::string(3000, 'b')});
  WatchedSource watched(chunks, nullptr);
  std::string error;
  for (int reading = 0; reading < 2; ++reading) {
    for (std::string_view chunk = "."; !chunk.empty();) {
      ASSERT_TRUE(watched.Next(&chunk, &error));
    }
    EXPECT_EQ(watched.start(), std::string(3000, 'a') + std::string(1096, 'b'));
    ASSERT_EQ(watched.Rewind(&error), Rewound::kToStart);
  }
}

TEST(KindOfFile, WhatAUserDropsByMistake) {
  const std::string targa(
      "\x00\x01\x01\x00\x00\x00\x01\x18\x00\x00\x00\x00\x02\x00\x02\x00\x08\x00", 18);
  struct Row {
    std::string start;
    std::string_view kind;
  };
  const Row rows[] = {
      {targa, "a Targa image"},
      {"ncols 129\r\nnrows 129\r\n", "an ASCII grid"},
      {"\r\n  NRows\t257\n", "an ASCII grid"},
      {"\x89PNG\r\n\x1a\n", "a PNG image"},
      {"[ElevationData]\r\nGridResolutionInFeet=1\r\n", ""},
      {"ncols=129\r\n", ""},  // a grid's key, but not as a grid writes it
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(KindOfFile(row.start), row.kind) << row.start;
  }
}

// text without the marks of the names kept whole.
std::string Unmarked(std::string text) {
  std::erase(text, port::kWholeStart);
  std::erase(text, port::kWholeEnd);
  return text;
}

// The rows text takes in a console.
size_t Rows(const std::string& text) {
  const std::string broken = port::BrokenForTerminal(text);
  return static_cast<size_t>(std::count(broken.begin(), broken.end(), '\n'));
}

TEST(Tally, NamesThoseNotWholeAsFarAsItsRowsHoldThem) {
  const CameWords words = {"whole", "with files lacking", "with findings", "that failed"};
  Tally few;
  few.Add("a.txt", Came::kWhole);
  few.Add("map 19 edited.txt", Came::kFindings);
  few.Add("b.txt", Came::kWhole);
  few.Add("map 20.tga", Came::kFindings);
  few.Add("c.txt", Came::kFailed);
  EXPECT_EQ(Unmarked(few.Text(words, 3)),
            "terrainmap: 2 whole, 2 with findings: map 19 edited.txt, map 20.tga; 1 that failed: "
            "c.txt\n");
  Tally whole;
  whole.Add("a.txt", Came::kWhole);
  EXPECT_EQ(whole.Text(words, 3), "terrainmap: 1 whole\n");
  // Forty long names: those that fit in three rows, the rest counted.
  Tally many;
  for (int i = 0; i < 40; ++i) {
    many.Add("the northern valley, edited " + std::to_string(i) + ".txt",
             i % 4 == 0 ? Came::kWhole : Came::kFindings);
  }
  const std::string text = many.Text(words, 3);
  EXPECT_EQ(Rows(text), 3u) << text;
  EXPECT_TRUE(Unmarked(text).starts_with(
      "terrainmap: 10 whole, 30 with findings: the northern valley, edited 1.txt, the northern "))
      << text;
  EXPECT_TRUE(text.ends_with(" more\n")) << text;
  // Fewer rows than the names need at all: counts alone.
  EXPECT_EQ(many.Text(words, 1), "terrainmap: 10 whole, 30 with findings\n");
}

TEST(StartedAlone, TheWindowsFirstRowsSayHowToDropADescriptionTheOptionsAfter) {
  const std::string text = StartedAlone();
  // With the empty row and the prompt that close the window, within its rows, none broken.
  EXPECT_LE(Rows(text) + 2, kWindowRows) << text;
  EXPECT_EQ(port::BrokenForTerminal(text), text);
  const std::string first_rows = text.substr(0, text.find("Options:"));
  for (const char* said :
       {"drop a description", "terrainmap.exe", "README.txt", "--fix", "Terrain Maker.exe"}) {
    EXPECT_NE(first_rows.find(said), std::string::npos) << said;
  }
  EXPECT_NE(text.find("Options:\n  -o, --output FILE"), std::string::npos) << text;
}

}  // namespace
}  // namespace terrainmap
