// Whether folders hold the files a description names, as the reading program on Windows finds
// them (whatever their letter case), asked of the system as few times as the files and folders
// allow, in memory bounded whatever the number of folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "port/files.h"

namespace terrainmap {

// What was found of one file.
struct Found {
  // kFile when it is there; kNone when it is not (or is no file); kUnknown when that cannot be
  // told, a folder on its way being one that may be neither listed nor entered.
  port::Presence presence = port::Presence::kNone;
  // Where it is, when that is not where it was looked for: a name of the same letters in
  // another case, which Windows opens as the name; empty otherwise.
  port::NativeName path;
  // kNone: how many files are called so but for the letter case (more than one: which of them
  // Windows would open cannot be told).
  size_t others = 0;
  // kNone: nothing at all is called so where it was looked for (no folder, pipe or device
  // either), as a listing or a missing folder on its way told; false when that was not told.
  bool nothing_there = false;
  // kUnknown: the folder that could not be looked in, and the system's reason.
  port::NativeName folder;
  std::string error;
};

// Looks for files in folders. A folder that many names are looked for in is listed once
// (port::FolderIndex), so that a name that is not there costs no question to the system; in a
// folder that few names are looked for in, as with a folder for each file, each name is looked
// for by itself, and each folder that a name leads into is looked for in the folder above it,
// the same way. A name that is not there as it is written is looked for whatever its letter
// case, where the file system tells names apart by it. A folder that cannot be listed has each
// name asked; one that can be listed but not entered answers by its listing.
class FolderLookup {
 public:
  // A folder is listed once this many names have been looked for in it.
  static constexpr uint32_t kListAfter = 4;
  // At most this many folders are remembered at once; beyond, the one asked about least lately
  // is forgotten, and counted afresh when asked about again (a folder that many names lead
  // through, asked about for each, stays).
  static constexpr size_t kMostFolders = 1024;

  // Looks for the file at place from folder (as port::NamePlaces gave it): a regular file, or a
  // link to one. folder is one that is there.
  Found Find(const port::NativeName& folder, const port::NamePlace& place);

 private:
  struct Seen {
    std::list<port::NativeName>::iterator in_order;  // its place in order_
    uint32_t asks = 0;
    std::unique_ptr<port::FolderIndex> index;  // once listed
    // Of a folder below the one a lookup starts from, once known: whether it is there, and where
    // (its letter case as on the disk).
    port::Presence presence = port::Presence::kUnknown;
    port::NativeName actual;
  };

  // The entry of folder, made when new, the one asked about least lately forgotten first when
  // they are too many.
  Seen& SeenOf(const port::NativeName& folder);
  // Looks in the folder dir (a path to open) for an entry called name: a file, or a folder.
  Found Entry(const port::NativeName& dir, const port::NativeName& name, bool folder);
  // Whether in, a folder below base that a name leads into, is there: found as an entry of the
  // folder above it (kFile for a folder that is there, its path in Found::path when its letter
  // case differs).
  Found FolderBelow(const port::NativeName& base, const port::NativeName& in);

  std::unordered_map<port::NativeName, Seen> folders_;
  std::list<port::NativeName> order_;  // the folders, the one asked about last first
  // The folder asked about last, and its entry: names mostly come folder by folder.
  port::NativeName last_folder_;
  Seen* last_ = nullptr;
};

}  // namespace terrainmap
