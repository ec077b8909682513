// Text for a terminal: long lines broken between words, within the columns a console has.
#include <gtest/gtest.h>

#include <string>

#include "port/port.h"

namespace port {
namespace {

TEST(TerminalText, LongLinesBrokenBetweenWords) {
  struct Row {
    const char* what;
    std::string text;
    size_t columns;
    std::string broken;
  };
  const Row rows[] = {
      {"short lines as they are", "a b\nc d\n", 10, "a b\nc d\n"},
      {"a line exactly as wide", "0123456789\n", 10, "0123456789\n"},
      {"broken at the last space that fits", "one two three four\n", 10,
       "one two\n  three\n  four\n"},
      {"a word longer than a line, where it is full", "abcdefghijklmnop\n", 10,
       "abcdefghij\n  klmnop\n"},
      {"no line end at the end", "one two three", 10, "one two\n  three"},
      {"a space to begin with is no place to break", " abcdefghijkl\n", 10, " abcdefghi\n  jkl\n"},
      {"wide characters take two columns", "\xe5\x9c\xb0\xe5\xbd\xa2\xe5\x9c\xb0\xe5\xbd\xa2 x\n",
       8, "\xe5\x9c\xb0\xe5\xbd\xa2\xe5\x9c\xb0\xe5\xbd\xa2\n  x\n"},
      {"the last leading Hangul jamo is wide",
       "\xe1\x85\x9f\xe1\x85\x9f\xe1\x85\x9f\xe1\x85\x9f x\n", 8,
       "\xe1\x85\x9f\xe1\x85\x9f\xe1\x85\x9f\xe1\x85\x9f\n  x\n"},
      {"the last Hangul syllable is wide", "\xed\x9e\xa3\xed\x9e\xa3\xed\x9e\xa3\xed\x9e\xa3 x\n",
       8, "\xed\x9e\xa3\xed\x9e\xa3\xed\x9e\xa3\xed\x9e\xa3\n  x\n"},
      {"the letters after the syllables are narrow",
       "\xed\x9e\xb0\xed\x9e\xb0\xed\x9e\xb0\xed\x9e\xb0 x\n", 8,
       "\xed\x9e\xb0\xed\x9e\xb0\xed\x9e\xb0\xed\x9e\xb0 x\n"},
      {"never inside a character", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n", 3,
       "\xc3\xa9\xc3\xa9\xc3\xa9\n  \xc3\xa9\n"},
      {"a line drawn over itself left as it is", "\rprogress 12345678901234\n", 10,
       "\rprogress 12345678901234\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(BrokenForTerminal(row.text, row.columns), row.broken) << row.what;
    EXPECT_EQ(NeedsBreaking(row.text, row.columns), row.text != row.broken) << row.what;
  }
}

}  // namespace
}  // namespace port
