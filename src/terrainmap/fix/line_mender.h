// The lines of a description mended as --fix mends them, one line at a time, by the rules the
// reader reads them by (line_layout.h, mend_rules.h): one empty line before each section header
// but the first (before the comment lines just above it) and none elsewhere, blanks dropped where
// no line, key or plain value holds them, keys in the table's letter case and in the order
// terraindesc writes them (each line that is no key of the section going with the key after
// it), numbered sections and the palette's file sets numbered in the order they stand, MapId
// following its texture map's new number, the counts set to what is there. Every other line
// stands as it stood, in its section. It reads a description twice: the first time it learns the
// counts and the numbers (Learned), the second it writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/fix/mend_log.h"
#include "terrainmap/reader/document_checks.h"
#include "terrainmap/reader/format.h"
#include "terrainmap/reader/line_layout.h"
#include "terrainmap/reader/mend_rules.h"

namespace terrainmap {

// What the first reading of a description learns for the second: how many lines and how many
// sections of each numbered kind it holds, how many file sets its palette lists, the numbers its
// maps bear.
struct Learned {
  // A run of sections that need no mend, taken whole (see LineMender::WholeSections), from the
  // '[' of the first to the end of the empty line after the last: where it is in the
  // description's bytes, its lines and its sections.
  struct Run {
    uint64_t begin = 0, end = 0, lines = 0;
    int64_t tiles = 0, placements = 0;
  };
  // Runs recorded at most; further sections are mended line by line the second time.
  static constexpr size_t kMostRuns = size_t{1} << 16;

  uint64_t lines = 0;
  SectionCounts counts{};
  int64_t file_sets = 0;
  MapNumbers maps;
  // The runs of the first reading, which the second writes as they stand without reading them.
  std::vector<Run> runs;

  // Whether two readings learned the same, their runs aside.
  bool operator==(const Learned& other) const {
    return lines == other.lines && counts == other.counts && file_sets == other.file_sets &&
           maps == other.maps;
  }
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
  // none (its first line that is neither empty nor a comment is no section header), saying why
  // in *error.
  bool Line(uint64_t number, std::string_view text, std::string* error);
  // Reads whole [ElevationFile_n] and [TexturePlacement_n] sections from the start of bytes,
  // which follow one empty line, each with the empty line after it, while each is written as
  // terraindesc writes it but for its number (fast_path.h; no blanks around the values, and a
  // MapId that no renumbered map changes): they need no mend but their numbers, and are written
  // as they stand, many times faster than line by line. Returns how many bytes they take,
  // counting their lines in *lines; the rest comes line by line, from line `number` on.
  // When learning, and recordable, the sections of bytes that need no mend at all, numbers
  // included, and name only maps read before them, are recorded as Learned::Run, offset being
  // where bytes start in the description (never within its first kUtf16Sample bytes).
  size_t WholeSections(uint64_t number, std::string_view bytes, uint64_t offset, bool recordable,
                       uint64_t* lines);
  // The second reading, at a run the first recorded: whether it stands where the run starts (after
  // an empty line); the empty line is then written, and the run's bytes are to follow as they
  // stand. LeaveRun then takes the run as read, to the empty line after it.
  bool EnterRun();
  void LeaveRun(const Learned::Run& run);
  // Forgets the runs recorded: where they are is not where bytes of the description are (it was
  // read as UTF-16).
  void ForgetRuns() { learning_.runs.clear(); }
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
  // The rank of a line that is no key of the section, which goes with the key after it, until
  // that is read; and of such lines at the section's end.
  static constexpr size_t kWithNext = SIZE_MAX - 1, kLast = SIZE_MAX;

  // One section of WholeSections, of kind kKind with the keys kKeys, from line number at `at`:
  // the end of it and of the empty line after it, its lines added to *lines; or nullptr when it
  // is not such a section. *recorded: whether it may stand in a run.
  template <const auto& kKeys, SectionKind kKind>
  const char* WholeSection(uint64_t number, const char* at, const char* end, uint64_t* lines,
                           bool* recorded);
  // Records the section from begin to end (offsets in the description) in the runs, of kind.
  void Record(uint64_t begin, uint64_t end, uint64_t lines, SectionKind kind);
  // Acts on what the empty lines before the line `number` of kind stand before (verdict): writes
  // the one empty line before a section header, or drops them, and writes the comment lines held
  // where they belong. Ends the section before a header.
  void Before(const std::optional<EmptyLines::Verdict>& verdict, LineKind kind, uint64_t number);
  void Header(uint64_t number, std::string_view line);
  // A line meant as a header that is none: it ends the section before it, counts as a section of
  // the kind it names, and the lines after it stand as they are, to the next header.
  void BrokenHeader(uint64_t number, std::string_view line);
  void Body(uint64_t number, std::string_view line, LineKind kind);
  void Family(uint64_t number, std::string_view written, std::string_view value);
  // The key of match, the first of its name in the section when first (else it is written as
  // it stands but for its name).
  void Key(uint64_t number, const KeyMatch& match, std::string_view written, std::string_view value,
           bool first);
  // What --fix writes for the value of the key at index, on line number, instead of value: the
  // count of what is there for a count, the new number of its map for a MapId; nullopt for
  // value as it stands. What value was, read as a number, in *then.
  std::optional<int64_t> NumberWritten(uint64_t number, size_t index, std::string_view value,
                                       int64_t* then);
  // Ends the section being read, its keys put in order.
  void EndSection();
  // Holds the line just written (from size_before on) with the section, as of rank; a line of
  // a key that is not ordered (given twice) is held to no order.
  void Hold(size_t size_before, size_t rank, bool ordered = true);
  // Writes text as a line of the section that goes with the key after it.
  void PutWithNext(std::string_view text);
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
  EmptyLines empty_lines_;
  std::string comments_;  // the comment lines held until it is known where they go
  // Whether the maps are left as they are numbered (MapNumbers::Captured).
  bool maps_kept_ = false;

  // The section being read.
  const SectionRule* rule_ = nullptr;  // nullptr for a section not read, as the reader has it
  uint64_t section_line_ = 0;
  std::string title_;  // its header as written
  size_t section_start_ = 0, header_size_ = 0;
  std::vector<Held> held_;
  size_t with_next_ = 0;  // the first held line whose rank is that of the key after it
  size_t most_rank_ = 0;
  // unsortable: a line that is no key nor comment stands in it, and the keys stay as they stand.
  bool unsorted_ = false, unsortable_ = false, holding_ = true, left_noted_ = false;
  uint32_t seen_ = 0;  // a bit per key of the rule read
  size_t next_key_ = 0;
  int64_t family_ = 0;
  bool renumbered_ = false;  // the last section taken whole was numbered anew
  std::string group_;        // a group's name for the log, its room kept
};

}  // namespace terrainmap
