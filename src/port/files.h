// Files and folders as the tools ask the operating system about them: a description read in
// chunks, the files of a folder, the first bytes of a file, and the names of a description as
// paths of this machine. Implemented in files_posix.cpp and files_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "port/port.h"

namespace port {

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
  // in *error: "is a folder", or the system's own words.
  bool Open(const NativeName& path, std::string* error);
  // The next bytes, in *chunk, which stays valid until the next call; an empty chunk at the end.
  // Returns false with the cause in *error when reading fails, or when at its end a regular
  // file is not as it was when opened (its size, or the time it was last written).
  bool Next(std::string_view* chunk, std::string* error);
  // Whether the input can go back to its first byte: a regular file can, a pipe or a terminal
  // cannot.
  bool rewindable() const { return regular_; }
  // The file's size when it was opened; 0 for what has none to tell (a pipe, a terminal).
  uint64_t size() const { return regular_ ? opened_.size : 0; }
  // Goes back to the first byte. Requires rewindable(). Returns false with the cause in *error
  // when going back fails or the file has changed since it was opened.
  bool Rewind(std::string* error);

 private:
  // The file's size and the time it was last written, as when it was opened.
  struct Stamp {
    uint64_t size = 0;
    int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  bool StampNow(Stamp* stamp) const;
  // Whether the file is as when it was opened (at_end: and was read whole); else the cause in
  // *error.
  bool Unchanged(bool at_end, std::string* error) const;
  // Puts the file's position at its first byte; else the cause in *error.
  bool SeekToStart(std::string* error);

  // What one read takes at most: a few hundred KiB stay in the processor's cache while they are
  // checked, and cost few system calls.
  static constexpr size_t kReadChunk = size_t{1} << 18;

  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;
  Stamp opened_;
  uint64_t read_ = 0;  // bytes read since the start
  std::vector<char> buffer_;
};

// Whether path names a folder (a directory, or a link to one).
bool IsFolder(const NativeName& path);

// Whether path names a file: a regular file, or a link to one (on Windows, anything but a
// folder), named as the platform's file system compares names.
bool IsFile(const NativeName& path);

// What a path names, asked of the system: a file (as IsFile), something else or nothing, or what
// cannot be told, as when the folder it is in may not be entered (the system's reason in *error).
enum class Presence { kFile, kFolder, kNone, kUnknown };
Presence PresenceOf(const NativeName& path, std::string* error);

// What is at path when it is there but is no file: "a folder", "a pipe", "a device" or "a
// socket"; "" for a file, for nothing, or for what cannot be told.
std::string_view WhatIsAt(const NativeName& path);

// Whether path names a device, a pipe or a socket, which takes bytes as a stream does and holds
// no file: on POSIX what it leads to is one (/dev/null, a FIFO); on Windows a name whose last part
// is a device's (NUL, nul.svg, C:\maps\CON) or one in the device namespace (\\.\pipe\x),
// told by the name alone, as opening a pipe to ask would take its connection.
bool IsDevice(const NativeName& path);

// The last part of path: the name of its file, without its folders.
NativeName FileNameOf(const NativeName& path);

// Whether the platform's file systems tell names apart by nothing but their letter case, as
// Windows' do not: true on POSIX.
bool NamesTellCase();

// Whether a and b name one and the same file that is there (by its device and number on POSIX,
// its volume and index on Windows), however they name it; on POSIX also two names in one folder
// that are the same but for their letter case when the folder lists only one of them: a volume
// that compares names so, and may number a file anew for each spelling (FUSE's FAT), or one
// that cannot be listed, which cannot tell two files from one.
bool SameFile(const NativeName& a, const NativeName& b);

// Whether a and b name one file: the same one when both are there (SameFile); else the same name,
// as the platform's file systems compare names (exactly on POSIX, whatever the letter case on
// Windows), in one folder that is there.
bool SamePlace(const NativeName& a, const NativeName& b);

// Whether path names the file that standard input reads (by its device and number on POSIX, its
// volume and index on Windows).
bool SameFileAsInput(const NativeName& path);

// The files and folders of one folder (regular files and links to them; folders and links to
// them), listed once, so that whether the folder holds a name is told without asking the system
// for each name. Names compare as the platform's file system compares them: exactly on POSIX,
// ignoring case on Windows.
class FolderIndex {
 public:
  // Lists folder; one that cannot be listed holds nothing, and says so (listed(), error()).
  explicit FolderIndex(const NativeName& folder);
  bool listed() const { return listed_; }
  const std::string& error() const { return error_; }
  // Whether the folder holds a file (a folder: HoldsFolder) called name, a name without folders.
  // An entry whose kind cannot be told (the folder may be listed but not entered) counts as a
  // file.
  bool Holds(const NativeName& name) const;
  bool HoldsFolder(const NativeName& name) const;
  // Whether anything at all is called name there: a file, a folder, a pipe, a device or a socket.
  bool HoldsAny(const NativeName& name) const;
  // How many files (folders) the folder holds that are called name but for the letter case, as
  // Windows compares names, when none is called name exactly; the one in *actual when there is
  // one. Always 0 on Windows, whose file systems compare names so already.
  size_t OtherCase(const NativeName& name, NativeName* actual) const;
  size_t OtherCaseFolder(const NativeName& name, NativeName* actual) const;

