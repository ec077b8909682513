// A description's lines mended line by line: empty lines, sections, keys and the values --fix
// writes; the fast path is in line_mender_whole.cpp.
#include "terrainmap/fix/line_mender.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "terrainmap/names/names.h"
#include "terrainmap/reader/section_reader.h"
#include "terrainmap/reader/values.h"

namespace terrainmap {
namespace {

constexpr size_t Index(SectionKind kind) {
  return static_cast<size_t>(kind);
}

// For each key of the header, the kind of section it counts; kSectionKinds for none.
constexpr auto kCountedKind = [] {
  std::array<size_t, std::size(kHeaderKeys)> kinds{};
  kinds.fill(kSectionKinds);
  for (const SectionRule& rule : kSections) {
    if (rule.numbered) {
      kinds[FindKey(kHeaderKeys, rule.count_key)] = Index(rule.kind);
    }
  }
  return kinds;
}();
constexpr size_t kFileSetsKey = KeyIndex(kPaletteKeys, "TotalFileSets");
constexpr size_t kMapIdKey = KeyIndex(kPlacementKeys, "MapId");

// value as a whole number of type, sound by its rule, into *number; false when it is not.
bool SoundWhole(ValueType type, std::string_view value, int64_t* number) {
  const Number read = ParseWhole(value, number);
  switch (type) {
    case ValueType::kCount:
      return WholeFault<ValueType::kCount>(read, *number).empty();
    case ValueType::kPositive:
      return WholeFault<ValueType::kPositive>(read, *number).empty();
    default:
      return WholeFault<ValueType::kInteger>(read, *number).empty();
  }
}

std::string Decimal(int64_t number) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace

LineMender::LineMender(const Learned* learned, MendLog* log)
    : learned_(learned), log_(learned != nullptr ? log : nullptr), writing_(learned != nullptr) {}

bool LineMender::Line(uint64_t number, std::string_view text, std::string* error) {
  learning_.lines = number;
  std::string_view line = text;
  if (text.empty()) {
    EmptyLine(number, false);
    return true;
  }
  if (HasOuterBlanks(text)) {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) {
      EmptyLine(number, true);
      return true;
    }
    if (IsSectionHeader(trimmed)) {
      line = trimmed;
      Log(number, "blanks around a header",
          [] { return "spaces and tabs around the section header dropped"; });
    }
  }
  const bool header = line[0] == '[' && IsSectionHeader(line);
  if (!started_ && !header) {
    *error = "not a terrain description: it starts with " + QuoteAscii(text, 40) +
             ", not with [ElevationData]";
    return false;
  }
  if (header) {
    EndSection();
  }
  EmptyLinesBefore(number, header);
  if (header) {
    Header(number, line);
  } else {
    Body(number, line);
  }
  return true;
}

void LineMender::EmptyLine(uint64_t number, bool blanks) {
  if (empties_++ == 0) {
    first_empty_ = number;
    first_blank_ = blanks;
  }
}

void LineMender::EmptyLinesBefore(uint64_t number, bool header) {
  if (header && started_) {
    if (empties_ == 0) {
      Log(number, "no empty line",
          [] { return "no empty line before the section header: one written"; });
    } else {
      if (first_blank_) {
        Log(first_empty_, "blank empty line",
            [] { return "the spaces and tabs of an empty line dropped"; });
      }
      if (empties_ > 1) {
        Log(
            first_empty_ + 1, "empty lines", [] { return "an empty line out of place dropped"; },
            empties_ - 1, number - 1);
      }
    }
    Put("\r\n");
  } else if (empties_ > 0) {
    Log(
        first_empty_, started_ ? "empty lines inside" : "empty lines first",
        [&] {
          return std::string(started_ ? "an empty line inside a section dropped"
                                      : "an empty line before the first section dropped");
        },
        empties_, number - 1);
  }
  empties_ = 0;
}

void LineMender::Header(uint64_t number, std::string_view line) {
  started_ = true;
  rule_ = nullptr;
  section_line_ = number;
  section_start_ = out_.size();
  ready_ = section_start_;
  held_.clear();
  most_rank_ = 0;
  unsorted_ = false;
  holding_ = true;
  left_noted_ = false;
  next_key_ = 0;
  family_ = 0;
  title_.assign(line);
  const SectionName known = NameOf(line.substr(1, line.size() - 2));
  std::string_view written = line;
  std::string renumbered;
  if (known.rule != nullptr && !known.rule->numbered) {
    const size_t kind = Index(known.rule->kind);
    rule_ = seen_once_[kind] ? nullptr : known.rule;  // given twice: not read
    seen_once_[kind] = true;
  } else if (known.rule != nullptr) {
    const SectionRule& rule = *known.rule;
    rule_ = &rule;
    const int64_t position = ++learning_.counts[Index(rule.kind)];
    int64_t number_written = 0;
    const bool plain = ParseWhole(known.digits, &number_written) == Number::kOk &&
                       number_written >= 1 && known.digits[0] != '-';
    if (rule.kind == SectionKind::kMap) {
      learning_.maps.Add(plain ? number_written : 0, position);
    }
    if (writing_ && (!plain || number_written != position)) {
      renumbered = NumberedHeader(rule, position);
      written = renumbered;
      group_.assign("renumbered ").append(rule.name).append(" ");
      group_.append(plain ? Decimal(number_written - position) : "from no number");
      Log(number, group_, [&] {
        return ShowAscii(line) + " -> " + renumbered + ", numbered in the order they stand";
      });
    }
  }
  Put(written);
  Put("\r\n");
  header_size_ = written.size() + 2;
}

void LineMender::Body(uint64_t number, std::string_view line) {
  if (rule_ == nullptr) {
    Put(line);  // a section the reader does not read: as it stands
    Put("\r\n");
    return;
  }
  const SectionRule& rule = *rule_;
  if (!writing_ && rule.family.empty()) {
    return;  // the first reading learns nothing from keys but the palette's file sets
  }
  const size_t other_rank = rule.keys.size() + 1;
  const size_t before = out_.size();
  KeyMatch match;
  size_t equals = 0;
  // The keys mostly come in the order of the table: try the next first.
  if (next_key_ < rule.keys.size()) {
    const std::string_view name = rule.keys[next_key_].name;
    if (line.size() > name.size() && line[name.size()] == '=' && line.starts_with(name)) {
      match = {KeyMatch::Kind::kKey, next_key_, true};
      equals = name.size();
    }
  }
  if (match.kind == KeyMatch::Kind::kNone) {
    equals = line.find('=');
    if (equals != std::string_view::npos && !TrimBlanks(line.substr(0, equals)).empty()) {
      match = MatchKey(rule, line.substr(0, equals));
    }
  }
  if (match.kind == KeyMatch::Kind::kNone) {
    Put(line);  // no key of the section: as it stands, after its keys
    Put("\r\n");
    Hold(before, other_rank);
    return;
  }
  const std::string_view written = line.substr(0, equals), value = line.substr(equals + 1);
  if (match.kind == KeyMatch::Kind::kFamily) {
    Family(number, written, value);
    Hold(before, rule.keys.size());
    return;
  }
  if (!writing_) {
    return;
  }
  Key(number, match, written, value);
  Hold(before, match.index);
}

void LineMender::Family(uint64_t number, std::string_view written, std::string_view value) {
  ++family_;
  learning_.file_sets = family_;
  if (!writing_) {
    return;
  }
  const std::string key = std::string(rule_->family) + "_" + Decimal(family_);
  if (written != key) {
    group_.assign("file set ").append(written).append(" ").append(key);
    Log(number, group_,
        [&] { return QuoteAscii(written) + " -> " + key + ", numbered in the order they stand"; });
  }
  Put(key);
  Put("=");
  Put(value);
  Put("\r\n");
}

void LineMender::Key(uint64_t number, const KeyMatch& match, std::string_view written,
                     std::string_view value) {
  const KeyRule& key = rule_->keys[match.index];
  next_key_ = match.index + 1;
  if (!match.exact) {
    group_.assign("key ").append(written);
    Log(number, group_,
        [&] { return "the key " + QuoteAscii(written) + " -> " + std::string(key.name); });
  }
  const std::string_view mended = MendedValue(key.type, value);
  int64_t then = 0;
  const std::optional<int64_t> now = NumberWritten(number, match.index, mended, &then);
  std::string replaced;
  if (now && *now != then) {
    replaced = Decimal(*now);
    group_.assign("value ").append(key.name).append(" ").append(Decimal(then)).append(" ");
    group_.append(replaced);
    Log(number, group_, [&] {
      const SectionKind kind = rule_->kind;
      return std::string(key.name) + " " + Decimal(then) + " -> " + replaced +
             (kind == SectionKind::kHeader    ? ", the sections there are"
              : kind == SectionKind::kPalette ? ", the file sets the palette lists"
                                              : ", the new number of its texture map");
    });
  } else if (mended.size() != value.size()) {
    group_.assign("blanks around ").append(key.name);
    Log(number, group_, [&] {
      return "the spaces and tabs around the value of " + std::string(key.name) +
             " dropped: " + QuoteAscii(value);
    });
  }
  Put(key.name);
  Put("=");
  Put(replaced.empty() ? mended : std::string_view(replaced));
  Put("\r\n");
}

std::optional<int64_t> LineMender::NumberWritten(uint64_t number, size_t index,
                                                 std::string_view value, int64_t* then) {
  const SectionKind kind = rule_->kind;
  const ValueType type = rule_->keys[index].type;
  if (kind == SectionKind::kHeader && kCountedKind[index] < kSectionKinds &&
      SoundWhole(type, value, then)) {
    return learned_->counts[kCountedKind[index]];
  }
  if (kind == SectionKind::kPalette && index == kFileSetsKey && SoundWhole(type, value, then) &&
      FileSetCountWritten(learned_->file_sets) > 0) {
    return FileSetCountWritten(learned_->file_sets);
  }
  if (kind != SectionKind::kPlacement || index != kMapIdKey || !SoundWhole(type, value, then)) {
    return std::nullopt;
  }
  if (const int64_t renumbered = learned_->maps.Renumbered(*then); renumbered > 0) {
    return renumbered;
  }
  if (learned_->maps.renumbered() && !learned_->maps.Written(*then)) {
    group_.assign("MapId left ").append(Decimal(*then));
    Log(number, group_, [&] {
      return "MapId " + Decimal(*then) +
             " left as it stands, though no texture map bore that number: it now names " +
             NumberedHeader(RuleOf(SectionKind::kMap), *then);
    });
  }
  return std::nullopt;
}

void LineMender::Hold(size_t size_before, size_t rank) {
  if (rank < most_rank_) {
    unsorted_ = true;
  }
  most_rank_ = std::max(most_rank_, rank);
  if (!writing_) {
    return;
  }
  if (holding_) {
    held_.push_back({rank, size_before - section_start_, out_.size() - size_before});
    if (out_.size() - section_start_ > kMostHeld) {
      holding_ = false;
      ready_ = out_.size();
    }
  } else {
    ready_ = out_.size();
  }
  if (unsorted_ && !holding_ && !left_noted_) {
    left_noted_ = true;
    Log(section_line_, "section too large", [&] {
      return "the keys of " + ShowAscii(title_) +
             " left in the order they stand: the section is larger than 16 MiB";
    });
  }
}

void LineMender::Sort() {
  std::stable_sort(held_.begin(), held_.end(),
                   [](const Held& a, const Held& b) { return a.rank < b.rank; });
  std::string sorted;
  sorted.reserve(out_.size() - section_start_ - header_size_);
  for (const Held& line : held_) {
    sorted.append(out_, section_start_ + line.offset, line.size);
  }
  out_.replace(section_start_ + header_size_, std::string::npos, sorted);
  Log(section_line_, std::string("keys of ") + std::string(rule_->name), [&] {
    return "the keys of " + ShowAscii(title_) + " put in the order terraindesc writes them";
  });
}

void LineMender::EndSection() {
  if (writing_ && rule_ != nullptr && unsorted_ && holding_) {
    Sort();
  }
  rule_ = nullptr;
  ready_ = out_.size();
}

void LineMender::Finish() {
  EndSection();
  if (empties_ > 0) {
    Log(
        first_empty_, "empty lines at the end", [] { return "an empty line at the end dropped"; },
        empties_, first_empty_ + empties_ - 1);
  }
  empties_ = 0;
}

void LineMender::TakeReady(std::string* bytes) {
  bytes->clear();
  std::swap(*bytes, out_);
  out_.assign(*bytes, ready_, std::string::npos);
  bytes->resize(ready_);
  section_start_ = section_start_ >= ready_ ? section_start_ - ready_ : 0;
  ready_ = 0;
}

}  // namespace terrainmap
