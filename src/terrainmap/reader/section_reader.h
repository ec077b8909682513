// The second layer of the reader: lines into sections. Checks a line at a time what one section
// can show (its header and numbering, its keys and their values, the empty lines between
// sections) and hands each section that is whole and sound to the document checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "terrainmap/names/names.h"
#include "terrainmap/reader/document_checks.h"
#include "terrainmap/reader/findings.h"
#include "terrainmap/reader/format.h"
#include "terrainmap/reader/line_source.h"
#include "terrainmap/reader/mend_rules.h"
#include "terrainmap/reader/values.h"

namespace terrainmap {

// Whether line, its line end taken off, is a section header: [, a name, ], with no CR or NUL.
bool IsSectionHeader(std::string_view line);

class SectionReader : public LineSink {
 public:
  // Findings go to findings, with text of the description in them shown by names; sound
  // sections go to checks. With fast_sections, [ElevationFile_n] and
  // [TexturePlacement_n] sections written exactly as terraindesc writes them are read whole,
  // many times faster than line by line; the findings and what is handed on are the same either
  // way.
  SectionReader(DocumentChecks& checks, Findings& findings, const Names& names, bool fast_sections);

  void Line(uint64_t number, std::string_view text, bool whole) override;
  // Reads whole [ElevationFile_n] and [TexturePlacement_n] sections from the start of bytes, each
  // with the empty line after it, while each is written exactly as terraindesc writes it: CR LF
  // line ends, the next number of its kind, its keys in order, every value sound, and the next
  // section's header following. Everything else, every finding among it, is left to Line.
  size_t WholeLines(uint64_t number, std::string_view bytes, uint64_t* lines) override;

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
  };

  // Starts section_ afresh for the section whose header is on line_, keeping the room its texts
  // took.
  void ResetSection();
  void EmptyLine();
  void SectionHeader(std::string_view line);
  void Begin(std::string_view name);
  // Numbers the section, of a numbered kind, by the digits after its name and the underscore;
  // shown is its title in findings, and note what they say at their end.
  void Numbering(const SectionRule& rule, std::string_view digits, const std::string& shown,
                 const std::string& note);
  void KeyValue(std::string_view line);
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

  // The fast path (fast_sections.cpp).
  template <const auto& kKeys, size_t kIndex>
  bool FastKey(const char*& next, const char* end, uint32_t* seen, uint64_t* lines);
  template <const auto& kKeys, SectionKind kKind>
  const char* FastSection(const char* at, const char* end);

  DocumentChecks& checks_;
  Findings& findings_;
  const Names& names_;
  bool fast_;

  uint64_t line_ = 0;
  bool after_empty_ = false;
  bool any_section_ = false;
  bool not_a_description_ = false;  // its first line that is not empty is no section header
  Section section_;

  // Across sections.
  std::array<bool, kSectionKinds> seen_once_{};  // of the kinds that stand once
  uint64_t header_line_ = 0;
  SectionCounts counts_{};
  std::array<bool, kSectionKinds> misnumbered_{};
  MapNumbers map_numbers_;
  // The last file name the fast path found sound (its rule gives the same for the same name).
  std::string last_sound_name_;
};

}  // namespace terrainmap
