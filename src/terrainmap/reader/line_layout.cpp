// Lines by their kinds, and the empty lines between them.
#include "terrainmap/reader/line_layout.h"

#include <cstring>

#include "terrainmap/reader/line_source.h"

namespace terrainmap {

bool IsSectionHeader(std::string_view line) {
  // The size of at least 3 needs one character between the brackets, so "[]" is not a header.
  return line.size() >= 3 && line.front() == '[' && line.back() == ']' &&
         std::memchr(line.data(), '\r', line.size()) == nullptr &&
         std::memchr(line.data(), '\0', line.size()) == nullptr;
}

LineKind KindOf(std::string_view text) {
  // Spaces and tabs around the line are trimmed only when it has some, so that a plain line is
  // looked at as it stands.
  const std::string_view line = HasOuterBlanks(text) ? TrimBlanks(text) : text;
  if (line.empty()) {
    return LineKind::kEmpty;
  }
  if (line[0] == '[') {
    // A section of the format named in another letter case is meant, but not read as it.
    const std::string_view name = line.substr(1, line.size() - 2);
    // A name in the format's exact case, or a name no section has in any case, makes a header.
    // "[Elevationfile_3]" fails the exact lookup but matches in another case, so it is a broken
    // header; an unknown "[Notes]" fails both lookups and is a header.
    return IsSectionHeader(line) &&
                   (NameOf(name).rule != nullptr || NameOf(name, true).rule == nullptr)
               ? LineKind::kHeader
               : LineKind::kBrokenHeader;
  }
  if (line[0] == ';' || line[0] == '#' || line.starts_with("//")) {
    return LineKind::kComment;
  }
  // A byte-order mark directly before a [ inside the description marks a header that another text
  // was joined onto.
  if (line.starts_with(kByteOrderMark) && line.substr(kByteOrderMark.size()).starts_with('[')) {
    return LineKind::kBrokenHeader;
  }
  if (const size_t equals = line.find('='); equals != std::string_view::npos) {
    // An = with only spaces and tabs before it, as in " =5", names no key, so the line is kOther.
    return TrimBlanks(line.substr(0, equals)).empty() ? LineKind::kOther : LineKind::kKey;
  }
  // A line with no = that ends in ] or is a section's name alone, such as "ElevationFile_3", is
  // taken as a header whose brackets were lost.
  return line.back() == ']' || NameOf(line).rule != nullptr ? LineKind::kBrokenHeader
                                                            : LineKind::kOther;
}

SectionName MeantSection(std::string_view text) {
  std::string_view name = TrimBlanks(text);
  if (name.starts_with(kByteOrderMark)) {
    name.remove_prefix(kByteOrderMark.size());
  }
  if (name.starts_with('[')) {
    name.remove_prefix(1);
  }
  // Only the text up to the first ] counts, trimmed again and looked up in any case: for "
  // [elevationfile_3] x", the name looked up is "elevationfile_3".
  return NameOf(TrimBlanks(name.substr(0, name.find(']'))), true);
}

std::optional<EmptyLines::Verdict> EmptyLines::Next(uint64_t number, LineKind kind, bool blank) {
  switch (kind) {
    case LineKind::kEmpty: {
      std::optional<Verdict> verdict;
      // An empty line closes a block of comment lines: that block goes with what stands before it,
      // so the run before it is judged as inside a section, or as kFirst before any header.
      if (comments_) {
        // Comment lines with an empty line after them stay with what stands before them.
        verdict = Verdict{before_, started_ ? Place::kInside : Place::kFirst, true, comment_};
        comments_ = false;
        before_ = {};
      }
      // Only the first empty line of a run sets its number and whether it is blank; later ones
      // only add to the count.
      if (run_.count++ == 0) {
        run_.first = number;
        run_.blank = blank;
      }
      return verdict;
    }
    case LineKind::kComment:
      // Only the first comment line of a block saves the run of empty lines before it and starts a
      // fresh one; later comment lines in the same block change nothing.
      if (!comments_) {
        comments_ = true;
        before_ = run_;
        run_ = {};
        comment_ = number;
      }
      return std::nullopt;
    case LineKind::kHeader: {
      // The first header wants no empty line before it, so it is judged as kFirst; every later
      // header is kHeader.
      const Place place = started_ ? Place::kHeader : Place::kFirst;
      started_ = true;
      return Decide(number, place);
    }
    case LineKind::kBrokenHeader:
      // A broken header does not count as the start of the sections, so a real header after it can
      // still be the first.
      return Decide(number, started_ ? Place::kBrokenHeader : Place::kFirst);
    case LineKind::kKey:
    case LineKind::kOther:
      break;
  }
  return Decide(number, started_ ? Place::kInside : Place::kFirst);
}

std::optional<EmptyLines::Verdict> EmptyLines::Decide(uint64_t number, Place place) {
  const bool comments = comments_;
  const Run run = comments ? before_ : run_;
  comments_ = false;
  run_ = before_ = {};
  // Nothing is said for no empty lines and no comments, except before a header, where a missing
  // empty line is itself worth a verdict.
  if (run.count == 0 && !comments && place != Place::kHeader) {
    return std::nullopt;
  }
  return Verdict{run, place, comments, comments ? comment_ : number};
}

std::optional<EmptyLines::Verdict> EmptyLines::End() {
  if (comments_) {
    // Comment lines at the end stay with what stands before them.
    const Verdict verdict{before_, started_ ? Place::kInside : Place::kFirst, true, comment_};
    comments_ = false;
    before_ = {};
    return verdict;
  }
  const Run run = run_;
  run_ = {};
  // A trailing run is judged as kEnd, with no next line, so next is 0.
  return run.count > 0 ? std::optional<Verdict>(Verdict{run, Place::kEnd, false, 0}) : std::nullopt;
}

}  // namespace terrainmap
