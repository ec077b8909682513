// What terrainmap --fix mends, as rules that the reader and the mender (terrainmap/fix/) both
// follow, so that what a finding says --fix does is what it does: blanks (spaces and tabs) alone
// on a line, around a section header, around a key and around a value that holds none (all but
// names and paths); the letter case of keys; the
// numbers of numbered sections and of the palette's file sets; the texture map a MapId names once
// the maps are numbered anew; the counts. And the words a finding ends with to say it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "terrainmap/reader/format.h"

namespace terrainmap {

// Whether c is a blank: a space or a tab.
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// text without the blanks at its start and at its end.
std::string_view TrimBlanks(std::string_view text);

// Whether text starts or ends in a blank (a cheap test before TrimBlanks).
inline bool HasOuterBlanks(std::string_view text) {
  return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

// What the name between a section header's brackets is to the format.
struct SectionName {
  const SectionRule* rule = nullptr;  // nullptr for no section of the format
  std::string_view digits;            // of a numbered kind: what follows its name and "_"
};
// A name of the format only in another letter case is none, unless any_case.
SectionName NameOf(std::string_view name, bool any_case = false);

// What a key written in a section of some rule is: one of the rule's keys, one of its family
// (FileSet_k), or neither. A key written in another letter case or with blanks around it is
// the key it names, and --fix writes it as the table does.
struct KeyMatch {
  enum class Kind { kNone, kKey, kFamily };
  Kind kind = Kind::kNone;
  size_t index = 0;    // kKey: its place in the rule's keys
  bool exact = false;  // written as the table writes it
};
KeyMatch MatchKey(const SectionRule& rule, std::string_view written);

// The text of a value of type once --fix has dropped the blanks around it: for a type that holds
// none (all but paths and file names, which hold every byte after the =), text without them.
std::string_view MendedValue(ValueType type, std::string_view text);

// The count --fix writes for the palette's TotalFileSets when listed file sets are there: listed,
// or 0 when it writes none (a palette without file sets wants one, which is not mechanical).
constexpr int64_t FileSetCountWritten(int64_t listed) {
  return listed >= 1 ? listed : 0;
}

// The texture maps' numbers as they stand in the description, and the number each takes when the
// maps are numbered 1..n in the order they stand, which a MapId follows; unless a MapId names a
// number that no map bears and that numbering them so would give to one: renumbering never
// changes what a MapId names, so the maps are then left as they are numbered.
class MapNumbers {
 public:
  // A MapId of value on line, and whether it names a number no map bears.
  struct Reference {
    int64_t value = 0;
    uint64_t line = 0;  // 0 for none
  };
  // MapIds of numbers no map bore when they were read, kept at most; past them, the maps are
  // not numbered anew.
  static constexpr size_t kMostUnnamed = 256;

  // The map whose header bears written (0 when that is no plain number from 1 up) stands as the
  // position-th.
  void Add(int64_t written, int64_t position);
  // A MapId of value (sound) stands on line.
  void Refer(int64_t value, uint64_t line);
  // The first MapId (on the lowest line) that names a number no map bears, when the maps are not
  // numbered 1..n in the order they stand and numbering them so would give that number to one
  // (or too many MapIds name no map to tell); none (line 0) otherwise.
  Reference Captured() const;
  // The number --fix writes for a MapId of value: the position of the one map written with that
  // number, when that differs from value; 0 when it leaves value as it is (always when a MapId
  // is Captured).
  int64_t Renumbered(int64_t value) const;
  // Whether --fix numbers the maps anew: some map stands elsewhere than its number says, or bears
  // no plain number, and no MapId is Captured.
  bool renumbered() const { return renumbered_ && Captured().line == 0; }
  // Whether a map was written with number value.
  bool Written(int64_t value) const { return positions_.contains(value); }

  // Whether two readings learned the same maps and MapIds.
  bool operator==(const MapNumbers& other) const;

 private:
  std::unordered_map<int64_t, int64_t> positions_;  // by number as written; -1 when twice
  int64_t maps_ = 0;
  bool renumbered_ = false;
  // The MapIds of numbers no map bore when they were read, each with its first line; too_many_
  // when there were more than kMostUnnamed.
  std::map<int64_t, uint64_t> unnamed_;
  bool too_many_ = false;
  int64_t last_value_ = 0;  // the last MapId's value, which the next mostly repeats
};

// The end of a finding about a fault that --fix mends (Findings::AddMended): "; --fix " and what
// it does, such as "writes 52" or "drops it".
std::string FixDoes(std::string_view what);

// What a finding or a mend says after its words when --fix writes the key of a name or a path
// (type) without the blanks around it but the value keeps its own, as a name holds every byte
// after the =: that the name then starts with a space or a tab, so that the user sees what it
// names. "" when value does not start with one, or type is neither.
std::string LeadingBlankNote(ValueType type, std::string_view value);

// A numbered section's header as --fix writes it: "[ElevationFile_3]".
std::string NumberedHeader(const SectionRule& rule, int64_t number);

}  // namespace terrainmap
