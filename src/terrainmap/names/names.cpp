// Text of a description decoded for people.
#include "terrainmap/names/names.h"

#include <algorithm>
#include <vector>

#include "format/file_name_rule.h"

namespace terrainmap {
namespace {

// Windows-1252's characters at 0x80..0x9F; 0 where it has none.
constexpr char16_t k1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Characters that are shown as the bytes they came from: controls, and the marks that turn the
// direction of text around or hide it.
bool IsHidden(char32_t c) {
  // A tab (0x09) falls below 0x20 and so counts as hidden; Show writes it as \t rather than as a
  // \x escape.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

}  // namespace

// Steps through the bytes one NextUtf8 sequence at a time. Any sequence it rejects makes the
// result false, including one cut off by the end of the bytes. Empty bytes are true.
bool IsUtf8(std::string_view bytes) {
  char32_t c = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = NextUtf8(bytes.substr(at), &c);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

// Empty bytes are true. The cast keeps a signed char from making bytes 0x80 and up negative, which
// would let them pass the test.
bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Writes one byte as \x and two lowercase hex digits: 0x1B becomes \x1b.
void AppendEscaped(std::string* out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  *out += "\\x";
  *out += kHex[byte >> 4];
  *out += kHex[byte & 0xF];
}

// Picks one to four bytes by the size of c. For example, 0xE9 is under 0x800, so it takes two
// bytes: 0xC0|(0xE9>>6) = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Returns the length of the first character, or 0 when the bytes there are not UTF-8. bytes[0] is
// read without a check, so callers pass a non-empty view.
size_t NextUtf8(std::string_view bytes, char32_t* c) {
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (first < 0x80) {
    *c = first;
    return 1;
  }
  // The length a lead byte gives, and the least code point that needs it (shorter forms are
  // not UTF-8).
  const size_t length = first >= 0xF0 && first <= 0xF4 ? 4
                        : first >= 0xE0                ? 3
                        : first >= 0xC2                ? 2
                                                       : 0;
  // Bytes 0x80..0xC1 get length 0, since they are continuation bytes or would start overlong
  // two-byte forms. Bytes 0xF5 and up land in the length-3 branch, so first > 0xF4 turns them away
  // here.
  if (length == 0 || first > 0xF4 || bytes.size() < length) {
    return 0;
  }
  // 0x7F >> length keeps only the lead byte's payload bits: the mask is 0x1F for length 2, 0x0F
  // for length 3 and 0x07 for length 4.
  char32_t value = first & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    value = value << 6 | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms (E0 80 80 decodes to 0, which is under 0x800), values past 0x10FFFF
  // that an F4 lead still allows, and surrogates.
  if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  *c = value;
  return length;
}

// Each byte is one character. A byte in 0x80..0x9F whose table entry is 0 returns length 0, so it
// is undecodable, while a real NUL byte still decodes to 0 with length 1.
size_t Next1252(std::string_view bytes, char32_t* c) {
  const unsigned char byte = static_cast<unsigned char>(bytes[0]);
  *c = byte >= 0x80 && byte < 0xA0 ? k1252High[byte - 0x80] : byte;
  return *c == 0 && byte != 0 ? 0 : 1;
}

// A decoder given to Names wins. Otherwise the text picks for itself: UTF-8 when all of it decodes
// as UTF-8, else Windows-1252.
const CharDecoder& Names::DecoderFor(std::string_view bytes) const {
  static const CharDecoder kUtf8(NextUtf8), k1252(Next1252);
  return decoder_ ? decoder_ : IsUtf8(bytes) ? kUtf8 : k1252;
}

// max counts characters, not bytes. With max 3 and the text abcd, the fourth pass finds characters
// == 3, appends ... and stops, which gives abc...
std::string Names::Show(std::string_view bytes, size_t max) const {
  const CharDecoder& next = DecoderFor(bytes);
  std::string shown;
  size_t characters = 0;
  for (size_t at = 0; at < bytes.size();) {
    if (characters++ == max) {
      shown += "...";
      break;
    }
    char32_t c = 0;
    const size_t length = next(bytes.substr(at), &c);
    // Controls and direction marks are written as the bytes they came from, so they cannot reorder
    // or hide the shown line. An undecodable byte is escaped alone, and decoding resumes at the
    // next byte.
    if (length == 0 || IsHidden(c)) {
      for (size_t i = 0; i < (length == 0 ? 1 : length); ++i) {
        if (bytes[at + i] == '\t') {
          shown += "\\t";
        } else {
          AppendEscaped(&shown, static_cast<unsigned char>(bytes[at + i]));
        }
      }
      at += length == 0 ? 1 : length;
    } else {
      AppendUtf8(&shown, c);
      at += length;
    }
  }
  return shown;
}

// Keeps both ends of a long text. With max 5 and nine characters, head and tail are each 2, giving
// two characters, an ellipsis and two more. When max is under 3, the text is left whole.
std::string Names::ShowEnds(std::string_view bytes, size_t max) const {
  const std::string shown = Show(bytes, SIZE_MAX);
  // Where each character of the text (UTF-8) starts.
  std::vector<size_t> starts;
  // Counts character starts by skipping UTF-8 continuation bytes, so an escape such as \x1b counts
  // as four characters.
  for (size_t at = 0; at < shown.size(); ++at) {
    if ((static_cast<unsigned char>(shown[at]) & 0xC0) != 0x80) {
      starts.push_back(at);
    }
  }
  if (starts.size() <= max || max < 3) {
    return shown;
  }
  const size_t head = (max - 1) / 2, tail = max - 1 - head;
  return shown.substr(0, starts[head]) + "\u2026" + shown.substr(starts[starts.size() - tail]);
}

// One undecodable character makes the whole result "", so an empty result can also mean the input
// was empty.
std::string Names::Decode(std::string_view bytes) const {
  if (IsAscii(bytes)) {  // every code page that names hold reads ASCII as ASCII
    return std::string(bytes);
  }
  const CharDecoder& next = DecoderFor(bytes);
  std::string text;
  for (size_t at = 0; at < bytes.size();) {
    char32_t c = 0;
    const size_t length = next(bytes.substr(at), &c);
    if (length == 0) {
      return "";
    }
    AppendUtf8(&text, c);
    at += length;
  }
  return text;
}

// terrain::FileNameFault reads the name through the callback one character at a time. Once a byte
// of 0x80 or above appears, that byte and every later one are reported as kNotAscii, and the
// second pass with the real decoder runs instead.
std::string_view Names::FileNameFault(std::string_view name) const {
  // Most names are ASCII, which every code page names are in reads as ASCII: one pass, with no
  // decoder, while they are.
  bool ascii = true;
  const std::string_view fault = terrain::FileNameFault(name, [&](std::string_view rest) {
    ascii = ascii && static_cast<unsigned char>(rest[0]) < 0x80;
    return terrain::NameCharacter{1, ascii ? rest[0] : terrain::kNotAscii};
  });
  if (ascii) {
    return fault;
  }
  const CharDecoder& next = DecoderFor(name);
  return terrain::FileNameFault(name, [&](std::string_view rest) {
    char32_t c = 0;
    const size_t length = next(rest, &c);
    // An undecodable byte is stepped over as one kNotAscii character, so the scan still reaches
    // the end of the name.
    return terrain::NameCharacter{length == 0 ? 1 : length, length > 0 && c < 0x80
                                                                ? static_cast<int>(c)
                                                                : terrain::kNotAscii};
  });
}

std::string Names::WithSeparators(std::string_view bytes, char separator) const {
  std::string path(bytes);
  if (IsAscii(bytes)) {
    std::replace_if(
        path.begin(), path.end(), [](char c) { return c == '\\' || c == '/'; }, separator);
    return path;
  }
  const CharDecoder& next = DecoderFor(bytes);
  for (size_t at = 0; at < bytes.size();) {
    char32_t c = 0;
    const size_t length = next(bytes.substr(at), &c);
    if (length == 1 && (c == '\\' || c == '/')) {
      path[at] = separator;
    }
    at += length == 0 ? 1 : length;
  }
  return path;
}

namespace {

// Characters that look like the = and the brackets of the format, and what each looks like.
struct LookAlike {
  char32_t c;
  char ascii;
};
// Searched in order by LookAlikeNote, where the first entry matching a character of the text names
// it.
constexpr LookAlike kLookAlikes[] = {
    {0xFF1D, '='}, {0xFE66, '='}, {0x207C, '='}, {0x208C, '='}, {0xA78A, '='}, {0x1400, '='},
    {0x30A0, '='}, {0xFF3B, '['}, {0x3010, '['}, {0x3014, '['}, {0x3016, '['}, {0x301A, '['},
    {0x27E6, '['}, {0x2045, '['}, {0xFF3D, ']'}, {0x3011, ']'}, {0x3015, ']'}, {0x3017, ']'},
    {0x301B, ']'}, {0x27E7, ']'}, {0x2046, ']'}};

}  // namespace

// Reports only the first look-alike found, as U+ and four uppercase hex digits. Four digits are
// enough for every code point in the table.
std::string Names::LookAlikeNote(std::string_view bytes) const {
  if (IsAscii(bytes)) {
    return "";
  }
  const CharDecoder& next = DecoderFor(bytes);
  for (size_t at = 0; at < bytes.size();) {
    char32_t c = 0;
    const size_t length = next(bytes.substr(at), &c);
    for (const LookAlike& look : kLookAlikes) {
      if (length > 0 && c == look.c) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string code = "U+";
        for (int shift = 12; shift >= 0; shift -= 4) {
          code += kHex[(c >> shift) & 0xF];
        }
        return "; it holds " + code + ", which looks like " + look.ascii + " but is not one";
      }
    }
    at += length == 0 ? 1 : length;
  }
  return "";
}

namespace {

// Shown text in double quotes, a quote inside as \".
std::string Quote(std::string_view shown) {
  // Escapes only the double quote: ab"c becomes "ab\"c".
  std::string quoted = "\"";
  for (const char c : shown) {
    if (c == '"') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

// The text is cut at max characters before quoting, so the ... sits inside the quotes.
std::string Names::Quoted(std::string_view bytes, size_t max) const {
  return Quote(Show(bytes, max));
}

// Counts bytes and decodes nothing. Every byte of 0x7F and up is escaped, so é in UTF-8 shows as
// \xc3\xa9. A text exactly max bytes long gets no ...
std::string ShowAscii(std::string_view bytes, size_t max) {
  std::string shown;
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (at == max) {
      return shown + "...";
    }
    const unsigned char byte = static_cast<unsigned char>(bytes[at]);
    if (byte == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte >= 0x7F) {
      AppendEscaped(&shown, byte);
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

std::string QuoteAscii(std::string_view bytes, size_t max) {
  return Quote(ShowAscii(bytes, max));
}

}  // namespace terrainmap
