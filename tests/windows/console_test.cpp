// The tools in a console window, as a Windows user meets them: started as Explorer starts a
// program (a double click, a shortcut, files dropped on it: a console window of its own, no
// stream redirected) or from a Command Prompt's window, with keys typed into the window and its
// text read back as the user reads it. Needs a display for the window (Xvfb under Wine).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

constexpr std::wstring_view kPrompt = L"Press Enter to close this window.";

std::string Utf8(std::wstring_view wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// An argument on a command line as Explorer writes one: in double quotes when it holds a space.
std::wstring Quoted(const std::wstring& arg) {
  return arg.find(L' ') == std::wstring::npos ? arg : L"\"" + arg + L"\"";
}

// A word in the script of the code page the tests run in, for names.
std::wstring Word() {
  switch (GetACP()) {
    case 932:
      return L"\u5730\u5f62";  // 地形
    case 1251:
      return L"\u041a\u0430\u0440\u0442\u0430";  // Карта
    default:
      return L"Donn\u00e9es";  // Données
  }
}

// A console window and the program started in it. This process attaches to the window to type
// into it and read it, and leaves it when done, closing it.
class ConsoleWindow {
 public:
  ConsoleWindow() = default;
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;
  ~ConsoleWindow() { Close(); }

  // Starts program as Explorer does, in dir: a console window of its own, nothing redirected,
  // args as given (dropped files are full paths). Returns false when it cannot.
  bool Start(const std::string& program, const std::vector<std::wstring>& args,
             const std::filesystem::path& dir) {
    Close();
    std::wstring line = L"\"" + ProgramPath(program).wstring() + L"\"";
    for (const std::wstring& arg : args) {
      line += L" " + Quoted(arg);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                          nullptr, dir.c_str(), &startup, &process_) != 0;
  }

  // Attaches to the program's window, once the program has looked at it, which it does first:
  // a program that found this process there too would take the window for a Command Prompt's.
  bool Attach() {
    FreeConsole();
    for (int tries = 0; tries < 200; ++tries) {
      if (AttachConsole(process_.dwProcessId)) {
        return OpenBuffers();
      }
      Sleep(50);
    }
    return false;
  }

  // Starts program as Start does and attaches to its window once it waits for Enter (it shows
  // the prompt). A program whose window this process attached to too soon does not wait, and is
  // started again, later; false when it never waits.
  bool StartAndWait(const std::string& program, const std::vector<std::wstring>& args,
                    const std::filesystem::path& dir) {
    for (const DWORD delay : {DWORD{1000}, DWORD{3000}, DWORD{8000}}) {
      if (!Start(program, args, dir)) {
        return false;
      }
      Sleep(delay);
      if (Attach() && WaitFor(kPrompt)) {
        return true;
      }
    }
    return false;
  }

  // This process's own console window, as a Command Prompt's, and program started in it as
  // cmd.exe starts one: sharing the window, its streams the window's. Returns false when it
  // cannot.
  bool StartShared(const std::string& program, const std::vector<std::wstring>& args,
                   const std::filesystem::path& dir) {
    Close();
    FreeConsole();
    if (!AllocConsole() || !OpenBuffers()) {
      return false;
    }
    std::wstring line = L"\"" + ProgramPath(program).wstring() + L"\"";
    for (const std::wstring& arg : args) {
      line += L" " + Quoted(arg);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_;
    startup.hStdOutput = output_;
    startup.hStdError = output_;
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(),
                          &startup, &process_) != 0;
  }

  // The window's rows down to its cursor, without the spaces at their ends.
  std::vector<std::wstring> Rows() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::vector<std::wstring> rows;
    if (!GetConsoleScreenBufferInfo(output_, &info)) {
      return rows;
    }
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(output_, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                  &read);
      row.resize(read);
      row.erase(row.find_last_not_of(L' ') + 1);
      rows.push_back(row);
    }
    return rows;
  }

  // The rows as one text, a line each, for messages.
  std::string Text() const {
    std::string text;
    for (const std::wstring& row : Rows()) {
      text += Utf8(row) + "\n";
    }
    return text;
  }

  // The rows as lines, each row indented by two spaces taken for the rest of the row before it,
  // as text broken for the window is: for phrases, wherever the window broke them.
  std::wstring Joined() const {
    std::wstring joined;
    for (const std::wstring& row : Rows()) {
      joined += row.starts_with(L"  ") ? L" " + row.substr(2) : L"\n" + row;
    }
    return joined;
  }

  // Waits until a row holds text, for at most 20 seconds; false when the program ends first,
  // without it, or time runs out.
  bool WaitFor(std::wstring_view text) const {
    for (int tries = 0; tries < 400; ++tries) {
      const bool ended = Ended(0);
      for (const std::wstring& row : Rows()) {
        if (row.find(text) != std::wstring::npos) {
          return true;
        }
      }
      if (ended) {
        return false;
      }
      Sleep(50);
    }
    return false;
  }

  // Types text into the window as keys pressed and let go: \r is Enter.
  void Type(std::wstring_view text) const {
    std::vector<INPUT_RECORD> keys;
    for (const wchar_t c : text) {
      for (const BOOL down : {TRUE, FALSE}) {
        INPUT_RECORD key{};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.bKeyDown = down;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
        key.Event.KeyEvent.uChar.UnicodeChar = c;
        keys.push_back(key);
      }
    }
    DWORD written = 0;
    WriteConsoleInputW(input_, keys.data(), static_cast<DWORD>(keys.size()), &written);
  }

  // Whether the program has ended within milliseconds.
  bool Ended(DWORD milliseconds) const {
    return process_.hProcess != nullptr &&
           WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
  }

  // The program's exit status, once it has ended; -1 before.
  int Status() const {
    DWORD code = 0;
    return Ended(0) && GetExitCodeProcess(process_.hProcess, &code) ? static_cast<int>(code) : -1;
  }

  DWORD process_id() const { return process_.dwProcessId; }

 private:
  bool OpenBuffers() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    return input_ != INVALID_HANDLE_VALUE && output_ != INVALID_HANDLE_VALUE;
  }

  void Close() {
    if (process_.hProcess != nullptr) {
      if (!Ended(0)) {
        TerminateProcess(process_.hProcess, 99);
        Ended(5000);
      }
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
      process_ = {};
    }
    for (HANDLE* handle : {&input_, &output_}) {
      if (*handle != INVALID_HANDLE_VALUE) {
        CloseHandle(*handle);
        *handle = INVALID_HANDLE_VALUE;
      }
    }
    FreeConsole();
  }

  PROCESS_INFORMATION process_{};
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
};

