// A description's lines mended: empty lines, sections, keys and the values --fix writes.
#include "terrainmap/fix/line_mender.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

#include "terrainmap/names/names.h"
#include "terrainmap/reader/line_source.h"
#include "terrainmap/reader/literal.h"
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

namespace {

// "Key=" of each key of a kind's rule.
template <const auto& kKeys, size_t... kIndex>
constexpr std::array<Literal, sizeof...(kIndex)> KeyLiterals(std::index_sequence<kIndex...>) {
  return {Literal{"", kKeys[kIndex].name, '='}...};
}
template <const auto& kKeys>
constexpr auto kKeyLiterals = KeyLiterals<kKeys>(std::make_index_sequence<std::size(kKeys)>());

// "[Name_" of the kinds taken whole.
template <SectionKind kKind>
constexpr Literal kHeaderLiteral{"[", RuleOf(kKind).name, '_'};

// The first line feed in [at, end), or end: eight bytes at a time, inline, as values are short
// and most end within the first eight.
inline const char* NextLineFeed(const char* at, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  if constexpr (std::endian::native == std::endian::little) {
    while (end - at >= 8) {
      uint64_t word;
      std::memcpy(&word, at, 8);
      const uint64_t x = word ^ (kOnes * '\n');
      // The lowest byte that is a line feed has its high bit set here; bytes above it may too.
      const uint64_t found = (x - kOnes) & ~x & kHighs;
      if (found != 0) {
        return at + std::countr_zero(found) / 8;
      }
      at += 8;
    }
  }
  while (at < end && *at != '\n') {
    ++at;
  }
  return at;
}

// The keys of a section from at on, up to end, as terraindesc writes them: in the order of kKeys,
// the optional ones given or not, each on a line of its own ending in CR LF, no blank around a
// value. Returns the end of the last, or nullptr; counts their lines in *lines.
template <const auto& kKeys>
const char* WholeKeys(const char* at, const char* end, uint64_t* lines) {
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (end - at <= kSlack) {
      return nullptr;
    }
    if (!kKeyLiterals<kKeys>[i].At(at)) {
      if (kKeys[i].optional) {
        continue;
      }
      return nullptr;
    }
    // A carriage return inside the value is left as it stands line by line too.
    const char* const value = at + kKeyLiterals<kKeys>[i].size();
    const char* const feed = NextLineFeed(value, end);
    if (feed == end || feed == value || feed[-1] != '\r' ||
        (feed - 1 > value && (IsBlank(*value) || IsBlank(feed[-2])))) {
      return nullptr;
    }
    at = feed + 1;
    ++*lines;
  }
  return at;
}

// Whether the line from at, within the bytes up to end, ends in CR LF and is a section header
// once the blanks around it are dropped; first, cheaply, one of the kinds taken whole.
bool IsHeaderLine(const char* at, const char* end) {
  const bool tile = end - at > kSlack && kHeaderLiteral<SectionKind::kTile>.At(at);
  if (tile || (end - at > kSlack && kHeaderLiteral<SectionKind::kPlacement>.At(at))) {
    const char* close = at + (tile ? kHeaderLiteral<SectionKind::kTile>.size()
                                   : kHeaderLiteral<SectionKind::kPlacement>.size());
    const char* const limit = at + kSlack - 3;
    while (close < limit && *close >= '0' && *close <= '9') {
      ++close;
    }
    if (close[0] == ']' && close[1] == '\r' && close[2] == '\n') {
      return true;
    }
  }
  const char* const feed = FindLineFeed(at, end);
  const std::string_view line(at, static_cast<size_t>(feed - at));
  return feed != end && line.ends_with('\r') &&
         IsSectionHeader(TrimBlanks(line.substr(0, line.size() - 1)));
}

}  // namespace

