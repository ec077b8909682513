// The file list's text: a line for each file, where it was looked for, what it is to the
// description and what was found.
#include "terrainmap/files/file_list_text.h"

#include <algorithm>

#include "port/files.h"
#include "terrainmap/names/words.h"

namespace terrainmap {
namespace {

// What a file is to the description, appended to *line: "palette; texture map 1 (256 cells a
// side), 16 placements", "elevation, 128-cell tiles, 28 tiles".
void AppendRoles(const FileList& list, const NamedFile& file, std::string* line) {
  const size_t start = line->size();
  if (file.palette) {
    *line += "palette";
  }
  if (file.map != NamedFile::kNoMap) {
    const ListedMap& map = list.maps()[file.map];
    *line += line->size() == start ? "" : "; ";
    *line += (map.others.empty() ? "texture map " : "texture maps ") + std::to_string(map.number);
    for (size_t i = 0; i < map.others.size(); ++i) {
      *line += i + 1 == map.others.size() ? " and " : ", ";
      *line += std::to_string(map.others[i]);
    }
    *line += " (" + std::to_string(map.coverage) + " cells a side), " +
             Counted(list.PlacementsOf(map), "placement");
  }
  if (file.tiles > 0) {
    *line += "elevation, ";
    if (file.tile_sides_differ) {
      *line += "tiles of several sizes";
    } else {
      *line += std::to_string(file.tile_side);
      *line += "-cell tiles";
    }
    *line += ", ";
    *line += Counted(file.tiles, "tile");
  }
}

// What files are to the description, as text. Files one after another mostly share it (a file
// for each tile: "elevation, 128-cell tiles, 1 tile"), so the last one's is kept.
class Roles {
 public:
  std::string_view Of(const FileList& list, const NamedFile& file) {
    if (text_.empty() || !SameRoles(file, last_)) {
      text_.clear();
      AppendRoles(list, file, &text_);
      last_ = file;
    }
    return text_;
  }

 private:
  static bool SameRoles(const NamedFile& a, const NamedFile& b) {
    return a.palette == b.palette && a.map == b.map && a.tiles == b.tiles &&
           a.tile_side == b.tile_side && a.tile_sides_differ == b.tile_sides_differ;
  }

