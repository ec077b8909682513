// A description's bytes into lines, each ended in CR LF, for the LineMender.
#include "terrainmap/fix/mender.h"

#include <cstring>
#include <utility>

namespace terrainmap {

// The log is kept only for the second reading, so the first reading tells no mends. encoding_ is
// declared before source_, so it is built before source_ takes its address.
Mender::Mender(const Learned* learned, MendLog* log, TextEncoding encoding, bool whole_sections)
    : lines_(learned, log),
      log_(learned != nullptr ? log : nullptr),
      encoding_(std::move(encoding)),
      source_(*this, nullptr, false, &encoding_),
      whole_sections_(whole_sections),
      writing_(learned != nullptr) {}

// A fault from Line in error_ comes before one from the source; true only when there is a reason
// to give.
bool Mender::Failed(std::string* error) const {
  const std::string& why = error_.empty() ? source_.fault() : error_;
  if (why.empty()) {
    return false;
  }
  *error = why;
  return true;
}

// On the first reading a NUL in the chunk turns off whole sections for it, so its line reaches
// Line and is refused there with its number.
bool Mender::Feed(std::string_view bytes, std::string* error) {
  // The first reading refuses a NUL wherever it stands; the second reads the same bytes.
  nul_in_view_ =
      !writing_ && !bytes.empty() && std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
  source_.Feed(bytes);
  return !Failed(error);
}

bool Mender::Line(uint64_t number, std::string_view text, LineEnd end) {
  if (number == 1 && log_ != nullptr) {
    if (source_.utf16()) {
      log_->Add(1, "UTF-16", [&] { return "UTF-16 -> " + encoding_.name + ", 8-bit text"; });
    } else if (source_.marked()) {
      log_->Add(1, "mark", [] { return std::string("the UTF-8 byte-order mark dropped"); });
    }
  }
  if (!text.empty() && std::memchr(text.data(), '\0', text.size()) != nullptr) {
    error_ = "line " + std::to_string(number) + " holds a NUL byte";
    return false;
  }
  // The last line ending in CR alone keeps runs from being recorded right after it.
  after_cr_ = end == LineEnd::kCr;
  Ends* ends = end == LineEnd::kLf       ? &lf_
               : end == LineEnd::kCr     ? &cr_
               : end == LineEnd::kCrCrLf ? &cr_cr_lf_
                                         : nullptr;
  if (ends != nullptr) {
    // The first line of a kind is set only when that kind's count was zero; last follows every
    // line.
    ends->first = ends->count++ == 0 ? number : ends->first;
    ends->last = number;
  } else if (end == LineEnd::kNone && log_ != nullptr) {
    log_->Add(number, "no line end", [] { return std::string("the last line ended with CR LF"); });
  }
  return lines_.Line(number, text, &error_);
}

// Returning 0 makes the source read these bytes line by line.
size_t Mender::WholeLines(uint64_t number, std::string_view bytes, uint64_t offset,
                          uint64_t* lines) {
  if (!whole_sections_ || nul_in_view_ || source_.utf16()) {
    return 0;
  }
  return lines_.WholeSections(number, bytes, offset, !after_cr_, lines);
}

bool Mender::EnterRun() {
  return source_.AtLineStart() && lines_.EnterRun();
}

// The source skips the run's bytes and lines without reading them, then the LineMender counts
// them.
void Mender::LeaveRun(const Learned::Run& run) {
  source_.Skip(run.end - run.begin, run.lines);
  lines_.LeaveRun(run);
}

void Mender::LogEnds(const Ends& ends, std::string_view what) {
  if (log_ != nullptr && ends.count > 0) {
    log_->Add(
        ends.first, what, [&] { return std::string(what) + " -> CR LF at the end of the line"; },
        ends.count, ends.last);
  }
}

// The checks run in order: a reading fault, then no lines, then no section header.
bool Mender::Finish(std::string* error) {
  source_.Finish();
  if (Failed(error)) {
    return false;
  }
  if (source_.lines() == 0) {
    *error = "it is empty";
    return false;
  }
  if (!lines_.started()) {
    *error = "not a terrain description: it holds no section header";
    return false;
  }
  lines_.Finish();
  // A UTF-16 description keeps no runs, so the second reading passes none on unread.
  if (source_.utf16()) {
    lines_.ForgetRuns();
  }
  // Each kind of line end is told as one group, with its count and its first and last line.
  LogEnds(lf_, "LF");
  LogEnds(cr_, "CR");
  LogEnds(cr_cr_lf_, "CR CR LF");
  return true;
}

}  // namespace terrainmap
