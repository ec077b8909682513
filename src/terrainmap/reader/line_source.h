// The first layer of the reader, which --fix reads through as well: the bytes of a description,
// in chunks of any size, into numbered lines and how each ends (CR LF, LF, CR alone, CR CR LF,
// or, the last, not at all); a UTF-8 byte-order mark at its start dropped; UTF-16 found, and for
// --fix read as its text; and what is wrong with the lines as such (their ends, their length, the
// mark, UTF-16) as findings.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "terrainmap/reader/findings.h"
#include "terrainmap/reader/utf16.h"

namespace terrainmap {

// The UTF-8 byte-order mark, which the reading program does not expect.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How many bytes of a description's start IsUtf16 looks at.
inline constexpr size_t kUtf16Sample = 64;

// Whether bytes, the start of a description or a line of it, are UTF-16: a byte-order mark, or
// among the first kUtf16Sample bytes NULs in every other byte (or, past ASCII, in a third of them
// at least) and in no byte between.
bool IsUtf16(std::string_view bytes);

// The first CR or LF in [at, end), or end: eight bytes at a time, inline, as the fast path asks
// it of every value, and most values end within the first eight.
inline const char* FindLineEnd(const char* at, const char* end) {
  // A byte that is a CR or a LF has its high bit set in found, and so may bytes above it, but
  // never one below.
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  while (end - at >= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    const uint64_t feeds = word ^ (kOnes * '\n'), returns = word ^ (kOnes * '\r');
    const uint64_t found =
        ((feeds - kOnes) & ~feeds & kHighs) | ((returns - kOnes) & ~returns & kHighs);
    if (found != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return at + std::countr_zero(found) / 8;
      }
      break;
    }
    at += 8;
  }
  while (at < end && *at != '\n' && *at != '\r') {
    ++at;
  }
  return at;
}

// How a line ends. A CR ends a line unless a NUL follows it; CRs before a LF are one line end
// with it.
enum class LineEnd {
  kCrLf,
  kLf,
  kCr,      // a carriage return alone
  kCrCrLf,  // two carriage returns or more, then a line feed
  kNone,    // the last line, without a line end
};

// Receives the lines of a description.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // Line `number` (from 1), its line end taken off, and how it ended (never longer than
  // LineSource::kMaxLine). Returns false to have no more lines.
  virtual bool Line(uint64_t number, std::string_view text, LineEnd end) = 0;
  // Offered the bytes from the start of line `number` on, `offset` bytes into the description,
  // with no part of a line held back: reads as many whole lines of them as it can without
  // looking at each, and returns how many bytes those take, counting the lines in *lines. The
  // rest comes line by line.
  virtual size_t WholeLines(uint64_t number, std::string_view bytes, uint64_t offset,
                            uint64_t* lines) = 0;
};

class LineSource {
 public:
  // A line longer than this (1 MiB) before its line end is reported and not read: no name on
  // Windows comes near it (32,767 characters at most), and what the reader holds of a
  // description stays bounded.
  static constexpr size_t kMaxLine = size_t{1} << 20;

  // Lines go to sink, and findings to findings when it is given. With strict_line_ends a line
  // ending in LF alone is a finding too, as terraindesc ends every line in CR LF. With utf16, a
  // UTF-16 description is read as its text in that encoding (as --fix reads it); without, it is
  // not read, and findings say whether --fix can read it.
  LineSource(LineSink& sink, Findings* findings, bool strict_line_ends,
             const TextEncoding* utf16 = nullptr);

  // Reads the next bytes of the description.
  void Feed(std::string_view bytes);
  // Ends the description: hands on a last line that has no line end.
  void Finish();

  // How many lines were read.
  uint64_t lines() const { return line_; }
  // How many of them the sink read whole (see LineSink::WholeLines), or were skipped.
  uint64_t lines_read_whole() const { return whole_lines_; }
  // True when the description was not read as lines to its end: UTF-16 not read, a fault (see
  // fault()), or the sink wanting no more.
  bool stopped() const { return stopped_; }
  // Why the description was not read to its end, in words for --fix ("line 7 goes on in UTF-16
  // text, not 8-bit text"); "" when it was, or when the sink wanted no more.
  const std::string& fault() const { return fault_; }
  // Whether it started with a UTF-8 byte-order mark, which was dropped.
  bool marked() const { return marked_; }
  // Whether it is UTF-16.
  bool utf16() const { return utf16_.has_value(); }
  // Whether the next byte starts a line of 8-bit text: no part of a line is held back.
  bool AtLineStart() const {
    return started_ && !utf16_ && pending_.empty() && crs_ == 0 && !stopped_;
  }
  // Takes the next `size` bytes of the description, `lines` whole lines, as read without reading
  // them; only AtLineStart.
  void Skip(uint64_t size, uint64_t lines);

 private:
  // The lines ending in CR alone, or in CR CR LF: the first, how many, the last, and the
  // finding that names them.
  struct EndGroup {
    uint64_t first = 0, count = 0, last = 0;
    size_t finding = Findings::kNotKept;
  };

  // Decides on the description's start, held in head_: UTF-16, or a byte-order mark.
  void Start();
  // Bytes of UTF-16 text: read, or only checked.
  void Utf16(std::string_view bytes);
  // Stops at what is not UTF-16 text in UTF-16.
  void Utf16Stop(const Utf16Fault& fault);
  // Bytes of 8-bit text into lines.
  void Text(std::string_view bytes);
  // The line from at, with what pending_ holds of its start: returns where the next starts, or
  // end when it does not end in view.
  const char* NextLine(const char* at, const char* end);
  // The CRs held back (crs_) and the bytes from at: returns where the next line starts.
  const char* AfterCrs(const char* at, const char* end);
  // Ends the line of text with `crs` CRs then a LF when feed, else as many lines each ending in
  // CR alone.
  void EndAtCrs(std::string_view text, size_t crs, bool feed);
  // Hands on the line of text ending in end.
  void End(std::string_view text, LineEnd end);
  void Deliver(std::string_view text, LineEnd end);
  // Says that the line is longer than kMaxLine, and stops reading: what follows may never end
  // (/dev/zero).
  void TooLong();
  void LineEndFinding(LineEnd end);
  void Group(EndGroup& group, std::string_view what);
  void Regroup(const EndGroup& group, std::string_view what);

  LineSink& sink_;
  Findings* findings_;
  bool strict_;
  const TextEncoding* encoding_;
  std::string head_;  // the start, until it is known whether it is UTF-16
  bool started_ = false;
  std::optional<Utf16Text> utf16_;
  std::string decoded_;
  std::string pending_;  // the start of a line that the last bytes did not end
  size_t crs_ = 0;       // CRs at the end of the last bytes, which a LF may follow
  bool stopped_ = false, marked_ = false;
  std::string fault_;
  uint64_t line_ = 0, whole_lines_ = 0;
  uint64_t offset_ = 0;  // where the next bytes of 8-bit text stand in the description
  EndGroup cr_, cr_cr_lf_;
};

}  // namespace terrainmap