size_t LineMender::WholeSections(uint64_t number, std::string_view bytes, uint64_t offset,
                                 uint64_t* lines) {
  *lines = 0;
  if (!started_ || empties_ != 1 || first_blank_) {
    return 0;
  }
  const char* const end = bytes.data() + bytes.size();
  const char* at = bytes.data();
  // Placements are taken whole unless a MapId among them may follow a map renumbered.
  const bool placements = !writing_ || !learned_->maps.renumbered();
  while (end - at > kSlack) {
    const char* next = nullptr;
    const uint64_t before = *lines;
    SectionKind kind = SectionKind::kTile;
    if (kHeaderLiteral<SectionKind::kTile>.At(at)) {
      next = WholeSection<kTileKeys>(RuleOf(kind), number + *lines, at, end, lines);
    } else if (placements && kHeaderLiteral<SectionKind::kPlacement>.At(at)) {
      kind = SectionKind::kPlacement;
      next = WholeSection<kPlacementKeys>(RuleOf(kind), number + *lines, at, end, lines);
    }
    if (next == nullptr) {
      break;
    }
    if (!writing_ && !renumbered_) {
      Record(offset + static_cast<uint64_t>(at - bytes.data()),
             offset + static_cast<uint64_t>(next - bytes.data()), *lines - before, kind);
    }
    at = next;
  }
  return static_cast<size_t>(at - bytes.data());
}

template <const auto& kKeys>
const char* LineMender::WholeSection(const SectionRule& rule, uint64_t number, const char* at,
                                     const char* end, uint64_t* lines) {
  // [Name_n], n written plainly.
  const char* const digits = at + 1 + rule.name.size() + 1;
  int64_t written = 0;
  const Scanned scanned = ScanWhole(digits, end, &written);
  const char* const close = scanned.end;
  if (*digits == '-' || scanned.number != Number::kOk || written < 1 || end - close < 3 ||
      close[0] != ']' || close[1] != '\r' || close[2] != '\n') {
    return nullptr;
  }
  uint64_t key_lines = 0;
  const char* const last = WholeKeys<kKeys>(close + 3, end, &key_lines);
  // Then the empty line, and a section header.
  if (last == nullptr || end - last < 3 || last[0] != '\r' || last[1] != '\n' || last[2] != '[') {
    return nullptr;
  }
  if (!IsHeaderLine(last + 2, end)) {
    return nullptr;
  }
  // The section before has ended, and one empty line stands before this one.
  EndSection();
  EmptyLinesBefore(number, true);
  const int64_t position = ++learning_.counts[Index(rule.kind)];
  renumbered_ = written != position;
  if (writing_ && written != position) {
    const std::string header = NumberedHeader(rule, position);
    const std::string_view before(at, static_cast<size_t>(close + 1 - at));
    group_.assign("renumbered ").append(rule.name).append(" ");
    group_.append(Decimal(written - position));
    Log(number, group_,
        [&] { return ShowAscii(before) + " -> " + header + ", numbered in the order they stand"; });
    Put(header);
    Put(std::string_view(close + 1, static_cast<size_t>(last - close - 1)));
  } else {
    Put(std::string_view(at, static_cast<size_t>(last - at)));
  }
  ready_ = out_.size();
  const uint64_t empty = number + key_lines + 1;
  learning_.lines = empty;
  EmptyLine(empty, false);
  *lines += key_lines + 2;
  return last + 2;
}

void LineMender::Record(uint64_t begin, uint64_t end, uint64_t lines, SectionKind kind) {
  std::vector<Learned::Run>& runs = learning_.runs;
  if (runs.empty() || runs.back().end != begin) {
    if (runs.size() == Learned::kMostRuns) {
      return;
    }
    runs.push_back({begin, begin, 0, 0, 0});
  }
  Learned::Run& run = runs.back();
  run.end = end;
  run.lines += lines;
  ++(kind == SectionKind::kTile ? run.tiles : run.placements);
}

bool LineMender::EnterRun() {
  if (!started_ || empties_ != 1 || first_blank_) {
    return false;
  }
  EndSection();
  EmptyLinesBefore(learning_.lines + 1, true);
  ready_ = out_.size();
  return true;
}

void LineMender::LeaveRun(const Learned::Run& run) {
  learning_.counts[Index(SectionKind::kTile)] += run.tiles;
  learning_.counts[Index(SectionKind::kPlacement)] += run.placements;
  learning_.lines += run.lines;
  EmptyLine(learning_.lines, false);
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
