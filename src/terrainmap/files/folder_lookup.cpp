// Looking for files in folders: listed when many names are asked about, one by one otherwise.
#include "terrainmap/files/folder_lookup.h"

namespace terrainmap {

bool FolderLookup::Holds(const port::NativeName& folder, const port::NamePlace& place) {
  const port::NativeName& in = place.folder.empty() ? folder : place.folder;
  if (last_ != nullptr && last_folder_ == in) {
    return last_->Holds(place.file);
  }
  if (folders_.size() >= kMostFolders && folders_.find(in) == folders_.end()) {
    folders_.clear();
    last_ = nullptr;
  }
  Seen& seen = folders_[in];
  if (seen.index == nullptr && ++seen.asks < kListAfter) {
    return port::IsFile(port::PathOf(folder, place));
  }
  if (seen.index == nullptr) {
    seen.index = std::make_unique<port::FolderIndex>(in);
  }
  last_folder_ = in;
  last_ = seen.index.get();
  return last_->Holds(place.file);
}

}  // namespace terrainmap