  std::string text_;
  NamedFile last_;
};

// Bytes for programs, appended to *line: as they are, but each control byte as \xHH, so that
// one line stays one.
void AppendForPrograms(std::string_view bytes, std::string* line) {
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  if (std::none_of(bytes.begin(), bytes.end(), control)) {
    *line += bytes;
    return;
  }
  for (const char c : bytes) {
    if (control(c)) {
      AppendEscaped(line, static_cast<unsigned char>(c));
    } else {
      *line += c;
    }
  }
}

// Bytes appended to *line for people, as names show them, or for programs.
void AppendName(std::string_view bytes, const Names& names, bool for_people, std::string* line) {
  if (for_people) {
    *line += names.Show(bytes, SIZE_MAX);
  } else {
    AppendForPrograms(bytes, line);
  }
}

// Where file was looked for, appended to *text: the folder's prefix (unless the name is
// absolute), then the name as written, its parts apart as this platform parts them. A file found
// by the text of its name is given by that text; one not looked for, by its name alone.
void AppendPath(const FileList& list, const NamedFile& named, const CheckedFile& file,
                const FileChecks& checks, const Names& names, const std::string (&prefixes)[2],
                bool for_people, std::string* text) {
  const std::string_view name = list.NameOf(named);
  if (file.state == FileState::kNotLookedFor) {
    AppendName(name, names, for_people, text);
    return;
  }
  if (file.other_case) {  // found where it is, as the system names it
    const std::string path = port::NativeText(checks.found[file.found].path);
    AppendName(path, for_people ? Names(NextUtf8) : names, for_people, text);
    return;
  }
  const std::string_view opened = AsWindowsOpens(name);
  if (!port::IsAbsoluteName(opened)) {
    *text += prefixes[static_cast<size_t>(named.folder)];
  }
  // Its parts apart as this platform parts them, before any byte is escaped to be shown.
  const char separator = port::Separator();
  if (file.place == 1) {  // found by its text, in UTF-8
    const Names utf8(NextUtf8);
    AppendName(utf8.WithSeparators(names.Decode(opened), separator), utf8, for_people, text);
  } else if (opened.find_first_of("\\/") == std::string_view::npos) {
    AppendName(opened, names, for_people, text);
  } else {
    AppendName(names.WithSeparators(opened, separator), names, for_people, text);
  }
}

// What is said of a file looked for without the dots and spaces at the end of its name, or found
// by its name in another letter case, appended to *text.
void AppendAsWindowsOpens(std::string_view name, const CheckedFile& file, const Names& names,
                          bool for_people, std::string* text) {
  *text += "; the description names it ";
  if (for_people) {
    *text += names.Quoted(name, SIZE_MAX);
  } else {
    *text += '"';
    AppendForPrograms(name, text);
    *text += '"';
  }
  *text += ", which Windows opens";
  *text += file.trimmed ? " without the dots and spaces at its end" : "";
  *text += file.trimmed && file.other_case ? " and" : "";
  *text += file.other_case ? " whatever the letter case" : "";
}

// What was found, appended to *text: " [present]" with what the file is and how it is not as
// the description expects, " [missing]" or " [not looked for]".
void AppendFound(const FileChecks& checks, const CheckedFile& file, std::string* text) {
  switch (file.state) {
    case FileState::kNotLookedFor:
      *text += " [not looked for]";
      return;
    case FileState::kMissing:
      *text += " [missing]";
      if (file.found != CheckedFile::kNotFound) {
        *text += "; " + checks.found[file.found].fault;
      }
      return;
    case FileState::kPresent:
    case FileState::kWrong:
      *text += " [present]";
      if (file.found != CheckedFile::kNotFound) {
        const std::string& what = checks.found[file.found].what;
        const std::string& fault = checks.found[file.found].fault;
        *text += what.empty() ? "" : " " + what;
        *text += fault.empty() ? "" : (what.empty() ? " but " : ", but ") + fault;
      }
      return;
  }
}

}  // namespace

bool WriteFileList(const FileList& list, const FileChecks& checks, const Names& names,
                   bool for_people, const std::function<bool(std::string_view)>& write,
                   const port::Decoder* code_page) {
  constexpr size_t kChunk = size_t{1} << 16;
  // The folders' prefixes, made once each.
  const port::Decoder platform;
  std::string prefixes[2];
  for (const Folder folder : {Folder::kTextures, Folder::kElevation}) {
    const auto& in = folder == Folder::kTextures ? checks.textures : checks.elevation;
    if (in) {
      const port::NativeName prefix = port::FolderPrefix(*in);
      prefixes[static_cast<size_t>(folder)] =
          for_people ? port::NativeText(prefix)
                     : (code_page == nullptr ? platform : *code_page).Encode(prefix);
    }
  }
  std::string text;
  Roles roles;
  for (size_t i = 0; i < list.files().size(); ++i) {
    const NamedFile& named = list.files()[i];
    const CheckedFile& file = checks.files[i];
    AppendPath(list, named, file, checks, names, prefixes, for_people, &text);
    text += ": ";
    text += roles.Of(list, named);
    AppendFound(checks, file, &text);
    if (file.trimmed || file.other_case) {
      AppendAsWindowsOpens(list.NameOf(named), file, names, for_people, &text);
    }
    text += "\n";
    if (text.size() >= kChunk) {
      if (!write(text)) {
        return false;
      }
      text.clear();
    }
  }
  return text.empty() || write(text);
}

std::string FileListNotes(const FileChecks& checks, size_t files, bool verdict,
                          std::string_view source) {
  const std::string start = "terrainmap: " + (source.empty() ? "" : std::string(source) + ": ");
  std::string notes;
  for (const std::string& note : checks.notes) {
    notes += start + note + "\n";
  }
  if (checks.missing + checks.wrong > 0) {
    std::string counts = std::to_string(checks.missing) + " missing";
    counts += checks.not_looked_for > 0 ? ", " : " and ";
    counts += std::to_string(checks.wrong) + " not as the description expects";
    if (checks.not_looked_for > 0) {
      counts += " and " + std::to_string(checks.not_looked_for) + " not looked for";
    }
    notes += start + "of " + Counted(files, "file") + ", " + counts + "\n";
  }
  if (verdict && checks.whole()) {
    notes += start + "every file is there and as the description expects.\n";
  }
  return notes;
}

std::string FileListText(const FileList& list, const FileChecks& checks, const Names& names,
                         bool for_people, const port::Decoder* code_page) {
  std::string text;
  WriteFileList(
      list, checks, names, for_people,
      [&](std::string_view chunk) {
        text += chunk;
        return true;
      },
      code_page);
  return text;
}

}  // namespace terrainmap
