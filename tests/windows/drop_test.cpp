// Files dropped on terrainmap.exe, and the program double-clicked, as a user who never opens a
// Command Prompt meets them: what each window says in its rows, and what is written where.
#include <algorithm>

#include "windows/console_window.h"

namespace test_support {
namespace {

// The first of rows from the one that holds text; rows.size() when none does.
size_t RowOf(const std::vector<std::wstring>& rows, std::wstring_view text) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find(text) != std::wstring::npos) {
      return i;
    }
  }
  return rows.size();
}

TEST_F(Console, WhatADropUserCannotMeanIsSaidAsWhatTheyCanDo) {
  // A texture dropped in place of its description is named as what it is; a description with a
  // fault --fix mends offers the shortcut that mends it, not an option nobody types there.
  const TempDir dir;
  const std::filesystem::path texture = dir.path() / (Word() + L" pal.tga");
  WriteFile(texture, std::string("\x00\x01\x01\x00\x00\x00\x01\x18\x00\x00\x00\x00\x02\x00\x02\x00"
                                 "\x08\x00",
                                 18) +
                         std::string(768 + 4, '\0'));
  const std::filesystem::path edited = dir.path() / (Word() + L" edited.txt");
  WriteFile(edited, EditedByHand(dir.path()));
  ConsoleWindow window;
  ASSERT_TRUE(window.StartAndWait("terrainmap", {texture.wstring(), edited.wstring()}, dir.path()))
      << window.Text();
  const std::wstring text = window.Joined();
  EXPECT_NE(text.find(L" pal.tga is a Targa image, not a description: a description names it; "
                      L"drop the description instead."),
            std::wstring::npos)
      << window.Text();
  EXPECT_EQ(text.find(L"the last line has no line end"), std::wstring::npos) << window.Text();
  EXPECT_NE(text.find(L"; --fix writes "), std::wstring::npos) << window.Text();
  EXPECT_NE(text.find(L"is done by dropping the description on a shortcut to terrainmap.exe with "
                      L"--fix after it: README.txt says how to make one."),
            std::wstring::npos)
      << window.Text();
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
  EXPECT_EQ(window.Status(), 2);
}

TEST_F(Console, SeveralDroppedEndWithATallyInTheWindowsLastRows) {
  // Forty descriptions, thirty of them broken, with long names: the window's last rows, as a
  // window of 25 rows shows them, hold the whole tally, which names as many as fit.
  const TempDir dir;
  const std::string whole = RunTool({"2", "pal.tga", "ter.asc"}, dir.path()).out;
  std::vector<std::wstring> dropped;
  for (int i = 0; i < 40; ++i) {
    const std::wstring name =
        Word() + L" of the northern valley, edited " + std::to_wstring(i) + L".txt";
    WriteFile(dir.path() / name, i % 4 == 0 ? whole : "[ElevationData]\r\n");
    dropped.push_back((dir.path() / name).wstring());
  }
  ConsoleWindow window;
  ASSERT_TRUE(window.StartAndWait("terrainmap", dropped, dir.path())) << window.Text();
  const std::vector<std::wstring> rows = window.Rows();
  const size_t tally = RowOf(rows, L"terrainmap: 10 whole, 30 with findings:");
  ASSERT_LT(tally, rows.size()) << window.Text();
  // At most three rows, then the empty one and the prompt.
  EXPECT_LE(RowOf(rows, kPrompt) - tally, 4u) << window.Text();
  std::wstring told;
  for (size_t i = tally; i < rows.size(); ++i) {
    told += rows[i] + L"\n";
  }
  EXPECT_NE(told.find(Word() + L" of the northern valley, edited 1.txt,"), std::wstring::npos)
      << window.Text();
  EXPECT_NE(told.find(L" more\n"), std::wstring::npos) << window.Text();
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
  EXPECT_EQ(window.Status(), 2);
}

TEST_F(Console, APictureNeverGoesOverAFileBesideItsDescription) {
  // The user's own terrain.png beside terrain.txt: kept, and the picture saved as terrain-2.png,
  // which the window names.
  const TempDir dir;
  const std::wstring stem = Word() + L" terrain";
  Whole(dir.path(), stem + L".txt");
  WriteFile(dir.path() / (stem + L".png"), "the user's own");
  ConsoleWindow window;
  ASSERT_TRUE(
      window.StartAndWait("terrainmap", {(dir.path() / (stem + L".txt")).wstring()}, dir.path()))
      << window.Text();
  const std::filesystem::path saved = dir.path() / (stem + L"-2.png");
  EXPECT_TRUE(Holds(window.Rows(), saved.wstring())) << window.Text();
  EXPECT_NE(window.Joined().find(stem + L".png is there already and is kept"), std::wstring::npos)
      << window.Text();
  EXPECT_EQ(ReadFile(dir.path() / (stem + L".png")), "the user's own");
  EXPECT_EQ(ReadFile(saved).substr(0, 4), "\x89PNG");
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
  EXPECT_EQ(window.Status(), 0);
}

