// Files and folders on POSIX systems: names are bytes, and a description's backslashes are
// separators, as on the Windows machine that reads it.
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "port/files.h"

namespace port {

// Only a descriptor that Open opened itself is closed, so standard input stays open.
Input::~Input() {
  if (owned_) {
    close(fd_);
  }
}

// The stamp holds the size and the last-write time to the nanosecond, which is enough to tell a
// rewrite of the same length within one second.
bool Input::StampNow(Stamp* stamp) const {
  struct stat status;
  if (fstat(fd_, &status) != 0) {
    return false;
  }
  *stamp = {static_cast<uint64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
            static_cast<int64_t>(status.st_mtim.tv_nsec)};
  return true;
}

// An empty path reads standard input, which is not owned. When fstat fails, nothing is refused:
// the input only counts as not regular, so it cannot be rewound and is never checked for change. A
// descriptor opened before a later failure is still owned, and the destructor closes it.
bool Input::Open(const NativeName& path, std::string* error) {
  if (path.empty()) {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = open(path.c_str(), O_RDONLY);
    if (fd_ < 0) {
      *error = std::strerror(errno);
      return false;
    }
    owned_ = true;
  }
  struct stat status;
  const bool stated = fstat(fd_, &status) == 0;
  if (stated && S_ISDIR(status.st_mode)) {
    *error = "is a folder";
    return false;
  }
  // Rewinding and the change check both need a stamp from the opening, so a regular file whose
  // stamp cannot be taken is treated like a pipe.
  regular_ = stated && S_ISREG(status.st_mode) && StampNow(&opened_);
  if (regular_) {
    posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  buffer_.resize(kReadChunk);
  return true;
}

// An interrupted read (EINTR) is tried again. Reaching the end of a regular file checks that the
// bytes read match the size at opening and that the stamp is the same. A file of 1000 bytes that
// grew to 1200 gives read_ 1200, and one cut to 800 gives read_ 800, so both fail.
bool Input::Next(std::string_view* chunk, std::string* error) {
  for (;;) {
    const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      read_ += static_cast<uint64_t>(got);
      *chunk = std::string_view(buffer_.data(), static_cast<size_t>(got));
      return true;
    }
    if (got == 0) {
      if (regular_ && !Unchanged(true, error)) {
        return false;
      }
      *chunk = {};
      return true;
    }
    if (errno != EINTR) {
      *error = std::strerror(errno);
      return false;
    }
  }
}

bool Input::SeekToStart(std::string* error) {
  // lseek returns the new offset, which is 0 only when it succeeded.
  if (lseek(fd_, 0, SEEK_SET) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

bool IsFolder(const NativeName& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsFile(const NativeName& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// stat follows links. A pipe, device or socket is neither file nor folder, so it counts as kNone
// here. A refusal such as EACCES cannot tell whether anything is there, so it gives kUnknown.
Presence PresenceOf(const NativeName& path, std::string* error) {
  struct stat status;
  if (stat(path.c_str(), &status) == 0) {
    return S_ISREG(status.st_mode)   ? Presence::kFile
           : S_ISDIR(status.st_mode) ? Presence::kFolder
                                     : Presence::kNone;
  }
  // Nothing there, or a name no file can have here (too long, a loop of links).
  if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP) {
    return Presence::kNone;
  }
  *error = std::strerror(errno);
  return Presence::kUnknown;
}

std::string_view WhatIsAt(const NativeName& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    return "";
  }
  // A regular file falls through to "", as does a path that stat cannot reach.
  return S_ISDIR(status.st_mode)                              ? "a folder"
         : S_ISFIFO(status.st_mode)                           ? "a pipe"
         : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
         : S_ISSOCK(status.st_mode)                           ? "a socket"
                                                              : "";
}

bool IsDevice(const NativeName& path) {
  const std::string_view what = WhatIsAt(path);
  // A pipe, a device or a socket: anything WhatIsAt names except a folder.
  return !what.empty() && what != "a folder";
}

NativeName FileNameOf(const NativeName& path) {
  // "maps/elev/ter.asc" gives "ter.asc", and a path ending in '/' gives "".
  const size_t last = path.find_last_of('/');
  return last == std::string::npos ? path : path.substr(last + 1);
}

bool NamesTellCase() {
  return true;
}

bool SameFileAsInput(const NativeName& path) {
  struct stat input, named;
  return fstat(STDIN_FILENO, &input) == 0 && stat(path.c_str(), &named) == 0 &&
         input.st_dev == named.st_dev && input.st_ino == named.st_ino;
}

FolderIndex::FolderIndex(const NativeName& folder) {
  // An empty folder name means the current folder.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) {
    error_ = std::strerror(errno);
    return;
  }
  for (;;) {
    // readdir returns null both at the end and on failure, so errno is cleared before each call,
    // and its value after the loop tells the two apart.
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      break;
    }
    const std::string_view name = entry->d_name;
    bool file = entry->d_type == DT_REG, is_folder = entry->d_type == DT_DIR;
    // Some file systems leave d_type unknown, and a link has to be followed, so fstatat (flag 0
    // follows links) asks for the kind of whatever the entry leads to.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat status;
      const bool told = fstatat(dirfd(dir), entry->d_name, &status, 0) == 0;
      // An entry whose kind cannot be told (a folder listed but not entered) may be a file.
      file = !told || S_ISREG(status.st_mode);
      is_folder = told && S_ISDIR(status.st_mode);
    }
    if (file) {
      files_.exact.emplace(name);
    } else if (is_folder && name != "." && name != "..") {
      folders_.exact.emplace(name);
    } else if (!is_folder) {
      others_.emplace(name);
    }
  }
  listed_ = errno == 0;
  if (!listed_) {
    error_ = std::strerror(errno);
  }
  closedir(dir);
}

