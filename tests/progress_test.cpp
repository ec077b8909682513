// The progress line: when it is drawn, what it says, and that it is erased.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "progress.h"
#include "support/string_sink.h"

namespace terraindesc {
namespace {

using std::chrono::milliseconds;
using test::StringSink;

// Counts what it is given without reading it, so that tests can pass gigabytes cheaply.
class CountingSink : public Sink {
 public:
  bool Write(const char*, size_t size, std::string*) override {
    count += size;
    return true;
  }
  uint64_t count = 0;
};

TEST(ProgressSink, RedrawsAFewTimesASecondAndErasesItsLine) {
  std::chrono::steady_clock::time_point now{};
  CountingSink out;
  StringSink err;
  ProgressSink progress(out, err, 4000000000, [&] { return now; });
  std::string error;
  const size_t kChunk = 500000000;

  struct Row {
    int advance_ms;     // time passed before the write
    std::string shown;  // what err holds after it
  };
  const std::string first = "\rterraindesc: 1.0 of about 4.0 GB written (25%)";
  const std::string second = "\rterraindesc: 2.0 of about 4.0 GB written (50%)";
  const Row rows[] = {
      {100, ""},     // too soon for the first line
      {200, first},  // 300 ms after the start
      {100, first},  // 100 ms after the last line: not redrawn
      {200, first + second},
  };
  for (const Row& row : rows) {
    now += milliseconds(row.advance_ms);
    ASSERT_TRUE(progress.Write(nullptr, kChunk, &error));
    EXPECT_EQ(err.text, row.shown);
  }
  EXPECT_EQ(out.count, 4 * kChunk);

  progress.Erase();
  EXPECT_EQ(err.text, first + second + "\r" + std::string(second.size() - 1, ' ') + "\r");
  progress.Erase();  // nothing left to erase
  EXPECT_EQ(err.text.size(), first.size() + 2 * second.size() + 1);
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
