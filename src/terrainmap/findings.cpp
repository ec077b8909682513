// Findings kept, counted and printed safely.
#include "terrainmap/findings.h"

#include <algorithm>

namespace terrainmap {

void AppendEscaped(std::string* out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  *out += "\\x";
  *out += kHex[byte >> 4];
  *out += kHex[byte & 0xF];
}

std::string Printable(std::string_view text, size_t max) {
  std::string printable;
  for (size_t i = 0; i < text.size(); ++i) {
    // The limit is checked against the output before each remaining byte, so an escape counts four
    // bytes and the result can pass max by up to three before "..." follows; "..." is added only
    // when bytes remain.
    if (printable.size() >= max) {
      printable += "...";
      break;
    }
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t') {
      printable += "\\t";
    } else if (byte < 0x20 || byte > 0x7E) {
      AppendEscaped(&printable, byte);
    } else {
      printable += static_cast<char>(byte);
    }
  }
  return printable;
}

std::string Quoted(std::string_view text, size_t max) {
  std::string quoted = "\"";
  // Quotes are escaped after Printable has already cut the text, so each quote adds a byte beyond
  // max.
  for (const char c : Printable(text, max)) {
    if (c == '"') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

void Findings::Add(uint64_t line, std::string what) {
  // Findings past the limit are only counted; a limit of 0 keeps none.
  if (kept_.size() < limit_) {
    kept_.push_back({line, std::move(what)});
  } else {
    ++dropped_;
  }
}

std::string Findings::Report() const {
  std::vector<Finding> sorted = kept_;
  // A stable sort keeps findings on the same line in the order they were added.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  std::string report;
  for (const Finding& finding : sorted) {
    report += std::to_string(finding.line) + ": " + finding.what + "\n";
  }
  if (dropped_ > 0) {
    report += "... and " + std::to_string(dropped_) + " more\n";
  }
  return report;
}

}  // namespace terrainmap
