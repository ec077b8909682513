// The files of a description looked for where the reading program will look for them, and the
// header of each that is there held against what the description expects of it: the pre-flight
// a user runs before giving the description to the reading program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "terrainmap/file_list.h"
#include "terrainmap/names.h"

namespace terrainmap {

// The folders the files are looked for in: each one given on the command line, or else the one
// the description names (TextureMapPath, ElevationPath).
struct Folders {
  std::optional<std::filesystem::path> textures, elevation;
};

enum class FileState {
  kNotLookedFor,  // its folder is not one this machine has
  kMissing,
  kPresent,  // there, and as the description expects
  kWrong,    // there, but not as the description expects, or unreadable
};

struct CheckedFile {
  FileState state = FileState::kNotLookedFor;
  std::filesystem::path path;  // where it was found, or first looked for
  std::string path_text;       // that path in UTF-8, for people
  std::string what;            // what it is: "1024x1024, 8-bit, 256 colours", "129x129 grid"
  std::string fault;           // what the description expects of it that it is not
  int64_t grid = 0;            // the columns of a grid that reads cleanly
};

struct FileChecks {
  std::vector<CheckedFile> files;  // in the order of the list's files
  std::vector<std::string> notes;  // about folders: where files were not looked for, and why
  size_t missing = 0, wrong = 0, not_looked_for = 0;
};

// Looks for each file of list in its folder (folders as given, or the description's), reads the
// header of each one there (a few KiB of each) and holds it against what the description
// expects; names decodes the description's text for paths and notes.
FileChecks CheckFiles(const FileList& list, const Folders& given, const Names& names);

// One line for each file: its path (or its name, when it was not looked for), what it is to the
// description, then " [present]", " [missing]" or " [not looked for]" and what was found. For
// people, the path is text shown by names; for programs, it is the path's bytes, each control
// byte as \xHH.
std::string FileListText(const FileList& list, const FileChecks& checks, const Names& names,
                         bool for_people);

}  // namespace terrainmap
