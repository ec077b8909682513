// A description's bytes mended as --fix mends them, in chunks of any size: a UTF-8 byte-order
// mark dropped, UTF-16 written as 8-bit text, every line ended in CR LF (lines that end in LF or
// in CR alone as well), and the lines then mended by a LineMender. A description that cannot be
// read whole is not mended: one with a line over 1 MiB or a NUL byte, or no description at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terrainmap/fix/line_mender.h"
#include "terrainmap/fix/mend_log.h"
#include "terrainmap/fix/utf16.h"

namespace terrainmap {

// How a UTF-16 description is written: the encoding and its name for people.
struct TextEncoding {
  Encode encode = EncodeUtf8;
  std::string name = "UTF-8";
};

class Mender {
 public:
  // As LineMender: with learned, writes and tells log each mend; without, learns. With
  // whole_sections, sections that need no mend but their numbers are taken whole (see
  // LineMender::WholeSections); what is written is the same either way.
  Mender(const Learned* learned, MendLog* log, TextEncoding encoding = {},
         bool whole_sections = true);

  // Reads the next bytes. Returns false when the description is not one to mend, saying why in
  // *error.
  bool Feed(std::string_view bytes, std::string* error);
  // Ends the description; false as for Feed.
  bool Finish(std::string* error);

  LineMender& lines() { return lines_; }

  // The second reading, where a run the first recorded starts (all bytes before it fed): whether
  // the description stands as the first reading found it there (see LineMender::EnterRun). The
  // run's bytes are then not fed; LeaveRun takes them as read.
  bool EnterRun(std::string* error);
  void LeaveRun(const Learned::Run& run);

 private:
  enum class End { kCrLf, kLf, kCr, kNone };

  // Decides on the description's start, held in head_: UTF-16, or a byte-order mark.
  bool Start(std::string* error);
  // The 8-bit text of the description into lines.
  bool Text(std::string_view bytes, std::string* error);
  // The same when its lines end in CR alone: CR, LF and CR LF each end a line.
  bool SplitAtCarriageReturns(std::string_view bytes, std::string* error);
  // Decides from the first line, its line feed taken off, whether the lines end in CR alone.
  void LineEndsOf(std::string_view first);
  bool Deliver(std::string_view line, End end, std::string* error);
  // Refuses a line longer than LineSource::kMaxLine, counting the line after line_.
  bool TooLong(std::string* error);

  LineMender lines_;
  MendLog* log_;
  TextEncoding encoding_;
  std::optional<Utf16Text> utf16_;
  std::string head_, decoded_;
  bool started_ = false;
  bool ends_known_ = false, cr_alone_ = false;
  std::string pending_;      // the start of a line the last bytes did not end
  bool pending_cr_ = false;  // ... ended by a CR that a LF may follow
  uint64_t line_ = 0;
  bool whole_sections_;
  uint64_t offset_ = 0;  // where the next bytes for Text stand in the description
  // The lines ended in LF alone, and in CR alone: how many, the first and the last.
  uint64_t lf_ = 0, lf_first_ = 0, lf_last_ = 0, cr_ = 0, cr_first_ = 0, cr_last_ = 0;
};

}  // namespace terrainmap