// Whether a row of rows is text exactly; whether one holds it.
bool HasRow(const std::vector<std::wstring>& rows, std::wstring_view text) {
  for (const std::wstring& row : rows) {
    if (row == text) {
      return true;
    }
  }
  return false;
}
bool Holds(const std::vector<std::wstring>& rows, std::wstring_view text) {
  for (const std::wstring& row : rows) {
    if (row.find(text) != std::wstring::npos) {
      return true;
    }
  }
  return false;
}

// The tests need a window, which Wine opens only on a display.
class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display (DISPLAY is not set) for a console window";
    }
    const char* wanted = std::getenv("TERRAINDESC_TEST_CODE_PAGE");
    if (wanted != nullptr) {
      ASSERT_EQ(static_cast<int>(GetACP()), std::atoi(wanted))
          << "the locale did not give the code page";
    }
  }

  // A whole description of width 2 in dir, called name.
  static void Whole(const std::filesystem::path& dir, const std::wstring& name) {
    WriteFile(dir / name, RunTool({"2", "pal.tga", "ter.asc"}, dir).out);
  }
};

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

TEST_F(Console, APictureThatCannotGoBesideItsDescriptionGoesToMyDocuments) {
  // A folder in the place of the picture's file: the verdict first, then where the picture is.
  const TempDir dir;
  const std::wstring stem = Word() + L" " + std::to_wstring(GetCurrentProcessId());
  Whole(dir.path(), stem + L".txt");
  std::filesystem::create_directory(dir.path() / (stem + L".png"));
  ConsoleWindow window;
  ASSERT_TRUE(
      window.StartAndWait("terrainmap", {(dir.path() / (stem + L".txt")).wstring()}, dir.path()))
      << window.Text();
  const std::vector<std::wstring> rows = window.Rows();
  const std::wstring text = window.Joined();
  const size_t verdict = text.find(L" is whole.");
  const size_t cannot = text.find(L"The picture cannot be saved beside the description");
  EXPECT_NE(verdict, std::wstring::npos) << window.Text();
  EXPECT_LT(verdict, cannot) << window.Text();
  EXPECT_NE(text.find(L"is a folder), so it is saved in your documents folder:"),
            std::wstring::npos)
      << window.Text();
  // The path it names, whole on a row, is where the picture is.
  const std::wstring there = L"your documents folder: ";
  ASSERT_NE(text.find(there), std::wstring::npos) << window.Text();
  const size_t from = text.find(there) + there.size();
  const size_t end = text.find(stem + L".png", from);
  ASSERT_NE(end, std::wstring::npos) << window.Text();
  const std::filesystem::path saved = text.substr(from, end + stem.size() + 4 - from);
  EXPECT_TRUE(Holds(rows, saved.wstring())) << window.Text();
  EXPECT_EQ(ReadFile(saved).substr(0, 4), "\x89PNG") << Utf8(saved.wstring());
  std::filesystem::remove(saved);
  window.Type(L"\r");
  EXPECT_TRUE(window.Ended(10000));
  EXPECT_EQ(window.Status(), 0);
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

TEST_F(Console, TheSaveCommandStandsWholeOnARowOfItsOwn) {
  // From a Command Prompt's window: the command that saves the picture, quoted for cmd.exe
  // (% outside the quotes, -- before a name that starts with -), on a row of its own.
  const TempDir dir;
  struct Row {
    std::wstring description;
    std::wstring command;
  };
  const std::wstring word = Word();
  const Row rows[] = {
      {word + L" 100% valley.txt", L"terrainmap -o \"" + word + L" 100\"^%\" valley.png\" \"" +
                                       word + L" 100\"^%\" valley.txt\""},
      {L"-" + word + L".txt", L"terrainmap -o -" + word + L".png -- -" + word + L".txt"},
  };
  for (const Row& row : rows) {
    Whole(dir.path(), row.description);
    ConsoleWindow window;
    ASSERT_TRUE(window.StartShared("terrainmap", {L"--", row.description}, dir.path()));
    EXPECT_TRUE(window.Ended(20000)) << "a Command Prompt's window is left open";
    EXPECT_EQ(window.Status(), 0);
    const std::vector<std::wstring> shown = window.Rows();
    EXPECT_TRUE(HasRow(shown, row.command)) << window.Text();
    EXPECT_TRUE(HasRow(shown, L"To save the picture:")) << window.Text();
    EXPECT_FALSE(Holds(shown, kPrompt)) << window.Text();
  }
}

}  // namespace
}  // namespace test_support
