// Looking for files in folders: listed when many names are asked about, one by one otherwise.
#include "terrainmap/files/folder_lookup.h"

namespace terrainmap {
namespace {

using Char = port::NativeName::value_type;
// The separators a name's parts may be apart by in a place (on POSIX, / alone).
constexpr Char kSeparators[] = {Char('/'), Char('\\'), Char(0)};

// The path of the entry name in the folder dir.
port::NativeName Join(const port::NativeName& dir, const port::NativeName& name) {
  return port::PathOf(dir, port::NamePlace{port::NativeName(), name});
}

Found There(port::NativeName path = {}) {
  Found found;
  found.presence = port::Presence::kFile;
  found.path = std::move(path);
  return found;
}

Found NotThere(size_t others = 0) {
  Found found;
  found.others = others;
  return found;
}

Found CannotTell(const port::NativeName& folder, std::string error) {
  Found found;
  found.presence = port::Presence::kUnknown;
  found.folder = folder;
  found.error = std::move(error);
  return found;
}

}  // namespace

FolderLookup::Seen& FolderLookup::SeenOf(const port::NativeName& folder) {
  if (last_ != nullptr && last_folder_ == folder) {
    return *last_;
  }
  auto at = folders_.find(folder);
  if (at != folders_.end()) {
    order_.splice(order_.begin(), order_, at->second.in_order);
  } else {
    if (folders_.size() >= kMostFolders) {
      folders_.erase(order_.back());
      order_.pop_back();
    }
    order_.push_front(folder);
    at = folders_.emplace(folder, Seen()).first;
    at->second.in_order = order_.begin();
  }
  last_folder_ = folder;
  last_ = &at->second;
  return *last_;
}

Found FolderLookup::Entry(const port::NativeName& dir, const port::NativeName& name, bool folder) {
  const port::Presence wanted = folder ? port::Presence::kFolder : port::Presence::kFile;
  Seen& seen = SeenOf(dir);
  std::string error;
  if (seen.index == nullptr && ++seen.asks < kListAfter) {
    const port::Presence presence = port::PresenceOf(Join(dir, name), &error);
    if (presence == wanted) {
      return There();
    }
    // Not there as written: where names differ by their letter case, another case may be, which
    // only the listing tells; where the folder may not be entered, the listing may tell.
    if (presence != port::Presence::kUnknown && !port::NamesTellCase()) {
      return NotThere();
    }
  }
  if (seen.index == nullptr) {
    seen.index = std::make_unique<port::FolderIndex>(dir);
  }
  const port::FolderIndex& index = *seen.index;
  if (!index.listed()) {
    // A folder that may be entered but not listed: each name asked; a miss is a miss.
    const port::Presence presence = port::PresenceOf(Join(dir, name), &error);
    return presence == wanted                     ? There()
           : presence == port::Presence::kUnknown ? CannotTell(dir, error)
                                                  : NotThere();
  }
  if (folder ? index.HoldsFolder(name) : index.Holds(name)) {
    return There();
  }
  port::NativeName actual;
  const size_t others =
      folder ? index.OtherCaseFolder(name, &actual) : index.OtherCase(name, &actual);
  if (others == 1) {
    return There(Join(dir, actual));
  }
  Found missing = NotThere(others);
  missing.nothing_there = !index.HoldsAny(name);
  return missing;
}

Found FolderLookup::FolderBelow(const port::NativeName& base, const port::NativeName& in) {
  const size_t last = in.find_last_of(kSeparators);
  if (last == port::NativeName::npos || last < base.size() ||
      in.compare(0, base.size(), base) != 0 ||
      in.find_first_of(kSeparators, base.size()) != base.size()) {
    return There();  // the folder a lookup starts from, which is there
  }
  if (const auto known = folders_.find(in);
      known != folders_.end() && known->second.presence != port::Presence::kUnknown) {
    return known->second.presence == port::Presence::kFile ? There(known->second.actual)
                                                           : NotThere();
  }
  const port::NativeName parent = in.substr(0, last), name = in.substr(last + 1);
  Found above = FolderBelow(base, parent);
  if (above.presence != port::Presence::kFile) {
    return above;
  }
  Found found = Entry(above.path.empty() ? parent : above.path, name, true);
  if (found.presence == port::Presence::kFile && found.path.empty() && !above.path.empty()) {
    found.path = Join(above.path, name);  // a folder above it found in another case
  }
  if (found.presence != port::Presence::kUnknown) {
    Seen& seen = SeenOf(in);
    seen.presence = found.presence;
    seen.actual = found.path;
  }
  return found;
}

Found FolderLookup::Find(const port::NativeName& folder, const port::NamePlace& place) {
  if (place.folder.empty()) {
    return Entry(folder, place.file, false);
  }
  Found in = FolderBelow(folder, place.folder);
  if (in.presence != port::Presence::kFile) {
    in.nothing_there = in.presence == port::Presence::kNone;  // a folder on its way is not there
    return in;
  }
  Found found = Entry(in.path.empty() ? place.folder : in.path, place.file, false);
  if (found.presence == port::Presence::kFile && found.path.empty() && !in.path.empty()) {
    found.path = Join(in.path, place.file);  // its folder found in another case
  }
  return found;
}

}  // namespace terrainmap
