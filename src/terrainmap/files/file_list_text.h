// The file list's text: for each file a description names, where it was looked for, what it is
// to the description and what was found, as CheckFiles found it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "port/decoder.h"
#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/names/names.h"

namespace terrainmap {

// Writes one line for each file to write, a few KiB at a time: where it was looked for (its
// name, when it was not), what it is to the description, then " [present]" with what was found,
// " [missing]" or " [not looked for]". For people, the path is text shown by names; for
// programs, it is the path's bytes, each control byte as \xHH: the name's as the description has
// them, the folder's in code_page, the one the names are read in (nullptr: the platform's own).
// Returns false when write does.
bool WriteFileList(const FileList& list, const FileChecks& checks, const Names& names,
                   bool for_people, const std::function<bool(std::string_view)>& write,
                   const port::Decoder* code_page = nullptr);

// What closes the list on standard error, a line each: checks' notes on folders; when files are
// missing or not as expected, how many of files; when a verdict is wanted (in a console of its
// own, or for one description of several), that every file is there and as expected, when it is
// so. Each line starts with "terrainmap: ", and source (the description's name, for one of
// several; "" for none) and ": " after it.
std::string FileListNotes(const FileChecks& checks, size_t files, bool verdict,
                          std::string_view source = "");

// The whole list as one text, for tests.
std::string FileListText(const FileList& list, const FileChecks& checks, const Names& names,
                         bool for_people, const port::Decoder* code_page = nullptr);

}  // namespace terrainmap
