// Files and folders on Windows: names of a description in the ANSI code page (or the encoding
// given), opened by their wide names; folders compare names ignoring case, as Windows does.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "format/file_name_rule.h"
#include "port/files.h"
#include "port/windows_port.h"

namespace port {
namespace {

// Why the C runtime's last file function failed (_doserrno cleared before it): the system's own
// words for the Windows error behind it, in the user's language, or the runtime's when there is
// none.
std::string RuntimeError() {
  // Callers must zero _doserrno right before the runtime call, as Open does, or a code left over
  // from an earlier call would be reported instead of errno.
  return _doserrno != 0 ? ErrorText(_doserrno) : std::strerror(errno);
}

// The root of an absolute path with backslashes ("C:", or \\server\share for a server's
// share), its length in *length; "" for a path that is not absolute.
std::wstring RootOf(const std::wstring& path, size_t* length) {
  // Only the form with a backslash after the colon has a root here: "C:" or "C:maps" gives "". For
  // "C:\a\b" the root is "C:" with length 2, so the part loop below starts on the backslash and
  // skips the empty part it yields.
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') {
    *length = 2;
    return path.substr(0, 2);
  }
  if (path.starts_with(L"\\\\")) {
    // For "\\srv\share\x", server is 5 and share is 11, so the root is "\\srv\share". With no
    // backslash after the share, or none after the server, the whole path is the root.
    const size_t server = path.find(L'\\', 2);
    const size_t share = server == std::wstring::npos ? server : path.find(L'\\', server + 1);
    *length = share == std::wstring::npos ? path.size() : share;
    return path.substr(0, *length);
  }
  *length = 0;
  return L"";
}

}  // namespace

std::wstring LongPath(const std::wstring& path) {
  if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) {
    return path;
  }
  std::wstring full = path;
  std::replace(full.begin(), full.end(), L'/', L'\\');
  size_t root_length = 0;
  std::wstring root = RootOf(full, &root_length);
  if (root.empty()) {
    // Relative: to the current folder, or to its drive's root (\maps).
    std::wstring current(MAX_PATH, L'\0');
    for (DWORD size = 0;;) {
      // GetCurrentDirectoryW returns the length without the terminator when the folder fits,
      // otherwise the size it needs with the terminator, so the loop grows the buffer until the
      // result is smaller than it; 0 is a failure and leaves the path as given.
      size = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
      if (size == 0) {
        return path;
      }
      if (size < current.size()) {
        current.resize(size);
        break;
      }
      current.resize(size);
    }
    size_t current_root = 0;
    // The added backslash lets RootOf find a share root: "\\srv\share" becomes "\\srv\share\" with
    // root "\\srv\share", and "C:\work" still gives "C:".
    const std::wstring drive = RootOf(current + L"\\", &current_root);
    // Any path with a colon second and a backslash third already had a root, so only forms like
    // "C:maps" or "C:" reach the second test.
    if (drive.empty() || (full.size() >= 2 && full[1] == L':')) {
      return path;  // C:maps, relative to a drive's own current folder: as it is
    }
    // With the current folder "C:\work", "\maps" becomes "C:\maps" and "maps" becomes
    // "C:\work\maps".
    full = full.starts_with(L'\\') ? drive + full : current + L"\\" + full;
    root = RootOf(full, &root_length);
  }
  // The parts after the root, . and .. resolved, as Windows resolves them for a short path.
  std::vector<std::wstring> parts;
  for (size_t at = root_length; at < full.size();) {
    const size_t end = std::min(full.find(L'\\', at), full.size());
    const std::wstring part = full.substr(at, end - at);
    // A ".." at the root is dropped rather than climbing above it, so "C:\a\.\b\..\..\..\c" gives
    // the single part "c".
    if (part == L".." && !parts.empty()) {
      parts.pop_back();
    } else if (!part.empty() && part != L"." && part != L"..") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::wstring long_path =
      root.starts_with(L"\\\\") ? L"\\\\?\\UNC" + root.substr(1) : L"\\\\?\\" + root;
  for (const std::wstring& part : parts) {
    long_path += L"\\" + part;
  }
  // A bare root still needs its backslash ("\\?\C:\"), and a trailing separator on the input is
  // kept.
  if (parts.empty() || full.ends_with(L'\\')) {
    long_path += L"\\";
  }
  return long_path;
}

