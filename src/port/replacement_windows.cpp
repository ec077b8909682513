// A file written whole or not at all on Windows: made under a short name of its own in the folder
// of the file it is for (~tdXXXXXXXX.tmp), flushed to the disk, then put in its place: by
// ReplaceFileW over a file that is there, which keeps its ACLs and attributes, else moved by
// MoveFileExW, written through to the disk (Windows XP has all three); a file with other hard
// links is written into instead, once whole. A device (NUL, CON) is written straight into. Ctrl+C,
// Ctrl+Break or closing the console window removes the file being written before the run ends;
// what a killed run leaves, a later run in the same folder removes.
#include <windows.h>

#include <algorithm>
#include <string>

#include "port/files.h"
#include "port/replacement.h"
#include "port/windows_port.h"

namespace port {
namespace {

wchar_t AsciiLower(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whether two names are the same but for the case of their ASCII letters.
bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](wchar_t x, wchar_t y) { return AsciiLower(x) == AsciiLower(y); });
}

// The status Windows' own handler ends a run stopped by Ctrl+C with.
constexpr int kStoppedStatus = static_cast<int>(0xC000013Au);

// The file being written, and the stops held, as the console's control handler finds them. The
// handler runs on a thread of its own while the run goes on: the lock keeps them from changing
// under it. The process writes one such file at a time.
struct Written {
  Written() { InitializeCriticalSection(&lock); }
  CRITICAL_SECTION lock;
  const wchar_t* path = nullptr;  // nullptr while there is no file to remove
  bool held = false;              // a file was put in place: the run is reporting what it did
  bool stopped = false;           // a stop came while held
  bool handler = false;           // the handler is added (read and set by the run alone)
};
Written& WrittenNow() {
  static Written written;
  return written;
}

// Removes the file being written when the run is stopped, then lets the next handler (Windows'
// own, which ends the process) have the event. The file is open, shared for deletion: it goes
// once the process has ended. Once a file is put in place, a stop waits until the run begins
// another file, or ends: a closed window gives it the few seconds Windows allows.
BOOL WINAPI RemoveWhenStopped(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  Written& written = WrittenNow();
  EnterCriticalSection(&written.lock);
  const bool held = written.held;
  written.stopped = written.stopped || held;
  if (!held && written.path != nullptr) {
    DeleteFileW(written.path);
  }
  LeaveCriticalSection(&written.lock);
  if (held && event == CTRL_CLOSE_EVENT) {
    Sleep(INFINITE);  // the run ends, or Windows ends it
  }
  return held ? TRUE : FALSE;
}

void AddHandler() {
  Written& written = WrittenNow();
  if (!written.handler) {
    written.handler = SetConsoleCtrlHandler(RemoveWhenStopped, TRUE) != 0;
  }
}

// Makes the handler remove the file at path (which stays valid until Forget), or nothing.
void Remember(const wchar_t* path) {
  Written& written = WrittenNow();
  EnterCriticalSection(&written.lock);
  written.path = path;
  LeaveCriticalSection(&written.lock);
  AddHandler();
}

void Forget() {
  Remember(nullptr);
}

void HoldStops() {
  Written& written = WrittenNow();
  EnterCriticalSection(&written.lock);
  written.held = true;
  LeaveCriticalSection(&written.lock);
  AddHandler();
}

// Lets stops in again; one that came while they were held ends the run now, as it would have.
void ReleaseStops() {
  Written& written = WrittenNow();
  EnterCriticalSection(&written.lock);
  const bool stopped = written.stopped;
  written.held = written.stopped = false;
  LeaveCriticalSection(&written.lock);
  if (stopped) {
    exit(kStoppedStatus);
  }
}

