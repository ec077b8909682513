// Terrain Maker's window as a Windows user meets it: started as Explorer starts it, its fields
// filled and its buttons pressed (or keys typed into it), the system's Save dialog answered, its
// message boxes read; what it writes held to what terraindesc.exe -o writes from the texture's
// folder, its picture to terrainmap.exe's. Needs a display (Xvfb under Wine).
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: commctrl.h builds on it.
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "port/maker_window_ids.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "windows/display.h"

namespace test_support {
namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  // WM_GETTEXT, which Windows carries across processes.
  std::wstring text(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  const LRESULT length =
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Waits for condition for at most seconds, checking it ten times a second.
template <typename Condition>
bool WaitUntil(Condition condition, int seconds = 20) {
  for (int tries = 0; tries < seconds * 10; ++tries) {
    if (condition()) {
      return true;
    }
    Sleep(100);
  }
  return condition();
}

// Terrain Maker started as Explorer starts it, and its windows.
class Maker {
 public:
  Maker() = default;
  Maker(const Maker&) = delete;
  Maker& operator=(const Maker&) = delete;
  ~Maker() {
    if (process_.hProcess != nullptr) {
      if (!Ended(0)) {
        TerminateProcess(process_.hProcess, 99);
        Ended(5000);
      }
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
  }

  // Starts the program in dir (as a shortcut or Explorer would: a folder that is not the
  // texture's) and waits for its window.
  bool Start(const std::filesystem::path& dir) {
    std::wstring line = L"\"" + ProgramPath("Terrain Maker").wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                        &startup, &process_)) {
      return false;
    }
    return WaitUntil([&] {
      for (const HWND window : Dialogs()) {
        if (GetDlgItem(window, IDC_WIDTH) != nullptr) {
          main_ = window;
          return true;
        }
      }
      return false;
    });
  }

  HWND main() const { return main_; }
  HWND Control(int id) const { return GetDlgItem(main_, id); }
  std::wstring Text(int id) const { return TextOf(Control(id)); }
  void SetText(int id, const std::wstring& text) const {
    SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Presses a button as a click does, without waiting for what it opens.
  void Click(int id) const { PostMessageW(Control(id), BM_CLICK, 0, 0); }

  // The program's dialogs shown now: its window, and the Save dialog or a message box over it.
  std::vector<HWND> Dialogs() const {
    Found found{process_.dwProcessId, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
    return found.windows;
  }

  // The dialog over the window (the Save dialog, a message box), once one shows.
  HWND Over() const {
    HWND over = nullptr;
    WaitUntil(
        [&] {
          for (const HWND window : Dialogs()) {
            if (window != main_) {
              over = window;
              return true;
            }
          }
          return false;
        },
        60);
    return over;
  }

  // Answers the Save dialog with path, and the question whether to replace a file there with
  // Yes. False when no Save dialog shows.
  bool SaveAs(const std::filesystem::path& path) const {
    const HWND dialog = Over();
    if (dialog == nullptr) {
      return false;
    }
    // The file name's field: an edit of its own, or the one inside its combo box (in a
    // ComboBoxEx32, inside the combo box inside that).
    HWND name = GetDlgItem(dialog, 0x480);                                          // edt1
    for (HWND in = GetDlgItem(dialog, 0x47c); name == nullptr && in != nullptr;) {  // cmb13
      name = FindWindowExW(in, nullptr, L"Edit", nullptr);
      in = FindWindowExW(in, nullptr, L"ComboBox", nullptr);
    }
    if (name == nullptr) {
      return false;
    }
    const std::wstring text = path.wstring();
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // Replace the file that is there? Yes.
    if (std::filesystem::exists(path)) {
      const HWND question = WaitForOther(dialog);
      if (question == nullptr) {
        return false;
      }
      PostMessageW(question, WM_COMMAND, IDYES, 0);
    }
    return WaitUntil([&] { return Dialogs().size() == 1; }, 60);
  }

  // The text of the message box over the window, once one shows; it is then closed with OK.
  std::wstring MessageText() const {
    const HWND box = Over();
    if (box == nullptr) {
      return L"(no message box)";
    }
    std::wstring longest;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      const std::wstring text = TextOf(child);
      if (ClassOf(child) == L"Static" && text.size() > longest.size()) {
        longest = text;
      }
    }
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return Dialogs().size() == 1; });
    return longest;
  }

