// A file written whole or not at all on Windows: made under a name of its own in the folder of the
// file it is for, then moved over it by MoveFileExW, which Windows XP has.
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

}  // namespace

Replacement::Replacement(NativeName target) : target_(std::move(target)) {}

Replacement::~Replacement() {
  Discard();
}

void Replacement::Discard() {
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
  if (IsFolder(target_)) {
    *error = "is a folder";
    return false;
  }
  // The same name with this process's number and a count added, in the same folder, so that the
  // move never crosses volumes; a name that another file has already is passed over.
  const std::wstring stem = target_ + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = stem + std::to_wstring(attempt) + L".tmp";
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<intptr_t>(file);
      written_ = name;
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

bool Replacement::Commit(std::string* error) {
  if (AsHandle(handle_) == INVALID_HANDLE_VALUE && !Create(error)) {
    return false;
  }
  const bool closed = CloseHandle(AsHandle(handle_)) != 0;
  handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
  if (!closed || !MoveFileExW(written_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    *error = ErrorText(GetLastError());
    Discard();
    return false;
  }
  written_.clear();
  return true;
}

bool Replacement::CommitNew(const NativeName& path, bool* taken, std::string* error) {
  *taken = false;
  if (written_.empty() && AsHandle(handle_) == INVALID_HANDLE_VALUE && !Create(error)) {
    return false;
  }
  if (AsHandle(handle_) != INVALID_HANDLE_VALUE) {
    const bool closed = CloseHandle(AsHandle(handle_)) != 0;
    handle_ = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
    if (!closed) {
      *error = ErrorText(GetLastError());
      Discard();
      return false;
    }
  }
  // Without MOVEFILE_REPLACE_EXISTING, a name that is there is never replaced.
  if (!MoveFileExW(written_.c_str(), path.c_str(), 0)) {
    const DWORD cause = GetLastError();
    if (cause == ERROR_ALREADY_EXISTS || cause == ERROR_FILE_EXISTS) {
      *taken = true;
      return false;
    }
    *error = ErrorText(cause);
    Discard();
    return false;
  }
  written_.clear();
  return true;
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
