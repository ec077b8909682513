// The tools in console windows, as a Windows user meets them: terraindesc started from Explorer,
// and terrainmap's window of its own, its Enter, its picture and its save command.
#include "windows/console_window.h"

namespace test_support {
namespace {

TEST_F(Console, AnEnterTypedDuringTheRunClosesNothing) {
  // The description comes through a pipe that this test holds, so that keys are typed while the
  // run is under way, before its last line: only an Enter after the prompt closes the window.
  const TempDir dir;
  const std::wstring pipe_name =
      L"\\\\.\\pipe\\terrainmap-console-test-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE pipe =
      CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  ConsoleWindow window;
  const std::filesystem::path picture = dir.path() / (Word() + L" a.svg");
  ASSERT_TRUE(window.Start("terrainmap", {L"-o", picture.wstring(), pipe_name}, dir.path()));
  // The program opens its description after it has looked at its window.
  OVERLAPPED connected{};
  connected.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!ConnectNamedPipe(pipe, &connected) && GetLastError() == ERROR_IO_PENDING) {
    ASSERT_EQ(WaitForSingleObject(connected.hEvent, 20000), WAIT_OBJECT_0);
  }
  CloseHandle(connected.hEvent);
  ASSERT_TRUE(window.Attach());
  window.Type(L"x\r\r");
  const std::string description = RunTool({"2", "pal.tga", "ter.asc"}, dir.path()).out;
  DWORD written = 0;
  OVERLAPPED write{};
  write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!::WriteFile(pipe, description.data(), static_cast<DWORD>(description.size()), &written,
                   &write)) {
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    ASSERT_TRUE(GetOverlappedResult(pipe, &write, &written, TRUE));
  }
  CloseHandle(write.hEvent);
  CloseHandle(pipe);
  ASSERT_TRUE(window.WaitFor(kPrompt)) << window.Text();
  EXPECT_FALSE(window.Ended(1500)) << "the Enter typed during the run closed the window\n"
                                   << window.Text();
  const std::vector<std::wstring> rows = window.Rows();
  EXPECT_TRUE(Holds(rows, L" is whole.")) << window.Text();
  EXPECT_TRUE(Holds(rows, picture.wstring())) << window.Text();
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000)) << window.Text();
  EXPECT_EQ(window.Status(), 0);
}

// The path a window names after words, whole on a row of its own, up to the end of name.
std::filesystem::path NamedAfter(const ConsoleWindow& window, std::wstring_view words,
                                 std::wstring_view name) {
  const std::wstring text = window.Joined();
  const size_t from = text.find(words);
  const size_t end = from == std::wstring::npos ? from : text.find(name, from);
  if (end == std::wstring::npos) {
    return {};
  }
  const std::wstring path =
      text.substr(from + words.size(), end + name.size() - from - words.size());
  return Holds(window.Rows(), path) ? std::filesystem::path(path) : std::filesystem::path();
}

TEST_F(Console, WhatCannotGoBesideItsDescriptionGoesToMyDocuments) {
  // A description in a folder that takes no file (a CD, a read-only share): its picture, and
  // dropped on a shortcut to terrainmap.exe --fix, the description mended, go to My Documents,
  // after the verdict, the window naming the path whole on a row.
  const TempDir dir;
  const std::filesystem::path folder = dir.path() / L"ro";
  std::filesystem::create_directory(folder);
  const std::wstring stem = Word() + L" " + std::to_wstring(GetCurrentProcessId());
  Whole(folder, stem + L".txt");
  WriteFile(folder / (stem + L" edited.txt"), EditedByHand(dir.path()));
  const ReadOnlyFolder read_only(folder);
  if (!read_only.made()) {
    GTEST_SKIP() << "no folder can be made read-only here (chattr +i)";
  }
  struct Row {
    std::vector<std::wstring> args;
    std::wstring verdict, why, name;
    std::string starts;  // what the file saved starts with
  };
  const Row rows[] = {
      {{(folder / (stem + L".txt")).wstring()},
       L" is whole.",
       L"The picture cannot be saved beside the description (",
       stem + L".png",
       "\x89PNG"},
      {{L"--fix", (folder / (stem + L" edited.txt")).wstring()},
       L"holds the description mended; it is whole.",
       L"the mended description cannot be saved beside ",
       stem + L" edited.fixed.txt",
       "[ElevationData]\r\n"},
  };
  for (const Row& row : rows) {
    ConsoleWindow window;
    ASSERT_TRUE(window.StartAndWait("terrainmap", row.args, dir.path())) << window.Text();
    const std::wstring text = window.Joined();
    const size_t verdict = text.find(row.verdict);
    EXPECT_NE(verdict, std::wstring::npos) << window.Text();
    EXPECT_LT(verdict, text.find(row.why)) << window.Text();
    const std::filesystem::path saved =
        NamedAfter(window, L"so it is saved in your documents folder: ", row.name);
    ASSERT_FALSE(saved.empty()) << window.Text();
    EXPECT_NE(saved.parent_path(), folder) << window.Text();
    EXPECT_TRUE(ReadFile(saved).starts_with(row.starts)) << Utf8(saved.wstring());
    std::filesystem::remove(saved);
    window.Type(L"\r");
    EXPECT_TRUE(window.Ended(10000));
    EXPECT_EQ(window.Status(), 0) << window.Text();
  }
}

