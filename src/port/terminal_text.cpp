// Text for a terminal or console, on every platform: its long lines broken between words.
#include <algorithm>

#include "port/port.h"

namespace port {
namespace {

// How many columns the character from lead, the first byte of its UTF-8, takes: 2 for the wide
// characters of East Asian scripts, 0 for a byte that only continues a character, else 1.
size_t Columns(std::string_view text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if ((lead & 0xC0) == 0x80) {
    return 0;
  }
  if (lead < 0xE0 || at + 2 >= text.size()) {
    return 1;
  }
  const char32_t c = lead >= 0xF0
                         ? 0x20000  // beyond the Basic Multilingual Plane: wide ideographs
                         : (char32_t{lead & 0x0Fu} << 12) |
                               (char32_t{static_cast<unsigned char>(text[at + 1]) & 0x3Fu} << 6) |
                               (static_cast<unsigned char>(text[at + 2]) & 0x3Fu);
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                    (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
  return wide ? 2 : 1;
}

// The columns line takes.
size_t Width(std::string_view line) {
  size_t width = 0;
  for (size_t at = 0; at < line.size(); ++at) {
    width += Columns(line, at);
  }
  return width;
}

// Appends line to *out broken into pieces of at most columns, each after the first indented by
// two spaces.
void AppendBroken(std::string_view line, size_t columns, std::string* out) {
  std::string_view indent;
  while (Width(line) + indent.size() > columns) {
    // The last space where the piece still fits, else the most that fits: a character's bytes
    // after its first take no column, so the piece never ends inside one.
    size_t width = indent.size(), fits = 0, space = std::string_view::npos;
    for (size_t at = 0; at < line.size(); ++at) {
      width += Columns(line, at);
      if (width > columns) {
        break;
      }
      fits = at + 1;
      if (line[at] == ' ' && at > 0) {
        space = at;
      }
    }
    const size_t cut = space != std::string_view::npos ? space : std::max<size_t>(fits, 1);
    out->append(indent).append(line.substr(0, cut)).append("\n");
    line.remove_prefix(cut);
    while (!line.empty() && line[0] == ' ') {
      line.remove_prefix(1);
    }
    indent = "  ";
  }
  out->append(indent).append(line);
}

}  // namespace

bool NeedsBreaking(std::string_view text, size_t columns) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (line.find('\r') == std::string_view::npos && Width(line) > columns) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

std::string BrokenForTerminal(std::string_view text, size_t columns) {
  std::string out;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (line.find('\r') != std::string_view::npos) {
      out.append(line);  // a line drawn over itself is left as it is
    } else {
      AppendBroken(line, columns, &out);
    }
    if (end == text.size()) {
      break;
    }
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace port
