// What every test of a window under Wine needs first: a display, and the code page it was run in.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

namespace windows_test {

// Skips the calling test when no display is set for what (a window Wine opens only on one), and
// fails it when TERRAINDESC_TEST_CODE_PAGE names a code page the locale did not give. The caller
// returns when the test is skipped or failed (IsSkipped() or HasFatalFailure()).
inline void NeedDisplay(const char* what) {
  if (std::getenv("DISPLAY") == nullptr) {
    GTEST_SKIP() << "no display (DISPLAY is not set) for " << what;
  }
  const char* wanted = std::getenv("TERRAINDESC_TEST_CODE_PAGE");
  if (wanted != nullptr) {
    ASSERT_EQ(static_cast<int>(GetACP()), std::atoi(wanted))
        << "the locale did not give the code page";
  }
}

}  // namespace windows_test