Input::~Input() {
  // Only a descriptor opened by Open is closed; standard input, fd 0, is left open.
  if (owned_) {
    _close(fd_);
  }
}

bool Input::StampNow(Stamp* stamp) const {
  BY_HANDLE_FILE_INFORMATION info;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
    return false;
  }
  *stamp = {uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow,
            static_cast<int64_t>(info.ftLastWriteTime.dwHighDateTime),
            static_cast<int64_t>(info.ftLastWriteTime.dwLowDateTime)};
  return true;
}

bool Input::Open(const NativeName& path, std::string* error) {
  // Sized before either branch, so standard input is read in the same chunks as a named file.
  buffer_.resize(kReadChunk);
  if (path.empty()) {
    // An empty path means standard input, switched to binary so that line ends and Ctrl-Z come
    // through as bytes.
    fd_ = 0;
    _setmode(fd_, _O_BINARY);
  } else {
    // A folder gets its own message before any open is tried.
    if (IsFolder(path)) {
      *error = "is a folder";
      return false;
    }
    _doserrno = 0;
    fd_ = _wopen(LongPath(path).c_str(), _O_RDONLY | _O_BINARY);
    if (fd_ < 0) {
      *error = RuntimeError();
      return false;
    }
    owned_ = true;
  }
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  // Only a disk file whose stamp could be taken counts as regular; pipes and consoles do not, so
  // Next does no check at their end.
  regular_ =
      handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK && StampNow(&opened_);
  return true;
}

