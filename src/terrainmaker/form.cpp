// Terrain Maker's form: its fields read as terraindesc's arguments, from the texture's folder.
#include "terrainmaker/form.h"

#include <cstdio>
#include <string_view>
#include <type_traits>

#include "description/description.h"
#include "description/run_params.h"
#include "format/facts.h"
#include "port/files.h"
#include "port/replacement.h"

namespace terrainmaker {
namespace {

using terraindesc::RunParams;

// The width as typed: digits alone, blanks around them allowed; nullopt for anything else, or
// a width outside 2..46334.
std::optional<int32_t> WidthOf(std::string_view text) {
  // Only spaces are trimmed, not tabs, so " 12 " reads as 12 while a tab around the digits fails
  // the digit check below.
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  // Inner blanks, signs and points are refused here, so "1 2", "+12" and "-3" never reach
  // ParseWidth. The range is then left to terraindesc::ParseWidth, whose result is returned as it
  // is.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return terraindesc::ParseWidth(text);
}

// text in double quotes.
std::string Quoted(std::string_view text) {
  std::string quoted;
  // Two more than the text, for the quotes, so the three appends never reallocate.
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// A code point of UTF-8 text as U+XXXX.
std::string CodePoint(std::string_view utf8) {
  // The lead byte's high bits give the count of continuation bytes, and its mask keeps the rest.
  // For "Ω", 0xCE 0xA9: 0xCE is at least 0xC0, so extra is 1, and 0xCE & 0x1F is 0x0E. Then (0x0E
  // << 6) | (0xA9 & 0x3F) is 0x380 | 0x29, which is 0x3A9, shown as "U+03A9". Empty text gives
  // U+0000.
  char32_t c = static_cast<unsigned char>(utf8.empty() ? 0 : utf8[0]);
  const size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  c &= extra == 3 ? 0x07u : extra == 2 ? 0x0Fu : extra == 1 ? 0x1Fu : 0x7Fu;
  // The i < utf8.size() bound stops a cut-short sequence at the text's end instead of reading past
  // it.
  for (size_t i = 1; i <= extra && i < utf8.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3Fu);
  }
  // Sixteen bytes hold "U+", at most eight hex digits of a 32-bit value and the terminator. %04X
  // pads shorter values to four digits.
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// The first character of name that the encoding names are in cannot hold, as UTF-8 with its code
// point ("Ω" (U+03A9)); "" when it holds them all.
std::string Unheld(const port::NativeName& name) {
  using Unit = std::make_unsigned_t<port::NativeName::value_type>;
  // Each character is converted on its own, so the first one that converts inexactly is the one
  // named. Converting the whole name only tells that some character fails.
  for (size_t i = 0; i < name.size();) {
    // A UTF-16 surrogate pair is one character (only wide names have them).
    const auto unit = static_cast<uint32_t>(static_cast<Unit>(name[i]));
    // A high surrogate with a unit after it counts as two units. A high surrogate in the last
    // place counts as one.
    const size_t length = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size() ? 2 : 1;
    const port::NativeName character = name.substr(i, length);
    if (!port::ArgumentOf(character).exact) {
      const std::string text = port::NativeText(character);
      return Quoted(text) + " (" + CodePoint(text) + ")";
    }
    i += length;
  }
  return "";
}

// What each field is called in messages.
std::string_view FieldName(Field field) {
  // Every Field enumerator has its case, so the final return serves only a value outside the enum.
  switch (field) {
    case Field::kWidth:
      return "The width";
    case Field::kTexture:
      return "The texture image's name";
    case Field::kBase:
      return "The elevation files' base name";
    case Field::kTileable:
      return "The tileable texture's name";
  }
  return "";
}

// It always returns false, so callers can write return Fail(...). Any earlier problem text is
// replaced.
bool Fail(Problem* problem, Field field, std::string text) {
  *problem = {field, std::move(text)};
  return false;
}

// The argument a name field gives, from the texture's folder: a full path in that folder (or a
// folder in it) by the rest of its path, one elsewhere whole, anything else as typed.
port::NativeName ArgumentName(const port::NativeName& typed, const port::NativeName& folder) {
  // A name that is not a full path is kept as typed and read from the texture's folder, since that
  // folder is the run's working directory (ParamsOf).
  if (!port::IsFullPath(typed)) {
    return typed;
  }
  // The full path goes in relative to folder when it lies under it. With folder C:\maps, typed
  // C:\maps\ter.asc gives ter.asc, while D:\other\ter.asc stays whole.
  const port::NativeName full = port::FullPath(typed);
  return port::PathWithin(folder, full).value_or(full);
}

// Checks one name argument as terraindesc does, and adds it to *request; else says why.
bool AddName(Field field, const port::NativeName& name, const port::NameEncoding& encoding,
             Request* request, Problem* problem) {
  // The checks run in order: exact conversion first, then line break, then FileNameFault. The
  // later two read arg.text, which is the name only once conversion was exact.
  const port::Argument arg = port::ArgumentOf(name);
  const std::string shown = Quoted(port::NativeText(name));
  if (!arg.exact) {
    return Fail(problem, field,
                std::string(FieldName(field)) + ", " + shown + ", has a character that " +
                    encoding.name + " cannot hold: " + Unheld(name) +
                    ". The program that reads the description opens files by names in that code "
                    "page: rename the file with characters it holds.");
  }
  if (terraindesc::HasLineBreak(arg.text)) {
    return Fail(problem, field, std::string(FieldName(field)) + " holds a line break.");
  }
  const std::string_view fault = terraindesc::FileNameFault(arg.text, encoding.lead_bytes);
  if (!fault.empty()) {
    return Fail(problem, field,
                std::string(FieldName(field)) + ", " + shown + ", " + std::string(fault) + ".");
  }
  // Arguments are appended in call order, so RequestOf must add texture, base and tileable in that
  // sequence for ParamsOf to find them at args[2], args[3] and args[4].
  request->command_line.args.push_back(arg);
  return true;
}

// The texture's folder and its name there, into *request; else says why.
bool AddTexture(const Fields& fields, const port::NameEncoding& encoding, Request* request,
                Problem* problem) {
  if (fields.texture.empty()) {
    return Fail(problem, Field::kTexture,
                "Choose the texture image with Browse..., or type its full path.");
  }
  // The folder must come from the texture's own path. A relative one has none to take.
  if (!port::IsFullPath(fields.texture)) {
    return Fail(problem, Field::kTexture,
                "Give the texture image by its full path, with its drive and folder "
                "(C:\\maps\\pal.tga), or choose it with Browse...: the description names its "
                "folder as the place of the files.");
  }
  const port::NativeName full = port::FullPath(fields.texture);
  request->folder = port::ParentFolder(full);
  const port::Argument folder = port::ArgumentOf(request->folder);
  // The folder is checked apart from the name, because the name added below is relative to it and
  // would not carry the folder's characters.
  if (!folder.exact) {
    return Fail(problem, Field::kTexture,
                "The texture's folder, " + Quoted(port::NativeText(request->folder)) +
                    ", has a character that " + encoding.name +
                    " cannot hold: " + Unheld(request->folder) +
                    ". The program that reads the description opens files by names in that code "
                    "page: keep the files in a folder whose name it holds.");
  }
  if (terraindesc::HasLineBreak(folder.text)) {
    return Fail(problem, Field::kTexture, "The texture's folder holds a line break.");
  }
  // These are the folder's bytes in the names' encoding. ParamsOf and WriteDescription give them
  // to terraindesc as its working directory.
  request->folder_text = folder.text;
  // The texture goes in by its name within its own folder, which is normally the file name alone.
  return AddName(Field::kTexture, port::PathWithin(request->folder, full).value_or(full), encoding,
                 request, problem);
}

// The run parameters of a request, as terraindesc reads them from its arguments.
RunParams ParamsOf(const Request& request, int32_t width, const port::NameEncoding& encoding) {
  // Expects args as RequestOf builds them: program name, width, texture, base, and for NATIONAL a
  // fifth, the tileable texture.
  const std::vector<port::Argument>& args = request.command_line.args;
  RunParams params;
  params.width = width;
  params.texture_name = args[2].text;
  params.base_name = args[3].text;
  params.national = args.size() == 5;
  if (params.national) {
    params.tileable_name = args[4].text;
  }
  params.working_directory = request.folder_text;
  params.lead_bytes = encoding.lead_bytes;
  return params;
}

}  // namespace

// Fields are checked in tab order and the first failure ends the call, so *problem always names
// one field.
std::optional<Request> RequestOf(const Fields& fields, const port::NameEncoding& encoding,
                                 Problem* problem) {
  const std::optional<int32_t> width = WidthOf(fields.width);
  if (!width) {
    Fail(problem, Field::kWidth,
         "The width is a whole number of blocks from " + std::to_string(terraindesc::kMinWidth) +
             " to " + std::to_string(terraindesc::kMaxWidth) + ".");
    return std::nullopt;
  }
  Request request;
  request.command_line.encoding = encoding;
  // The program name comes first because Run reads args as an argument vector. The width goes in
  // as the parsed number's digits, so " 064" becomes "64".
  request.command_line.args.push_back(port::ArgumentOf(port::NameOf("terraindesc")));
  request.command_line.args.push_back(port::ArgumentOf(port::NameOf(std::to_string(*width))));
  if (!AddTexture(fields, encoding, &request, problem)) {
    return std::nullopt;
  }
  if (fields.base.empty()) {
    Fail(problem, Field::kBase,
         "Give the elevation files' base name (ter.asc): type it, or choose the interior's file "
         "with Browse....");
    return std::nullopt;
  }
  // An empty tileable field adds no fifth argument, which makes the layout BAJA.
  if (!AddName(Field::kBase, ArgumentName(fields.base, request.folder), encoding, &request,
               problem) ||
      (!fields.tileable.empty() &&
       !AddName(Field::kTileable, ArgumentName(fields.tileable, request.folder), encoding, &request,
                problem))) {
    return std::nullopt;
  }
  // UnsoundBuiltName checks the names terraindesc builds from the base name. It returns the suffix
  // of the first unsound one, with its reason in fault.
  const RunParams params = ParamsOf(request, *width, encoding);
  std::string_view fault;
  const std::string_view suffix = terraindesc::UnsoundBuiltName(params, &fault);
  if (!suffix.empty()) {
    Fail(problem, Field::kBase,
         "The elevation files' base name gives the files ending in " + std::string(suffix) +
             " a name that " + std::string(fault) + ".");
    return std::nullopt;
  }
  // The size comes from the same parameters the run reads, so it is the exact total that FileSink
  // reports progress against.
  request.size = terraindesc::ExactDocumentSize(params);
  return request;
}

Shown ShowFields(const Fields& fields, const port::NameEncoding& encoding) {
  Shown shown;
  // Each line is worked out on its own: the layout needs only a valid width, the size needs a
  // valid request, and the folder needs only the texture.
  const std::optional<int32_t> width = WidthOf(fields.width);
  if (!width) {
    shown.layout = "The width is a whole number of blocks from " +
                   std::to_string(terraindesc::kMinWidth) + " to " +
                   std::to_string(terraindesc::kMaxWidth) + ".";
  } else {
    const bool national = !fields.tileable.empty();
    // Widened to 64 bits before the products below, so w * kBlockCells and w * w are computed in
    // int64_t.
    const int64_t w = *width;
    const std::string cells = std::to_string(w * terrain::kBlockCells);
    shown.layout = std::string(national ? "NATIONAL" : "BAJA") + ": " + std::to_string(w) + " by " +
                   std::to_string(w) + " blocks, " + cells + " by " + cells + " cells; " +
                   std::to_string(terraindesc::ElevationFileCount(*width)) + " elevation tiles, " +
                   (national ? std::string("1 texture placement (the tileable texture as well)")
                             : std::to_string(w * w) + " texture placements") +
                   ".";
  }
  Problem problem;
  // The problem is dropped here; only whether a request can be made matters, which decides whether
  // a size is shown.
  const std::optional<Request> request = RequestOf(fields, encoding, &problem);
  if (request) {
    shown.size = "The description takes " + Bytes(request->size) + ".";
  }
  if (!fields.texture.empty() && port::IsFullPath(fields.texture)) {
    port::NativeName folder = port::ParentFolder(port::FullPath(fields.texture));
    shown.folder = "The description names the texture's folder, " +
                   port::NativeText(port::FolderPrefix(folder)) +
                   ", as where the program that reads it finds the files.";
  } else {
    shown.folder =
        "The description names the texture's folder as where the program that reads it finds "
        "the files (never this program's folder).";
  }
  return shown;
}

port::NativeName DefaultFile(const Fields& fields) {
  // A texture not given by full path has no folder, so there is no default file.
  if (!port::IsFullPath(fields.texture)) {
    return {};
  }
  return port::BesideWithExtension(port::FullPath(fields.texture), port::NameOf(".txt"));
}

std::string Bytes(uint64_t bytes) {
  const std::string digits = std::to_string(bytes);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose distance from the end is a multiple of three. In
    // "52718", i = 2 leaves 3 digits, giving "52,718".
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      text += ',';
    }
    text += digits[i];
  }
  text += bytes == 1 ? " byte" : " bytes";
  // From a million up, a one-decimal figure is added in MB, or in GB from a billion: 940312345 /
  // 1e6 shows "(940.3 MB)".
  if (bytes >= 1000000) {
    char shown[32];
    const bool giga = bytes >= 1000000000;
    std::snprintf(shown, sizeof shown, " (%.1f %s)",
                  static_cast<double>(bytes) / (giga ? 1e9 : 1e6), giga ? "GB" : "MB");
    text += shown;
  }
  return text;
}

}  // namespace terrainmaker
