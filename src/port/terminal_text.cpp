// Text for a terminal or console, on every platform: its long lines broken between words, never
// inside a quoted name or a piece kept whole.
#include <algorithm>
#include <vector>

#include "port/port.h"
#include "text/columns.h"

namespace port {
namespace {

// How many columns the character at text[at] takes (see text::ColumnsAt); 0 for a mark of a
// piece kept whole.
size_t Columns(std::string_view text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  return lead == kWholeStart || lead == kWholeEnd ? 0 : text::ColumnsAt(text, at);
}

// The columns line takes.
size_t Width(std::string_view line) {
  size_t width = 0;
  for (size_t at = 0; at < line.size(); ++at) {
    width += Columns(line, at);
  }
  return width;
}

// Whether a double quote at line[at] opens a quoted name: it starts the line or follows a space
// or an opening bracket.
bool Opens(std::string_view line, size_t at) {
  return at == 0 || line[at - 1] == ' ' || line[at - 1] == '(';
}

// Whether a double quote at line[at] closes a quoted name: it ends the line or is followed by a
// space or by punctuation, so that "C:\TERRAIN\" closes at its last quote.
bool Closes(std::string_view line, size_t at) {
  return at + 1 == line.size() ||
         std::string_view(" ,;:.)").find(line[at + 1]) != std::string_view::npos;
}

// The places line may be broken at: each space outside a quoted name and a piece kept whole,
// but for one that starts the line.
std::vector<size_t> BreakPlaces(std::string_view line) {
  std::vector<size_t> places;
  bool whole = false, quoted = false;
  for (size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (c == kWholeStart || c == kWholeEnd) {
      whole = c == kWholeStart;
    } else if (whole) {
      continue;
    } else if (c == '"') {
      quoted = quoted ? !Closes(line, at) : Opens(line, at);
    } else if (c == ' ' && !quoted && at > 0) {
      places.push_back(at);
    }
  }
  return places;
}

// Appends text to *out without the marks of pieces kept whole.
void AppendUnmarked(std::string_view text, std::string* out) {
  for (const char c : text) {
    if (c != kWholeStart && c != kWholeEnd) {
      *out += c;
    }
  }
}

// Appends line to *out broken at its places into pieces of at most columns where it can be, each
// after the first indented by two spaces: at the last place where the piece fits, else at the
// first place after it, so that a piece that cannot be broken runs past the columns whole.
void AppendBroken(std::string_view line, size_t columns, std::string* out) {
  const std::vector<size_t> places = BreakPlaces(line);
  std::string_view indent;
  size_t start = 0, next = 0;  // where the piece starts; the first place after it
  const auto fits = [&](size_t end) {
    return Width(line.substr(start, end - start)) + indent.size() <= columns;
  };
  while (!fits(line.size())) {
    while (next < places.size() && places[next] < start) {
      ++next;
    }
    if (next == places.size()) {
      break;
    }
    while (next + 1 < places.size() && fits(places[next + 1])) {
      ++next;
    }
    const size_t cut = places[next];
    out->append(indent);
    AppendUnmarked(line.substr(start, cut - start), out);
    out->append("\n");
    start = cut;
    while (start < line.size() && line[start] == ' ') {
      ++start;
    }
    indent = "  ";
  }
  out->append(indent);
  AppendUnmarked(line.substr(start), out);
}

}  // namespace

std::string KeptWhole(std::string_view text) {
  std::string marked;
  marked.reserve(text.size() + 2);
  marked += kWholeStart;
  marked += text;
  marked += kWholeEnd;
  return marked;
}

bool NeedsBreaking(std::string_view text, size_t columns) {
  if (text.find_first_of(std::string_view("\x02\x03")) != std::string_view::npos) {
    return true;
  }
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
      AppendUnmarked(line, &out);  // a line drawn over itself is left as it is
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