bool Input::Next(std::string_view* chunk, std::string* error) {
  const int got = _read(fd_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
  if (got < 0) {
    *error = std::strerror(errno);
    return false;
  }
  // At the end of a regular file Unchanged is asked, and its failure turns the end into an error;
  // otherwise the end comes back as success with an empty chunk.
  if (got == 0) {
    if (regular_ && !Unchanged(true, error)) {
      return false;
    }
  }
  read_ += static_cast<uint64_t>(got);
  *chunk = std::string_view(buffer_.data(), static_cast<size_t>(got));
  return true;
}

bool Input::SeekToStart(std::string* error) {
  // _lseeki64 returns the new position, so anything but 0 is a failure, as on a pipe.
  if (_lseeki64(fd_, 0, SEEK_SET) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

bool IsFolder(const NativeName& path) {
  // A path whose attributes cannot be read is neither a folder nor a file for this and IsFile.
  const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const NativeName& path) {
  const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

Presence PresenceOf(const NativeName& path, std::string* error) {
  const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Presence::kFolder : Presence::kFile;
  }
  // *error is written only when the answer is kUnknown, for example when access is denied.
  const DWORD code = GetLastError();
  // Nothing there, or a name no file can have.
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
      code == ERROR_BAD_PATHNAME || code == ERROR_FILENAME_EXCED_RANGE || code == ERROR_DIRECTORY) {
    return Presence::kNone;
  }
  *error = ErrorText(code);
  return Presence::kUnknown;
}

bool NamesTellCase() {
  // Names that differ only in case name the same file here.
  return false;
}

namespace {

// The volume and index of the file at path, into *info; false when it cannot be told.
bool FileIdentity(const NativeName& path, BY_HANDLE_FILE_INFORMATION* info) {
  // Access 0 asks for no read rights, the share flags let files other programs hold open be
  // queried, and FILE_FLAG_BACKUP_SEMANTICS is required to open a folder; the handle is closed
  // before returning.
  const HANDLE file =
      CreateFileW(LongPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool told = GetFileInformationByHandle(file, info) != 0;
  CloseHandle(file);
  return told;
}

}  // namespace

namespace {

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  // A file is identified by the volume serial number and the 64-bit index in its two halves; all
  // three must match.
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

std::string_view WhatIsAt(const NativeName& path) {
  return IsFolder(path) ? "a folder" : "";
}

bool IsDevice(const NativeName& path) {
  // "\\.\" with either kind of slash is the device namespace; otherwise the file name is fed to
  // the stem character by character, those above 0x7F as kNotAscii.
  if (path.size() >= 4 && (path[0] == L'\\' || path[0] == L'/') &&
      (path[1] == L'\\' || path[1] == L'/') && path[2] == L'.' &&
      (path[3] == L'\\' || path[3] == L'/')) {
    return true;
  }
  terrain::DeviceStem stem;
  for (const wchar_t c : FileNameOf(path)) {
    stem.Add(c < 0x80 ? static_cast<int>(c) : terrain::kNotAscii);
  }
  return stem.IsDevice();
}

NativeName FileNameOf(const NativeName& path) {
  // A colon counts as a separator, so "C:name" gives "name" and "a/b\c" gives "c".
  const size_t last = path.find_last_of(L"\\/:");
  return last == std::wstring::npos ? path : path.substr(last + 1);
}

bool SameFile(const NativeName& a, const NativeName& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  // False when either name cannot be opened, so two missing names are never the same file.
  return FileIdentity(a, &first) && FileIdentity(b, &second) && SameIdentity(first, second);
}

bool SameFileAsInput(const NativeName& path) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  BY_HANDLE_FILE_INFORMATION read, named;
  // Standard input is compared only when it is a disk file; a pipe, a console or no handle at all
  // gives false.
  return input != nullptr && input != INVALID_HANDLE_VALUE &&
         GetFileType(input) == FILE_TYPE_DISK && GetFileInformationByHandle(input, &read) &&
         FileIdentity(path, &named) && SameIdentity(read, named);
}

namespace {

// A name in capitals, as Windows compares file names.
std::wstring Upper(std::wstring name) {
  // The name is upper-cased in place with the invariant locale; an empty name is returned as is
  // without calling LCMapStringW, and only the first INT_MAX characters of a longer one are
  // mapped.
  if (!name.empty()) {
    const int length = static_cast<int>(std::min<size_t>(name.size(), INT_MAX));
    LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.data(), length, name.data(), length);
  }
  return name;
}

}  // namespace

bool SamePlace(const NativeName& a, const NativeName& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  const bool a_there = FileIdentity(a, &first), b_there = FileIdentity(b, &second);
  // If either name exists, both must, and be one file; only when neither exists are names
  // compared.
  if (a_there || b_there) {
    return a_there && b_there && SameIdentity(first, second);
  }
  const auto last = [](const NativeName& path) {
    const size_t at = path.find_last_of(L"\\/:");
    return Upper(at == std::wstring::npos ? path : path.substr(at + 1));
  };
  const NativeName a_folder = ParentFolder(a), b_folder = ParentFolder(b);
  // Two missing names "out\A.txt" and "OUT\a.TXT" match: the last parts both become "A.TXT" and
  // the parents are one folder; an empty parent is taken as ".".
  return last(a) == last(b) &&
         SameFile(a_folder.empty() ? L"." : a_folder, b_folder.empty() ? L"." : b_folder);
}

FolderIndex::FolderIndex(const NativeName& folder) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern =
      folder.empty() ? L"*" : LongPath(folder + (folder.ends_with(L'\\') ? L"" : L"\\")) + L"*";
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    error_ = ErrorText(GetLastError());
    return;
  }
  do {
    // Files and folders go into separate sets in capitals, without "." and "..".
    const std::wstring_view name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files_.exact.insert(Upper(found.cFileName));
    } else if (name != L"." && name != L"..") {
      folders_.exact.insert(Upper(found.cFileName));
    }
  } while (FindNextFileW(search, &found));
  // GetLastError is read as soon as FindNextFileW stops; only ERROR_NO_MORE_FILES means the whole
  // folder was listed, and on any other code the entries already found are kept.
  listed_ = GetLastError() == ERROR_NO_MORE_FILES;
  if (!listed_) {
    error_ = ErrorText(GetLastError());
  }
  FindClose(search);
}

bool FolderIndex::Holds(const NativeName& name) const {
  // Both sides are in capitals, so "Readme.TXT" finds "README.TXT".
  return files_.exact.count(Upper(name)) != 0;
}

bool FolderIndex::HoldsFolder(const NativeName& name) const {
  return folders_.exact.count(Upper(name)) != 0;
}

bool FolderIndex::HoldsAny(const NativeName& name) const {
  return Holds(name) || HoldsFolder(name);  // every entry that is no folder is among the files
}

