// Reading the run parameters: the width and the check for line breaks in names.
#include "description/run_params.h"

namespace terraindesc {

std::optional<int32_t> ParseWidth(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Checking after each digit keeps value at most ten times kMaxWidth plus nine, however many
    // digits follow.
    if (value > kMaxWidth) {
      return std::nullopt;
    }
  }
  // Any minus sign is rejected, even on "-0"; reading stops at the first non-digit, so "12x" reads
  // as 12.
  if (negative || value < kMinWidth) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view FileNameFault(std::string_view name, const LeadBytes& lead) {
  // The callback measures the character at the start of rest: a lead byte takes two bytes, or one
  // at the name's end, and counts as non-ASCII; any other byte is one character, with its own code
  // below 0x80.
  return terrain::FileNameFault(name, [&](std::string_view rest) {
    const unsigned char first = static_cast<unsigned char>(rest[0]);
    if (lead[first]) {
      return terrain::NameCharacter{rest.size() >= 2 ? 2u : 1u, terrain::kNotAscii};
    }
    return terrain::NameCharacter{1, first < 0x80 ? static_cast<int>(first) : terrain::kNotAscii};
  });
}

}  // namespace terraindesc
