// A file written whole or not at all on Windows: made under a short name of its own in the folder
// of the file it is for, flushed to the disk, then moved over it by MoveFileExW, written through
// to the disk (Windows XP has both). A device (NUL, CON) is written straight into. Ctrl+C,
// Ctrl+Break or closing the console window removes the file being written before the run ends.
#include <windows.h>

#include <algorithm>
#include <string>

#include "port/files.h"
#include "port/replacement.h"
#include "port/windows_port.h"

namespace port {
namespace {

HANDLE AsHandle(intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

wchar_t AsciiLower(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whether two names are the same but for the case of their ASCII letters.
bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](wchar_t x, wchar_t y) { return AsciiLower(x) == AsciiLower(y); });
}

// The file being written, as the console's control handler finds it. The handler runs on a
// thread of its own while the run goes on: the lock keeps the path from changing under it. The
// process writes one such file at a time.
struct Written {
  Written() { InitializeCriticalSection(&lock); }
  CRITICAL_SECTION lock;
  const wchar_t* path = nullptr;  // nullptr while there is no file to remove
  bool handler = false;           // the handler is added (read and set by the run alone)
};
Written& WrittenNow() {
  static Written written;
  return written;
}

// Removes the file being written when the run is stopped, then lets the next handler (Windows'
// own, which ends the process) have the event. The file is open, shared for deletion: it goes
// once the process has ended.
BOOL WINAPI RemoveWhenStopped(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    Written& written = WrittenNow();
    EnterCriticalSection(&written.lock);
    if (written.path != nullptr) {
      DeleteFileW(written.path);
    }
    LeaveCriticalSection(&written.lock);
  }
  return FALSE;
}

// Makes the handler remove the file at path (which stays valid until Forget).
void Remember(const wchar_t* path) {
  Written& written = WrittenNow();
  EnterCriticalSection(&written.lock);
  written.path = path;
  LeaveCriticalSection(&written.lock);
  if (!written.handler) {
    written.handler = SetConsoleCtrlHandler(RemoveWhenStopped, TRUE) != 0;
  }
}

void Forget() {
  Written& written = WrittenNow();
  EnterCriticalSection(&written.lock);
  written.path = nullptr;
  LeaveCriticalSection(&written.lock);
  if (written.handler) {
    SetConsoleCtrlHandler(RemoveWhenStopped, FALSE);
    written.handler = false;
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
    digits[i] = L"0123456789abcdef"[state & 0xF];
    state >>= 4;
  }
  return std::wstring(L"~td") + digits + L".tmp";
}

// Moves the file written, *written, to to by MoveFileExW with flags, the control handler held off
// meanwhile so that it either removes the file or finds it gone; once moved, *written is emptied
// and the handler told. Returns ERROR_SUCCESS, or the cause of the move's failure.
DWORD Place(std::wstring* written, const std::wstring& to, DWORD flags) {
  Written& now = WrittenNow();
  EnterCriticalSection(&now.lock);
  const bool moved = MoveFileExW(written->c_str(), to.c_str(), flags) != 0;
  const DWORD cause = moved ? ERROR_SUCCESS : GetLastError();
  if (moved) {
    written->clear();
    now.path = nullptr;
  }
  LeaveCriticalSection(&now.lock);
  return cause;
}

}  // namespace

Replacement::Replacement(NativeName target) : target_(std::move(target)) {}

Replacement::~Replacement() {
  Discard();
}

void Replacement::Discard() {
  Forget();
  if (AsHandle(handle_) != INVALID_HANDLE_VALUE) {
    CloseHandle(AsHandle(handle_));
    handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
  }
  if (!written_.empty()) {
    DeleteFileW(written_.c_str());
    written_.clear();
  }
}

bool Replacement::Create(std::string* error) {
  // A device holds no file to keep: written into, as cmd's > would.
  const HANDLE device = OpenDevice(target_);
  if (device != INVALID_HANDLE_VALUE) {
    handle_ = reinterpret_cast<intptr_t>(device);
    return true;
  }
  if (IsFolder(target_)) {
    *error = "is a folder";
    return false;
  }
  // In the same folder, so that the move never crosses volumes; a name that another file has
  // already is passed over.
  const std::wstring folder = FolderOf(target_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = LongPath(folder + DrawName(attempt));
    // Shared for deletion, so that a run stopped while it writes can remove it (see
    // RemoveWhenStopped).
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<intptr_t>(file);
      written_ = name;
      Remember(written_.c_str());
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  *error = ErrorText(GetLastError());
  return false;
}

bool Replacement::Write(const char* data, size_t size, std::string* error) {
  if (AsHandle(handle_) == INVALID_HANDLE_VALUE && !Create(error)) {
    return false;
  }
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), data, static_cast<DWORD>(std::min<size_t>(size, MAXDWORD)),
                   &written, nullptr)) {
      *error = ErrorText(GetLastError());
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool Replacement::FlushAndClose(std::string* error) {
  if (AsHandle(handle_) == INVALID_HANDLE_VALUE) {
    return true;
  }
  // The bytes on the disk before a name leads to them: a crash after the run never leaves the
  // file empty or short.
  const bool flushed = written_.empty() || FlushFileBuffers(AsHandle(handle_)) != 0;
  const DWORD flush_error = GetLastError();
  const bool closed = CloseHandle(AsHandle(handle_)) != 0;
  handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
  if (!flushed || !closed) {
    *error = ErrorText(flushed ? GetLastError() : flush_error);
    Discard();
    return false;
  }
  return true;
}

bool Replacement::Commit(std::string* error) {
  if (AsHandle(handle_) == INVALID_HANDLE_VALUE && !Create(error)) {
    return false;
  }
  // Without a file of its own beside target, the bytes went straight into it.
  const bool direct = written_.empty();
  if (!FlushAndClose(error)) {
    return false;
  }
  if (direct) {
    return true;
  }
  const DWORD cause =
      Place(&written_, LongPath(target_), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (cause != ERROR_SUCCESS) {
    *error = ErrorText(cause);
  }
  Discard();
  return cause == ERROR_SUCCESS;
}

bool Replacement::CommitNew(const NativeName& path, bool* taken, std::string* error) {
  *taken = false;
  if (written_.empty() && AsHandle(handle_) == INVALID_HANDLE_VALUE && !Create(error)) {
    return false;
  }
  if (!FlushAndClose(error)) {
    return false;
  }
  if (written_.empty()) {
    *error = "is not a file";
    return false;
  }
  // Without MOVEFILE_REPLACE_EXISTING, a name that is there is never replaced.
  const DWORD cause = Place(&written_, LongPath(path), MOVEFILE_WRITE_THROUGH);
  *taken = cause == ERROR_ALREADY_EXISTS || cause == ERROR_FILE_EXISTS;
  if (*taken) {
    return false;  // the file written is kept for another name
  }
  if (cause != ERROR_SUCCESS) {
    *error = ErrorText(cause);
  }
  Discard();
  return cause == ERROR_SUCCESS;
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
