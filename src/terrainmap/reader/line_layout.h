// What each line of a description is to the format, by its text alone, and where the empty
// lines between them belong: the rules that the reader and --fix both read lines by, so that
// what the reader finds is what --fix mends, and a line --fix does not understand stays where it
// stood, between the sections it stood between.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "terrainmap/reader/mend_rules.h"

namespace terrainmap {

enum class LineKind {
  kEmpty,         // nothing, or spaces and tabs alone
  kHeader,        // a section header, [name], with spaces and tabs around it or not
  kBrokenHeader,  // a line meant as a section header that is none (see KindOf)
  kComment,       // ;, # or // first, after spaces and tabs: a note, which the format has not
  kKey,           // key=value: an = with more than spaces and tabs before it
  kOther,         // none of these
};

// Whether line, its line end taken off, is a section header: [, a name, ], with no CR or NUL.
bool IsSectionHeader(std::string_view line);

// What the line of text (its line end taken off) is. Spaces and tabs around it aside, a line is
// meant as a section header, and is a broken one when it is not a header, if it starts with [
// (after a UTF-8 byte-order mark, too), or it holds no = and ends in ] or is the name of a
// section of the format alone (ElevationFile_3). A header whose name is the format's only in
// another letter case ([Elevationfile_3]) is a broken one: meant as that section, not read as it.
LineKind KindOf(std::string_view text);

// The section a broken header names: its name once the spaces and tabs, a byte-order mark and
// the brackets around it and whatever follows the ] are left aside, in any letter case; no rule
// when that is the name of no section of the format.
SectionName MeantSection(std::string_view text);

// Where the empty lines stand among the lines, and whether each is in its place: one empty line
// before each section header but the first, and before a broken header when it has one, and
// none elsewhere. Comment lines directly above a header (with no empty line between) go with
// it: the empty line before it stands before them.
class EmptyLines {
 public:
  // What a run of empty lines stands before.
  enum class Place {
    kFirst,         // the first section, or a line before it: none is in its place
    kHeader,        // a section header: one is, and with none there one is missing
    kBrokenHeader,  // a broken header: one is
    kInside,        // a line of a section, or comment lines that go with it: none is
    kEnd,           // the end: none is
  };
  // Consecutive empty lines: the first, how many, and whether the first is spaces and tabs.
  struct Run {
    uint64_t first = 0, count = 0;
    bool blank = false;
  };
  // What a run of empty lines (maybe of none) stands before, once it is known.
  struct Verdict {
    Run run;
    Place place;
    bool comments = false;  // comment lines stand between the run and what it stands before
    uint64_t next = 0;      // the line after the run
  };

  // Each line in turn, number and kind (blank: an empty line of spaces and tabs). Returns what the
  // empty lines before it stand before, when that is now known and there is something to say:
  // always before a header, and before anything else when they are some or comment lines stand
  // between.
  std::optional<Verdict> Next(uint64_t number, LineKind kind, bool blank = false);
  // The end of the description: what the empty lines at its end, or before comment lines there,
  // come to.
  std::optional<Verdict> End();

  // The fast path took a section whole after empty lines (empties() of them, at least one), and
  // the empty line after it, on line empty: the section's header had the empty line it wants.
  void TakenWhole(uint64_t empty) {
    started_ = true;
    run_ = {empty, 1, false};
  }

  // How many empty lines stand since the last line that is not empty or a comment, with no
  // comment line after them.
  uint64_t empties() const { return comments_ ? 0 : run_.count; }
  // Whether the first of those is spaces and tabs.
  bool blank() const { return run_.blank; }
  // Whether a section header has been read.
  bool started() const { return started_; }

 private:
  std::optional<Verdict> Decide(uint64_t number, Place place);

  bool started_ = false;
  Run run_;                // the empty lines since the last line that is not empty
  bool comments_ = false;  // comment lines stand after before_
  Run before_;             // the empty lines before the comment lines
  uint64_t comment_ = 0;   // the first comment line
};

}  // namespace terrainmap
