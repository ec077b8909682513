// The document stream: stepped decimal numbers, lines and sections, a full buffer, a failing sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/output.h"
#include "support/string_sink.h"

namespace terraindesc {
namespace {

using test_support::StringSink;

TEST(DecimalText, StepsAndJumps) {
  // Each value is set after the one before it; a step below 1000 is added digit by digit,
  // anything else is written anew.
  const uint32_t values[] = {0,    0,         1,          9,          10,  99,        100,   999,
                             1000, 1255,      1999,       2000,       128, 256,       99999, 100255,
                             7,    999999999, 1000000000, 4294967295, 3,   4294967040};
  DecimalText text;
  EXPECT_EQ(text.view(), "0");
  for (uint32_t value : values) {
    text.Set(value);
    EXPECT_EQ(text.view(), std::to_string(value));
    EXPECT_EQ(text.value(), value);
  }
}

TEST(DecimalText, LongRunsOfSteps) {
  for (uint32_t step : {1u, 128u, 256u, 999u}) {
    DecimalText text;
    for (uint32_t value = 0; value < 3000000; value += step) {
      text.Set(value);
      ASSERT_EQ(text.view(), std::to_string(value)) << "step " << step;
    }
  }
}

TEST(Output, LinesAndSections) {
  StringSink sink;
  Output out(sink);
  out.FirstSection("ElevationData");
  out.Line("GridResolutionInFeet=3.0");
  out.Line("TotalElevationFiles=", -12);
  out.Line("Name=", "ter.asc");
  out.Section("TerrainPalette");
  out.Section("TexturePlacement", 3);
  {
    DecimalText number;
    number.Set(2147483647);
    LineWriter lines = out.Reserve(64);
    lines.Section("ElevationFile", number);
    lines.Line("BaseX=", number);
  }
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(sink.text,
            "[ElevationData]\r\nGridResolutionInFeet=3.0\r\nTotalElevationFiles=-12\r\n"
            "Name=ter.asc\r\n\r\n[TerrainPalette]\r\n\r\n[TexturePlacement_3]\r\n"
            "\r\n[ElevationFile_2147483647]\r\nBaseX=2147483647\r\n");
  EXPECT_EQ(out.bytes_written(), sink.text.size());
}

TEST(Output, ItemsLargerThanTheBufferAreWrittenWhole) {
  StringSink sink;
  Output out(sink);
  const std::string small(1000, 's');
  const std::string huge(3 * Output::kCapacity + 7, 'h');
  std::string expected;
  for (int i = 0; i < 200; ++i) {  // crosses the buffer's end many times
    out.Line("Name=", i % 50 == 0 ? huge : small);
    expected += "Name=" + (i % 50 == 0 ? huge : small) + "\r\n";
  }
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(sink.text, expected);
}

TEST(Output, ABufferFilledToItsLastByteIsWrittenOnce) {
  // A buffer of 16 bytes: lines that fill it to its last byte go out in one write; the next
  // byte starts another; an item of exactly the buffer's size fits it, and one a byte larger
  // makes it grow to that size, written whole.
  struct Writes : terraindesc::Sink {
    std::vector<size_t> sizes;
    bool Write(const char*, size_t size, std::string*) override {
      sizes.push_back(size);
      return true;
    }
  } sink;
  Output out(sink, 16);
  out.Line("1234567");          // 9 bytes with CR LF
  out.Line("12345");            // 7: the buffer full
  out.Line("x");                // 3: written after the 16
  out.Line("12345678901234");   // 16: the whole buffer
  out.Line("123456789012345");  // 17: grown to it
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(sink.sizes, (std::vector<size_t>{16, 3, 16, 17}));
}

TEST(Output, FailureDropsTheRestAndKeepsTheCause) {
  StringSink sink(10);
  Output out(sink);
  for (int i = 0; i < 100000; ++i) {
    out.Line("Width=", 128);
  }
  EXPECT_FALSE(out.ok());
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.error(), "No space left on device");
  EXPECT_EQ(sink.text, "Width=128\r");
  EXPECT_EQ(out.bytes_written(), 0u);
  // The first flush that fails says so.
  StringSink full(0);
  Output first(full);
  first.Line("Width=", 128);
  EXPECT_FALSE(first.Flush());
}

}  // namespace
}  // namespace terraindesc
