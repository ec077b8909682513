// The progress line: when it is drawn, what it says, and that it is erased.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/string_sink.h"
#include "terraindesc/progress.h"

namespace terraindesc {
namespace {

using std::chrono::milliseconds;
using test_support::StringSink;

// Counts what it is given without reading it, so that tests can pass gigabytes cheaply.
class CountingSink : public Sink {
 public:
  bool Write(const char*, size_t size, std::string*) override {
    count += size;
    return true;
  }
  uint64_t count = 0;
};

TEST(ProgressSink, AppearsAfterASecondRedrawsAFewTimesASecondAndErasesItsLine) {
  std::chrono::steady_clock::time_point now{};
  CountingSink out;
  StringSink err;
  ProgressSink progress(out, err, 4000000000, [&] { return now; });
  std::string error;
  const size_t kChunk = 250000000;

  struct Row {
    int advance_ms;     // time passed before the write
    std::string shown;  // what err holds after it
  };
  const std::string first = "\rterraindesc: 500 of about 4000 MB written (12%)";
  const std::string second = "\rterraindesc: 1250 of about 4000 MB written (31%)";
  const Row rows[] = {
      {900, ""},              // too soon for the first line
      {200, first},           // 1.1 s after the start
      {100, first},           // 100 ms after the last line: not redrawn
      {100, first},           //
      {200, first + second},  // 300 ms after it
  };
  for (const Row& row : rows) {
    now += milliseconds(row.advance_ms);
    ASSERT_TRUE(progress.Write(nullptr, kChunk, &error));
    EXPECT_EQ(err.text, row.shown);
  }
  EXPECT_EQ(out.count, 5 * kChunk);

  progress.Erase();
  EXPECT_EQ(err.text, first + second + "\r" + std::string(second.size() - 1, ' ') + "\r");
  progress.Erase();  // nothing left to erase
  EXPECT_EQ(err.text.size(), first.size() + 2 * second.size() + 1);
}

TEST(ProgressSink, ShownOnlyWhenARunIsLongAndFarFromDone) {
  struct Row {
    const char* what;
    uint64_t expected;
    int ms_per_write;  // each write passes 100 MB
    bool shown;
  };
  const Row rows[] = {
      {"a small document on a slow disk", 500000000, 600, true},
      {"a large document on a fast disk", 2000000000, 50, false},
      {"half written when the second has passed", 400000000, 500, false},
      {"the largest, shown in gigabytes", 526000000000, 2000, true},
  };
  for (const Row& row : rows) {
    std::chrono::steady_clock::time_point now{};
    CountingSink out;
    StringSink err;
    ProgressSink progress(out, err, row.expected, [&] { return now; });
    std::string error;
    for (uint64_t done = 0; done < row.expected; done += 100000000) {
      now += milliseconds(row.ms_per_write);
      ASSERT_TRUE(progress.Write(nullptr, 100000000, &error));
      if (!err.text.empty()) {
        break;
      }
    }
    EXPECT_EQ(!err.text.empty(), row.shown) << row.what << ": " << err.text;
  }
}

TEST(ProgressSink, FailedWriteShowsNothing) {
  std::chrono::steady_clock::time_point now{};
  StringSink out(0), err;
  ProgressSink progress(out, err, 100, [&] { return now += milliseconds(1000); });
  std::string error;
  EXPECT_FALSE(progress.Write("abc", 3, &error));
  EXPECT_EQ(error, "No space left on device");
  progress.Erase();
  EXPECT_EQ(err.text, "");
}

}  // namespace
}  // namespace terraindesc
