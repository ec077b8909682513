// --fix in memory, and the lines it keeps.
#include "support/mending.h"

#include <algorithm>
#include <set>

#include "terrainmap/reader/line_layout.h"
#include "terrainmap/reader/line_source.h"

namespace test_support {
namespace {

using terrainmap::LineKind;

// text in chunks of a size that changes with each reading: 4096 bytes, then 97, then whole.
class Chunks : public terrainmap::Source {
 public:
  explicit Chunks(std::string_view text) : text_(text) {}
  bool Next(std::string_view* chunk, std::string*) override {
    const size_t size = reading_ == 0 ? 4096 : reading_ == 1 ? 97 : text_.size();
    *chunk = text_.substr(std::min(at_, text_.size()), size);
    at_ += chunk->size();
    return true;
  }
  terrainmap::Rewound Rewind(std::string*) override {
    ++reading_;
    at_ = 0;
    return terrainmap::Rewound::kToStart;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
  int reading_ = 0;
};

// A line that is neither empty nor blank, and its number.
struct Numbered {
  uint64_t number;
  std::string_view text;
};
// The lines of a section, from its header (or the comment lines right above it) on; the first
// section is what stands before the first header.
struct Section {
  uint64_t header = 0;  // the header's line, 0 for the first
  std::vector<Numbered> lines;
};

std::vector<Section> SectionsOf(const std::vector<std::string_view>& lines) {
  std::vector<Section> sections(1);
  std::vector<Numbered> comments;  // right above the line to come
  const auto flush = [&] {
    sections.back().lines.insert(sections.back().lines.end(), comments.begin(), comments.end());
    comments.clear();
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const Numbered line{i + 1, lines[i]};
    switch (terrainmap::KindOf(line.text)) {
      case LineKind::kEmpty:
        flush();
        break;
      case LineKind::kComment:
        comments.push_back(line);
        break;
      case LineKind::kHeader:
      case LineKind::kBrokenHeader:
        sections.push_back({line.number, comments});
        comments.clear();
        sections.back().lines.push_back(line);
        break;
      default:
        flush();
        sections.back().lines.push_back(line);
        break;
    }
  }
  flush();
  return sections;
}

// Whether the mends of group change no line's text but empty ones: line ends, a byte-order mark,
// UTF-16, empty lines.
bool OfNoText(std::string_view group) {
  return group == "LF" || group == "CR" || group == "CR CR LF" || group == "no line end" ||
         group == "mark" || group == "UTF-16" || group == "no empty line" ||
         group.starts_with("empty lines") || group == "blank empty line";
}

std::string Shown(const Numbered& line) {
  return "line " + std::to_string(line.number) + " \"" + std::string(line.text.substr(0, 60)) +
         "\"";
}

// The section `in` of the description and what was written of it, `out`, with its keys put in
// order when sorted: "" when out holds every line of in but those named.
std::string SectionKept(const Section& in, const Section& out, const std::set<uint64_t>& named,
                        bool sorted) {
  if (in.lines.size() != out.lines.size()) {
    return "the section at line " + std::to_string(in.header) + " has " +
           std::to_string(in.lines.size()) + " lines, and " + std::to_string(out.lines.size()) +
           " written";
  }
  std::multiset<std::string_view> written;
  for (const Numbered& line : out.lines) {
    written.insert(line.text);
  }
  for (size_t k = 0; k < in.lines.size(); ++k) {
    const Numbered& line = in.lines[k];
    if (named.contains(line.number)) {
      continue;
    }
    if (!sorted && out.lines[k].text != line.text) {
      return Shown(line) + " is written \"" + std::string(out.lines[k].text.substr(0, 60)) + "\"";
    }
    if (sorted && !written.contains(line.text)) {
      return Shown(line) + " is not written in its section";
    }
    // A comment line still stands right before the line it stood before.
    if (sorted && k + 1 < in.lines.size() && terrainmap::KindOf(line.text) == LineKind::kComment &&
        !named.contains(in.lines[k + 1].number)) {
      bool together = false;
      for (size_t j = 0; j + 1 < out.lines.size(); ++j) {
        together |= out.lines[j].text == line.text && out.lines[j + 1].text == in.lines[k + 1].text;
      }
      if (!together) {
        return Shown(line) + " no longer stands before " + Shown(in.lines[k + 1]);
      }
    }
  }
  return "";
}

}  // namespace

Mended MendOnce(std::string_view text, terrainmap::FixOptions options, bool chunked) {
  terrainmap::TextSource whole(text);
  Chunks chunks(text);
  terrainmap::Source& source = chunked ? static_cast<terrainmap::Source&>(chunks) : whole;
  terrainmap::TextTarget target;
  terrainmap::FixReport report;
  Mended mended;
  report.mends.TraceInto(&mended.trace);
  options.name = "d.txt";
  mended.outcome = terrainmap::Fix(source, target, options, &report, &mended.error);
  mended.mends = report.mends.Report();
  mended.text = target.text;
  mended.findings = report.findings.Report();
  mended.mended_findings = static_cast<size_t>(
      std::count_if(report.findings.kept().begin(), report.findings.kept().end(),
                    [](const terrainmap::Finding& finding) { return finding.mended_by_fix; }));
  mended.lines_taken_whole = report.lines_taken_whole;
  mended.committed = target.committed;
  return mended;
}

std::string Difference(std::string_view a, std::string_view b) {
  if (a == b) {
    return "";
  }
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    ++at;
  }
  const size_t from = at < 40 ? 0 : at - 40;
  return "they differ at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " +
         std::to_string(b.size()) + ":\n" + std::string(a.substr(from, 80)) + "\n---\n" +
         std::string(b.substr(from, 80));
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\n') {
      lines.push_back(text.substr(start, at - start));
      start = ++at;
      continue;
    }
    if (text[at] != '\r') {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && text[end] == '\r') {
      ++end;
    }
    if (end < text.size() && text[end] == '\0') {
      at = end;  // CRs before a NUL end no line
      continue;
    }
    lines.push_back(text.substr(start, at - start));
    if (end < text.size() && text[end] == '\n') {
      ++end;
    } else {
      lines.insert(lines.end(), end - at - 1, std::string_view());  // each CR ends a line
    }
    start = at = end;
  }
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

std::string LinesKept(std::string_view description, const Mended& mended) {
  if (mended.outcome != terrainmap::FixOutcome::kMended ||
      terrainmap::IsUtf16(description.substr(0, terrainmap::kUtf16Sample))) {
    return "";
  }
  if (description.starts_with(terrainmap::kByteOrderMark)) {
    description.remove_prefix(terrainmap::kByteOrderMark.size());
  }
  std::set<uint64_t> named, sorted;
  for (const terrainmap::MendLog::Traced& mend : mended.trace) {
    if (mend.group.starts_with("keys of ")) {
      sorted.insert(mend.first);
    } else if (!OfNoText(mend.group)) {
      for (uint64_t line = mend.first; line <= mend.last; ++line) {
        named.insert(line);
      }
    }
  }
  const std::vector<Section> in = SectionsOf(LinesOf(description));
  const std::vector<Section> out = SectionsOf(LinesOf(mended.text));
  if (in.size() != out.size()) {
    return std::to_string(in.size() - 1) + " sections, and " + std::to_string(out.size() - 1) +
           " written";
  }
  for (size_t i = 0; i < in.size(); ++i) {
    if (std::string kept = SectionKept(in[i], out[i], named, sorted.contains(in[i].header));
        !kept.empty()) {
      return kept;
    }
  }
  return "";
}

}  // namespace test_support