size_t FolderIndex::Names::OtherCase(const NativeName&, NativeName*) const {
  // Lookups already ignore case, so there is never an entry in another case: 0, with *actual left
  // untouched.
  return 0;
}

size_t FolderIndex::OtherCase(const NativeName& name, NativeName* actual) const {
  return files_.OtherCase(name, actual);
}

size_t FolderIndex::OtherCaseFolder(const NativeName& name, NativeName* actual) const {
  return folders_.OtherCase(name, actual);
}

bool ReadStart(const NativeName& path, size_t max, std::string* bytes, uint64_t* size,
               std::string* error) {
  const int fd = _wopen(LongPath(path).c_str(), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  *size = static_cast<uint64_t>(std::max<int64_t>(_lseeki64(fd, 0, SEEK_END), 0));
  _lseeki64(fd, 0, SEEK_SET);
  bytes->resize(max);
  // A single read of at most max bytes, capped at INT_MAX, so fewer may come back; bytes is
  // trimmed to what was read and is empty on failure.
  const int got = _read(fd, bytes->data(), static_cast<unsigned>(std::min<size_t>(max, INT_MAX)));
  if (got < 0) {
    *error = std::strerror(errno);
  }
  bytes->resize(got < 0 ? 0 : static_cast<size_t>(got));
  _close(fd);
  return got >= 0;
}

bool ReadPart(const NativeName& path, uint64_t offset, size_t max, std::string* bytes,
              std::string* error) {
  const int fd = _wopen(LongPath(path).c_str(), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  bytes->resize(max);
  // A failed seek is reported as a failed read with the seek's errno; an offset past the end reads
  // 0 bytes and succeeds with empty bytes.
  const bool placed = _lseeki64(fd, static_cast<int64_t>(offset), SEEK_SET) >= 0;
  const int got =
      placed ? _read(fd, bytes->data(), static_cast<unsigned>(std::min<size_t>(max, INT_MAX))) : -1;
  if (got < 0) {
    *error = std::strerror(errno);
  }
  bytes->resize(got < 0 ? 0 : static_cast<size_t>(got));
  _close(fd);
  return got >= 0;
}

std::optional<NativeName> FolderOf(std::string_view bytes, std::string_view text,
                                   const NativeName& base) {
  if (text.empty() && !bytes.empty()) {
    return std::nullopt;  // no text of the code page: no name this machine can have
  }
  std::wstring folder = FromUtf8(text);
  // The one separator after the folder goes, unless it is a root (\, C:\).
  if (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/') &&
      !(folder.size() == 3 && folder[1] == L':')) {
    folder.pop_back();
  }
  // A drive-relative "C:x" counts as rooted too and is returned without the base.
  const bool rooted = folder.starts_with(L'\\') || folder.starts_with(L'/') ||
                      (folder.size() >= 2 && folder[1] == L':');
  if (rooted) {
    return folder;
  }
  const NativeName from = base.empty() ? L"." : base;
  // With base "C:\w", "sub" gives "C:\w\sub"; an empty name gives the base, "." when that is
  // empty.
  return folder.empty()
             ? from
             : from + (from.ends_with(L'\\') || from.ends_with(L'/') ? L"" : L"\\") + folder;
}

NativeName ParentFolder(const NativeName& path) {
  const size_t last = path.find_last_of(L"\\/");
  if (last == std::wstring::npos) {
    // "C:a" gives "C:" and "a" gives "".
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L"";
  }
  // Keep the root of a folder that is one: \, C:\.
  return path.substr(0, last == 0 || (last == 2 && path[1] == L':') ? last + 1 : last);
}

NativeName InFolder(const NativeName& folder, const NativeName& path) {
  const size_t last = path.find_last_of(L"\\/:");
  const NativeName name = last == std::wstring::npos ? path : path.substr(last + 1);
  return folder + (folder.ends_with(L'\\') || folder.ends_with(L'/') ? L"" : L"\\") + name;
}

bool IsFullPath(const NativeName& path) {
  // "C:\" and "C:/" start a full path, as do two leading slashes of either kind; "\a" and "C:a"
  // are not full.
  const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  const bool share = path.size() >= 3 && (path[0] == L'\\' || path[0] == L'/') &&
                     (path[1] == L'\\' || path[1] == L'/');
  return drive || share;
}

std::optional<NativeName> PathWithin(const NativeName& folder, const NativeName& path) {
  const NativeName prefix = Upper(folder + (folder.ends_with(L'\\') ? L"" : L"\\"));
  // The path must be longer than the prefix, so the folder itself is not within it; folder
  // "C:\Data" and path "c:\data\x\y" give "x\y" in the path's own case.
  if (path.size() <= prefix.size() || Upper(path.substr(0, prefix.size())) != prefix) {
    return std::nullopt;
  }
  return path.substr(prefix.size());
}

NativeName FullPath(const NativeName& path) {
  // The first call tells the size the path needs, terminator included; the current folder may
  // change between the calls, so ask again until it fits.
  DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  while (needed != 0) {
    std::wstring full(needed, L'\0');
    // A result below needed means it fit and is the length without the terminator; a larger one is
    // the new size to ask with, and 0 returns the path unchanged.
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0) {
      break;
    }
    if (length < needed) {
      full.resize(length);
      return full;
    }
    needed = length;
  }
  return path;
}

std::optional<NativeName> DocumentsFolder() {
  // Looked up rather than imported: shell32.dll, and what it brings with it, is loaded only by a
  // run that needs the folder.
  using Function = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  constexpr int kPersonal = 0x0005;  // CSIDL_PERSONAL: My Documents
  constexpr DWORD kCurrent = 0;      // SHGFP_TYPE_CURRENT: where it is now
  const HMODULE shell = LoadLibraryW(L"shell32.dll");
  const FARPROC found = shell == nullptr ? nullptr : GetProcAddress(shell, "SHGetFolderPathW");
  if (found == nullptr) {
    return std::nullopt;
  }
  const auto get_folder = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
  wchar_t folder[MAX_PATH] = {};
  // The buffer holds MAX_PATH characters; any result but S_OK, or an empty folder, gives no
  // folder.
  if (get_folder(nullptr, kPersonal, nullptr, kCurrent, folder) != S_OK || folder[0] == L'\0') {
    return std::nullopt;
  }
  return NativeName(folder);
}

size_t NamePlaces(const NativeName& folder, std::string_view, std::string_view text,
                  NamePlace places[2]) {
  if (text.empty()) {
    return 0;
  }
  const std::wstring path = FromUtf8(text);
  const size_t last = path.find_last_of(L"\\/");
  const bool drive = path.size() >= 2 && path[1] == L':';
  if (last == std::wstring::npos) {
    // Only places[0] is ever written. "a.txt" gives {"", "a.txt"} and "C:a.txt" gives {"C:",
    // "a.txt"}.
    places[0] = {drive ? path.substr(0, 2) : L"", drive ? path.substr(2) : path};
    return 1;
  }
  // Keep the root of a folder that is one: \, C:\.
  std::wstring in = path.substr(0, last == 0 || (drive && last == 2) ? last + 1 : last);
  const bool absolute = drive || path.starts_with(L'\\') || path.starts_with(L'/');
  // With folder "C:\w", "sub\a.txt" gives {"C:\w\sub", "a.txt"}, while "\a.txt" gives {"\",
  // "a.txt"} unjoined.
  places[0] = {absolute ? in : folder + (folder.ends_with(L'\\') ? L"" : L"\\") + in,
               path.substr(last + 1)};
  return 1;
}

NativeName PathOf(const NativeName& folder, const NamePlace& place) {
  const NativeName& in = place.folder.empty() ? folder : place.folder;
  // No separator follows a colon, so "C:" and "a.txt" give the drive-relative "C:a.txt".
  return in + (in.ends_with(L'\\') || in.ends_with(L':') ? L"" : L"\\") + place.file;
}

bool IsAbsoluteName(std::string_view name) {
  // Checks the bytes before any conversion: a colon second, or a leading slash of either kind.
  return (name.size() >= 2 && name[1] == ':') || name.starts_with('\\') || name.starts_with('/');
}

NativeName FolderPrefix(const NativeName& folder) {
  return folder + (folder.ends_with(L'\\') || folder.ends_with(L':') ? L"" : L"\\");
}

char Separator() {
  return '\\';
}

}  // namespace port
