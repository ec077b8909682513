// Terrain Maker's form: the fields a user fills in, what the window shows of them as they are
// typed, and the command line terraindesc is run with for them, from the texture's folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "port/port.h"

namespace terrainmaker {

// The form's fields, in the window's tab order.
enum class Field { kWidth, kTexture, kBase, kTileable };

struct Fields {
  std::string width;         // as typed (UTF-8)
  port::NativeName texture;  // the texture image, by its full path
  // The elevation files' base name: a full path, or a name taken from the texture's folder.
  port::NativeName base;
  port::NativeName tileable;  // the same for the tileable texture; empty for none (BAJA)
};

// What the window shows of the fields as they stand, each a line or two of text (UTF-8).
struct Shown {
  // The layout the width gives, or what the width must be.
  std::string layout;
  // The description's exact size, once every field can make one; else "".
  std::string size;
  // The folder the description names as the place of its files: the texture's.
  std::string folder;
};

// What the fields give: terraindesc's command line (program name first, then the width, the
// texture's name in its folder, the base name and, for NATIONAL, the tileable texture, each as
// the entry point reads an argument), the texture's folder as the description names it (in the
// encoding names are in) and as a path, and the description's exact size in bytes.
struct Request {
  port::CommandLine command_line;
  std::string folder_text;
  port::NativeName folder;
  uint64_t size = 0;
};

// Why the fields cannot make a description, for a message box: which field, and in a sentence or
// two the rule it breaks or the character the encoding cannot hold (named with its code point).
struct Problem {
  Field field;
  std::string text;
};

// The request for fields, names in encoding (port::NamesEncoding()); nullopt with *problem said
// when they cannot make a description. Refuses what terraindesc refuses for the same arguments
// and folder: a width outside 2..46334, a name the encoding cannot hold or that can never name a
// file (given, or built from the base name), a line break; and a texture not given by its full
// path, whose folder would be the program's own or the current one.
std::optional<Request> RequestOf(const Fields& fields, const port::NameEncoding& encoding,
                                 Problem* problem);

// What the window shows for fields.
Shown ShowFields(const Fields& fields, const port::NameEncoding& encoding);

// The file the Save dialog offers first: beside the texture, named as it is but with .txt; empty
// when the texture has no folder.
port::NativeName DefaultFile(const Fields& fields);

// A count of bytes for people: "52,718 bytes", and past a million "940,312,345 bytes (940.3 MB)".
std::string Bytes(uint64_t bytes);

}  // namespace terrainmaker
