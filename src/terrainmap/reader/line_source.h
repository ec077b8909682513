// The first layer of the reader: the bytes of a description, in chunks of any size, into
// numbered lines, with what is wrong with the lines themselves (their ends, their length, a
// byte-order mark, UTF-16) as findings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "terrainmap/reader/findings.h"

namespace terrainmap {

// The UTF-8 byte-order mark, which the reading program does not expect.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How many bytes of a description's start IsUtf16 looks at.
inline constexpr size_t kUtf16Sample = 64;

// Whether bytes, the start of a description or a line of it, are UTF-16: a byte-order mark, or
// among the first kUtf16Sample bytes NULs in every other byte (or, past ASCII, in a third of them
// at least) and in no byte between.
bool IsUtf16(std::string_view bytes);

// The first line feed in [at, end), or end.
const char* FindLineFeed(const char* at, const char* end);

// Whether the first line of a description, its line feed taken off, holds a carriage return
// other than one at its end: its lines end in CR alone.
bool HoldsLoneCarriageReturn(std::string_view first);

// Receives the lines of a description.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // Line `number` (from 1), its line end taken off. whole is false for a line too long to read,
  // whose text is then empty.
  virtual void Line(uint64_t number, std::string_view text, bool whole) = 0;
  // Offered the bytes from the start of line `number` on, with no part of a line held back:
  // reads as many whole lines of them as it can without looking at each, and returns how many
  // bytes those take, counting the lines in *lines. The rest comes line by line.
  virtual size_t WholeLines(uint64_t number, std::string_view bytes, uint64_t* lines) = 0;
};

class LineSource {
 public:
  // A line longer than this (1 MiB) is reported and not read: no name on Windows comes near it
  // (32,767 characters at most), and what the reader holds of a description stays bounded.
  static constexpr size_t kMaxLine = size_t{1} << 20;

  // Lines go to sink, findings to findings. With strict_line_ends every line must end in CR LF,
  // as terraindesc writes them; otherwise LF alone will do.
  LineSource(LineSink& sink, Findings& findings, bool strict_line_ends);

  // Reads the next bytes of the description.
  void Feed(std::string_view bytes);
  // Ends the description: hands on a last line that has no line end.
  void Finish();

  // How many lines were read.
  uint64_t lines() const { return line_; }
  // How many of them the sink read whole (see LineSink::WholeLines).
  uint64_t lines_read_whole() const { return whole_lines_; }
  // True when the input was not read as lines: UTF-16, or lines that end in CR alone.
  bool stopped() const { return stopped_; }

 private:
  // Takes a UTF-8 byte-order mark off the start of the description, and stops at UTF-16.
  void Start(std::string_view* bytes);
  void Deliver(std::string_view line, bool ended);
  // Says that the line is too long to read, and stops reading.
  void DeliverTooLong();
  // When first, the start of the first line, holds a carriage return that ends no line: says
  // that the lines end in CR alone, stops reading and returns true.
  bool EndsInCrAlone(std::string_view first);

  LineSink& sink_;
  Findings& findings_;
  bool strict_;
  std::string pending_;  // the start of a line that the last chunk did not end
  size_t start_ = 0;     // bytes of the start seen while looking for a byte-order mark
  bool started_ = false;
  bool stopped_ = false;
  uint64_t line_ = 0;
  uint64_t whole_lines_ = 0;
};

}  // namespace terrainmap
