// The second reading of --fix as the reader's Source: the description read through a Mender, what
// comes out written to the target and handed on to be read; the runs of sections the first
// reading found needing no mend written and handed on as they stand, unread. Read again, it is the
// target's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terrainmap/fix/fix.h"
#include "terrainmap/fix/line_mender.h"
#include "terrainmap/fix/mender.h"

namespace terrainmap {

class MendedSource : public Source {
 public:
  // Mends description as learned (by a first reading) tells, into target; the mends to log.
  MendedSource(Source& description, const Learned& learned, FixTarget& target,
               const FixOptions& options, MendLog* log);

  bool Next(std::string_view* chunk, std::string* error) override;
  // Goes back to the start of what was written, once it is all written and in place.
  Rewound Rewind(std::string* error) override;

  // Why the first reading failed, when it did: reading the description, or writing what is
  // mended; "" when that reading went to its end.
  const std::string& failure() const { return failure_; }
  // Whether what was mended is all written and put in place.
  bool committed() const { return committed_; }
  // How many lines were taken a section at a time, or passed on unread in runs.
  uint64_t lines_taken_whole() const { return mender_.lines_taken_whole(); }

 private:
  // Mended bytes are handed on a few hundred KiB at a time.
  static constexpr size_t kChunk = size_t{1} << 18;

  // Hands on *bytes (mended, or of a run as it stands) in *chunk, writing them to the target.
  bool HandOn(std::string_view bytes, std::string_view* chunk, std::string* error);
  // The next bytes of the description into rest_; ended_ at its end.
  bool Refill(std::string* error);
  // The bytes of the run being passed on: those in rest_ up to its empty line, and that empty
  // line taken as read; false in *handed when the run is over.
  bool PassRun(std::string_view* chunk, bool* handed, std::string* error);
  bool Changed(std::string* error);
  bool Failed(std::string message, std::string* error);

  Source& description_;
  const Learned& learned_;
  FixTarget& target_;
  const FixOptions& options_;
  Mender mender_;
  std::vector<Learned::Run> runs_;  // the runs to pass on as they stand
  size_t run_ = 0;                  // the next of them
  bool in_run_ = false;
  std::string_view rest_;  // what is left of the description's last bytes
  uint64_t offset_ = 0;    // where rest_ starts in the description
  std::string out_;
  bool ended_ = false, finished_ = false, committed_ = false;
  Source* again_ = nullptr;
  std::string failure_;
};

}  // namespace terrainmap
