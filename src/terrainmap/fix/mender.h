// A description's bytes mended as --fix mends them, in chunks of any size, read into lines as
// the reader reads them (line_source.h): a UTF-8 byte-order mark dropped, UTF-16 written as 8-bit
// text, every line ended in CR LF, and the lines then mended by a LineMender. A description that
// cannot be read whole is not mended: one with a line over 1 MiB or a NUL byte, one that goes on
// in another encoding, or no description at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "terrainmap/fix/line_mender.h"
#include "terrainmap/fix/mend_log.h"
#include "terrainmap/reader/line_source.h"
#include "terrainmap/reader/utf16.h"

namespace terrainmap {

class Mender : private LineSink {
 public:
  // As LineMender: with learned, writes and tells log each mend; without, learns. With
  // whole_sections, sections that need no mend but their numbers are taken whole (see
  // LineMender::WholeSections); what is written is the same either way.
  Mender(const Learned* learned, MendLog* log, TextEncoding encoding, bool whole_sections);

  // Reads the next bytes. Returns false when the description is not one to mend, saying why in
  // *error.
  bool Feed(std::string_view bytes, std::string* error);
  // Ends the description; false as for Feed.
  bool Finish(std::string* error);

  LineMender& lines() { return lines_; }
  // How many lines were taken a section at a time, or passed on unread in runs.
  uint64_t lines_taken_whole() const { return source_.lines_read_whole(); }

  // The second reading, where a run the first recorded starts (all bytes before it fed): whether
  // the description stands as the first reading found it there (see LineMender::EnterRun). The
  // run's bytes are then not fed; LeaveRun takes them as read.
  bool EnterRun();
  void LeaveRun(const Learned::Run& run);

 private:
  // The lines ending otherwise than in CR LF, of one kind: how many, the first and the last.
  struct Ends {
    uint64_t count = 0, first = 0, last = 0;
  };

  bool Line(uint64_t number, std::string_view text, LineEnd end) override;
  size_t WholeLines(uint64_t number, std::string_view bytes, uint64_t offset,
                    uint64_t* lines) override;
  // Whether reading has failed: why in *error.
  bool Failed(std::string* error) const;
  // Tells the ends of kind in log, as what -> CR LF.
  void LogEnds(const Ends& ends, std::string_view what);

  LineMender lines_;
  MendLog* log_;
  TextEncoding encoding_;
  LineSource source_;
  bool whole_sections_;
  bool writing_;              // the second reading
  bool nul_in_view_ = false;  // in the bytes being read: they are read line by line
  // The last line ended in CR alone: a reading that stops right after it cannot tell it from the
  // start of CR LF, so no run starts there.
  bool after_cr_ = false;
  std::string error_;
  Ends lf_, cr_, cr_cr_lf_;
};

}  // namespace terrainmap
