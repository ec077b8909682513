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
  // Whatever KeptWhole adds to the path, the expected texts show it bare, so those marks never
  // reach the broken output.
  const std::string path = KeptWhole("C:\\My Documents\\w4.svg");
  // Continuation lines start with two spaces: in 10 columns "one two three" would take 13, so
  // "three" moves to a line of its own, and "  three four" would take 12, so "four" moves too; "in
  // " plus the 22-column path takes 25 of 27 columns, but adding " now" would make 29; in 20
  // columns the path goes whole onto its own line even though it is wider than the line.
  const Row rows[] = {
      {"short lines as they are", "a b\nc d\n", 10, "a b\nc d\n"},
      {"a line exactly as wide", "0123456789\n", 10, "0123456789\n"},
      {"broken at the last space that fits", "one two three four\n", 10,
       "one two\n  three\n  four\n"},
      {"a word longer than a line left whole on a line of its own", "ab abcdefghijklmnop cd\n", 10,
       "ab\n  abcdefghijklmnop\n  cd\n"},
      {"no line end at the end", "one two three", 10, "one two\n  three"},
      {"a space to begin with is no place to break", " abcdefghijkl\n", 10, " abcdefghijkl\n"},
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
      {"never inside a character", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\n", 4,
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n  \xc3\xa9\n"},
      {"a line drawn over itself left as it is", "\rprogress 12345678901234\n", 10,
       "\rprogress 12345678901234\n"},
      // Paths, quoted names and commands to copy are never broken.
      {"a piece kept whole, broken before", "saved in " + path + "\n", 20,
       "saved in\n  C:\\My Documents\\w4.svg\n"},
      {"a piece kept whole that fits keeps its line", "in " + path + " now\n", 27,
       "in C:\\My Documents\\w4.svg\n  now\n"},
      {"a piece kept whole at its edge", "a " + KeptWhole("b c") + "\n", 5, "a b c\n"},
      {"the marks go where nothing is broken", path + "\n", 79, "C:\\My Documents\\w4.svg\n"},
      {"a quoted name", "1: Name \"a b c d\" is not\n", 12, "1: Name\n  \"a b c d\"\n  is not\n"},
      {"a quoted folder closes at its last quote", "p \"C:\\T T\\\" is not one\n", 10,
       "p\n  \"C:\\T T\\\"\n  is not\n  one\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(BrokenForTerminal(row.text, row.columns), row.broken) << row.what;
    // Text that needs no breaking is written as it is.
    if (!NeedsBreaking(row.text, row.columns)) {
      EXPECT_EQ(row.text, row.broken) << row.what;
    }
  }
}

}  // namespace
}  // namespace port