  // The control with the keyboard's focus in the program's window.
  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info);
    return info.hwndFocus;
  }

  // Types text into the window as keys pressed and let go, as the keyboard sends them: \t is
  // Tab, \r Enter, \x1b Esc, and a capital letter after \x01 that letter with Alt.
  void Type(std::wstring_view text) const {
    SetForegroundWindow(main_);
    for (size_t i = 0; i < text.size(); ++i) {
      std::vector<INPUT> keys;
      const auto key = [&](WORD vk, wchar_t c, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = c;
        input.ki.dwFlags = (vk == 0 ? KEYEVENTF_UNICODE : 0) | (up ? KEYEVENTF_KEYUP : 0);
        keys.push_back(input);
      };
      const wchar_t c = text[i];
      if (c == L'\x01' && i + 1 < text.size()) {
        const WORD letter = text[++i];
        key(VK_MENU, 0, false);
        key(letter, 0, false);
        key(letter, 0, true);
        key(VK_MENU, 0, true);
      } else if (c == L'\t' || c == L'\r' || c == L'\x1b') {
        const WORD vk = c == L'\t' ? VK_TAB : c == L'\r' ? VK_RETURN : VK_ESCAPE;
        key(vk, 0, false);
        key(vk, 0, true);
      } else {
        key(0, c, false);
        key(0, c, true);
      }
      SetForegroundWindow(Dialogs().size() > 1 ? Over() : main_);
      SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
      // Each key is taken before the next is typed, as the focus may move.
      Sleep(c < L' ' ? 300 : 20);
    }
  }

  bool Ended(DWORD milliseconds) const {
    return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
  }

 private:
  struct Found {
    DWORD process;
    std::vector<HWND> windows;
  };
  static BOOL CALLBACK Collect(HWND window, LPARAM lparam) {
    auto& found = *reinterpret_cast<Found*>(lparam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found.process && IsWindowVisible(window) && ClassOf(window) == L"#32770") {
      found.windows.push_back(window);
    }
    return TRUE;
  }

  // A dialog of the program's other than main_ and other, once one shows.
  HWND WaitForOther(HWND other) const {
    HWND found = nullptr;
    WaitUntil([&] {
      for (const HWND window : Dialogs()) {
        if (window != main_ && window != other) {
          found = window;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
};

// Whether two files hold the same bytes, read a piece at a time (a description may be a GB).
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  if (!first || !second || std::filesystem::file_size(a) != std::filesystem::file_size(b)) {
    return false;
  }
  std::vector<char> one(1 << 20), two(1 << 20);
  while (first && second) {
    first.read(one.data(), static_cast<std::streamsize>(one.size()));
    second.read(two.data(), static_cast<std::streamsize>(two.size()));
    if (first.gcount() != second.gcount() ||
        !std::equal(one.begin(), one.begin() + first.gcount(), two.begin())) {
      return false;
    }
  }
  return true;
}

// The files of a folder, by name.
std::vector<std::wstring> FilesIn(const std::filesystem::path& dir) {
  std::vector<std::wstring> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().wstring());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    NeedDisplay("a window");
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    // The texture's folder, named in the code page's script, and the program's, elsewhere.
    maps_ = dir_.path() / (Word() + L" maps");
    std::filesystem::create_directory(maps_);
    std::filesystem::create_directory(dir_.path() / L"program");
    WriteFile(maps_ / (Word() + L".tga"), "not an image");
    WriteFile(maps_ / L"terF.asc", "ncols 129\n");
  }

  std::filesystem::path texture() const { return maps_ / (Word() + L".tga"); }

  // What terraindesc.exe -o writes with args (UTF-8) run in the texture's folder, into name there.
  std::filesystem::path Terraindesc(const std::wstring& name, std::vector<std::string> args) const {
    args.insert(args.begin(), {"-o", Utf8(name)});
    const ProcessResult result = RunTool(args, maps_);
    EXPECT_EQ(result.status, 1) << result.err;
    return maps_ / name;
  }

  TempDir dir_;
  std::filesystem::path maps_;
};

TEST_F(Window, MakesWhatTerraindescWritesShowsItsLayoutAndItsFiles) {
  Maker maker;
  ASSERT_TRUE(maker.Start(dir_.path() / L"program"));
  maker.SetText(IDC_WIDTH, L"4");
  maker.SetText(IDC_TEXTURE, texture().wstring());
  maker.SetText(IDC_BASE, L"ter.asc");
  EXPECT_TRUE(maker.Text(IDC_LAYOUT).starts_with(L"BAJA: 4 by 4 blocks, 1024 by 1024 cells"))
      << Utf8(maker.Text(IDC_LAYOUT));
  EXPECT_NE(maker.Text(IDC_FOLDER).find(maps_.wstring() + L"\\"), std::wstring::npos)
      << Utf8(maker.Text(IDC_FOLDER));
  const std::filesystem::path file = maps_ / (Word() + L" terrain.txt");
  maker.Click(IDC_SAVE);
  ASSERT_TRUE(maker.SaveAs(file));
  ASSERT_TRUE(WaitUntil([&] {
    return maker.Text(IDC_VERDICT).find(L" is whole: ") != std::wstring::npos;
  })) << Utf8(maker.Text(IDC_VERDICT));
  EXPECT_TRUE(SameBytes(file, Terraindesc(L"ref.txt", {"4", Utf8(Word()) + ".tga", "ter.asc"})));
  EXPECT_NE(maker.Text(IDC_VERDICT).find(L"BAJA, 1024 by 1024 cells (4 by 4 blocks)"),
            std::wstring::npos);
  // Which files are there: the texture and the border's grid (not as expected), the rest not.
  const std::wstring files = maker.Text(IDC_FILES);
  EXPECT_NE(files.find(texture().wstring() + L": palette; texture map 1"), std::wstring::npos)
      << Utf8(files);
  EXPECT_NE(files.find(L"terN.asc: elevation, 128-cell tiles, 4 tiles [missing]"),
            std::wstring::npos)
      << Utf8(files);
  EXPECT_NE(files.find(L"of 11 files, 9 missing and 2 not as the description expects"),
            std::wstring::npos)
      << Utf8(files);
  // The picture, saved as PNG: terrainmap.exe's of the same description.
  maker.Click(IDC_SAVE_PICTURE);
  const std::filesystem::path picture = maps_ / L"picture.png";
  ASSERT_TRUE(maker.SaveAs(picture));
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(picture); }));
  EXPECT_EQ(
      RunProgram("terrainmap", {"-o", "ref.png", Utf8(file.filename().wstring())}, maps_).status,
      0);
  EXPECT_EQ(ReadFile(picture), ReadFile(maps_ / L"ref.png"));
  maker.Click(IDC_CLOSE);
  EXPECT_TRUE(maker.Ended(10000));
}

