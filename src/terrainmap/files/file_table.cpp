// The table of files: every distinct name once, found by its hash.
#include "terrainmap/files/file_table.h"

#include <algorithm>
#include <functional>

#include "terrainmap/reader/line_source.h"

namespace terrainmap {
namespace {

// A slot of the table: the upper half of its name's hash beside the file's index + 1, so that
// a search looks at a file only when the hashes agree; 0 for an empty slot.
uint64_t SlotOf(uint64_t hash, size_t index) {
  return (hash & 0xFFFFFFFF00000000u) | static_cast<uint64_t>(index + 1);
}

}  // namespace

uint64_t FileTable::HashOf(Folder folder, std::string_view name) {
  return static_cast<uint64_t>(std::hash<std::string_view>()(name)) * 0x9E3779B97F4A7C15u ^
         static_cast<uint64_t>(folder);
}

void FileTable::Reserve(size_t more) {
  if ((files_.size() + more) * 2 <= slots_.size()) {
    return;
  }
  std::vector<uint64_t> slots(std::max<size_t>(64, slots_.size()), 0);
  while ((files_.size() + more) * 2 > slots.size()) {
    slots.resize(slots.size() * 2);
  }
  const size_t mask = slots.size() - 1;
  for (const uint64_t slot : slots_) {
    if (slot == 0) {
      continue;
    }
    // The hash kept in the slot places it again, without a look at its name.
    size_t at = static_cast<size_t>(slot >> 32) & mask;
    while (slots[at] != 0) {
      at = (at + 1) & mask;
    }
    slots[at] = slot;
  }
  slots_.swap(slots);
}

size_t FileTable::Find(Folder folder, std::string_view name, uint64_t hash) {
  const size_t mask = slots_.size() - 1;
  size_t at = static_cast<size_t>(hash >> 32) & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    if ((slots_[at] ^ hash) >> 32 != 0) {
      continue;
    }
    const size_t index = static_cast<size_t>(slots_[at] & 0xFFFFFFFFu) - 1;
    if (files_[index].folder == folder && NameOf(files_[index]) == name) {
      return index;
    }
  }
  NamedFile file;
  file.folder = folder;
  KeepName(name, &file);
  files_.push_back(file);
  slots_[at] = SlotOf(hash, files_.size() - 1);
  return files_.size() - 1;
}

void FileTable::KeepName(std::string_view name, NamedFile* file) {
  static_assert(LineSource::kMaxLine <= size_t{1} << 24, "a name's size fits in name_size");
  if (names_.empty() || names_.back().capacity() - names_.back().size() < name.size()) {
    names_.emplace_back().reserve(std::max(kNameBlock, name.size()));
  }
  file->name_block = static_cast<uint32_t>(names_.size() - 1);
  file->name_at = static_cast<uint32_t>(names_.back().size());
  file->name_size = static_cast<uint32_t>(name.size()) & 0xFFFFFFu;
  names_.back().append(name);
}

}  // namespace terrainmap
