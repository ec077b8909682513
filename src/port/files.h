// Files and folders as the tools ask the operating system about them: a description read in
// chunks, the files of a folder, the first bytes of a file, and the names of a description as
// paths of this machine. Implemented in files_posix.cpp and files_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace terraindesc::port {

// A file, or standard input, read from its start to its end in chunks copied into a buffer. The
// file is never mapped into memory, so a file that shrinks while it is read cannot end the
// process with a signal; a file that changes while it is read is told as such.
class Input {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input();

  // Opens the file at path, or standard input when path is empty. Returns false with the cause
  // in *error: "is a directory", or the system's own words.
  bool Open(const std::filesystem::path& path, std::string* error);
  // The next bytes, in *chunk, which stays valid until the next call; an empty chunk at the end.
  // Returns false with the cause in *error when reading fails, or when at its end a regular
  // file is not as it was when opened (its size, or the time it was last written).
  bool Next(std::string_view* chunk, std::string* error);
  // Goes back to the first byte of a regular file. Returns false with *error empty for input
  // that cannot go back (a pipe, a terminal), and with the cause when going back fails or the
  // file has changed since it was opened.
  bool Rewind(std::string* error);

 private:
  // The file's size and the time it was last written, as when it was opened.
  struct Stamp {
    uint64_t size = 0;
    int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  bool StampNow(Stamp* stamp) const;

  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;
  Stamp opened_;
  uint64_t read_ = 0;  // bytes read since the start
  std::vector<char> buffer_;
};

// Whether path names a folder (a directory, or a link to one).
bool IsFolder(const std::filesystem::path& path);

// The files of one folder (regular files, and links to them), listed once, so that whether the
// folder holds a name is told without asking the system for each name. Names compare as the
// platform's file system compares them: exactly on POSIX, ignoring case on Windows.
class FolderIndex {
 public:
  // Lists folder; a folder that does not exist or cannot be read holds nothing.
  explicit FolderIndex(const std::filesystem::path& folder);
  // Whether the folder holds a file called name (a name without folders).
  bool Holds(const std::filesystem::path& name) const;

 private:
  std::unordered_set<std::filesystem::path::string_type> names_;
};

// Reads up to max bytes from the start of the file at path into *bytes, and its size into
// *size. Returns false with the cause in *error when it cannot be read.
bool ReadStart(const std::filesystem::path& path, size_t max, std::string* bytes, uint64_t* size,
               std::string* error);

// The folder that a description's ElevationPath or TextureMapPath names, given as its bytes and
// as its text in UTF-8 (empty when the bytes are no text of their code page): on POSIX the
// bytes, on Windows the text, with the one backslash terraindesc writes after the directory
// taken for a separator. nullopt when this machine has no such folder name: on POSIX a drive
// letter (C:\...) or a server's share (\\server\...).
std::optional<std::filesystem::path> FolderOf(std::string_view bytes, std::string_view text);

// A file name of a description as paths of this machine to look for it at, each with its text
// in UTF-8 for people: in folder unless the name is absolute; its parts apart by \ or /. The
// name comes as its bytes and its text in UTF-8 (empty when the bytes are no text of their code
// page). On POSIX the paths are the name's bytes as they are and, when it differs, its text; on
// Windows its text. None when the name is one this machine cannot have (a drive letter or a
// server's share on POSIX).
struct NamePath {
  std::filesystem::path path;
  std::string text;
};
std::vector<NamePath> NamePaths(const std::filesystem::path& folder, std::string_view bytes,
                                std::string_view text);

// A path as bytes in the encoding names are in, for programs (on Windows the ANSI code page,
// with ? for what it cannot hold).
std::string PathBytes(const std::filesystem::path& path);

}  // namespace terraindesc::port
