// Lines into sections, line by line; the fast path is in fast_sections.cpp.
#include "terrainmap/reader/section_reader.h"

#include <cstring>

#include "terrainmap/names/words.h"
#include "terrainmap/reader/mend_rules.h"

namespace terrainmap {
namespace {

// Finds a carriage return standing inside a line or a value.
bool Holds(std::string_view text, char c) {
  return std::memchr(text.data(), c, text.size()) != nullptr;
}

// What a finding that shows the name of a section or key says after it when the name is not
// ASCII.
std::string NotAscii(std::string_view name) {
  return std::string(IsAscii(name) ? "" : kNotAsciiNote);
}

// Places of keys in their rule's table, computed at compile time; each indexes values, key_lines,
// views and the bits of seen and valid only in a section of its own table's kind.
constexpr size_t kTerrainTypeKey = KeyIndex(kHeaderKeys, "TerrainType");
constexpr size_t kElevationFilesKey = KeyIndex(kHeaderKeys, "TotalElevationFiles");
constexpr size_t kTextureMapsKey = KeyIndex(kHeaderKeys, "TotalTextureMapFiles");
constexpr size_t kPlacementsKey = KeyIndex(kHeaderKeys, "TotalTexturePlacements");
constexpr size_t kWidthKey = KeyIndex(kHeaderKeys, "TotalTargetWidth");
constexpr size_t kBreadthKey = KeyIndex(kHeaderKeys, "TotalTargetBreadth");
constexpr size_t kTextureFormatKey = KeyIndex(kHeaderKeys, "TextureFormat");
constexpr size_t kElevationPathKey = KeyIndex(kHeaderKeys, "ElevationPath");
constexpr size_t kTextureMapPathKey = KeyIndex(kHeaderKeys, "TextureMapPath");
constexpr size_t kColoursKey = KeyIndex(kPaletteKeys, "NumberOfColors");
constexpr size_t kMapNameKey = KeyIndex(kMapKeys, "Name");
constexpr size_t kCoverageKey = KeyIndex(kMapKeys, "CoverageInGrids");
constexpr size_t kPixelsKey = KeyIndex(kMapKeys, "PixelsPerGrid");
constexpr size_t kMapIdKey = KeyIndex(kPlacementKeys, "MapId");
constexpr size_t kTransformKey = KeyIndex(kPlacementKeys, "Transform");
constexpr size_t kXIndexKey = KeyIndex(kPlacementKeys, "XIndex");
constexpr size_t kYIndexKey = KeyIndex(kPlacementKeys, "YIndex");
constexpr size_t kTileWidthKey = KeyIndex(kTileKeys, "Width");
constexpr size_t kTileBreadthKey = KeyIndex(kTileKeys, "Breadth");
constexpr size_t kBaseXKey = KeyIndex(kTileKeys, "BaseX");
constexpr size_t kBaseYKey = KeyIndex(kTileKeys, "BaseY");
constexpr size_t kTileNameKey = KeyIndex(kTileKeys, "Name");
constexpr size_t kMultiplierKey = KeyIndex(kTileKeys, "VerticalMultiplier");
constexpr size_t kTileBaseKey = KeyIndex(kTileKeys, "Base");
constexpr size_t kResolutionKey = KeyIndex(kHeaderKeys, "GridResolutionInFeet");
constexpr size_t kForceEdgesKey = KeyIndex(kTileKeys, "ForceEdges");

constexpr size_t Index(SectionKind kind) {
  return static_cast<size_t>(kind);
}

// Whether HandOn hands on the text of the key at index of a section of kind, which is then kept
// until the section ends; of the other keys the value alone is handed on.
constexpr bool KeptAsText(SectionKind kind, size_t index) {
  // The keys kept here are the ones whose s.views HandOn passes on; a key read there through
  // s.views but left out here reaches the checks as an empty view.
  switch (kind) {
    case SectionKind::kHeader:
      return index == kTerrainTypeKey || index == kElevationPathKey || index == kTextureMapPathKey;
    case SectionKind::kMap:
      return index == kMapNameKey;
    case SectionKind::kTile:
      return index == kTileNameKey || index == kMultiplierKey;
    case SectionKind::kPlacement:
      return index == kTransformKey;
    case SectionKind::kPalette:
      return false;
  }
  return false;
}

}  // namespace

SectionReader::SectionReader(DocumentChecks& checks, Findings& findings, const Names& names,
                             bool fast_sections)
    : checks_(checks), findings_(findings), names_(names), fast_(fast_sections) {}

// Returns false to stop the reading once the file is judged no description. A header's outer
// blanks are dropped first, so a header with a trailing space still counts as a section. A comment
// still goes to empty_lines_, but its verdict is dropped and the line goes no further.
bool SectionReader::Line(uint64_t number, std::string_view text, LineEnd) {
  line_ = number;
  const LineKind kind = KindOf(text);
  switch (kind) {
    case LineKind::kEmpty:
      EmptyLine(text);
      return true;
    case LineKind::kComment:
      Add(line_, "a comment, which the format does not have: " + names_.Quoted(text));
      empty_lines_.Next(line_, kind);
      return true;
    case LineKind::kHeader:
      if (HasOuterBlanks(text)) {
        // Blanks around a section header are none of it.
        AddMended(line_, "spaces or tabs around the section header", "drops them");
        text = TrimBlanks(text);
      }
      break;
    default:
      break;
  }
  // Empty lines and comments have returned already, so the first other line decides: anything but
  // a header before any section ends the reading with this one finding.
  if (!any_section_ && kind != LineKind::kHeader) {
    // Another kind of file altogether (a picture, a list, a grid): one finding says so.
    Add(line_, "not a terrain description: it starts with " + QuoteAscii(text, 40) +
                   ", not with [ElevationData]" + names_.LookAlikeNote(text));
    not_a_description_ = true;
    return false;
  }
  // The run of empty lines before this line is judged now that the kind of line after it is known.
  EmptyLinesBefore(empty_lines_.Next(line_, kind));
  if (kind == LineKind::kHeader) {
    SectionHeader(text);
  } else if (kind == LineKind::kBrokenHeader) {
    BrokenHeader(text);
  } else {
    KeyValue(text, kind);
  }
  return true;
}

// A line of blanks alone is both emptied and counted as an empty line; it is out of place when
// empties already stand before it, or before the first section.
void SectionReader::EmptyLine(std::string_view text) {
  if (!text.empty()) {
    AddMended(line_, "a line of spaces and tabs alone", "empties it");
  }
  if (empty_lines_.empties() > 0 || !any_section_) {
    AddMended(line_, "an empty line out of place", "drops it");
  }
  EmptyLinesBefore(empty_lines_.Next(line_, LineKind::kEmpty, !text.empty()));
}

void SectionReader::EmptyLinesBefore(const std::optional<EmptyLines::Verdict>& verdict) {
  if (!verdict) {
    return;
  }
  const EmptyLines::Run& run = verdict->run;
  switch (verdict->place) {
    case EmptyLines::Place::kHeader:
      if (run.count == 0) {
        AddMended(line_, "no empty line before the section header", "writes one");
      }
      break;
    case EmptyLines::Place::kInside:
      if (run.count > 0) {
        AddMended(verdict->next, "an empty line inside a section", "drops it");
      }
      break;
    case EmptyLines::Place::kEnd:
      AddMended(run.first + run.count - 1, "an empty line at the end", "drops it");
      break;
    case EmptyLines::Place::kFirst:
    case EmptyLines::Place::kBrokenHeader:
      break;  // each said where it stands, or in its place
  }
}

// The section before is closed first, so its findings and hand-on come before the new one's; the
// brackets are cut off, [ElevationData] giving ElevationData.
void SectionReader::SectionHeader(std::string_view line) {
  EndSection();
  Begin(line.substr(1, line.size() - 2));
}

// The broken header ends the section before it and leaves no rule, so KeyValue skips each line up
// to the next header. When the name shows which section was meant, that section counts as there:
// an unnumbered kind is marked seen, so no later finding calls it missing or given twice.
void SectionReader::BrokenHeader(std::string_view line) {
  const std::string look_alike = names_.LookAlikeNote(line);
  const bool marked = TrimBlanks(line).starts_with(kByteOrderMark);
  const SectionName meant = MeantSection(line);
  const bool cased = meant.rule != nullptr && IsSectionHeader(TrimBlanks(line));
  // The notes go from most to least telling: a byte-order mark, then the letter case of a known
  // name, then a look-alike character, else the non-ASCII note.
  Add(line_, "not a section header: " + QuoteAscii(line) +
                 (marked  ? "; it starts with a UTF-8 byte-order mark"
                  : cased ? "; the format writes its name " + std::string(meant.rule->name) +
                                ", in that letter case"
                  : look_alike.empty() ? NotAscii(line)
                                       : look_alike) +
                 "; the lines after it, to the next section, are not read");
  EndSection();
  ResetSection();
  checks_.BrokenTile();
  if (meant.rule == nullptr) {
    return;
  }
  const size_t kind = Index(meant.rule->kind);
  if (!meant.rule->numbered) {
    seen_once_[kind] = true;
    if (meant.rule->kind == SectionKind::kHeader && header_line_ == 0) {
      header_line_ = line_;
    }
    return;
  }
  // It stands as a section of its kind: those after it are numbered from it.
  const int64_t position = ++counts_[kind];
  int64_t number = 0;
  // Example: [TextureMap_1], a broken header meant as [TextureMap_2], then [TextureMap_3]: the
  // broken one takes position 2, so the third is expected as 3 and is not told as misnumbered.
  if (meant.rule->kind == SectionKind::kMap) {
    const bool plain =
        ParseWhole(meant.digits, &number) == Number::kOk && number >= 1 && meant.digits[0] != '-';
    map_numbers_.Add(plain ? number : 0, position);
  }
}

// section_.line becomes this line, where MissingKeys and other section findings point. The per-key
// arrays are not cleared: seen and valid say which entries belong to this section, and SetKey
// resets a value before reading it.
void SectionReader::ResetSection() {
  section_.rule = nullptr;
  section_.line = line_;
  section_.number = 0;
  section_.title.clear();
  section_.seen = 0;
  section_.valid = 0;
  section_.next_key = 0;
  section_.sound = true;
  section_.family = 0;
  section_.family_in_order = true;
  section_.rank = 0;
  section_.out_of_order = section_.unsortable = false;
}

// Only a known section, numbered or seen once, gets a rule. An unknown one, or an unnumbered one
// given twice, leaves rule null, so its lines are skipped and nothing is handed on. A first
// section other than [ElevationData] is told but still read.
void SectionReader::Begin(std::string_view name) {
  ResetSection();
  section_.title.assign(name);
  std::string shown = "[";
  shown += ShowAscii(section_.title);
  shown += "]";
  const std::string note = NotAscii(name);
  const SectionName known = NameOf(name);
  if (known.rule == nullptr) {
    Add(line_, "an unknown section: " + shown + note);
  } else if (known.rule->numbered) {
    section_.rule = known.rule;
    Numbering(*known.rule, known.digits, shown, note);
  } else if (seen_once_[Index(known.rule->kind)]) {
    Add(line_, shown + " given twice" + note);
  } else {
    seen_once_[Index(known.rule->kind)] = true;
    section_.rule = known.rule;
  }
  const bool header = section_.rule != nullptr && section_.rule->kind == SectionKind::kHeader;
  if (header) {
    header_line_ = line_;
  }
  if (!any_section_ && !header) {
    Add(line_, "the first section is not [ElevationData]");
  }
  any_section_ = true;
}

void SectionReader::Numbering(const SectionRule& rule, std::string_view digits,
                              const std::string& shown, const std::string& note) {
  const size_t kind = Index(rule.kind);
  // expected is the section's place among those of its kind, broken headers included.
  const int64_t expected = ++counts_[kind];
  const Number parsed = ParseWhole(digits, &section_.number);
  const std::string header = NumberedHeader(rule, expected);
  // A number that is not plain is told each time and replaced by expected. A plain one off its
  // place is told only for the first of its kind, as misnumbered_ then holds. Example:
  // [ElevationFile_1], [ElevationFile_3]: expected is 2, so --fix writes [ElevationFile_2].
  const bool plain = parsed == Number::kOk && section_.number >= 1 && digits[0] != '-';
  if (rule.kind == SectionKind::kMap) {
    map_numbers_.Add(plain ? section_.number : 0, expected);
  }
  std::string what;
  if (!plain) {
    what = "the number of " + shown +
           (parsed == Number::kTooLarge ? " is too large" : " is not a plain decimal from 1 up") +
           note;
    section_.number = expected;
  } else if (section_.number != expected && !misnumbered_[kind]) {
    what = shown + " stands where " + header + " should" + note;
  } else {
    return;
  }
  if (rule.kind == SectionKind::kMap) {
    // Whether --fix numbers the maps anew is known at the end (see MapNumbers::Captured).
    if (map_numbering_.line == 0) {
      // Only the first misnumbered map is kept; Finish tells it as mended or not once every MapId
      // has been read.
      map_numbering_ = {line_, std::move(what), "writes " + header};
    }
  } else {
    AddMended(line_, std::move(what), "writes " + header);
  }
  misnumbered_[kind] = true;
}

void SectionReader::KeyValue(std::string_view line, LineKind kind) {
  const SectionRule* rule = section_.rule;
  // A line that is no key=value leaves the section unsortable, so keys standing out of order there
  // are told but not mended.
  if (kind != LineKind::kKey) {
    if (rule != nullptr) {
      section_.unsortable = true;  // where it belongs among the keys is not known
    }
    // A character that looks like = or a bracket is shown as its bytes, for what it is.
    const std::string look_alike = names_.LookAlikeNote(line);
    Add(line_, Holds(line, '\r')    ? "a carriage return inside the line"
               : look_alike.empty() ? "not a key=value line: " + names_.Quoted(line)
                                    : "not a key=value line: " + QuoteAscii(line) + look_alike);
    return;
  }
  if (rule == nullptr) {
    return;  // a section that is not read
  }
  // The keys mostly come in the order of their rules, as terraindesc writes them: try the one
  // after the last first, which also finds the equals sign without a search.
  if (section_.next_key < rule->keys.size()) {
    const size_t i = section_.next_key;
    const std::string_view name = rule->keys[i].name;
    // The bit test sends a repeated key to the slow path, which tells it as given twice. As
    // next_key follows the last key set, a section written in table order is read without a
    // search.
    if (line.size() > name.size() && line[name.size()] == '=' && line.starts_with(name) &&
        (section_.seen & (1u << i)) == 0) {
      Rank(i);
      SetKey(i, line.substr(name.size() + 1));
      return;
    }
  }
  // The line is split at its first =; the value keeps any later = and every blank after it.
  const size_t equals = line.find('=');
  const std::string_view written = line.substr(0, equals);
  const std::string_view value = line.substr(equals + 1);
  const KeyMatch match = MatchKey(*rule, written);
  if (match.kind == KeyMatch::Kind::kNone) {
    Add(line_, Title() + " has an unknown key: " + QuoteAscii(written) + NotAscii(written));
    return;
  }
  // Trimmed for FamilyKey to read its number; the type decides whether a leading blank of the
  // value is noted.
  const std::string_view key = TrimBlanks(written);
  const ValueType type =
      match.kind == KeyMatch::Kind::kFamily ? rule->family_type : rule->keys[match.index].type;
  const std::string note = LeadingBlankNote(type, value);
  const std::string shown_note = note.empty() ? "" : note + ": " + names_.Quoted(value);
  // The written name uses section_.family + 1, the number FamilyKey is about to expect. Family
  // keys rank after every fixed key, so a fixed key after a file set stands out of order.
  if (match.kind == KeyMatch::Kind::kFamily) {
    if (!match.exact) {
      AddMended(line_,
                "the key " + std::string(rule->family) + "_k is written " + QuoteAscii(written),
                "writes " + std::string(rule->family) + "_" + std::to_string(section_.family + 1) +
                    shown_note);
    }
    Rank(rule->keys.size());
    FamilyKey(key, value);
    return;
  }
  const std::string_view name = rule->keys[match.index].name;
  if (!match.exact) {
    AddMended(line_, "the key " + std::string(name) + " is written " + QuoteAscii(written),
              "writes " + std::string(name) + shown_note);
  }
  // A repeated key keeps its first value; the second is not read.
  if ((section_.seen & (1u << match.index)) != 0) {
    Add(line_, std::string(name) + " given twice in " + Title());
  } else {
    Rank(match.index);
    SetKey(match.index, value);
  }
}

// rank holds the highest place so far; a key placed lower marks the section out of order. Example:
// ranks 0, 2, 1: the 1 is out of order and rank stays 2.
void SectionReader::Rank(size_t rank) {
  if (rank < section_.rank) {
    section_.out_of_order = true;
  } else {
    section_.rank = rank;
  }
}

// The key is marked seen with its line before its value is judged, so a faulty value is not also
// told missing. valid is set only for a sound one, so EndSection finds valid and seen apart and
// hands nothing on.
void SectionReader::SetKey(size_t index, std::string_view value) {
  const KeyRule& key = section_.rule->keys[index];
  section_.seen |= 1u << index;
  section_.key_lines[index] = line_;
  section_.next_key = index + 1;
  if (Holds(value, '\r')) {
    Add(line_, "a carriage return inside the line");
    return;
  }
  if (HasOuterBlanks(value)) {
    // Blanks after the =, or at the end of a value that holds none: read without them.
    const std::string_view mended = MendedValue(key.type, value);
    // Names and paths come back unchanged from MendedValue, so only other types are told and
    // trimmed here.
    if (mended.size() != value.size()) {
      AddMended(
          line_,
          std::string(key.name) + " has spaces or tabs around its value: " + names_.Quoted(value),
          "drops them");
      value = mended;
    }
  }
  section_.values[index] = Value();  // a value never outlives its section
  const std::string_view fault = ValueFault(key.type, value, names_, &section_.values[index]);
  if (!fault.empty()) {
    Add(line_, std::string(key.name) + " " + std::string(fault) + ": " + names_.Quoted(value));
    return;
  }
  section_.valid |= 1u << index;
  if (section_.rule->kind == SectionKind::kPlacement && index == kMapIdKey) {
    map_numbers_.Refer(section_.values[index].whole, line_);
  }
  // The text is copied into texts so its view outlives the line it was read from.
  section_.views[index] = KeptAsText(section_.rule->kind, index)
                              ? section_.texts[index].assign(value)
                              : std::string_view();
}

void SectionReader::FamilyKey(std::string_view key, std::string_view value) {
  const std::string_view family = section_.rule->family;
  // Every family key raises the expected number: FileSet_1 then FileSet_3 expects 2 at the second
  // and tells that FileSet_3 stands where FileSet_2 should. Only the first slip is told; clearing
  // family_in_order also stops EndSection's count check, and clearing sound keeps the section from
  // being handed on.
  const int64_t expected = ++section_.family;
  int64_t number = 0;
  if (ParseWhole(key.substr(family.size() + 1), &number) != Number::kOk || number != expected) {
    if (section_.family_in_order) {
      const std::string name = std::string(family) + "_" + std::to_string(expected);
      AddMended(line_, QuoteAscii(key) + " stands where " + name + " should" + NotAscii(key),
                "writes " + name);
    }
    section_.family_in_order = false;
    section_.sound = false;
    return;
  }
  Value ignored;
  if (Holds(value, '\r')) {
    Add(line_, "a carriage return inside the line");
  } else if (const std::string_view fault =
                 ValueFault(section_.rule->family_type, value, names_, &ignored);
             !fault.empty()) {
    Add(line_, std::string(key) + " " + std::string(fault) + ": " + names_.Quoted(value));
  } else {
    // A sound file set goes to the checks at once, not when the section ends.
    checks_.FileSet({line_, number, value});
    return;
  }
  section_.sound = false;
}

// Told at the section's header line; optional keys are never missing.
bool SectionReader::MissingKeys() {
  bool missing = false;
  const std::span<const KeyRule> keys = section_.rule->keys;
  for (size_t i = 0; i < keys.size(); ++i) {
    if ((section_.seen & (1u << i)) == 0 && !keys[i].optional) {
      Add(section_.line, Title() + " has no " + std::string(keys[i].name));
      missing = true;
    }
  }
  return missing;
}

void SectionReader::EndSection() {
  // A section without a rule (unknown, repeated or broken) ends here unread; clearing rule at the
  // end makes a second call do nothing.
  if (section_.rule == nullptr) {
    return;
  }
  const SectionRule& rule = *section_.rule;
  // Whole only with every required key, every value read sound and the family numbered in order.
  const bool whole = !MissingKeys() && section_.valid == section_.seen && section_.sound;
  if (!rule.family_count.empty()) {
    // The count of the family's keys, when it was read sound, against those there are.
    const size_t count = FindKey(rule.keys, rule.family_count);
    // Example: a count of 3 with two file sets listed: --fix writes 2; with none listed it writes
    // no count, so the finding is not mended.
    if ((section_.valid & (1u << count)) != 0 && section_.family_in_order &&
        section_.values[count].whole != section_.family) {
      // Only the palette has a family of keys: its file sets.
      const int64_t written = FileSetCountWritten(section_.family);
      std::string what = std::string(rule.family_count) + " is " +
                         std::to_string(section_.values[count].whole) + " but the palette lists " +
                         Counted(static_cast<uint64_t>(section_.family), "file set");
      if (written > 0) {
        AddMended(section_.key_lines[count], std::move(what), "writes " + std::to_string(written));
      } else {
        Add(section_.key_lines[count], std::move(what));
      }
    }
  }
  if (section_.out_of_order) {
    std::string what =
        "the keys of " + Title() + " stand in another order than terraindesc writes them";
    if (section_.unsortable) {
      Add(section_.line, std::move(what));
    } else {
      AddMended(section_.line, std::move(what), "puts them in that order");
    }
  }
  if (whole) {
    HandOn();
  } else if (rule.kind == SectionKind::kTile) {
    checks_.BrokenTile();
  }
  section_.rule = nullptr;
}

void SectionReader::HandOn() {
  const Section& s = section_;
  const auto whole = [&](size_t key) { return s.values[key].whole; };
  switch (s.rule->kind) {
    case SectionKind::kHeader: {
      // For each numbered kind, the line of its count key in the header, so the checks can point
      // at it.
      HeaderLines lines{{s.key_lines[kWidthKey], s.key_lines[kBreadthKey]}, {}};
      for (const SectionRule& rule : kSections) {
        if (rule.numbered) {
          lines.counts[Index(rule.kind)] = s.key_lines[FindKey(kHeaderKeys, rule.count_key)];
        }
      }
      checks_.Header({s.line, s.views[kTerrainTypeKey], whole(kWidthKey), whole(kBreadthKey),
                      whole(kElevationFilesKey), whole(kTextureMapsKey), whole(kPlacementsKey),
                      s.views[kElevationPathKey], s.views[kTextureMapPathKey],
                      whole(kTextureFormatKey), s.values[kResolutionKey].fraction},
                     lines);
      break;
    }
    case SectionKind::kPalette:
      checks_.Palette({s.line, whole(kColoursKey)});
      break;
    case SectionKind::kMap:
      checks_.Map({s.line, s.number, s.views[kMapNameKey], whole(kCoverageKey), whole(kPixelsKey)});
      break;
    case SectionKind::kPlacement:
      checks_.Placement({s.line, s.number, whole(kMapIdKey), whole(kXIndexKey), whole(kYIndexKey),
                         s.key_lines[kMapIdKey], s.views[kTransformKey]});
      break;
    case SectionKind::kTile:
      // ForceEdges is optional and a value is reset only when its key is set, so an unseen one is
      // passed as 0 rather than a value left from an earlier tile.
      checks_.Tile({s.line, s.number, whole(kBaseXKey), whole(kBaseYKey), whole(kTileWidthKey),
                    whole(kTileBreadthKey), s.views[kTileNameKey], s.views[kMultiplierKey],
                    s.values[kMultiplierKey].fraction,
                    (s.seen & (1u << kForceEdgesKey)) != 0 ? s.values[kForceEdgesKey].edges : 0,
                    s.values[kTileBaseKey].fraction});
      break;
  }
}

// The header as written; without a title, the rule's name and the section's number.
std::string SectionReader::Title() const {
  std::string title = "[";
  if (section_.title.empty()) {
    title.append(section_.rule->name).append("_").append(std::to_string(section_.number));
  } else {
    title += section_.title;
  }
  return ShowAscii(title + "]");
}

void SectionReader::Finish(uint64_t) {
  if (not_a_description_) {
    return;
  }
  EndSection();
  if (!any_section_) {
    Add(1, "the first section is not [ElevationData]");
    return;
  }
  EmptyLinesBefore(empty_lines_.End());
  // The maps are numbered anew unless that would change what a MapId names.
  const MapNumbers::Reference captured = map_numbers_.Captured();
  if (map_numbering_.line != 0) {
    if (captured.line == 0) {
      AddMended(map_numbering_.line, std::move(map_numbering_.what), map_numbering_.does);
    } else {
      Add(map_numbering_.line, std::move(map_numbering_.what));
    }
  }
  if (captured.line != 0) {
    Add(captured.line, "MapId " + std::to_string(captured.value) +
                           " names no texture map: none is numbered " +
                           std::to_string(captured.value));
  }
  if (!seen_once_[Index(SectionKind::kPalette)]) {
    Add(seen_once_[Index(SectionKind::kHeader)] ? header_line_ : 1,
        "the description has no [TerrainPalette]");
  }
  checks_.Finish(counts_, map_numbers_);
}

}  // namespace terrainmap