TEST_F(Console, SeveralDescriptionsDroppedAreEachChecked) {
  const TempDir dir;
  const std::wstring whole = Word() + L" a.txt", broken = Word() + L" b.txt";
  Whole(dir.path(), whole);
  WriteFile(dir.path() / broken, "[ElevationData]\r\n");
  ConsoleWindow window;
  ASSERT_TRUE(window.StartAndWait(
      "terrainmap", {(dir.path() / whole).wstring(), (dir.path() / broken).wstring()}, dir.path()))
      << window.Text();
  const std::wstring text = window.Joined();
  EXPECT_NE(text.find(whole + L" is whole: BAJA, 512 by 512 cells (2 by 2 blocks)"),
            std::wstring::npos)
      << window.Text();
  EXPECT_TRUE(Holds(window.Rows(), (dir.path() / (Word() + L" a.png")).wstring())) << window.Text();
  EXPECT_NE(text.find(broken + L" is not whole, as the lines above say."), std::wstring::npos)
      << window.Text();
  EXPECT_EQ(ReadFile(dir.path() / (Word() + L" a.png")).substr(0, 4), "\x89PNG");
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
  EXPECT_EQ(window.Status(), 2);  // the worst of the two
}

TEST_F(Console, TerraindescStartedFromExplorerSaysHowItIsRun) {
  const TempDir dir;
  const std::wstring dropped = (dir.path() / (Word() + L" a.txt")).wstring();
  Whole(dir.path(), Word() + L" a.txt");
  struct Row {
    const char* what;
    std::vector<std::wstring> args;
    std::wstring first;  // what the window says first
  };
  const Row rows[] = {
      {"a double click", {}, L"Usage: "},
      {"a description dropped on it", {dropped}, L"terraindesc writes descriptions and checks"},
  };
  for (const Row& row : rows) {
    ConsoleWindow window;
    ASSERT_TRUE(window.StartAndWait("terraindesc", row.args, dir.path())) << row.what << "\n"
                                                                          << window.Text();
    const std::vector<std::wstring> shown = window.Rows();
    EXPECT_TRUE(shown[0].starts_with(row.first)) << row.what << "\n" << window.Text();
    EXPECT_TRUE(Holds(shown, L"terraindesc is a Command Prompt program")) << window.Text();
    EXPECT_TRUE(Holds(shown, L"README.txt")) << window.Text();
    EXPECT_TRUE(Holds(shown, L"drop it on terrainmap.exe")) << window.Text();
    if (!row.args.empty()) {
      EXPECT_TRUE(Holds(shown, dropped)) << "the path on one row\n" << window.Text();
    }
    window.Type(L"\r");
    EXPECT_TRUE(window.Ended(10000));
    EXPECT_EQ(window.Status(), 2);
  }
}

TEST_F(Console, AShortcutNamesTheFileWrittenWithItsFolder) {
  const TempDir dir;
  const std::wstring name = Word() + L" t.txt";
  ConsoleWindow window;
  ASSERT_TRUE(
      window.StartAndWait("terraindesc", {L"-o", name, L"2", L"pal.tga", L"ter.asc"}, dir.path()))
      << window.Text();
  EXPECT_TRUE(Holds(window.Rows(), (dir.path() / name).wstring())) << window.Text();
  EXPECT_NE(ReadFile(dir.path() / name).find("[ElevationData]"), std::string::npos);
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
  EXPECT_EQ(window.Status(), 1);
}

