// The rules of what --fix mends, shared by the reader's findings and the mender.
#include "terrainmap/reader/mend_rules.h"

#include <algorithm>

namespace terrainmap {
namespace {

// Folds only A to Z; any other byte, each byte of a UTF-8 sequence included, stays as it is, so
// case-blind matching covers ASCII letters alone.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Whether key is family_k, something after the underscore, in the case given (ignoring case
// when any_case).
bool IsFamilyKey(std::string_view family, std::string_view key, bool any_case) {
  // The size test comes first so that key[family.size()] is in range, and it asks for at least one
  // byte after the underscore: for family FileSet, FileSet_ fails and FileSet_1 passes.
  if (family.empty() || key.size() <= family.size() + 1 || key[family.size()] != '_') {
    return false;
  }
  const std::string_view start = key.substr(0, family.size());
  return any_case ? SameIgnoringCase(start, family) : start == family;
}

}  // namespace

// Strips only spaces and tabs, so a carriage return at either end survives; the result views the
// same bytes as text.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

SectionName NameOf(std::string_view name, bool any_case) {
  const auto same = [any_case](std::string_view a, std::string_view b) {
    return any_case ? SameIgnoringCase(a, b) : a == b;
  };
  // The first rule in kSections that fits wins. An unnumbered kind must match the whole name. A
  // numbered kind needs its name and an underscore, and whatever follows, even nothing, is
  // returned as digits for the caller to judge.
  for (const SectionRule& rule : kSections) {
    if (!rule.numbered && same(name, rule.name)) {
      return {&rule, {}};
    }
    if (rule.numbered && name.size() > rule.name.size() &&
        same(name.substr(0, rule.name.size()), rule.name) && name[rule.name.size()] == '_') {
      return {&rule, name.substr(rule.name.size() + 1)};
    }
  }
  return {};
}

// The tries go from strict to loose: the key as written, the family as written, then key and
// family trimmed and case-blind. Only the first two set exact; for any other match the caller
// tells a mended finding and writes the table's spelling.
KeyMatch MatchKey(const SectionRule& rule, std::string_view written) {
  if (const size_t i = FindKey(rule.keys, written); i < rule.keys.size()) {
    return {KeyMatch::Kind::kKey, i, true};
  }
  if (IsFamilyKey(rule.family, written, false)) {
    return {KeyMatch::Kind::kFamily, 0, true};
  }
  const std::string_view key = TrimBlanks(written);
  for (size_t i = 0; i < rule.keys.size(); ++i) {
    if (SameIgnoringCase(key, rule.keys[i].name)) {
      return {KeyMatch::Kind::kKey, i, false};
    }
  }
  if (IsFamilyKey(rule.family, key, true)) {
    return {KeyMatch::Kind::kFamily, 0, false};
  }
  return {};
}

std::string_view MendedValue(ValueType type, std::string_view text) {
  // A name or a path holds every byte after the =: terraindesc writes a name that starts with a
  // space as it is given one.
  return type == ValueType::kPath || type == ValueType::kFileName ? text : TrimBlanks(text);
}

// Positions come one after another, so maps_ ends as the count of maps. Example: maps written 2
// then 1 give Add(2, 1) and Add(1, 2): renumbered_ is set, and positions_ maps 2 to 1 and 1 to 2.
void MapNumbers::Add(int64_t written, int64_t position) {
  maps_ = position;
  if (written != position) {
    renumbered_ = true;
  }
  if (written < 1) {
    return;
  }
  const auto [at, added] = positions_.try_emplace(written, position);
  // A number borne by two maps becomes -1, so Renumbered leaves MapIds of it as they are.
  if (!added) {
    at->second = -1;
  }
  // A MapId of this number read before this map now names a map, so it is no longer unnamed.
  unnamed_.erase(written);
}

// Only the first line of each unknown value is kept. Once kMostUnnamed values are held, a new one
// only sets too_many_, which Captured reads as blocking the renumbering.
void MapNumbers::Refer(int64_t value, uint64_t line) {
  if (value == last_value_) {
    return;  // told already
  }
  last_value_ = value;
  if (Written(value) || unnamed_.contains(value)) {
    return;
  }
  if (unnamed_.size() == kMostUnnamed) {
    too_many_ = true;
  } else {
    unnamed_.emplace(value, line);
  }
}

MapNumbers::Reference MapNumbers::Captured() const {
  Reference first;
  if (!renumbered_) {
    return first;
  }
  for (const auto& [value, line] : unnamed_) {
    // A value v counts when 1 <= v <= maps_, since numbering 1..n would give v to the v-th map.
    // Example: maps written 1, 2, 5 and a MapId 3: 5 would become 3, so 3 is captured and the maps
    // keep their numbers.
    if ((too_many_ || (value >= 1 && value <= maps_)) && (first.line == 0 || line < first.line)) {
      first = {value, line};
    }
  }
  return first;
}

bool MapNumbers::operator==(const MapNumbers& other) const {
  // last_value_ is left out: it only skips repeats and holds nothing learned.
  return positions_ == other.positions_ && maps_ == other.maps_ &&
         renumbered_ == other.renumbered_ && unnamed_ == other.unnamed_ &&
         too_many_ == other.too_many_;
}

int64_t MapNumbers::Renumbered(int64_t value) const {
  const auto at = positions_.find(value);
  if (at == positions_.end() || at->second < 0 || at->second == value) {
    return 0;
  }
  return Captured().line == 0 ? at->second : 0;
}

std::string LeadingBlankNote(ValueType type, std::string_view value) {
  if ((type != ValueType::kFileName && type != ValueType::kPath) || value.empty() ||
      !IsBlank(value[0])) {
    return "";
  }
  return std::string(type == ValueType::kPath ? ", and the path then starts with a "
                                              : ", and the name then starts with a ") +
         (value[0] == ' ' ? "space" : "tab");
}

std::string FixDoes(std::string_view what) {
  std::string text = "; --fix ";
  return text.append(what);
}

std::string NumberedHeader(const SectionRule& rule, int64_t number) {
  std::string header = "[";
  header.append(rule.name).append("_").append(std::to_string(number)).append("]");
  return header;
}

}  // namespace terrainmap
