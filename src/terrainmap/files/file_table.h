// Every distinct file a description names, once: the files and their names kept in blocks that
// are never moved, found again by an open-addressing table of their names' hashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace terrainmap {

// Where the reading program looks for a file: texture maps and the palette in TextureMapPath,
// elevation files in ElevationPath. A name used both ways is a file of each.
enum class Folder : uint32_t { kTextures, kElevation };

// A file and what it is to the description: 24 bytes, as there may be millions.
struct NamedFile {
  uint32_t name_block = 0;      // its name in the table's names: the block,
  uint32_t name_at = 0;         // where in the block,
  uint32_t name_size : 24 = 0;  // and how long (a name is shorter than a line, under 1 MiB)
  Folder folder : 1 = Folder::kTextures;
  uint32_t palette : 1 = 0;
  uint32_t tile_sides_differ : 1 = 0;  // some tile of it is not square, or of another size
  uint32_t map = kNoMap;               // the first texture map it is, among FileList::maps()
  // Elevation: its tiles (no more than there can be sections), and the side of its first one.
  uint32_t tiles = 0;
  int32_t tile_side = 0;

  static constexpr uint32_t kNoMap = UINT32_MAX;
};

class FileTable {
 public:
  // The hash a file is found by.
  static uint64_t HashOf(Folder folder, std::string_view name);

  // The index of the file of name in folder, added when new; hash is HashOf(folder, name).
  // Requires room for one more (Reserve).
  size_t Find(Folder folder, std::string_view name, uint64_t hash);
  // Makes room for more new files, keeping at most half the slots full.
  void Reserve(size_t more);
  // The first slot a search for hash reads: reading those of many searches one after another
  // lets the memory serve them together.
  uint64_t FirstSlot(uint64_t hash) const {
    return slots_[static_cast<size_t>(hash >> 32) & (slots_.size() - 1)];
  }

  // The files, in the order added.
  const std::deque<NamedFile>& files() const { return files_; }
  std::deque<NamedFile>& files() { return files_; }
  std::string_view NameOf(const NamedFile& file) const {
    return std::string_view(names_[file.name_block]).substr(file.name_at, file.name_size);
  }

 private:
  // Keeps name among the names, where file finds it.
  void KeepName(std::string_view name, NamedFile* file);

  // The files and their names grow a block at a time and are never moved: millions of names
  // take the memory they fill, not twice that while a larger copy is made.
  static constexpr size_t kNameBlock = size_t{1} << 18;
  std::deque<NamedFile> files_;
  std::vector<std::string> names_;  // every name once, one after another, in blocks
  std::vector<uint64_t> slots_;     // into files_: see SlotOf in file_table.cpp
};

}  // namespace terrainmap