TEST_F(Console, ADescriptionWhoseNamesAreNoTextOfTheCodePageSaysSo) {
  // A lead byte, then DEL: no character of a double-byte code page (932), so the names of a
  // description written in another code page, read here; two characters of 1252 and 1251, where
  // every byte is text, and nothing is said.
  const TempDir dir;
  std::string text = RunTool({"2", "pal.tga", "ter.asc"}, dir.path()).out;
  for (size_t at = text.find("Name=ter"); at != std::string::npos; at = text.find("Name=ter", at)) {
    text.replace(at, 8, "Name=\x81\x7fter");
  }
  const std::filesystem::path description = dir.path() / (Word() + L" other.txt");
  WriteFile(description, text);
  ConsoleWindow window;
  ASSERT_TRUE(window.StartAndWait("terrainmap", {description.wstring()}, dir.path()))
      << window.Text();
  const std::wstring said = window.Joined();
  EXPECT_NE(said.find(L" is whole."), std::wstring::npos) << window.Text();
  const std::wstring note = L"names that are not ASCII are read in code page " +
                            std::to_wstring(GetACP()) +
                            L", and some are no text of it: the description was written in "
                            L"another code page";
  EXPECT_EQ(said.find(note) != std::wstring::npos, GetACP() == 932) << window.Text();
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
}

TEST_F(Console, ABigDescriptionShowsHowFarItsReadingHasComeWithinASecond) {
  // The description comes through a pipe this test holds: a first part, then, a second later,
  // more, while the rest waits. The window shows how far the reading has come before the rest.
  const TempDir dir;
  const std::wstring pipe_name =
      L"\\\\.\\pipe\\terrainmap-progress-test-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE pipe =
      CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 20, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const std::string description = RunTool({"300", "pal.tga", "ter.asc"}, dir.path()).out;
  ConsoleWindow window;
  const std::filesystem::path picture = dir.path() / (Word() + L" big.svg");
  ASSERT_TRUE(window.Start("terrainmap", {L"-o", picture.wstring(), pipe_name}, dir.path()));
  // Each step waits at most 20 seconds, so that a program that never reads fails the test.
  OVERLAPPED step{};
  step.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const auto done = [&](BOOL at_once) {
    const DWORD error = at_once ? ERROR_SUCCESS : GetLastError();
    DWORD ignored = 0;
    return at_once || error == ERROR_PIPE_CONNECTED ||
           (error == ERROR_IO_PENDING && WaitForSingleObject(step.hEvent, 20000) == WAIT_OBJECT_0 &&
            GetOverlappedResult(pipe, &step, &ignored, FALSE));
  };
  ASSERT_TRUE(done(ConnectNamedPipe(pipe, &step)));
  ASSERT_TRUE(window.Attach());
  const size_t part = description.size() / 3;
  const auto send = [&](size_t from, size_t size) {
    ResetEvent(step.hEvent);
    return done(
        ::WriteFile(pipe, description.data() + from, static_cast<DWORD>(size), nullptr, &step));
  };
  ASSERT_TRUE(send(0, part));
  Sleep(1000);
  ASSERT_TRUE(send(part, part));
  EXPECT_TRUE(window.WaitFor(L" MB read")) << window.Text();
  ASSERT_TRUE(send(2 * part, description.size() - 2 * part));
  CloseHandle(step.hEvent);
  CloseHandle(pipe);
  ASSERT_TRUE(window.WaitFor(kPrompt)) << window.Text();
  // The line is gone once the reading is done: what follows stands on clean rows.
  EXPECT_FALSE(Holds(window.Rows(), L" MB read")) << window.Text();
  EXPECT_TRUE(Holds(window.Rows(), picture.wstring())) << window.Text();
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
  EXPECT_EQ(window.Status(), 0);
}

TEST_F(Console, TerrainmapDoubleClickedSaysFirstHowToDropADescription) {
  // Its whole text, the empty row and the prompt within the 25 rows a window shows at once: the
  // first rows how a description is dropped, and README.txt; the options after.
  const TempDir dir;
  ConsoleWindow window;
  ASSERT_TRUE(window.StartAndWait("terrainmap", {}, dir.path())) << window.Text();
  const std::vector<std::wstring> rows = window.Rows();
  EXPECT_LE(rows.size(), 25u) << window.Text();
  EXPECT_TRUE(rows[0].starts_with(L"terrainmap checks terrain descriptions")) << window.Text();
  const size_t options = RowOf(rows, L"Options:");
  EXPECT_LT(RowOf(rows, L"drop a description"), options) << window.Text();
  EXPECT_LT(RowOf(rows, L"README.txt"), options) << window.Text();
  EXPECT_LT(options, rows.size()) << window.Text();
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
  EXPECT_EQ(window.Status(), 2);
}

}  // namespace
}  // namespace test_support
