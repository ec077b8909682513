// libFuzzer target for terrainmap: reads the input as a terrain description, fed in two chunks
// split where the input's first byte says (and again, to name where a cover goes wrong), and
// when it is found whole, draws it and lists its files; when not, draws what could be read with
// its findings marked. Checks that there are at most 100
// findings, each naming a line of the input and saying something safe to show: UTF-8 without
// control characters; that the same comes of reading line by line; that a picture is
// well-formed text: an XML prolog, UTF-8 without control characters but line feeds, finite
// numbers, the closing tag at its end; that its PNG is painted, of the SVG's size (for one
// input in eight); that the file list keeps one line to a file; that the input read as an
// image's or a grid's header gives a fault in plain text; and that --fix, when it mends the
// input, mends it the same line by line, leaves no finding that says what --fix does, changes
// nothing when it mends nothing, mends nothing the check (every line in CR LF) calls whole, changes
// nothing when it mends what it wrote, and writes every line of the input that is not a mend, in
// its section and order, byte for byte, but what the mends name.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/mending.h"
#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/files/file_list_text.h"
#include "terrainmap/files/preflight.h"
#include "terrainmap/fix/fix.h"
#include "terrainmap/names/names.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/picture/png/png_writer.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/picture/svg/svg_writer.h"
#include "terrainmap/reader/description_reader.h"
#include "terrainmap/terrain/grid_reader.h"
#include "terrainmap/terrain/terrain_words.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

// UTF-8 without control characters but line feeds.
bool SafeToShow(std::string_view text) {
  char32_t c = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t length = terrainmap::NextUtf8(text.substr(at), &c);
    if (length == 0 || (c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F)) {
      return false;
    }
    at += length;
  }
  return true;
}

// Lines for programs: no control byte but line feeds.
bool OneLineEach(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
  });
}

// Draws with both listeners at once.
class Both : public terrainmap::Listener {
 public:
  void Header(const terrainmap::HeaderInfo& x) override {
    picture.Header(x);
    files.Header(x);
  }
  void Palette(const terrainmap::PaletteInfo& x) override { files.Palette(x); }
  void FileSet(const terrainmap::FileSetInfo& x) override { files.FileSet(x); }
  void Map(const terrainmap::MapInfo& x) override {
    picture.Map(x);
    files.Map(x);
  }
  void Placement(const terrainmap::PlacementInfo& x) override {
    picture.Placement(x);
    files.Placement(x);
  }
  void Tile(const terrainmap::TileInfo& x) override {
    picture.Tile(x);
    files.Tile(x);
  }
  terrainmap::Names names;
  terrainmap::Picture picture{names};
  terrainmap::FileList files;
};

// How many lines text holds, as the reader counts them: a LF ends a line, and so does a CR
// unless a NUL follows it; CRs before a LF end one line with it.
size_t LinesOf(std::string_view text) {
  size_t lines = 1;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') {
      ++lines;
    } else if (text[at] == '\r') {
      size_t end = at;
      while (end < text.size() && text[end] == '\r') {
        ++end;
      }
      if (end == text.size() || (text[end] != '\n' && text[end] != '\0')) {
        lines += end - at;  // each a line end alone
      }
      at = end - 1;
    }
  }
  return lines;
}

// The input in two chunks, split where its first byte says, and again from its start.
class TwoChunks : public terrainmap::Source {
 public:
  TwoChunks(std::string_view text, size_t split) : text_(text), split_(split) {}
  bool Next(std::string_view* chunk, std::string*) override {
    *chunk = next_ == 0 ? text_.substr(0, split_) : next_ == 1 ? text_.substr(split_) : "";
    next_ += next_ < 2 ? 1 : 0;
    return true;
  }
  terrainmap::Rewound Rewind(std::string*) override {
    next_ = 0;
    return terrainmap::Rewound::kToStart;
  }

 private:
  std::string_view text_;
  size_t split_;
  int next_ = 0;
};

}  // namespace

// The input as the start of an image or a grid that --files checks: what is wrong with it is
// printable ASCII on one line.
void CheckHeaders(std::string_view text) {
  const auto ascii_line = [](const std::string& fault) {
    return std::all_of(fault.begin(), fault.end(), [](char c) { return c >= ' ' && c < 0x7F; });
  };
  terrainmap::TargaHeader targa;
  Check(ascii_line(terrainmap::ReadTarga(text, &targa)), "an image's fault is plain text");
  terrainmap::GridHeader grid;
  for (const uint64_t size : {uint64_t{text.size()}, uint64_t{text.size()} + 1}) {
    Check(ascii_line(terrainmap::ReadGrid(text, size, &grid)), "a grid's fault is plain text");
  }
}

