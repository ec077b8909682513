// A console window as a Windows user meets one, for the console tests: a tool started as Explorer
// starts a program (a double click, a shortcut, files dropped on it: a console window of its own,
// no stream redirected) or from a Command Prompt's window, keys typed into the window and its text
// read back as the user reads it. Needs a display for the window (Xvfb under Wine).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"
#include "windows/display.h"

namespace test_support {

inline constexpr std::wstring_view kPrompt = L"Press Enter to close this window.";

// An argument on a command line as Explorer writes one: in double quotes when it holds a space.
inline std::wstring Quoted(const std::wstring& arg) {
  return arg.find(L' ') == std::wstring::npos ? arg : L"\"" + arg + L"\"";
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

  // The window's rows down to its cursor, without the spaces at their ends unless kept.
  std::vector<std::wstring> Rows(bool keep_spaces = false) const {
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
      if (!keep_spaces) {
        row.erase(row.find_last_not_of(L' ') + 1);
      }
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
inline bool HasRow(const std::vector<std::wstring>& rows, std::wstring_view text) {
  for (const std::wstring& row : rows) {
    if (row == text) {
      return true;
    }
  }
  return false;
}
inline bool Holds(const std::vector<std::wstring>& rows, std::wstring_view text) {
  for (const std::wstring& row : rows) {
    if (row.find(text) != std::wstring::npos) {
      return true;
    }
  }
  return false;
}

// The description of width 2 written in dir as edited by hand: its count of elevation files one
// short, and saved with LF line ends, faults that --fix mends.
inline std::string EditedByHand(const std::filesystem::path& dir) {
  std::string text = RunTool({"2", "pal.tga", "ter.asc"}, dir).out;
  const size_t count = text.find("TotalElevationFiles=") + 20;
  const size_t digits = text.find('\r', count) - count;
  text.replace(count, digits, std::to_string(std::stoi(text.substr(count, digits)) - 1));
  std::erase(text, '\r');
  return text;
}

// A folder in which no file can be made, not even by root: Linux's immutable attribute, set by
// the unix chattr, which Wine starts for this process. Where that cannot be done (the file system
// or the process lacks it), made() is false.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
    made_ = Chattr("+i") && Settled(false);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  ~ReadOnlyFolder() {
    if (Chattr("-i")) {
      Settled(true);
    }
  }
  bool made() const { return made_; }

 private:
  // Whether a file can be made in the folder (takes), once chattr has run, which start.exe does
  // not wait for: asked ten times a second for at most five seconds.
  bool Settled(bool takes) const {
    const std::filesystem::path probe = folder_ / L"probe.txt";
    for (int tries = 0; tries < 50; ++tries) {
      WriteFile(probe, "probe");
      const bool made = std::filesystem::exists(probe);
      std::error_code ignored;
      std::filesystem::remove(probe, ignored);
      if (made == takes) {
        return true;
      }
      Sleep(100);
    }
    return false;
  }

  // Runs chattr on the folder's unix path; false when it cannot be started.
  bool Chattr(const char* flag) const {
    using UnixName = char*(CDECL*)(const wchar_t*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto unix_name = reinterpret_cast<UnixName>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    char* name = unix_name == nullptr ? nullptr : unix_name(folder_.c_str());
    if (name == nullptr) {
      return false;
    }
    std::wstring line = L"start.exe /wait /unix /usr/bin/chattr ";
    for (const char* c = flag; *c != '\0'; ++c) {
      line += static_cast<wchar_t>(*c);
    }
    line += L" \"";
    for (const char* c = name; *c != '\0'; ++c) {
      line += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    }
    line += L"\"";
    HeapFree(GetProcessHeap(), 0, name);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
      return false;
    }
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
  }

  std::filesystem::path folder_;
  bool made_ = false;
};

// The tests need a window, which Wine opens only on a display.
class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    NeedDisplay("a console window");
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
  }

  // A whole description of width 2 in dir, called name.
  static void Whole(const std::filesystem::path& dir, const std::wstring& name) {
    WriteFile(dir / name, RunTool({"2", "pal.tga", "ter.asc"}, dir).out);
  }
};

}  // namespace test_support
