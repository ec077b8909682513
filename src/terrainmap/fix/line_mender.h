// The lines of a description mended as --fix mends them, one line at a time: one empty line
// before each section header but the first and none elsewhere, blanks dropped where no line, key
// or plain value holds them, keys in the table's letter case and in the order terraindesc writes
// them, numbered sections and the palette's file sets numbered in the order they stand, MapId
// following its texture map's new number, the counts set to what is there. It reads a description
// twice: the first time it learns the counts and the numbers (Learned), the second it writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/fix/mend_log.h"
#include "terrainmap/reader/document_checks.h"
#include "terrainmap/reader/format.h"
#include "terrainmap/reader/mend_rules.h"

namespace terrainmap {

// What the first reading of a description learns for the second: how many lines and how many
// sections of each numbered kind it holds, how many file sets its palette lists, the numbers its
// maps bear.
struct Learned {
  uint64_t lines = 0;
  SectionCounts counts{};
  int64_t file_sets = 0;
  MapNumbers maps;
  bool operator==(const Learned&) const = default;
};

class LineMender {
 public:
  // A section is held while it is read, to put its keys in order, up to this size (16 MiB); a
  // larger one is written as its keys stand, and the log says so when they are not in order.
  static constexpr size_t kMostHeld = size_t{16} << 20;

  // With learned (what a first reading learned), writes the mended lines and tells log each
  // mend; without, only learns.
  explicit LineMender(const Learned* learned = nullptr, MendLog* log = nullptr);

  // Reads line `number` (from 1), its line end taken off. Returns false when the description is
  // none (its first line that is not empty is no section header), saying why in *error.
  bool Line(uint64_t number, std::string_view text, std::string* error);
  // Ends the description.
  void Finish();

  // What this reading has learned so far.
  const Learned& learned() const { return learning_; }
  // Whether a section header was read.
  bool started() const { return started_; }

  // The mended bytes that are final (all but the section being read, while it is held), moved
  // into *bytes, whose room is kept for the next.
  void TakeReady(std::string* bytes);
  size_t ready() const { return ready_; }

 private:
  // A line of the section held, after its header: its rank in the order terraindesc writes the
  // keys, and where it is in the bytes from the section's start.
  struct Held {
    size_t rank, offset, size;
  };

  void EmptyLine(uint64_t number, bool blanks);
  // Writes the one empty line before a section header, or drops the empty lines before a line.
  void EmptyLinesBefore(uint64_t number, bool header);
  void Header(uint64_t number, std::string_view line);
  void Body(uint64_t number, std::string_view line);
  void Family(uint64_t number, std::string_view written, std::string_view value);
  void Key(uint64_t number, const KeyMatch& match, std::string_view written,
           std::string_view value);
  // Ends the section being read, its keys put in order.
  void EndSection();
  // Holds the line just written (from size_before on) with the section, as of rank.
  void Hold(size_t size_before, size_t rank);
  void Sort();
  void Put(std::string_view text) {
    if (writing_) {
      out_.append(text);
    }
  }
  template <typename Words>
  void Log(uint64_t line, std::string_view group, const Words& words, uint64_t count = 1,
           uint64_t last = 0) {
    if (log_ != nullptr) {
      log_->Add(line, group, words, count, last);
    }
  }

  const Learned* learned_;
  MendLog* log_;
  bool writing_;
  Learned learning_;
  std::string out_;
  size_t ready_ = 0;

  bool started_ = false;
  std::array<bool, kSectionKinds> seen_once_{};
  // The empty lines since the last line that is not: how many, the first, and whether it is
  // blanks.
  uint64_t empties_ = 0, first_empty_ = 0;
  bool first_blank_ = false;

  // The section being read.
  const SectionRule* rule_ = nullptr;  // nullptr for a section not read, as the reader has it
  uint64_t section_line_ = 0;
  std::string title_;  // its header as written
  size_t section_start_ = 0, header_size_ = 0;
  std::vector<Held> held_;
  size_t most_rank_ = 0;
  bool unsorted_ = false, holding_ = true, left_noted_ = false;
  size_t next_key_ = 0;
  int64_t family_ = 0;
  std::string group_;  // a group's name for the log, its room kept
};

}  // namespace terrainmap