// A device (NUL, CON, a pipe) that target names, opened for writing; INVALID_HANDLE_VALUE for a
// file on a disk, or for no such thing.
HANDLE OpenDevice(const std::wstring& target) {
  const HANDLE handle =
      CreateFileW(LongPath(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// The folder of target with its separator ("" for the current folder, "C:" for a drive's).
std::wstring FolderOf(const std::wstring& target) {
  const size_t last = target.find_last_of(L"\\/");
  if (last != std::wstring::npos) {
    return target.substr(0, last + 1);
  }
  return target.size() >= 2 && target[1] == L':' ? target.substr(0, 2) : L"";
}

constexpr wchar_t kHexDigits[] = L"0123456789abcdef";

// A name of its own in the folder for the attempt-th try, short enough for every file system's
// names whatever the name of the file it is for: ~td, eight hexadecimal digits, .tmp.
std::wstring DrawName(int attempt) {
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  uint32_t state = now.dwLowDateTime ^ GetCurrentProcessId() << 16 ^
                   static_cast<uint32_t>(attempt + 1) * 0x9E3779B9u;
  state ^= state >> 15;
  state *= 0x2C1B3C6Du;
  state ^= state >> 12;
  wchar_t digits[9] = {};
  for (int i = 7; i >= 0; --i) {
    digits[i] = kHexDigits[state & 0xF];
    state >>= 4;
  }
  return std::wstring(L"~td") + digits + L".tmp";
}

// Whether a name in a folder is one DrawName gives, in any letter case.
bool IsDrawnName(std::wstring_view name) {
  if (name.size() != 15 || !SameIgnoringCase(name.substr(0, 3), L"~td") ||
      !SameIgnoringCase(name.substr(11), L".tmp")) {
    return false;
  }
  return std::all_of(name.begin() + 3, name.begin() + 11, [](wchar_t c) {
    return std::wstring_view(kHexDigits).find(AsciiLower(c)) != std::wstring_view::npos;
  });
}

// Removes from folder the files that runs left beside the files they wrote, when no process has
// them open: a run killed, or a console window closed before it could remove its own. Opened
// for deletion and shared with no one, a file that a live run writes cannot be opened at all.
void RemoveLeftovers(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(LongPath(folder + L"~td*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsDrawnName(found.cFileName)) {
      const HANDLE leftover =
          CreateFileW(LongPath(folder + found.cFileName).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      if (leftover != INVALID_HANDLE_VALUE) {
        CloseHandle(leftover);
      }
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

struct Replacement::Impl {
  explicit Impl(NativeName path) : target(std::move(path)) {}

  bool Create(std::string* error);
  void Discard();
  bool Fail(DWORD cause, std::string* error);
  // Flushes the file written and closes it; false with the cause in *error, having removed it.
  bool FlushAndClose(std::string* error);
  // Writes the file written into target itself, and flushes it.
  bool CopyIn(std::string* error);
  bool Commit(std::string* error);
  bool CommitNew(const NativeName& path, bool* taken, std::string* error);

  NativeName target;
  NativeName written;  // the file beside target while it is written; empty before and after
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE old = INVALID_HANDLE_VALUE;  // target, open for writing, when its bytes are written in
  bool direct = false;                // a device, written into
  bool exists = false;                // target is a file
  bool placed_file = false;
};

Replacement::Replacement(NativeName target, SystemCalls*)
    : impl_(std::make_unique<Impl>(std::move(target))) {}

Replacement::~Replacement() {
  impl_->Discard();
}

void Replacement::Impl::Discard() {
  Forget();
  for (HANDLE* each : {&handle, &old}) {
    if (*each != INVALID_HANDLE_VALUE) {
      CloseHandle(*each);
      *each = INVALID_HANDLE_VALUE;
    }
  }
  if (!written.empty()) {
    DeleteFileW(written.c_str());
    written.clear();
  }
}

bool Replacement::Impl::Fail(DWORD cause, std::string* error) {
  *error = ErrorText(cause);
  Discard();
  ReleaseStops();
  return false;
}

bool Replacement::Impl::Create(std::string* error) {
  ReleaseStops();
  // A device holds no file to keep: written into, as cmd's > would.
  const HANDLE device = OpenDevice(target);
  if (device != INVALID_HANDLE_VALUE) {
    handle = device;
    direct = true;
    return true;
  }
  const DWORD attributes = GetFileAttributesW(LongPath(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = "is a folder";
    return false;
  }
  exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    *error = "is read-only";
    return false;
  }
  if (exists) {
    // Never replaced unless it may be written, as > would write it; a file with other names
    // (hard links) is written into, which keeps them.
    const HANDLE file = CreateFileW(LongPath(target).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      *error = ErrorText(GetLastError());
      return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info) && info.nNumberOfLinks > 1) {
      old = file;
    } else {
      CloseHandle(file);
    }
  }
  // In the same folder, so that the move never crosses volumes; a name that another file has
  // already is passed over.
  const std::wstring folder = FolderOf(target);
  RemoveLeftovers(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = LongPath(folder + DrawName(attempt));
    // Shared for deletion, so that a run stopped while it writes can remove it (see
    // RemoveWhenStopped); with no one else, so that another run sees it is in use.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle = file;
      written = name;
      Remember(written.c_str());
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  *error = ErrorText(GetLastError());
  Discard();
  return false;
}

bool Replacement::Write(const char* data, size_t size, std::string* error) {
  Impl& it = *impl_;
  if (it.handle == INVALID_HANDLE_VALUE && !it.Create(error)) {
    return false;
  }
  while (size > 0) {
    DWORD done = 0;
    if (!WriteFile(it.handle, data, static_cast<DWORD>(std::min<size_t>(size, MAXDWORD)), &done,
                   nullptr)) {
      *error = ErrorText(GetLastError());
      return false;
    }
    data += done;
    size -= done;
  }
  return true;
}

bool Replacement::Impl::FlushAndClose(std::string* error) {
  // The bytes on the disk before a name leads to them: a crash after the run never leaves the
  // file empty or short.
  const bool flushed = direct || FlushFileBuffers(handle) != 0;
  const DWORD flush_error = GetLastError();
  const bool closed = CloseHandle(handle) != 0;
  handle = INVALID_HANDLE_VALUE;
  if (!flushed || !closed) {
    return Fail(flushed ? GetLastError() : flush_error, error);
  }
  return true;
}

bool Replacement::Impl::CopyIn(std::string* error) {
  char buffer[1 << 16];
  bool done = SetFilePointer(handle, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
              SetEndOfFile(old) != 0;
  for (DWORD got = 1; done && got > 0;) {
    DWORD put = 0;
    done = ReadFile(handle, buffer, sizeof buffer, &got, nullptr) != 0 &&
           (got == 0 || (WriteFile(old, buffer, got, &put, nullptr) != 0 && put == got));
  }
  done = done && FlushFileBuffers(old) != 0;
  if (!done) {
    return Fail(GetLastError(), error);
  }
  placed_file = true;
  Discard();
  return true;
}

bool Replacement::Impl::Commit(std::string* error) {
  if (handle == INVALID_HANDLE_VALUE && !Create(error)) {
    return false;
  }
  if (direct) {
    HoldStops();
    return FlushAndClose(error);
  }
  if (old != INVALID_HANDLE_VALUE) {
    HoldStops();
    return CopyIn(error);
  }
  if (!FlushAndClose(error)) {
    return false;
  }
  // Held, so that the handler either removes the file or finds it in place and lets the run say
  // so.
  HoldStops();
  const std::wstring to = LongPath(target);
  bool moved = exists && ReplaceFileW(to.c_str(), written.c_str(), nullptr, 0, nullptr, nullptr);
  // Where the volume cannot replace so (or target went meanwhile), moved over it.
  moved = moved || MoveFileExW(written.c_str(), to.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!moved) {
    return Fail(GetLastError(), error);
  }
  written.clear();
  placed_file = true;
  Discard();
  return true;
}

bool Replacement::Commit(std::string* error) {
  return impl_->Commit(error);
}

bool Replacement::Impl::CommitNew(const NativeName& path, bool* taken, std::string* error) {
  *taken = false;
  if (written.empty() && handle == INVALID_HANDLE_VALUE && !Create(error)) {
    return false;
  }
  if (handle != INVALID_HANDLE_VALUE && !FlushAndClose(error)) {
    return false;
  }
  if (written.empty()) {
    *error = "is not a file";
    Discard();
    return false;
  }
  HoldStops();
  // Without MOVEFILE_REPLACE_EXISTING, a name that is there is never replaced.
  if (!MoveFileExW(written.c_str(), LongPath(path).c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD cause = GetLastError();
    *taken = cause == ERROR_ALREADY_EXISTS || cause == ERROR_FILE_EXISTS;
    if (*taken) {
      ReleaseStops();
      return false;  // the file written is kept for another name
    }
    return Fail(cause, error);
  }
  written.clear();
  placed_file = true;
  Discard();
  return true;
}

bool Replacement::CommitNew(const NativeName& path, bool* taken, std::string* error) {
  return impl_->CommitNew(path, taken, error);
}

bool Replacement::wrote_file() const {
  return impl_->placed_file;
}

void LetStopsIn() {
  ReleaseStops();
}

NativeName BesideWithExtension(const NativeName& path, const NativeName& extension) {
  const size_t folder = path.find_last_of(L"\\/:");
  const size_t name = folder == NativeName::npos ? 0 : folder + 1;
  const size_t dot = path.find_last_of(L'.');
  if (dot == NativeName::npos || dot <= name ||
      SameIgnoringCase(std::wstring_view(path).substr(dot), extension)) {
    return path + extension;
  }
  return path.substr(0, dot) + extension;
}

}  // namespace port