TEST_F(Console, ADescriptionDroppedOnAShortcutToFixIsMendedBesideIt) {
  // A shortcut to terrainmap.exe --fix, and a description edited by hand (saved with LF line ends,
  // its count of tiles one short) dropped on it: mended beside it, never over the file of that name
  // there, and the window says what was mended and that what it wrote is whole.
  const TempDir dir;
  const std::wstring name = Word() + L" t";
  Whole(dir.path(), name + L".txt");
  const std::string whole = ReadFile(dir.path() / (name + L".txt"));
  std::string edited = whole;
  const size_t count = edited.find("TotalElevationFiles=") + 20;
  const size_t digits = edited.find('\r', count) - count;
  const std::string tiles = edited.substr(count, digits);
  edited.replace(count, digits, std::to_string(std::stoi(tiles) - 1));
  std::erase(edited, '\r');
  WriteFile(dir.path() / (name + L".txt"), edited);
  WriteFile(dir.path() / (name + L".fixed.txt"), "kept");
  ConsoleWindow window;
  ASSERT_TRUE(window.StartAndWait(
      "terrainmap", {L"--fix", (dir.path() / (name + L".txt")).wstring()}, dir.path()))
      << window.Text();
  const std::wstring text = window.Joined();
  const std::filesystem::path written = dir.path() / (name + L".fixed-2.txt");
  const std::wstring count_mend = L"TotalElevationFiles " + std::to_wstring(std::stoi(tiles) - 1) +
                                  L" -> " + std::to_wstring(std::stoi(tiles)) +
                                  L", the sections there are";
  EXPECT_NE(text.find(count_mend), std::wstring::npos) << window.Text();
  EXPECT_NE(text.find(L"LF -> CR LF at the end of the line"), std::wstring::npos) << window.Text();
  EXPECT_TRUE(Holds(window.Rows(), written.wstring())) << "the path on one row\n" << window.Text();
  EXPECT_NE(text.find(L"holds the description mended; it is whole."), std::wstring::npos)
      << window.Text();
  EXPECT_EQ(ReadFile(dir.path() / (name + L".fixed.txt")), "kept");
  EXPECT_EQ(ReadFile(written), whole);
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
  EXPECT_EQ(window.Status(), 0);
}

// Pastes command into a Command Prompt started in dir (its standard input, read line by line as
// typed), and waits until it is done. False when it cannot be started.
bool RunPasted(const std::wstring& command, const std::filesystem::path& dir) {
  const std::filesystem::path typed = dir / L"typed.txt";
  std::string bytes(static_cast<size_t>(WideCharToMultiByte(CP_OEMCP, 0, command.data(),
                                                            static_cast<int>(command.size()),
                                                            nullptr, 0, nullptr, nullptr)),
                    '\0');
  WideCharToMultiByte(CP_OEMCP, 0, command.data(), static_cast<int>(command.size()), bytes.data(),
                      static_cast<int>(bytes.size()), nullptr, nullptr);
  WriteFile(typed, bytes + "\r\n");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE input = CreateFileW(typed.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                   OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = startup.hStdError = GetStdHandle(STD_OUTPUT_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring cmd = L"cmd.exe";
  const bool started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, dir.c_str(), &startup, &process) != 0;
  if (started) {
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(input);
  return started;
}

TEST_F(Console, TheSaveCommandRunsWhenPastedAnywhere) {
  // From a Command Prompt's window: the command that saves the picture, on a line of its own
  // after "To save the picture:", names the program and the files by their full paths, quoted for
  // cmd.exe (each % outside the quotes as ^%), so that pasted into a Command Prompt started in
  // another folder it saves the picture. (Wine's cmd.exe keeps the ^ of ^%: that row is held to
  // its text.)
  const TempDir dir;
  const std::filesystem::path elsewhere = dir.path() / L"elsewhere";
  std::filesystem::create_directory(elsewhere);
  const std::wstring word = Word();
  const std::wstring program = L"\"" + ProgramPath("terrainmap").wstring() + L"\"";
  struct Row {
    std::wstring description, picture;
    std::wstring command;  // "" for one that is run
  };
  const Row rows[] = {
      {word + L" 100% valley.txt", word + L" 100% valley.png",
       program + L" -o \"" + (dir.path() / (word + L" 100")).wstring() + L"\"^%\" valley.png\" \"" +
           (dir.path() / (word + L" 100")).wstring() + L"\"^%\" valley.txt\""},
      {L"-" + word + L" valley.txt", L"-" + word + L" valley.png", L""},
  };
  for (const Row& row : rows) {
    Whole(dir.path(), row.description);
    ConsoleWindow window;
    ASSERT_TRUE(window.StartShared("terrainmap", {L"--", row.description}, dir.path()));
    EXPECT_TRUE(window.Ended(20000)) << "a Command Prompt's window is left open";
    EXPECT_EQ(window.Status(), 0);
    const std::vector<std::wstring> shown = window.Rows(true);
    EXPECT_FALSE(Holds(shown, kPrompt)) << window.Text();
    // The command: the rows after its heading down to the cursor's, one line the window wrapped.
    size_t heading = 0;
    while (heading < shown.size() && !shown[heading].starts_with(L"To save the picture:")) {
      ++heading;
    }
    ASSERT_LT(heading + 2, shown.size()) << window.Text();
    std::wstring command;
    for (size_t i = heading + 1; i + 1 < shown.size(); ++i) {
      command += shown[i];
    }
    command.erase(command.find_last_not_of(L' ') + 1);
    EXPECT_TRUE(command.starts_with(program + L" -o ")) << Utf8(command);
    if (!row.command.empty()) {
      EXPECT_EQ(command, row.command);
      continue;
    }
    ASSERT_TRUE(RunPasted(command, elsewhere));
    EXPECT_EQ(ReadFile(dir.path() / row.picture).substr(0, 4), "\x89PNG") << Utf8(command);
  }
}

}  // namespace
}  // namespace test_support
