// The findings of a check: what is wrong with a description and on which line, in words that
// are safe to print on a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terrainmap {

struct Finding {
  uint64_t line;  // 1-based
  std::string what;
};

// Appends byte to out as \xHH: how a byte that is not printed as it is shows.
void AppendEscaped(std::string* out, unsigned char byte);

// Text from a description, made safe to print and short: a tab as \t, every other byte below
// 0x20, 0x7F and every byte above 0x7E as \xHH, and only about the first max bytes, then "...".
std::string Printable(std::string_view text, size_t max = 80);

// Printable text in double quotes, a quote inside as \", so that what a finding complains about
// shows to its last space: "BAJA ".
std::string Quoted(std::string_view text, size_t max = 80);

// Keeps the first `limit` findings and counts the rest.
class Findings {
 public:
  static constexpr size_t kLimit = 100;

  explicit Findings(size_t limit = kLimit) : limit_(limit) {}

  void Add(uint64_t line, std::string what);
  bool empty() const { return kept_.empty(); }
  const std::vector<Finding>& kept() const { return kept_; }
  uint64_t dropped() const { return dropped_; }

  // One "LINE: what" line per finding kept, in line order, then "... and N more" when some
  // were dropped.
  std::string Report() const;

 private:
  size_t limit_;
  std::vector<Finding> kept_;
  uint64_t dropped_ = 0;
};

}  // namespace terrainmap
