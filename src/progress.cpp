/*
 * Passes writes through to the output sink, counting bytes, and at most once per kInterval draws a
 * status line on the error sink that overwrites the last one; Erase blanks it so later text starts
 * clean.
 */
#include "progress.h"

#include <algorithm>
#include <cstdio>

namespace terraindesc {

// Expected is at least 1, so the percent never divides by zero.
ProgressSink::ProgressSink(Sink& out, Sink& err, uint64_t expected_bytes, Clock clock)
    : out_(out),
      err_(err),
      expected_(std::max<uint64_t>(expected_bytes, 1)),
      clock_(std::move(clock)),
      next_draw_(clock_() + kInterval) {}

bool ProgressSink::Write(const char* data, size_t size, std::string* error) {
  if (!out_.Write(data, size, error)) {
    return false;
  }
  written_ += size;
  const auto now = clock_();
  if (now >= next_draw_) {
    next_draw_ = now + kInterval;
    // Capped at 99, so 3 GB written of about 2 shows 99%, not 150%.
    const unsigned percent =
        static_cast<unsigned>(std::min<uint64_t>(written_ * 100 / expected_, 99));
    char line[96];
    const int length = std::snprintf(
        line, sizeof line, "\rterraindesc: %.1f of about %.1f GB written (%u%%)",
        static_cast<double>(written_) / 1e9, static_cast<double>(expected_) / 1e9, percent);
    std::string ignored;
    err_.Write(line, static_cast<size_t>(length), &ignored);
    shown_ = static_cast<size_t>(length) - 1;
  }
  return true;
}

void ProgressSink::Erase() {
  if (shown_ == 0) {
    return;
  }
  std::string blank(shown_ + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  std::string ignored;
  err_.Write(blank.data(), blank.size(), &ignored);
  shown_ = 0;
}

}  // namespace terraindesc