// The input as a whole grid that --terrain reads, in two chunks split at split and whole: the
// same summary either way, its counts within what it read, its edges and blocks the grid's
// size, and what is said of it plain text on one line.
void CheckGrid(std::string_view text, size_t split) {
  const auto layout = [](int64_t, int64_t) {
    terrainmap::surface::GridLayout blocks;
    blocks.size_x = blocks.size_y = 3;
    return blocks;
  };
  const auto read = [&](size_t at) {
    terrainmap::surface::GridReader reader(layout);
    reader.Feed(text.substr(0, at));
    reader.Feed(text.substr(at));
    return reader.Finish();
  };
  const terrainmap::surface::GridSummary cut = read(split), whole = read(text.size());
  Check(cut.values == whole.values && cut.nodata_count == whole.nodata_count &&
            cut.bad_count == whole.bad_count && cut.fault == whole.fault &&
            cut.sums.size() == whole.sums.size(),
        "a grid reads the same cut anywhere");
  Check(whole.nodata_count + whole.bad_count <= whole.values, "counts within the values read");
  if (!whole.edges[0].empty()) {
    Check(whole.edges[0].size() == static_cast<size_t>(whole.columns) &&
              whole.edges[2].size() == static_cast<size_t>(whole.rows) &&
              whole.made_rows <= whole.block_rows &&
              whole.sums.size() ==
                  static_cast<size_t>((whole.block_columns + 1) * (whole.made_rows + 1)) &&
              whole.areas.size() == whole.sums.size() && whole.holes.size() == whole.sums.size(),
          "edges and blocks of the grid's size");
  }
  const std::string said = terrainmap::surface::GridFaults(whole);
  Check(SafeToShow(said) && said.find('\n') == std::string::npos, "a grid's faults on one line");
}

// What --fix makes of text fed in two chunks split at split, or of text whole; the findings that
// remain in *findings. Returns false when it does not mend text.
bool Mended(std::string_view text, size_t split, bool whole_sections, std::string* mended,
            terrainmap::FixReport* report,
            std::vector<terrainmap::MendLog::Traced>* trace = nullptr) {
  TwoChunks source(text, split);
  report->mends.TraceInto(trace);
  terrainmap::TextTarget target;
  terrainmap::FixOptions options;
  options.whole_sections = whole_sections;
  std::string error;
  const terrainmap::FixOutcome outcome = terrainmap::Fix(source, target, options, report, &error);
  Check(outcome != terrainmap::FixOutcome::kFailed, "a description in memory is mended or not");
  Check(outcome == terrainmap::FixOutcome::kMended ? target.committed && !target.text.empty()
                                                   : target.text.empty() && !error.empty(),
        "what is mended is written whole, and what is not, not at all");
  *mended = target.text;
  return outcome == terrainmap::FixOutcome::kMended;
}

