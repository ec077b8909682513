// The Windows port's errors in words: every way the reader of a pipe goes away is told alike.
#include <gtest/gtest.h>
#include <windows.h>

#include "port/windows_port.h"

namespace {

TEST(WindowsPort, EveryClosedPipeIsNamedAlike) {
  for (const DWORD code :
       {DWORD{ERROR_BROKEN_PIPE}, DWORD{ERROR_NO_DATA}, DWORD{ERROR_PIPE_NOT_CONNECTED}}) {
    EXPECT_EQ(port::ErrorText(code), "the program reading the output closed the pipe") << code;
  }
  EXPECT_NE(port::ErrorText(ERROR_DISK_FULL), "the program reading the output closed the pipe");
}

}  // namespace
