// The second layer of the reader: lines into sections. Checks a line at a time what one section
// can show (its header and numbering, its keys and their values, the empty lines between
// sections) and hands each section that is whole and sound to the document checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terrainmap/names/names.h"
#include "terrainmap/reader/document_checks.h"
#include "terrainmap/reader/findings.h"
#include "terrainmap/reader/format.h"
#include "terrainmap/reader/line_layout.h"
#include "terrainmap/reader/line_source.h"
#include "terrainmap/reader/mend_rules.h"
#include "terrainmap/reader/values.h"

namespace terrainmap {

class SectionReader : public LineSink {
 public:
  // Findings go to findings, with text of the description in them shown by names; sound
  // sections go to checks. With fast_sections, [ElevationFile_n] and
  // [TexturePlacement_n] sections written exactly as terraindesc writes them are read whole,
  // many times faster than line by line; the findings and what is handed on are the same either
  // way.
  SectionReader(DocumentChecks& checks, Findings& findings, const Names& names, bool fast_sections);

  // Reads the line as its kind (line_layout.h) says; false once the description is found to be
  // none.
  bool Line(uint64_t number, std::string_view text, LineEnd end) override;
  // Reads whole [ElevationFile_n] and [TexturePlacement_n] sections from the start of bytes, each
  // with the empty line after it, while each is written exactly as terraindesc writes it: CR LF
  // line ends, the next number of its kind, its keys in order, every value sound, and the next
  // section following (fast_path.h). Everything else, every finding among it, is left to Line.
  size_t WholeLines(uint64_t number, std::string_view bytes, uint64_t offset,
                    uint64_t* lines) override;

  // Ends the description after its line last_line: ends the last section, checks what only the
  // sequence of sections shows, then has the document checks finish.
  void Finish(uint64_t last_line);

 private:
  // The section being read.
  struct Section {
    const SectionRule* rule = nullptr;  // nullptr before the first, or for a section not read
    uint64_t line = 0;
    int64_t number = 0;
    std::string title;    // as written, for findings; "" when the fast path read it
    uint32_t seen = 0;    // a bit per key of its rule
    uint32_t valid = 0;   // ... whose value is sound
    size_t next_key = 0;  // the key expected next
    bool sound = true;    // no finding inside it but for its keys' values
    std::array<uint64_t, kMostKeys> key_lines{};
    std::array<Value, kMostKeys> values{};
    // The text of each value: a view of texts, or in the fast path of the bytes being read,
    // which outlive the section there.
    std::array<std::string_view, kMostKeys> views{};
    std::array<std::string, kMostKeys> texts;
    int64_t family = 0;  // the family's keys seen (FileSet_k)
    bool family_in_order = true;
    // The keys in the order of the table: the place in it of the last key read (the family's
    // after the keys), whether one stands before a key it follows there, and whether a line that
    // is no key nor comment stands among them, which leaves them as they stand.
    size_t rank = 0;
    bool out_of_order = false, unsortable = false;
  };
  // The first texture map numbered otherwise than it stands: where, and what is said of it, once
  // it is known whether --fix numbers the maps anew.
  struct MapNumbering {
    uint64_t line = 0;
    std::string what, does;
  };

  // Starts section_ afresh for the section whose header is on line_, keeping the room its texts
  // took.
  void ResetSection();
  void EmptyLine(std::string_view text);
  // Says what is wrong with the empty lines that verdict is on.
  void EmptyLinesBefore(const std::optional<EmptyLines::Verdict>& verdict);
  void SectionHeader(std::string_view line);
  // A line meant as a section header that is none: the section before it ends, and the lines
  // after it, to the next header, are not read; it counts as a section of the kind it names.
  void BrokenHeader(std::string_view line);
  void Begin(std::string_view name);
  // Numbers the section, of a numbered kind, by the digits after its name and the underscore;
  // shown is its title in findings, and note what they say at their end.
  void Numbering(const SectionRule& rule, std::string_view digits, const std::string& shown,
                 const std::string& note);
  void KeyValue(std::string_view line, LineKind kind);
  // The key at rank (its place in the table) is read: whether it stands in the table's order.
  void Rank(size_t rank);
  // Takes value as the value of key `index` of the section's rule, from line_.
  void SetKey(size_t index, std::string_view value);
  void FamilyKey(std::string_view key, std::string_view value);
  // Names each required key the section lacks; true when it lacks one.
  bool MissingKeys();
  void EndSection();
  // Hands the section, whole and sound, on to the document checks.
  void HandOn();
  std::string Title() const;
  void Add(uint64_t line, std::string what) { findings_.Add(line, std::move(what)); }
  void AddMended(uint64_t line, std::string what, std::string_view does) {
    findings_.AddMended(line, std::move(what), does);
  }

  // The fast path (fast_sections.cpp): the value of key kIndex, `line` lines after the first key,
  // read and checked from at; and a section taken whole.
  template <const auto& kKeys, size_t kIndex>
  const char* FastValue(const char* at, const char* end, uint64_t line);
  template <const auto& kKeys, SectionKind kKind>
  const char* FastSection(const char* at, const char* end);

  DocumentChecks& checks_;
  Findings& findings_;
  const Names& names_;
  bool fast_;

  uint64_t line_ = 0;
  EmptyLines empty_lines_;
  bool any_section_ = false;
  bool not_a_description_ = false;  // its first line that is not empty is no section header
  Section section_;

  // Across sections.
  std::array<bool, kSectionKinds> seen_once_{};  // of the kinds that stand once
  uint64_t header_line_ = 0;
  SectionCounts counts_{};
  std::array<bool, kSectionKinds> misnumbered_{};
  MapNumbers map_numbers_;
  MapNumbering map_numbering_;
  // The last file name the fast path found sound (its rule gives the same for the same name).
  std::string last_sound_name_;
};

}  // namespace terrainmap
