// Whether folders hold the files a description names, asked of the system as few times as the
// files and folders allow, in memory bounded whatever the number of folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "port/files.h"

namespace terrainmap {

// Looks for files in folders. A folder that many names are looked for in is listed once
// (port::FolderIndex), so that a name that is not there costs no question to the system; in a
// folder that few names are looked for in, as with a folder for each file, each name is looked
// for by itself.
class FolderLookup {
 public:
  // A folder is listed once this many names have been looked for in it.
  static constexpr uint32_t kListAfter = 4;
  // At most this many folders are remembered at once; beyond, they are forgotten and counted
  // afresh.
  static constexpr size_t kMostFolders = 1024;

  // Whether the place from folder (as port::NamePlaces gave it) holds its file: a regular file,
  // or a link to one, named as the platform's file system compares names.
  bool Holds(const port::NativeName& folder, const port::NamePlace& place);

 private:
  struct Seen {
    uint32_t asks = 0;
    std::unique_ptr<port::FolderIndex> index;  // once listed
  };

  std::unordered_map<port::NativeName, Seen> folders_;
  port::NativeName last_folder_;             // the folder asked about last, when listed,
  const port::FolderIndex* last_ = nullptr;  // and its listing
};

}  // namespace terrainmap
