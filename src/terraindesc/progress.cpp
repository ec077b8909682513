// The progress line: drawn on err at most every kInterval, and erased at the end.
#include "terraindesc/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace terraindesc {

ProgressSink::ProgressSink(Sink& out, Sink& err, uint64_t expected_bytes, Clock clock)
    : out_(out),
      err_(err),
      expected_(std::max<uint64_t>(expected_bytes, 1)),
      clock_(std::move(clock)),
      next_draw_(clock_() + kFirstAfter) {}

bool ProgressSink::Write(const char* data, size_t size, std::string* error) {
  if (!out_.Write(data, size, error)) {
    return false;
  }
  written_ += size;
  const auto now = clock_();
  // Past the first second, a run more than half done ends about as soon as it would take to
  // read the line: it shows none. Once shown, the line stays until Erase.
  if (now >= next_draw_ && (shown_ > 0 || written_ < expected_ / 2)) {
    next_draw_ = now + kInterval;
    Draw();
  }
  return true;
}

void ProgressSink::Draw() {
  const unsigned percent =
      static_cast<unsigned>(std::min<uint64_t>(written_ * 100 / expected_, 99));
  // Megabytes below ten gigabytes, so that the figures move.
  const bool in_gb = expected_ >= 10000000000;
  const double unit = in_gb ? 1e9 : 1e6;
  char line[kLineRoom];
  const int printed = std::snprintf(line, sizeof line,
                                    in_gb ? "\rterraindesc: %.1f of about %.1f GB written (%u%%)"
                                          : "\rterraindesc: %.0f of about %.0f MB written (%u%%)",
                                    static_cast<double>(written_) / unit,
                                    static_cast<double>(expected_) / unit, percent);
  const size_t length = std::min(static_cast<size_t>(std::max(printed, 1)), sizeof line - 1);
  std::string ignored;
  // The figures only grow: each line covers the last.
  err_.Write(line, length, &ignored);
  shown_ = length - 1;
}

void ProgressSink::Erase() {
  if (shown_ == 0) {
    return;
  }
  // The line is overwritten by as many spaces, from a buffer on the stack: nothing is allocated
  // once the document has started.
  char blank[kLineRoom + 2];
  std::memset(blank, ' ', sizeof blank);
  blank[0] = '\r';
  blank[shown_ + 1] = '\r';
  std::string ignored;
  err_.Write(blank, shown_ + 2, &ignored);
  shown_ = 0;
}

}  // namespace terraindesc