 private:
  // The names of one kind, and, made when first asked, each name but for the letter case with
  // the names that fold to it.
  struct Names {
    std::unordered_set<NativeName> exact;
    mutable std::unordered_multimap<NativeName, NativeName> folded;
    mutable bool folded_made = false;
    mutable NativeName key;  // room for a name folded
    size_t OtherCase(const NativeName& name, NativeName* actual) const;
  };
  Names files_, folders_;
  std::unordered_set<NativeName> others_;  // entries that are neither: pipes, devices, sockets
  bool listed_ = false;
  std::string error_;
};

// Reads up to max bytes from the start of the file at path into *bytes, and its size into
// *size. Returns false with the cause in *error when it cannot be read.
bool ReadStart(const NativeName& path, size_t max, std::string* bytes, uint64_t* size,
               std::string* error);

// Reads up to max bytes of the file at path from offset into *bytes (fewer at its end). Returns
// false with the cause in *error when it cannot be read.
bool ReadPart(const NativeName& path, uint64_t offset, size_t max, std::string* bytes,
              std::string* error);

// The folder that a description's ElevationPath or TextureMapPath names, given as its bytes and
// as its text in UTF-8 (empty when the bytes are no text of their code page): on POSIX the
// bytes, on Windows the text, every backslash in it a separator, the one terraindesc writes
// after the directory included. A relative folder (..\elev\, or none at all) is taken from
// base, a folder of this machine ("" for the current folder). nullopt when this machine has no
// such folder name: on POSIX a drive letter (C:\...) or a server's share (\\server\...).
std::optional<NativeName> FolderOf(std::string_view bytes, std::string_view text,
                                   const NativeName& base);

// The folder that holds the file at path, "" for the current folder.
NativeName ParentFolder(const NativeName& path);

// The file of path's name (its last part) in folder.
NativeName InFolder(const NativeName& folder, const NativeName& path);

// path with the folders it lies in from the root, as a person finds it: a relative path taken
// from the current folder (t.txt gives C:\TERRAIN\t.txt). path as it is when the system cannot
// tell.
NativeName FullPath(const NativeName& path);

// Whether path names its file from a root, whatever the current folder: on Windows from a
// drive's root (C:\maps\pal.tga) or a server's share (\\server\share\pal.tga), on POSIX from /.
bool IsFullPath(const NativeName& path);

// path as it goes on from folder, when it lies in folder or a folder in it (its parts compared
// as the platform's file systems compare names: on Windows whatever their letter case), both
// full paths; nullopt when it lies elsewhere. (C:\maps, C:\Maps\elev\ter.asc) gives elev\ter.asc.
std::optional<NativeName> PathWithin(const NativeName& folder, const NativeName& path);

// The folder of the user's own documents, where a program saves what it made when the folder it
// was meant for cannot be written: on Windows the one the shell calls My Documents (in the user's
// language); nullopt where the platform has none of its own (POSIX) or the system cannot tell.
std::optional<NativeName> DocumentsFolder();

// Where a file name of a description leads from the folder it is looked for in: the folder the
// file is in ("" for that folder itself, for a plain name; else the one the name's parts, apart
// by \ or /, lead to, or the one an absolute name names) and its name there, both in the
// platform's own form.
struct NamePlace {
  NativeName folder, file;
};

// The places to look for a file name of a description at, from folder, at most two: on POSIX
// the name's bytes as they are and, when it differs, its text in UTF-8; on Windows its text.
// text is "" when the bytes are no text of their code page. Returns how many were put in
// places; 0 when this machine cannot have the name (a drive letter or a server's share on
// POSIX).
size_t NamePlaces(const NativeName& folder, std::string_view bytes, std::string_view text,
                  NamePlace places[2]);

// A place from folder (as NamePlaces gave it) as a path to open.
NativeName PathOf(const NativeName& folder, const NamePlace& place);

// Whether a file name of a description is absolute here: it names its own folder.
bool IsAbsoluteName(std::string_view name);

// The folder a description's file name is looked for in, followed by a separator, as a path
// leading to a file there starts (unless the name is absolute): shown for people as its
// NativeText, for programs as the bytes of the names' code page (Decoder::Encode); the name
// follows with its parts apart by Separator().
NativeName FolderPrefix(const NativeName& folder);
char Separator();

}  // namespace port
