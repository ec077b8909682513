// terrainmap --fix: a description mended and written whole, then read as any description is read.
// It is read in bounded memory whatever its size. First the check reads it, every line to end in
// CR LF, as far as the first finding: one it calls whole has nothing to mend, and is written as it
// stands. Any other is read twice more: the first reading learns the counts and the numbers
// (Mender without Learned), the second writes the mended description while the reader checks
// what is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terrainmap/fix/mend_log.h"
#include "terrainmap/fix/mender.h"
#include "terrainmap/reader/description_reader.h"

namespace terrainmap {

// Where the mended description goes.
class FixTarget {
 public:
  virtual ~FixTarget() = default;
  // Its name for messages.
  virtual std::string Name() const = 0;
  // Writes the next bytes; false with the cause in *error.
  virtual bool Write(std::string_view bytes, std::string* error) = 0;
  // Puts what was written in place, whole; false with the cause in *error, nothing in place.
  virtual bool Commit(std::string* error) = 0;
  // After Commit: what was written, to be read again from its first byte, in *source; Rewound
  // as Source::Rewind says it.
  virtual Rewound Reread(Source** source, std::string* error) = 0;
};

struct FixOptions {
  // How the mended description is read: its names, and how many findings are kept.
  ReaderOptions reading;
  // How a UTF-16 description is written as 8-bit text.
  TextEncoding encoding;
  // The description's name for messages.
  std::string name = "the description";
  // Sections that need no mend but their numbers are read whole, and those that need none at all
  // written the second time as they stand, unread; what is written is the same either way (the
  // tests and the fuzzers compare).
  bool whole_sections = true;
};

enum class FixOutcome {
  kMended,     // written whole, and read: the findings say what remains
  kNotMended,  // not a description --fix can mend: nothing written
  kFailed,     // reading or writing failed: nothing written, or what was written not read again
};

struct FixReport {
  MendLog mends;      // on the lines of the description
  Findings findings;  // of the mended description, on its lines
  // The lines that the second reading took a section at a time, or passed on unread.
  uint64_t lines_taken_whole = 0;
};

// Mends description into target and reads what it wrote, with what it mended and the findings
// in *report; with options.whole_sections, a description the check calls whole is written as it
// stands, unread but by the check. On kNotMended or kFailed, says why in *error, a sentence that
// names what it is about ("terrain.txt is not mended: line 7 holds a NUL byte").
FixOutcome Fix(Source& description, FixTarget& target, const FixOptions& options, FixReport* report,
               std::string* error);

// A FixTarget in memory, for tests and fuzzers.
class TextTarget : public FixTarget {
 public:
  std::string Name() const override { return "the mended description"; }
  bool Write(std::string_view bytes, std::string* error) override;
  bool Commit(std::string* error) override;
  Rewound Reread(Source** source, std::string* error) override;

  std::string text;
  bool committed = false;

 private:
  std::optional<TextSource> source_;
};

// The description text mended, as --fix writes it, or "" when --fix does not mend it; what it
// mended in *report when given. For tests and fuzzers.
std::string MendedText(std::string_view text, FixReport* report = nullptr);

}  // namespace terrainmap
