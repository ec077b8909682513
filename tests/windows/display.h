// What the tests of windows under Wine share: a display, the code page they run in, and text in
// its script.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace test_support {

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

// wide in UTF-8.
inline std::string Utf8(std::wstring_view wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// A word in the script of the code page the tests run in, for names.
inline std::wstring Word() {
  switch (GetACP()) {
    case 932:
      return L"\u5730\u5f62";  // 地形
    case 1251:
      return L"\u041a\u0430\u0440\u0442\u0430";  // Карта
    default:
      return L"Donn\u00e9es";  // Données
  }
}

}  // namespace test_support
