// Names and other text of a description shown to people: its bytes decoded from the code page
// the description is written in into UTF-8, every control character and every byte that is no
// character of that code page shown as \xHH (a tab as \t), so that nothing shown can move a
// terminal's cursor, change its colours or turn text around.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace terrainmap {

// Decodes the character at the start of bytes (which is not empty): returns its length in bytes
// with its code point in *c, or 0 when the bytes there are no character of the encoding.
using CharDecoder = std::function<size_t(std::string_view bytes, char32_t* c)>;

class Names {
 public:
  // Without a decoder, each text is read as UTF-8 when its bytes are valid UTF-8 and as
  // Windows-1252 otherwise.
  Names() = default;
  explicit Names(CharDecoder decoder) : decoder_(std::move(decoder)) {}

  // Whether no code page was given, and each text is read as UTF-8 or Windows-1252.
  bool guesses() const { return !decoder_; }

  // The text of bytes for people, cut after about max characters, then "...".
  std::string Show(std::string_view bytes, size_t max = 80) const;
  // The same, but a text longer than max characters keeps its start and its end about "…"
  // between them, so that names alike but for their ends stay apart.
  std::string ShowEnds(std::string_view bytes, size_t max) const;
  // The text of bytes in UTF-8, as it is, for a path to be made of; "" when some byte is no
  // character of the code page.
  std::string Decode(std::string_view bytes) const;
  // Shown text in double quotes, a quote inside as \", so that what a finding complains about
  // shows to its last space: "BAJA ".
  std::string Quoted(std::string_view bytes, size_t max = 80) const;
  // Why a file's name, read in the code page, can never name a file (see
  // terrain::FileNameFault); "" when it can.
  std::string_view FileNameFault(std::string_view name) const;
  // The bytes of a path with each \ and / that the code page reads as one (not the second byte
  // of a double-byte character) made separator.
  std::string WithSeparators(std::string_view bytes, char separator) const;
  // What a line that is neither a section header nor key=value says at its end when it holds a
  // character of another script that looks like the = or the brackets the format is made of:
  // "; it holds U+FF1D, which looks like = but is not one"; "" when it holds none.
  std::string LookAlikeNote(std::string_view bytes) const;

 private:
  // The decoder bytes are read with: the one given, else UTF-8 when they are valid UTF-8 and
  // Windows-1252 when not.
  const CharDecoder& DecoderFor(std::string_view bytes) const;

  CharDecoder decoder_;
};

// The character at the start of bytes as UTF-8: its length, or 0 when it is not one.
size_t NextUtf8(std::string_view bytes, char32_t* c);
// The byte at the start of bytes as Windows-1252: 1, or 0 for the five bytes it leaves unused.
size_t Next1252(std::string_view bytes, char32_t* c);

// Whether every byte is ASCII, which every code page names are in reads as ASCII.
bool IsAscii(std::string_view bytes);

// Whether bytes are valid UTF-8.
bool IsUtf8(std::string_view bytes);

// The names of sections and keys, which are ASCII, for people: printable ASCII as it is, a tab as
// \t, every other byte as \xHH, so that a letter of another script that looks like an ASCII one
// shows as what it is; cut after about max characters, then "...".
std::string ShowAscii(std::string_view bytes, size_t max = 80);
// ShowAscii's text in double quotes, a quote inside as \".
std::string QuoteAscii(std::string_view bytes, size_t max = 80);

// Said at the end of a finding that shows, by ShowAscii, a name that is not ASCII.
inline constexpr std::string_view kNotAsciiNote =
    "; the name holds characters that are not ASCII, shown as \\xHH";

// Appends c to *out as UTF-8.
void AppendUtf8(std::string* out, char32_t c);

// Appends byte to *out as \xHH: how a byte that is not shown as it is shows.
void AppendEscaped(std::string* out, unsigned char byte);

}  // namespace terrainmap
