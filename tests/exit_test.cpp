// When a run has a window of its own, and so ends with a line saying what happened and waits for
// Enter whatever its status: only when its console is its alone (started from Explorer) and none
// of its streams is redirected.
#include <gtest/gtest.h>

#include "port/entry.h"

namespace {

TEST(Exit, WaitsOnlyInAWindowOfItsOwn) {
  struct Row {
    const char* what;
    unsigned console_processes;
    bool all_on_console;
    bool own_window;
  };
  const Row rows[] = {
      {"started from Explorer: a double click, a shortcut, a file dropped on it", 1, true, true},
      {"started from cmd.exe, which shares its console", 2, true, false},
      {"started from cmd.exe started from another console program", 3, true, false},
      {"started from Explorer, its output redirected by the program that started it", 1, false,
       false},
      {"from a script, redirected", 2, false, false},
      {"on a Windows that cannot tell who shares the console", 0, true, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(HasOwnWindow(row.console_processes, row.all_on_console), row.own_window) << row.what;
  }
}

}  // namespace
