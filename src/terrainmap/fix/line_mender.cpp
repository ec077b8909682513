// A description's lines mended line by line: empty lines, sections, keys and the values --fix
// writes; the fast path is in line_mender_whole.cpp.
#include "terrainmap/fix/line_mender.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "terrainmap/names/names.h"
#include "terrainmap/reader/values.h"

namespace terrainmap {
namespace {

constexpr size_t Index(SectionKind kind) {
  return static_cast<size_t>(kind);
}

// For each key of the header, the kind of section it counts; kSectionKinds for none.
constexpr auto kCountedKind = [] {
  // Built at compile time from kSections. Each numbered rule's count key gets its kind's index, so
  // that NumberWritten can tell from a header key's index which learned count replaces its value.
  std::array<size_t, std::size(kHeaderKeys)> kinds{};
  kinds.fill(kSectionKinds);
  for (const SectionRule& rule : kSections) {
    if (rule.numbered) {
      kinds[FindKey(kHeaderKeys, rule.count_key)] = Index(rule.kind);
    }
  }
  return kinds;
}();
// The indexes of the only keys whose values are learned or followed by number besides the header
// counts, looked up by name at compile time.
constexpr size_t kFileSetsKey = KeyIndex(kPaletteKeys, "TotalFileSets");
constexpr size_t kMapIdKey = KeyIndex(kPlacementKeys, "MapId");

// value as a whole number of type, sound by its rule, into *number; false when it is not.
bool SoundWhole(ValueType type, std::string_view value, int64_t* number) {
  // The value is parsed once and then judged by the rule of type; any type but kCount or kPositive
  // is judged as a plain integer.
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

// What a mend of the key of a name or a path says when the value starts with a blank, which it
// keeps (see LeadingBlankNote).
std::string NameNote(ValueType type, std::string_view value) {
  // When LeadingBlankNote has nothing to say, the note is empty, so a mend's words get nothing
  // added.
  const std::string note = LeadingBlankNote(type, value);
  return note.empty() ? note : note + ": " + Names().Quoted(value);
}

std::string Decimal(int64_t number) {
  // 24 characters hold any int64_t in decimal (20 at most, with the sign), and the string ends
  // where to_chars stopped.
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace

// Without learned there is nothing to write or log, so log_ is dropped and writing_ is false.
// maps_kept_ holds when the first reading captured a line for the maps, and then map headers keep
// their numbers.
LineMender::LineMender(const Learned* learned, MendLog* log)
    : learned_(learned),
      log_(learned != nullptr ? log : nullptr),
      writing_(learned != nullptr),
      maps_kept_(learned != nullptr && learned->maps.Captured().line != 0) {}

bool LineMender::Line(uint64_t number, std::string_view text, std::string* error) {
  // This is the last line number seen, and Finish places the end of the description just after it.
  learning_.lines = number;
  const LineKind kind = KindOf(text);
  // Empty lines only feed the current run. The third argument tells whether the line held blanks,
  // which Before logs when it drops them.
  if (kind == LineKind::kEmpty) {
    Before(empty_lines_.Next(number, kind, !text.empty()), kind, number);
    return true;
  }
  if (kind == LineKind::kComment) {
    // Held until it is known whether the comment goes with a header after it.
    empty_lines_.Next(number, kind);
    if (writing_) {
      comments_.append(text).append("\r\n");
    }
    return true;
  }
  // Before the first header, comments and empty lines are let through, but any other line means
  // the text is no description.
  if (!started_ && kind != LineKind::kHeader) {
    *error = "not a terrain description: it starts with " + QuoteAscii(text, 40) +
             ", not with [ElevationData]";
    return false;
  }
  std::string_view line = text;
  // A header with blanks around it is trimmed before it is named and written.
  if (kind == LineKind::kHeader && HasOuterBlanks(text)) {
    line = TrimBlanks(text);
    Log(number, "blanks around a header",
        [] { return "spaces and tabs around the section header dropped"; });
  }
  Before(empty_lines_.Next(number, kind), kind, number);
  if (kind == LineKind::kHeader) {
    Header(number, line);
  } else if (kind == LineKind::kBrokenHeader) {
    BrokenHeader(number, text);
  } else {
    Body(number, text, kind);
  }
  return true;
}

void LineMender::Before(const std::optional<EmptyLines::Verdict>& verdict, LineKind kind,
                        uint64_t number) {
  // A header, broken or not, first ends the section before it, so that section is sorted before
  // the empty line and the comments go out after it.
  const bool header = kind == LineKind::kHeader || kind == LineKind::kBrokenHeader;
  if (header) {
    EndSection();
  }
  if (!verdict) {
    return;
  }
  const EmptyLines::Run& run = verdict->run;
  const uint64_t last = run.first + run.count - 1;
  using Where = EmptyLines::Place;
  switch (verdict->place) {
    case Where::kHeader:
    case Where::kBrokenHeader:
      // Before a header exactly one empty line is written: a missing one is added and logged, and
      // extra ones are dropped, logged from the second line of the run. Before a broken header, an
      // empty line is kept when there was one but is never added.
      if (run.count == 0 && verdict->place == Where::kHeader) {
        Log(number, "no empty line",
            [] { return "no empty line before the section header: one written"; });
      }
      if (run.blank) {
        Log(run.first, "blank empty line",
            [] { return "the spaces and tabs of an empty line dropped"; });
      }
      if (run.count > 1) {
        Log(
            run.first + 1, "empty lines", [] { return "an empty line out of place dropped"; },
            run.count - 1, last);
      }
      if (run.count > 0 || verdict->place == Where::kHeader) {
        Put("\r\n");
      }
      break;
    // Empty lines before the first section, inside a section or at the end are all dropped, each
    // run logged as one group.
    case Where::kFirst:
      if (run.count > 0) {
        Log(
            run.first, "empty lines first",
            [] { return "an empty line before the first section dropped"; }, run.count, last);
      }
      break;
    case Where::kInside:
      if (run.count > 0) {
        Log(
            run.first, "empty lines inside",
            [] { return "an empty line inside a section dropped"; }, run.count, last);
      }
      break;
    case Where::kEnd:
      Log(
          run.first, "empty lines at the end", [] { return "an empty line at the end dropped"; },
          run.count, last);
      break;
  }
  // Comments before a header, or before the first section, are written where they are. Inside a
  // section they join the line after them through PutWithNext, so Sort carries them along.
  if (verdict->comments && !comments_.empty()) {
    // Comment lines go with what they stand before: a header, or a line of the section.
    if (header || verdict->place == Where::kFirst) {
      Put(comments_);
    } else {
      PutWithNext(comments_);
    }
    comments_.clear();
  }
}

// Every piece of section state is reset, so nothing of the section before carries over. The
// section's start in out_ is marked for Sort and TakeReady.
void LineMender::Header(uint64_t number, std::string_view line) {
  started_ = true;
  rule_ = nullptr;
  section_line_ = number;
  section_start_ = out_.size();
  ready_ = section_start_;
  held_.clear();
  with_next_ = 0;
  most_rank_ = 0;
  unsorted_ = unsortable_ = false;
  holding_ = true;
  left_noted_ = false;
  seen_ = 0;
  next_key_ = 0;
  family_ = 0;
  title_.assign(line);
  // The name is read between the brackets. An unnumbered kind given a second time gets no rule, so
  // its lines are written as they stand.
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
    // position is this section's place among those of its kind, from 1. A written number is plain
    // when it parses, is at least 1 and has no minus. Writing renumbers when the number is not
    // plain or differs from position; e.g. a third placement written as 5 is written with 3, and
    // Decimal(5 - 3) puts it in group "renumbered ... 2".
    const int64_t position = ++learning_.counts[Index(rule.kind)];
    int64_t number_written = 0;
    const bool plain = ParseWhole(known.digits, &number_written) == Number::kOk &&
                       number_written >= 1 && known.digits[0] != '-';
    if (rule.kind == SectionKind::kMap) {
      // Each map's written number (0 when not plain) is learned with its position, so that MapId
      // values can follow the map's new number.
      learning_.maps.Add(plain ? number_written : 0, position);
    }
    const bool kept = rule.kind == SectionKind::kMap && maps_kept_;
    if (writing_ && !kept && (!plain || number_written != position)) {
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
  // header_size_ counts the header and its CR LF, which Sort leaves in front of the lines it
  // reorders.
  header_size_ = written.size() + 2;
}

// Counted as a section of the kind it seems to name, so the sections of that kind after it keep
// their positions. Before has already ended the section and cleared rule_, so the lines after it
// take Body's unread path.
void LineMender::BrokenHeader(uint64_t number, std::string_view line) {
  section_line_ = number;
  section_start_ = out_.size();
  ready_ = section_start_;
  const SectionName meant = MeantSection(line);
  if (meant.rule != nullptr && !meant.rule->numbered) {
    seen_once_[Index(meant.rule->kind)] = true;
  } else if (meant.rule != nullptr) {
    const int64_t position = ++learning_.counts[Index(meant.rule->kind)];
    int64_t written = 0;
    if (meant.rule->kind == SectionKind::kMap) {
      const bool plain = ParseWhole(meant.digits, &written) == Number::kOk && written >= 1 &&
                         meant.digits[0] != '-';
      learning_.maps.Add(plain ? written : 0, position);
    }
  }
  Put(line);
  Put("\r\n");
  ready_ = out_.size();
}

void LineMender::Body(uint64_t number, std::string_view line, LineKind kind) {
  if (rule_ == nullptr) {
    Put(line);  // a section that is not read: as it stands, and final
    Put("\r\n");
    ready_ = out_.size();
    return;
  }
  const SectionRule& rule = *rule_;
  // A line that is no key makes the section unsortable, since its place among the keys is unknown;
  // it still goes with the key after it.
  if (kind != LineKind::kKey) {
    unsortable_ = true;  // where it belongs among the keys is not known
    PutWithNext(line);
    return;
  }
  if (!writing_ && rule.family.empty() && rule.kind != SectionKind::kPlacement) {
    return;  // the first reading learns nothing from keys but file sets and MapIds
  }
  const size_t before = out_.size();
  KeyMatch match;
  size_t equals = 0;
  // The keys mostly come in the order of the table: try the next first.
  if (next_key_ < rule.keys.size()) {
    const std::string_view name = rule.keys[next_key_].name;
    // The size check keeps line[name.size()] in range; the name must be followed at once by '='.
    if (line.size() > name.size() && line[name.size()] == '=' && line.starts_with(name)) {
      match = {KeyMatch::Kind::kKey, next_key_, true};
      equals = name.size();
    }
  }
  // Otherwise the text before the first '=' is matched by the rule, which may find a family key or
  // a key not written exactly.
  if (match.kind == KeyMatch::Kind::kNone) {
    equals = line.find('=');
    match = MatchKey(rule, line.substr(0, equals));
  }
  if (match.kind == KeyMatch::Kind::kNone) {
    PutWithNext(line);  // no key of the section: with the key after it
    return;
  }
  const std::string_view written = line.substr(0, equals), value = line.substr(equals + 1);
  if (match.kind == KeyMatch::Kind::kFamily) {
    Family(number, written, value);
    Hold(before, rule.keys.size());
    return;
  }
  // seen_ has one bit per key index, which tells the first key of a name from a repeat; e.g. index
  // 3 is bit 8.
  const bool first = (seen_ & (1u << match.index)) == 0;
  seen_ |= 1u << match.index;
  if (!writing_) {
    // A MapId the maps' numbers are held to.
    int64_t map = 0;
    const ValueType type = rule.keys[match.index].type;
    if (first && rule.kind == SectionKind::kPlacement && match.index == kMapIdKey &&
        SoundWhole(type, MendedValue(type, value), &map)) {
      learning_.maps.Refer(map, number);
    }
    return;
  }
  Key(number, match, written, value, first);
  // A key given twice goes with its first, after it, and no order is held to it.
  Hold(before, match.index, first);
}

void LineMender::PutWithNext(std::string_view text) {
  const size_t before = out_.size();
  Put(text);
  // Comments held already end in CR LF, so only a single line gets one added. Hold gives the bytes
  // rank kWithNext until the next key gives them its rank.
  if (!text.ends_with("\r\n")) {
    Put("\r\n");
  }
  Hold(before, kWithNext);
}

void LineMender::Family(uint64_t number, std::string_view written, std::string_view value) {
  // The n-th family key is written as FAMILY_n whatever its name was; e.g. a third one written
  // with 7 is written with 3 and logged. The last count is what the palette's file sets are
  // learned as.
  ++family_;
  learning_.file_sets = family_;
  if (!writing_) {
    return;
  }
  const std::string key = std::string(rule_->family) + "_" + Decimal(family_);
  if (written != key) {
    group_.assign("file set ").append(written).append(" ").append(key);
    Log(number, group_, [&] {
      return QuoteAscii(written) + " -> " + key + ", numbered in the order they stand" +
             NameNote(rule_->family_type, value);
    });
  }
  Put(key);
  Put("=");
  Put(value);
  Put("\r\n");
}

void LineMender::Key(uint64_t number, const KeyMatch& match, std::string_view written,
                     std::string_view value, bool first) {
  const KeyRule& key = rule_->keys[match.index];
  // Only the first key of a name moves next_key_, so Body's fast match tries the key after it in
  // the table.
  if (first) {
    next_key_ = match.index + 1;
  }
  // A name matched other than exactly is written as the table's name, and the mend is logged.
  if (!match.exact) {
    group_.assign("key ").append(written);
    Log(number, group_, [&] {
      return "the key " + QuoteAscii(written) + " -> " + std::string(key.name) +
             NameNote(key.type, value);
    });
  }
  if (!first) {
    Put(key.name);  // not read, nor mended but for its key
    Put("=");
    Put(value);
    Put("\r\n");
    return;
  }
  const std::string_view mended = MendedValue(key.type, value);
  int64_t then = 0;
  // A count or a MapId may take what the first reading learned; e.g. a header count of 4 where 6
  // such sections stand is written as 6, logged in group "value KEY 4 6". Otherwise only dropped
  // blanks are logged.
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
  // A header count key takes the learned count of its kind. TotalFileSets takes
  // FileSetCountWritten of the learned file sets when that is above 0. A MapId takes its map's new
  // number when Renumbered gives one above 0. Anything else, or a value that is not sound, gets
  // nullopt and stays as mended.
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
  // The second reading refers each first MapId of a section to its line too, as the first reading
  // does in Body.
  learning_.maps.Refer(*then, number);
  if (const int64_t renumbered = learned_->maps.Renumbered(*then); renumbered > 0) {
    return renumbered;
  }
  return std::nullopt;
}

// Each line written is kept in held_ with its rank, its offset from the section's start and its
// size. A key gives its rank to every line held since the last key (from with_next_ on), so those
// lines sort with it. An ordered key ranked below the highest seen so far marks the section
// unsorted.
void LineMender::Hold(size_t size_before, size_t rank, bool ordered) {
  if (!writing_) {
    return;
  }
  if (rank != kWithNext) {
    // A key of the section: the lines before it that are none go with it.
    if (ordered && rank < most_rank_) {
      unsorted_ = true;
    }
    most_rank_ = ordered ? std::max(most_rank_, rank) : most_rank_;
    for (size_t i = with_next_; i < held_.size(); ++i) {
      held_[i].rank = rank;
    }
  }
  if (holding_) {
    held_.push_back({rank, size_before - section_start_, out_.size() - size_before});
    if (rank != kWithNext) {
      with_next_ = held_.size();
    }
    // Past kMostHeld bytes, holding stops for the section: all written so far becomes ready, and
    // Sort will not run for it.
    if (out_.size() - section_start_ > kMostHeld) {
      holding_ = false;
      ready_ = out_.size();
    }
  } else {
    ready_ = out_.size();
  }
  // Logged once per section, and only when the keys are out of order and nothing else would have
  // kept them from being sorted.
  if (unsorted_ && !unsortable_ && !holding_ && !left_noted_) {
    left_noted_ = true;
    Log(section_line_, "section too large", [&] {
      return "the keys of " + ShowAscii(title_) +
             " left in the order they stand: the section is larger than 16 MiB";
    });
  }
}

void LineMender::Sort() {
  // Lines after the last key rank kLast and stay at the end. stable_sort keeps lines of equal rank
  // in their written order, such as a repeated key after its first; e.g. keys held with ranks 2,
  // 0, 1 come out 0, 1, 2.
  for (size_t i = with_next_; i < held_.size(); ++i) {
    held_[i].rank = kLast;  // after the last key, as they stand
  }
  std::stable_sort(held_.begin(), held_.end(),
                   [](const Held& a, const Held& b) { return a.rank < b.rank; });
  std::string sorted;
  sorted.reserve(out_.size() - section_start_ - header_size_);
  for (const Held& line : held_) {
    sorted.append(out_, section_start_ + line.offset, line.size);
  }
  // The sorted lines replace everything after the header. Their offsets count from section_start_,
  // which TakeReady keeps right as bytes are taken.
  out_.replace(section_start_ + header_size_, std::string::npos, sorted);
  Log(section_line_, std::string("keys of ") + std::string(rule_->name), [&] {
    return "the keys of " + ShowAscii(title_) + " put in the order terraindesc writes them";
  });
}

void LineMender::EndSection() {
  // Sorting happens only while writing a section that is read, whose keys are out of order, holds
  // no stray line and is still wholly held.
  if (writing_ && rule_ != nullptr && unsorted_ && !unsortable_ && holding_) {
    Sort();
  }
  rule_ = nullptr;
  ready_ = out_.size();
}

void LineMender::Finish() {
  // The end closes the trailing run of empty lines, as if a line stood after the last one, and
  // then ends the last section.
  Before(empty_lines_.End(), LineKind::kEmpty, learning_.lines + 1);
  EndSection();
}

// After clear and swap, out_ holds the old, emptied buffer of *bytes. It gets the tail that is not
// ready, and *bytes is cut to ready_. E.g. with 100 bytes in out_, ready_ 60 and section_start_
// 70, 60 bytes are taken, 40 remain and section_start_ becomes 10.
void LineMender::TakeReady(std::string* bytes) {
  bytes->clear();
  std::swap(*bytes, out_);
  out_.assign(*bytes, ready_, std::string::npos);
  bytes->resize(ready_);
  section_start_ = section_start_ >= ready_ ? section_start_ - ready_ : 0;
  ready_ = 0;
}

}  // namespace terrainmap