bool FolderIndex::Holds(const NativeName& name) const {
  return files_.exact.count(name) != 0;
}

bool FolderIndex::HoldsFolder(const NativeName& name) const {
  return folders_.exact.count(name) != 0;
}

bool FolderIndex::HoldsAny(const NativeName& name) const {
  return Holds(name) || HoldsFolder(name) || others_.count(name) != 0;
}

namespace {

// The code point of the UTF-8 character at the start of bytes, its length in *length; *length 0
// when the bytes there are no UTF-8.
char32_t NextUtf8(std::string_view bytes, size_t* length) {
  // The lead byte gives the length: below 0x80 is 1, F0 to F4 is 4, from E0 is 3, C2 to DF is 2,
  // and a continuation byte, C0 or C1 gives 0.
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  const size_t size = first < 0x80                     ? 1
                      : first >= 0xF0 && first <= 0xF4 ? 4
                      : first >= 0xE0                  ? 3
                      : first >= 0xC2                  ? 2
                                                       : 0;
  *length = 0;
  if (size == 0 || bytes.size() < size) {
    return 0;
  }
  // 0x7F >> size keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4. C3
  // A9 gives 0x03 << 6 | 0x29 = 0xE9.
  char32_t c = static_cast<char32_t>(size == 1 ? first : first & (0x7F >> size));
  for (size_t i = 1; i < size; ++i) {
    const unsigned char next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    c = c << 6 | (next & 0x3F);
  }
  *length = size;
  return c;
}

void AppendUtf8(char32_t c, std::string* out) {
  // Writes the shortest form for each range. 0xE9 gives C3 A9.
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A name in capitals, as Windows compares names, into *folded: each UTF-8 character made a
// capital by Unicode's rule, each other byte as it is but for ASCII letters.
void Fold(std::string_view name, std::string* out) {
  // The locale is made once. If newlocale fails it stays null, and then only ASCII letters are
  // folded.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  std::string& folded = *out;
  folded.clear();
  for (size_t at = 0; at < name.size();) {
    size_t length = 0;
    const char32_t c = NextUtf8(name.substr(at), &length);
    // A byte that starts no UTF-8 character is copied unchanged, so folding never drops bytes.
    if (length == 0) {
      folded += name[at++];
    } else if (c < 0x80 || utf8 == locale_t{}) {
      const unsigned char byte = static_cast<unsigned char>(name[at]);
      folded.append(name.substr(at, length));
      if (length == 1 && byte >= 'a' && byte <= 'z') {
        folded.back() = static_cast<char>(byte - 'a' + 'A');
      }
      at += length;
    } else {
      AppendUtf8(static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8)), &folded);
      at += length;
    }
  }
}

}  // namespace

