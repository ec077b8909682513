// Reading the run parameters: the width and line breaks in names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "description/run_params.h"

namespace terraindesc {
namespace {

// Widths from 2 to 46334 are accepted. Leading whitespace and a single plus sign are skipped, and
// anything after the digits is ignored, so "12abc" gives 12 and "+ 4" is refused.
TEST(ParseWidth, Table) {
  struct Row {
    std::string text;
    std::optional<int32_t> width;  // nullopt: refused
  };
  const Row rows[] = {
      {"4", 4},
      {" 7", 7},
      {"\t\n\v\f\r 9", 9},
      {"+4", 4},
      {"12abc", 12},
      {"4 ", 4},
      {"0004", 4},
      {"2", 2},
      {"46334", 46334},
      {"000000000000000000000046334", 46334},
      {"46335", std::nullopt},
      {"1", std::nullopt},
      {"0", std::nullopt},
      {"-3", std::nullopt},
      {"-0", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"+", std::nullopt},
      {"--4", std::nullopt},
      {"+-4", std::nullopt},
      {"+ 4", std::nullopt},
      {"4294967300", std::nullopt},  // wraps to 4 in 32 bits: refused, never wrapped
      {"4294967298", std::nullopt},  // wraps to 2
      {"99999999999999999999999999", std::nullopt},
  };
  for (const Row& row : rows) {
    // The text is quoted in the failure message so that rows that are empty or only whitespace can
    // still be told apart.
    EXPECT_EQ(ParseWidth(row.text), row.width) << '"' << row.text << '"';
  }
}

TEST(HasLineBreak, Table) {
  struct Row {
    std::string text;
    bool breaks;
  };
  // Only \n and \r count as breaks. The NUL row is built with length 3 because the literal alone
  // would end at the zero byte and drop the b.
  const Row rows[] = {
      {"ter.asc", false}, {"", false},    {"a b\tc", false}, {"a\nb", true},
      {"a\rb", true},     {"\r\n", true}, {"end\n", true},   {std::string("a\0b", 3), false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(HasLineBreak(row.text), row.breaks) << '"' << row.text << '"';
  }
}

}  // namespace
}  // namespace terraindesc