TEST_F(Window, AWideTerrainCancelledLeavesTheFileThenIsWrittenWhole) {
  Maker maker;
  ASSERT_TRUE(maker.Start(dir_.path() / L"program"));
  maker.SetText(IDC_WIDTH, L"2000");
  maker.SetText(IDC_TEXTURE, texture().wstring());
  maker.SetText(IDC_BASE, L"ter.asc");
  EXPECT_NE(maker.Text(IDC_DOCUMENT_SIZE).find(L" bytes (9"), std::wstring::npos)
      << Utf8(maker.Text(IDC_DOCUMENT_SIZE));
  const std::filesystem::path file = maps_ / (Word() + L" wide.txt");
  WriteFile(file, "kept");
  const std::vector<std::wstring> before = FilesIn(maps_);
  // Cancelled while the bar moves: the file as it was, nothing beside it. On a loaded machine
  // the writing may end before the click is taken: then the file is made as it was again, and
  // the whole tried again.
  bool cancelled = false;
  for (int attempt = 0; attempt < 3 && !cancelled; ++attempt) {
    WriteFile(file, "kept");
    maker.Click(IDC_SAVE);
    ASSERT_TRUE(maker.SaveAs(file));
    ASSERT_TRUE(
        WaitUntil([&] { return SendMessageW(maker.Control(IDC_PROGRESS), PBM_GETPOS, 0, 0) > 0; }));
    EXPECT_TRUE(IsWindowEnabled(maker.Control(IDC_CANCEL)));
    maker.Click(IDC_CANCEL);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return !IsWindowEnabled(maker.Control(IDC_CANCEL)) &&
                 (maker.Text(IDC_VERDICT).starts_with(L"Cancelled: ") ||
                  maker.Text(IDC_VERDICT).starts_with(L"Written: "));
        },
        60))
        << Utf8(maker.Text(IDC_VERDICT));
    cancelled = maker.Text(IDC_VERDICT).starts_with(L"Cancelled: ");
  }
  ASSERT_TRUE(cancelled) << Utf8(maker.Text(IDC_VERDICT));
  EXPECT_EQ(ReadFile(file), "kept");
  EXPECT_EQ(FilesIn(maps_), before);
  // Then whole.
  maker.Click(IDC_SAVE);
  ASSERT_TRUE(maker.SaveAs(file));
  ASSERT_TRUE(WaitUntil(
      [&] { return maker.Text(IDC_VERDICT).find(L" is whole: ") != std::wstring::npos; }, 300))
      << Utf8(maker.Text(IDC_VERDICT));
  // Its layout, its picture, and which of its files are missing.
  EXPECT_NE(maker.Text(IDC_VERDICT).find(L"BAJA, 512000 by 512000 cells (2000 by 2000 blocks)"),
            std::wstring::npos)
      << Utf8(maker.Text(IDC_VERDICT));
  EXPECT_TRUE(IsWindowEnabled(maker.Control(IDC_SAVE_PICTURE)));
  EXPECT_NE(
      maker.Text(IDC_FILES).find(L"terN.asc: elevation, 128-cell tiles, 3996 tiles [missing]"),
      std::wstring::npos)
      << Utf8(maker.Text(IDC_FILES));
  const std::filesystem::path ref =
      Terraindesc(L"ref.txt", {"2000", Utf8(Word()) + ".tga", "ter.asc"});
  EXPECT_TRUE(SameBytes(file, ref));
  std::filesystem::remove(ref);
  std::filesystem::remove(file);
  maker.Click(IDC_CLOSE);
  EXPECT_TRUE(maker.Ended(10000));
}

