// Reads a terrain description as a stream and checks every rule of its format, in three layers:
// bytes into lines (line_source.h), lines into sections (section_reader.h), and the checks of
// the whole (document_checks.h). When the tiles do not cover the terrain exactly once and the
// description can be read again, reads it again to name where (cover_faults.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terrainmap/names/names.h"
#include "terrainmap/reader/document_checks.h"
#include "terrainmap/reader/findings.h"
#include "terrainmap/reader/line_source.h"
#include "terrainmap/reader/section_reader.h"
#include "terrainmap/reader/sections.h"

namespace terrainmap {

struct ReaderOptions {
  // Every line must end in CR LF, as terraindesc writes them; otherwise LF alone will do.
  bool strict_line_ends = false;
  size_t max_findings = Findings::kLimit;
  // Sections written exactly as terraindesc writes them are read many times faster; the findings
  // and what is handed on are the same either way (see SectionReader); the tests and the fuzzers
  // read both ways and compare.
  bool fast_sections = true;
  // Whether the tiles are added up to check the cover.
  bool check_cover = true;
  // How text of the description shows in findings; nullptr for Names().
  const Names* names = nullptr;
};

// One reading of a description, fed in chunks of any size.
class DescriptionReader {
 public:
  // Hands the sound sections, as they are read, to listener when one is given.
  explicit DescriptionReader(Listener* listener = nullptr, ReaderOptions options = {});
  DescriptionReader(const DescriptionReader&) = delete;
  DescriptionReader& operator=(const DescriptionReader&) = delete;

  // Reads the next bytes of the description, which may end anywhere, even inside a line or a
  // character; findings and sections go out as soon as the bytes show them.
  void Feed(std::string_view bytes);
  // Whether the reading has stopped before the description's end (a line too long, text that is
  // not 8-bit), so that the bytes after are not read at all.
  bool stopped() const { return lines_.stopped(); }
  // Whether the bytes read so far have shown a finding.
  bool found() const { return !findings_.empty() || findings_.dropped() > 0; }
  // Ends the description and checks what only the whole can show. Returns the findings; none
  // when the description is whole. A wrong cover is left to wrong_cover() to describe.
  Findings& Finish();

  // After Finish: the cover check, when the tiles did not cover the terrain exactly once though
  // each was sound and inside it, and the lines where the terrain's size is declared.
  const CoverCheck* wrong_cover() const { return checks_.wrong_cover(); }
  const SizeLines& size_lines() const { return checks_.size_lines(); }
  // How many lines were read a section at a time rather than line by line (see fast_sections).
  uint64_t lines_read_whole() const { return lines_.lines_read_whole(); }

 private:
  Names default_names_;
  Findings findings_;
  DocumentChecks checks_;
  SectionReader sections_;
  LineSource lines_;
};

// What going back to a description's first byte came to.
enum class Rewound {
  kToStart,  // the next bytes are the first again
  kCannot,   // the source cannot go back, as a pipe cannot: no failure
  kFailed,   // going back failed, or the bytes have changed since they were read
};

// A description to read from its first byte, once or again.
class Source {
 public:
  virtual ~Source() = default;
  // The next bytes in *chunk, valid until the next call; an empty chunk at the end. Returns
  // false with the cause in *error when reading fails.
  virtual bool Next(std::string_view* chunk, std::string* error) = 0;
  // Goes back to the first byte; when that fails (Rewound::kFailed), the cause is in *error.
  virtual Rewound Rewind(std::string* error) = 0;
  // Whether Rewind can go back at all, asked before reading: a pipe cannot (Rewound::kCannot).
  virtual bool rewindable() const { return true; }
};

// Reads source once and checks it, handing its sound sections to listener (when given), with
// the findings in *findings. When the tiles do not cover the terrain exactly once, reads source
// again where it can to name the places and the tiles there, or says where without. Returns
// false with the cause in *error when source cannot be read, or changes while it is read.
bool Check(Source& source, Listener* listener, const ReaderOptions& options, Findings* findings,
           std::string* error);

// Checks a whole description in memory: the findings, as one "LINE: what" line each (see
// Findings::Report), or "" when it is whole.
std::string CheckDescription(std::string_view text, Listener* listener = nullptr,
                             ReaderOptions options = {});

// A description in memory as a Source.
class TextSource : public Source {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  bool Next(std::string_view* chunk, std::string* error) override;
  Rewound Rewind(std::string* error) override;

 private:
  std::string_view text_;
  bool done_ = false;
};

}  // namespace terrainmap
