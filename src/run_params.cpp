// Reading the run parameters: the width and the check for line breaks in names.
#include "run_params.h"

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
    if (value > kMaxWidth) {
      return std::nullopt;
    }
  }
  if (negative || value < kMinWidth) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool HoldsCharacter(std::string_view text, std::string_view ascii, const LeadBytes& lead) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (lead[static_cast<unsigned char>(text[i])]) {
      ++i;  // the second byte of the character
    } else if (ascii.find(text[i]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace terraindesc