TEST_F(Window, RefusesWhatTerraindescRefusesSayingWhy) {
  // A character no code page of the tests holds (Thai), and a base name that builds a device's.
  struct Row {
    std::wstring texture, base;
    std::vector<std::string> args;  // terraindesc's, which it refuses too
    std::wstring says;
  };
  const Row rows[] = {
      {texture().wstring(),
       L"ter\u0e01.asc",
       {"4", Utf8(Word()) + ".tga", "ter\u0e01.asc"},
       L"\"\u0e01\" (U+0E01)"},
      {texture().wstring(),
       L"PR.asc",
       {"4", Utf8(Word()) + ".tga", "PR.asc"},
       L"gives the files ending in N.asc a name that names a device"},
  };
  for (const Row& row : rows) {
    Maker maker;
    ASSERT_TRUE(maker.Start(dir_.path() / L"program"));
    maker.SetText(IDC_WIDTH, L"4");
    maker.SetText(IDC_TEXTURE, row.texture);
    maker.SetText(IDC_BASE, row.base);
    maker.Click(IDC_SAVE);
    const std::wstring said = maker.MessageText();
    EXPECT_NE(said.find(row.says), std::wstring::npos) << Utf8(said);
    // The focus goes to the field to mend; nothing is written.
    EXPECT_TRUE(WaitUntil([&] { return maker.Focus() == maker.Control(IDC_BASE); }, 5));
    std::vector<std::string> args = row.args;
    args.insert(args.begin(), {"-o", "refused.txt"});
    EXPECT_EQ(RunTool(args, maps_).status, 2);
    EXPECT_FALSE(std::filesystem::exists(maps_ / L"refused.txt"));
    maker.Type(L"\x1b");  // Esc closes the window
    EXPECT_TRUE(maker.Ended(10000));
  }
}

TEST_F(Window, TheKeyboardReachesEveryField) {
  // Typed as a user types: the width first, Tab to the texture, Tab past Browse... to the base
  // name and again to the tileable texture, Enter for Save As..., the file named in the Save
  // dialog, Esc to close.
  Maker maker;
  ASSERT_TRUE(maker.Start(dir_.path() / L"program"));
  ASSERT_EQ(maker.Focus(), maker.Control(IDC_WIDTH));
  maker.Type(L"3\t" + texture().wstring() + L"\t\tter.asc\t\ttile.tga");
  EXPECT_EQ(maker.Text(IDC_WIDTH), L"3");
  EXPECT_EQ(maker.Text(IDC_TEXTURE), texture().wstring());
  EXPECT_EQ(maker.Text(IDC_BASE), L"ter.asc");
  EXPECT_EQ(maker.Text(IDC_TILEABLE), L"tile.tga");
  EXPECT_TRUE(maker.Text(IDC_LAYOUT).starts_with(L"NATIONAL: 3 by 3 blocks"))
      << Utf8(maker.Text(IDC_LAYOUT));
  maker.Type(L"\r");
  const std::filesystem::path file = maps_ / L"typed.txt";
  ASSERT_TRUE(maker.SaveAs(file));
  ASSERT_TRUE(WaitUntil([&] {
    return maker.Text(IDC_VERDICT).find(L" is whole: NATIONAL") != std::wstring::npos;
  })) << Utf8(maker.Text(IDC_VERDICT));
  EXPECT_TRUE(SameBytes(
      file, Terraindesc(L"ref.txt", {"3", Utf8(Word()) + ".tga", "ter.asc", "tile.tga"})));
  maker.Type(L"\x1b");
  EXPECT_TRUE(maker.Ended(10000));
}

TEST_F(Window, AltAndALabelsLetterGoToItsField) {
  Maker maker;
  ASSERT_TRUE(maker.Start(dir_.path() / L"program"));
  struct Row {
    wchar_t letter;
    int control;
  };
  const Row rows[] = {
      {L'T', IDC_TEXTURE}, {L'E', IDC_BASE}, {L'I', IDC_TILEABLE}, {L'W', IDC_WIDTH}};
  for (const Row& row : rows) {
    maker.Type(std::wstring(L"\x01") + row.letter);
    EXPECT_TRUE(WaitUntil([&] { return maker.Focus() == maker.Control(row.control); }, 5))
        << static_cast<char>(row.letter);
  }
  maker.Type(L"\x1b");
  EXPECT_TRUE(maker.Ended(10000));
}

}  // namespace
}  // namespace test_support