namespace {

// The name of path's last part.
NativeName LastPart(const NativeName& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The names must both lead somewhere on one device. When the inode numbers differ, the names are
// still taken as one file if they sit in one folder (the same path, or folders with the same
// device and inode) and fold to the same capitals, unless the folder can be listed and holds both
// spellings as files. "Map.TGA" and "map.tga" listed as "MAP.TGA" alone count as one, and two
// listed spellings count as two.
bool SameFile(const NativeName& a, const NativeName& b) {
  struct stat first, second;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0 ||
      first.st_dev != second.st_dev) {
    return false;
  }
  if (first.st_ino == second.st_ino) {
    return true;
  }
  const NativeName folder = ParentFolder(a), name = LastPart(a), other = LastPart(b);
  const NativeName other_folder = ParentFolder(b);
  struct stat in, other_in;
  const bool one_folder =
      folder == other_folder ||
      (stat(folder.empty() ? "." : folder.c_str(), &in) == 0 &&
       stat(other_folder.empty() ? "." : other_folder.c_str(), &other_in) == 0 &&
       in.st_dev == other_in.st_dev && in.st_ino == other_in.st_ino);
  std::string folded, other_folded;
  Fold(name, &folded);
  Fold(other, &other_folded);
  if (!one_folder || folded != other_folded) {
    return false;
  }
  const FolderIndex index(folder);
  return !index.listed() || !index.Holds(name) || !index.Holds(other);
}

// When either name leads somewhere, both must, and they must be one file. When neither does, the
// last parts must match exactly and the two parent folders must be one existing folder; an empty
// parent means ".".
bool SamePlace(const NativeName& a, const NativeName& b) {
  struct stat status;
  const bool a_there = stat(a.c_str(), &status) == 0, b_there = stat(b.c_str(), &status) == 0;
  if (a_there || b_there) {
    return a_there && b_there && SameFile(a, b);
  }
  const NativeName a_folder = ParentFolder(a), b_folder = ParentFolder(b);
  return LastPart(a) == LastPart(b) &&
         SameFile(a_folder.empty() ? "." : a_folder, b_folder.empty() ? "." : b_folder);
}

// The folded map is built on the first call and kept, so it reflects the listing at construction.
// An entry spelled exactly as name counts too. *actual is set only when exactly one entry matches.
size_t FolderIndex::Names::OtherCase(const NativeName& name, NativeName* actual) const {
  if (!folded_made) {
    for (const NativeName& each : exact) {
      Fold(each, &key);
      folded.emplace(key, each);
    }
    folded_made = true;
  }
  Fold(name, &key);
  const auto [first, last] = folded.equal_range(key);
  const size_t count = static_cast<size_t>(std::distance(first, last));
  if (count == 1) {
    *actual = first->second;
  }
  return count;
}

size_t FolderIndex::OtherCase(const NativeName& name, NativeName* actual) const {
  return files_.OtherCase(name, actual);
}

size_t FolderIndex::OtherCaseFolder(const NativeName& name, NativeName* actual) const {
  return folders_.OtherCase(name, actual);
}

namespace {

// Reads up to max bytes of fd from offset on into *bytes, the fewer that are there; false with
// the cause in *error when a read fails, the bytes read before it kept.
bool ReadAt(int fd, uint64_t offset, size_t max, std::string* bytes, std::string* error) {
  // The buffer is sized to max up front and cut back to what arrived. pread returning 0 means the
  // end of the file. A failure keeps the bytes read before it.
  bytes->resize(max);
  size_t got = 0;
  bool ok = true;
  while (got < max) {
    const ssize_t n = pread(fd, bytes->data() + got, max - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    ok = n >= 0;
    if (n <= 0) {
      break;
    }
    got += static_cast<size_t>(n);
  }
  if (!ok) {
    *error = std::strerror(errno);
  }
  bytes->resize(got);
  return ok;
}

}  // namespace

bool ReadStart(const NativeName& path, size_t max, std::string* bytes, uint64_t* size,
               std::string* error) {
  // Not blocking, so that a pipe put where the file was cannot hold the check up.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat status;
  if (fstat(fd, &status) != 0) {
    *error = std::strerror(errno);
    *size = 0;
    bytes->clear();
    close(fd);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    close(fd);
    *error = "it is not a regular file";
    return false;
  }
  *size = static_cast<uint64_t>(status.st_size);
  const bool ok = ReadAt(fd, 0, max, bytes, error);
  close(fd);
  return ok;
}

bool ReadPart(const NativeName& path, uint64_t offset, size_t max, std::string* bytes,
              std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  const bool ok = ReadAt(fd, offset, max, bytes, error);
  close(fd);
  return ok;
}

namespace {

// A drive letter or a server's share: a Windows path this machine cannot have.
bool IsWindowsOnly(std::string_view text) {
  // Example: "C:\maps" has a drive letter, and "\\server\share" is a server's share.
  const bool drive =
      text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
  return drive || text.starts_with("\\\\");
}

// The place of name, its parts apart by / or \, from folder.
NamePlace PlaceOf(const NativeName& folder, std::string_view name) {
  // Scans back to the last separator. "..\elev\ter.asc" from "/data" gives the folder
  // "/data/../elev" and the file "ter.asc". A plain name has no folder, and "/x" or "\x" has the
  // folder "/".
  size_t last = name.size();
  while (last > 0 && name[last - 1] != '/' && name[last - 1] != '\\') {
    --last;
  }
  if (last-- == 0) {
    return {"", std::string(name)};
  }
  std::string path(name.substr(0, last == 0 ? 1 : last));  // the folder of /name is /
  std::replace(path.begin(), path.end(), '\\', '/');
  // A folder starting with '/' names its own place. Any other folder is joined onto the folder the
  // name is looked for in.
  return {path.starts_with('/') ? path : folder + "/" + path, std::string(name.substr(last + 1))};
}

// The folder a place is in: its own, or folder when it names none.
const NativeName& PlaceFolder(const NativeName& folder, const NamePlace& place) {
  return place.folder.empty() ? folder : place.folder;
}

}  // namespace

// text is not used here, since names on POSIX are the bytes. "..\elev\" from base "/maps" gives
// "/maps/../elev". A trailing separator is dropped unless the folder is just "/", and an empty
// folder gives base itself.
std::optional<NativeName> FolderOf(std::string_view bytes, std::string_view,
                                   const NativeName& base) {
  if (IsWindowsOnly(bytes)) {
    return std::nullopt;
  }
  std::string folder(bytes);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  if (folder.starts_with('/')) {
    return folder;
  }
  const NativeName from = base.empty() ? "." : base;
  return folder.empty() ? from : from + (from.ends_with('/') ? "" : "/") + folder;
}

NativeName ParentFolder(const NativeName& path) {
  const size_t last = path.find_last_of('/');
  // "a" gives "", "/a" gives "/", and "x/y/z" gives "x/y".
  return last == std::string::npos ? "" : last == 0 ? "/" : path.substr(0, last);
}

NativeName InFolder(const NativeName& folder, const NativeName& path) {
  const size_t last = path.find_last_of('/');
  const NativeName name = last == std::string::npos ? path : path.substr(last + 1);
  return folder + (folder.ends_with('/') ? "" : "/") + name;
}

bool IsFullPath(const NativeName& path) {
  return path.starts_with('/');
}

std::optional<NativeName> PathWithin(const NativeName& folder, const NativeName& path) {
  // The added slash keeps "/mapsX/a" from matching "/maps". The size check turns away path equal
  // to the folder itself. "/maps" with "/maps/elev/ter.asc" gives "elev/ter.asc"; the parts are
  // compared byte for byte.
  const NativeName prefix = folder.ends_with('/') ? folder : folder + "/";
  if (path.size() <= prefix.size() || !path.starts_with(prefix)) {
    return std::nullopt;
  }
  return path.substr(prefix.size());
}

NativeName FullPath(const NativeName& path) {
  std::string dir, ignored;
  // An absolute path, or a current folder that cannot be found, leaves path as it is.
  if (path.starts_with('/') || !CurrentDirectory(&dir, &ignored)) {
    return path;
  }
  return dir + (dir.ends_with('/') ? "" : "/") + path;
}

std::optional<NativeName> DocumentsFolder() {
  return std::nullopt;
}

size_t NamePlaces(const NativeName& folder, std::string_view bytes, std::string_view text,
                  NamePlace places[2]) {
  if (IsWindowsOnly(bytes)) {
    return 0;
  }
  places[0] = PlaceOf(folder, bytes);
  // A second place is given only when the UTF-8 text is known and differs from the bytes.
  if (text.empty() || text == bytes) {
    return 1;
  }
  places[1] = PlaceOf(folder, text);
  return 2;
}

NativeName PathOf(const NativeName& folder, const NamePlace& place) {
  const NativeName& in = PlaceFolder(folder, place);
  return in + (in.ends_with('/') ? "" : "/") + place.file;
}

bool IsAbsoluteName(std::string_view name) {
  // A leading backslash counts too, since a description's separators may be backslashes.
  return name.starts_with('/') || name.starts_with('\\');
}

NativeName FolderPrefix(const NativeName& folder) {
  return folder.ends_with('/') ? folder : folder + "/";
}

char Separator() {
  return '/';
}

}  // namespace port
