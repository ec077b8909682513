// The Windows port's errors in words (every way the reader of a pipe goes away is told alike),
// names for programs in a code page, and paths past MAX_PATH as Windows opens them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "port/decoder.h"
#include "port/windows_port.h"

namespace {

TEST(WindowsPort, EveryClosedPipeIsNamedAlike) {
  for (const DWORD code :
       {DWORD{ERROR_BROKEN_PIPE}, DWORD{ERROR_NO_DATA}, DWORD{ERROR_PIPE_NOT_CONNECTED}}) {
    EXPECT_EQ(port::ErrorText(code), "the program reading the output closed the pipe") << code;
  }
  EXPECT_NE(port::ErrorText(ERROR_DISK_FULL), "the program reading the output closed the pipe");
}

TEST(WindowsPort, NamesForProgramsInTheirCodePageNeverAQuestionMark) {
  // A folder of this machine written for programs, in the code page the names are read in: a
  // character it cannot hold is escaped, never made a question mark that names no file.
  struct Row {
    const char* encoding;
    std::wstring name;
    std::string bytes;
  };
  const Row rows[] = {
      {"1252", L"C:\\Donn\u00e9es\\",
       "C:\\Donn\xe9"
       "es\\"},
      {"1251", L"C:\\\u041a\u0430\u0440\u0442\u0430\\", "C:\\\xca\xe0\xf0\xf2\xe0\\"},
      {"1252", L"C:\\\u041a\u0430x\\", "C:\\\\u041A\\u0430x\\"},
      {"932", L"\u8868\\\u03a9", "\x95\x5c\\\x83\xb6"},
      {"1252", L"\U0001F600", "\\uD83D\\uDE00"},
      {"65001", L"\u041a", "\xd0\x9a"},
  };
  for (const Row& row : rows) {
    port::Decoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.Open(row.encoding, &error)) << error;
    EXPECT_EQ(decoder.Encode(row.name), row.bytes) << row.encoding;
  }
}

TEST(WindowsPort, LongPathsBehindTheirPrefix) {
  // Windows itself (unlike Wine) refuses a path of MAX_PATH or more without \\?\: such a path
  // made whole, shorter ones as they are.
  const std::wstring a(100, L'a'), b(100, L'b'), c(100, L'c');
  std::wstring current(MAX_PATH, L'\0');
  current.resize(GetCurrentDirectoryW(MAX_PATH, current.data()));
  const std::wstring drive = current.substr(0, 2);
  struct Row {
    std::wstring path, opened;
  };
  const Row rows[] = {
      {L"C:\\short\\pal.tga", L"C:\\short\\pal.tga"},
      {L"C:\\" + std::wstring(MAX_PATH - 16, L'x'), L"C:\\" + std::wstring(MAX_PATH - 16, L'x')},
      {L"C:\\" + std::wstring(MAX_PATH - 15, L'x'),
       L"\\\\?\\C:\\" + std::wstring(MAX_PATH - 15, L'x')},
      {L"C:\\" + a + L"/" + b + L"\\.\\x\\..\\" + c + L"\\pal.tga",
       L"\\\\?\\C:\\" + a + L"\\" + b + L"\\" + c + L"\\pal.tga"},
      {L"C:\\" + a + L"\\" + b + L"\\" + c + L"\\",
       L"\\\\?\\C:\\" + a + L"\\" + b + L"\\" + c + L"\\"},
      {L"\\\\server\\share\\" + a + L"\\" + b + L"\\" + c,
       L"\\\\?\\UNC\\server\\share\\" + a + L"\\" + b + L"\\" + c},
      {L"\\\\?\\C:\\" + a + L"\\" + b + L"\\" + c, L"\\\\?\\C:\\" + a + L"\\" + b + L"\\" + c},
      {a + L"\\" + b + L"\\" + c, L"\\\\?\\" + drive + current.substr(2) +
                                      (current.ends_with(L'\\') ? L"" : L"\\") + a + L"\\" + b +
                                      L"\\" + c},
      {L"\\" + a + L"\\" + b + L"\\" + c, L"\\\\?\\" + drive + L"\\" + a + L"\\" + b + L"\\" + c},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(port::LongPath(row.path) == row.opened) << port::ToUtf8(row.path);
  }
}

}  // namespace
