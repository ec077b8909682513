// The files of a description looked for where the reading program will look for them, and the
// header of each that is there held against what the description expects of it: the pre-flight
// a user runs before giving the description to the reading program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/files.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/names/names.h"

namespace terrainmap {

// The folders the files are looked for in: each one given on the command line, or else the one
// the description names (TextureMapPath, ElevationPath), which when relative is taken from the
// description's own folder.
struct Folders {
  std::optional<port::NativeName> textures, elevation;
  // The description's folder ("" for the current one), and how notes name it.
  port::NativeName description;
  std::string description_named = "the current folder";
};

enum class FileState : uint8_t {
  kNotLookedFor,  // its folder is not one this machine has or cannot be looked in, or its name
                  // one this machine cannot have
  kMissing,
  kPresent,  // there, and as the description expects
  kWrong,    // there, but not as the description expects, or unreadable
};

// What was found of a file that is there (or, missing, what is there instead).
struct FoundFile {
  std::string what;   // what it is: "1024x1024, 8-bit, 256 colours", "129x129 grid"
  std::string fault;  // what the description expects of it that it is not
  int64_t grid = 0;   // the columns of a grid that reads cleanly
  // Where it is when that is not where it was looked for: its name, or a folder's on the way,
  // in another letter case, which Windows opens as the name (CheckedFile::other_case).
  port::NativeName path;
};

// What was found of one file: 8 bytes, as a list may hold millions of files that are not there.
struct CheckedFile {
  FileState state = FileState::kNotLookedFor;
  uint8_t place = 0;           // which of its name's places (port::NamePlaces) it was found at
  bool trimmed = false;        // looked for without the trailing dots and spaces of its name
  bool other_case = false;     // found by its name in another letter case (FoundFile::path)
  uint32_t found = kNotFound;  // in FileChecks::found, for a file that is there

  static constexpr uint32_t kNotFound = UINT32_MAX;
};

struct FileChecks {
  // The folders looked in, as paths of this machine; none for one it does not have.
  std::optional<port::NativeName> textures, elevation;
  std::vector<CheckedFile> files;  // in the order of the list's files
  std::vector<FoundFile> found;    // of the files that are there, in the same order
  std::vector<std::string> notes;  // about folders: where files were not looked for, and why
  size_t missing = 0, wrong = 0, not_looked_for = 0;

  // Whether every file was looked for, is there and is as the description expects.
  bool whole() const { return missing + wrong + not_looked_for == 0; }
};

// A file's name as Windows opens it, on every platform: without the dots and spaces at its end.
// (No name is only those: the reader finds such a name no file's.)
std::string_view AsWindowsOpens(std::string_view name);

// The code page a description's names are read in, as the notes speak of it.
struct NameReading {
  std::string encoding;  // "code page 1252"; "" when names are read as UTF-8 or Windows-1252
  bool given = false;    // named with --encoding
  // This machine's own encoding of names when it is not the one they are read in (Windows'
  // ANSI code page, "code page 1252"): a program here opens other names. "" when it is the same,
  // or where names are bytes.
  std::string platform;
};

// Looks for each file of list in its folder (folders as given, or the description's), reads the
// header of each one there (a few KiB of each) and holds it against what the description
// expects; names decodes the description's text for paths and notes. Names that are not ASCII
// and are not found, or are no text of their code page, bring a note on --encoding; names read in
// another code page than this machine's, one on where the list holds (reading).
FileChecks CheckFiles(const FileList& list, const Folders& given, const Names& names,
                      const NameReading& reading = {});

// Whether a name or a folder that list names, not ASCII, is no text of the code page names reads
// it in: a description written in another code page, whose files no program here opens by those
// names. Never so where names guesses (UTF-8, else Windows-1252, which reads every byte).
bool NamesNoText(const FileList& list, const Names& names);

}  // namespace terrainmap
