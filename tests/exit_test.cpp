// When a run waits for Enter before it exits: only in a console window of its own, started from
// Explorer, after a message, with nothing redirected.
#include <gtest/gtest.h>

#include "format/facts.h"
#include "port/entry.h"

namespace {

TEST(Exit, WaitsOnlyInAWindowOfItsOwnAfterAMessage) {
  struct Row {
    const char* what;
    bool console_alone, all_on_console;
    int status;
    bool waits;
  };
  const Row rows[] = {
      {"started from Explorer, ending in the usage", true, true, terrain::kStatusFailed, true},
      {"started from Explorer, a document written", true, true, terrain::kStatusWritten, false},
      {"started from Explorer, a whole description", true, true, terrain::kStatusWhole, false},
      {"started from cmd.exe, ending in the usage", false, true, terrain::kStatusFailed, false},
      {"started from Explorer, its output redirected", true, false, terrain::kStatusFailed, false},
      {"from a script, redirected", false, false, terrain::kStatusFailed, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(WaitBeforeExit(row.console_alone, row.all_on_console, row.status), row.waits)
        << row.what;
  }
}

}  // namespace