// --fix of text: the same whether sections are taken whole or line by line; once mended, no
// finding says what --fix does, and mending again changes nothing.
void CheckFix(std::string_view text, size_t split) {
  std::string fast, slow, again;
  terrainmap::FixReport fast_report, slow_report, again_report;
  test_support::Mended traced;
  const bool mended = Mended(text, split, true, &fast, &fast_report, &traced.trace);
  Check(Mended(text, split, false, &slow, &slow_report) == mended && slow == fast &&
            slow_report.mends.Report() == fast_report.mends.Report() &&
            slow_report.findings.Report() == fast_report.findings.Report(),
        "mended the same line by line");
  if (!mended) {
    return;
  }
  Check(std::none_of(fast_report.findings.kept().begin(), fast_report.findings.kept().end(),
                     [](const terrainmap::Finding& finding) { return finding.mended_by_fix; }),
        "no finding that --fix mends remains");
  Check(!fast_report.mends.empty() || fast == text, "nothing mended, nothing changed");
  TwoChunks strict_source(text, split);
  terrainmap::Findings strict;
  std::string error;
  Check(!terrainmap::Check(strict_source, nullptr, {.strict_line_ends = true}, &strict, &error) ||
            !strict.empty() || fast_report.mends.empty(),
        "a description the check calls whole, every line in CR LF, is not mended");
  traced.outcome = terrainmap::FixOutcome::kMended;
  traced.text = fast;
  Check(test_support::LinesKept(text, traced).empty(), "every line kept but the mends");
  Check(Mended(fast, fast.size() / 2, true, &again, &again_report) && again == fast &&
            again_report.mends.empty(),
        "mending what is mended changes nothing");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckHeaders(text);
  const size_t split = size == 0 ? 0 : static_cast<unsigned char>(text[0]) % (size + 1);
  const size_t lines = LinesOf(text);
  Both both;
  TwoChunks source(text, split);
  terrainmap::Findings findings;
  std::string error;
  Check(terrainmap::Check(source, &both, {}, &findings, &error), "read from memory");
  Check(findings.kept().size() <= terrainmap::Findings::kLimit, "at most 100 findings kept");
  // Read line by line, in the same chunks, the description gives the same findings and the
  // same picture.
  Both slow;
  TwoChunks slow_source(text, split);
  terrainmap::Findings slow_findings;
  Check(terrainmap::Check(slow_source, &slow, {.fast_sections = false}, &slow_findings, &error),
        "read from memory line by line");
  Check(slow_findings.Report() == findings.Report(), "the same findings line by line");
  CheckFix(text, split);
  CheckGrid(text, split);
  for (const terrainmap::Finding& finding : findings.kept()) {
    Check(finding.line >= 1 && finding.line <= lines, "a finding names a line of the input");
    Check(!finding.what.empty(), "a finding says what is wrong");
    Check(SafeToShow(finding.what), "a finding is safe to show");
  }
  // A description with findings is drawn too, from what could be read, its findings marked,
  // where its header gives the terrain's size.
  if (!findings.empty() && both.picture.Data().width > 0 && both.picture.Data().breadth > 0) {
    const terrainmap::scene::Scene scene =
        terrainmap::scene::SceneOf(both.picture.Data(), "fuzz", &findings);
    const std::string svg = terrainmap::svg::SvgOf(scene);
    Check(svg.ends_with("</svg>\n") && SafeToShow(svg), "a picture with findings, safe to show");
    const std::string png = size % 8 == 0 ? terrainmap::png::PngOf(scene) : std::string();
    Check(size % 8 != 0 || png.size() > 24, "a PNG with findings");
  }
  if (findings.empty()) {
    const std::string svg = both.picture.Svg("fuzz");
    Check(slow.picture.Svg("fuzz") == svg, "the same picture line by line");
    Check(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0) == 0, "prolog");
    Check(svg.ends_with("</svg>\n"), "closing tag");
    Check(SafeToShow(svg), "UTF-8 without control characters");
    for (const char* bad : {"=\"nan", "=\"-nan", "=\"inf", "=\"-inf"}) {
      Check(svg.find(bad) == std::string::npos, "finite numbers");
    }
    // Painting takes far longer than reading: one input in eight is painted, so that the fuzzer
    // keeps its pace over what it reads.
    const terrainmap::scene::Scene scene = terrainmap::scene::SceneOf(both.picture.Data(), "fuzz");
    const std::string png = size % 8 == 0 ? terrainmap::png::PngOf(scene) : std::string();
    const auto big_endian = [&](size_t at) {
      return static_cast<int64_t>(static_cast<unsigned char>(png[at])) << 24 |
             static_cast<unsigned char>(png[at + 1]) << 16 |
             static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
    };
    Check(size % 8 != 0 || (png.size() > 24 && big_endian(16) == (scene.width + 9) / 10 &&
                            big_endian(20) == (scene.height + 9) / 10),
          "a PNG of the SVG's size");
    // The list as it is before any file is looked for, which the fuzzer leaves alone.
    terrainmap::FileChecks unchecked;
    unchecked.files.resize(both.files.files().size());
    const std::string people = FileListText(both.files, unchecked, both.names, true);
    const std::string programs = FileListText(both.files, unchecked, both.names, false);
    const auto line_count = [](const std::string& list) {
      return static_cast<size_t>(std::count(list.begin(), list.end(), '\n'));
    };
    Check(SafeToShow(people), "a file list for people safe to show");
    Check(OneLineEach(programs), "a file list for programs without control bytes");
    Check(line_count(people) == both.files.files().size() &&
              line_count(programs) == line_count(people),
          "a line to each file");
  }
  return 0;
}
