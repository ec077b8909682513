// Looking for the files a description names where the reading program will, and their
// pre-flight.
#include "terrainmap/files/file_checks.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "port/files.h"
#include "terrainmap/files/folder_lookup.h"
#include "terrainmap/files/preflight.h"
#include "terrainmap/names/words.h"

namespace terrainmap {

std::string_view AsWindowsOpens(std::string_view name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    name.remove_suffix(1);
  }
  return name;
}

namespace {

std::string Size(int64_t width, int64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Whether a folder a description names is relative: it starts with no separator and no drive.
bool IsRelativeFolder(std::string_view text) {
  return !text.starts_with('\\') && !text.starts_with('/') && !(text.size() >= 2 && text[1] == ':');
}

// A folder that the description names in one or both of its path keys.
struct NamedFolder {
  std::string_view keys;    // "TextureMapPath", or both
  std::string_view files;   // what is looked for there: "the elevation files"
  std::string_view option;  // the option that names it instead: "--elevation-dir"
};

// The folder the description names in text, or nullopt with a note when this machine has no such
// folder; a relative one is taken from the description's folder, and a note says so.
std::optional<port::NativeName> DescriptionFolder(const NamedFolder& named, std::string_view text,
                                                  const Folders& given, const Names& names,
                                                  std::vector<std::string>* notes) {
  const std::optional<port::NativeName> folder =
      port::FolderOf(text, names.Decode(text), given.description);
  const std::string key = std::string(named.keys) + " " + names.Quoted(text);
  const std::string from = IsRelativeFolder(text) && folder
                               ? "looked for from " + given.description_named + ", as " +
                                     Names().Show(port::NativeText(*folder), 200)
                               : "";
  if (folder && port::IsFolder(*folder)) {
    if (!from.empty()) {
      notes->push_back(key + " is a relative folder: " + from);
    }
    return folder;
  }
  std::string how = "name their folder with " + std::string(named.option) + " DIR";
  if (named.option != "--dir") {
    how += ", or the folder of all the files with --dir DIR";
  }
  notes->push_back(key + " is not a folder this machine has" +
                   (from.empty() ? "" : " (" + from + ")") + ": " + std::string(named.files) +
                   " were not looked for; " + how);
  return std::nullopt;
}

void AddFault(FoundFile* file, const std::string& fault) {
  if (!fault.empty()) {
    file->fault += (file->fault.empty() ? "" : "; ") + fault;
  }
}

// The characters of a path, as Windows counts them: UTF-16 units of its text (a byte that is no
// UTF-8 counts as one).
size_t Utf16Length(std::string_view text) {
  size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    units += (byte & 0xC0) == 0x80 ? 0 : byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// What is wrong with the path a file is opened at (from the root): more characters than Windows
// lets a program open by ANSI names, as the reading program opens its files (MAX_PATH, 260 with
// the NUL that ends it); "" when it is short enough.
std::string PathTooLong(const port::NativeName& path) {
  constexpr size_t kMostCharacters = 259;
  // A full path holds at least as many of its platform's units as characters.
  if (port::IsFullPath(path) && path.size() <= kMostCharacters) {
    return "";
  }
  const size_t length = Utf16Length(port::NativeText(port::FullPath(path)));
  if (length <= kMostCharacters) {
    return "";
  }
  return "its path is " + std::to_string(length) +
         " characters long, and a program that opens "
         "files by ANSI names, as the reading program does, cannot open a path of more than " +
         std::to_string(kMostCharacters) + " (Windows error 206)";
}

// How to make a texture the colour-mapped image the reading program wants, said after a finding
// that it is not.
constexpr std::string_view kHowColourMapped =
    " (netpbm makes one of true colour or grey: pnmquant 256 IN | ppmtotga -cmap > OUT.tga)";

// Checks a texture file's header against the palette's colours, TextureFormat and its map, and
// that its pixels are all there (read reads the file).
void CheckTexture(const FileList& list, const NamedFile& named, std::string_view start,
                  uint64_t size, const ReadAt& read, FoundFile* file) {
  TargaHeader header;
  const std::string fault = ReadTarga(start, &header);
  if (!fault.empty()) {
    AddFault(file, fault);
    return;
  }
  file->what = DescribeTarga(header);
  const bool bits = header.bits != list.texture_format();
  if (bits) {
    AddFault(file, "TextureFormat=" + std::to_string(list.texture_format()) + " wants " +
                       std::to_string(list.texture_format()) + " bits a pixel" +
                       (header.colour_mapped ? std::string(kHowColourMapped) : ""));
  }
  if (!header.colour_mapped) {
    AddFault(file, "the palette wants a colour-mapped image for every texture" +
                       std::string(kHowColourMapped));
  } else if (list.colours() > 0 && header.colours != list.colours()) {
    AddFault(file, "NumberOfColors=" + std::to_string(list.colours()) + " wants a colour map of " +
                       std::to_string(list.colours()) +
                       " entries: save it with a colour map of that many, used or not (the "
                       "reading program takes the map's length for the palette's size)");
  }
  if (named.map != NamedFile::kNoMap) {
    const ListedMap& map = list.maps()[named.map];
    const int64_t side = map.coverage * map.pixels_per_grid;
    if (header.width != side || header.height != side) {
      AddFault(file, "texture map " + std::to_string(map.number) + " wants " + Size(side, side) +
                         " (CoverageInGrids=" + std::to_string(map.coverage) +
                         " x PixelsPerGrid=" + std::to_string(map.pixels_per_grid) + ")");
    }
    if (map.sizes_differ) {
      AddFault(file, "texture maps of other sizes use it too");
    }
  }
  if (const std::string pixels = TargaPixelsFault(header, size, read); !pixels.empty()) {
    AddFault(file, pixels);
  }
}

// Checks an elevation file's header: a grid that reads cleanly and is square.
void CheckGrid(const NamedFile& named, std::string_view start, uint64_t size, FoundFile* file) {
  GridHeader header;
  const std::string fault = ReadGrid(start, size, &header);
  if (!fault.empty()) {
    AddFault(file, fault);
    return;
  }
  file->what = Size(header.columns, header.rows) + " grid";
  if (header.columns != header.rows) {
    AddFault(file, "its tiles are square");
  } else if (!named.tile_sides_differ) {
    file->grid = header.columns;
  }
  if (named.tile_sides_differ) {
    AddFault(file, "its tiles are not all squares of one size");
  }
}

// Whether every sound grid (grid(i), 0 for none) is of one size, for tiles of more than one size,
// the larger a multiple of the smallest (first: each tile size's first file with a sound grid),
// where that size cannot be right for all of them.
template <typename Grid>
bool OneSizeForAll(const FileList& list, const FileChecks& checks,
                   const std::map<int64_t, size_t>& first, const Grid& grid) {
  if (first.size() < 2) {
    return false;
  }
  const int64_t least_side = first.begin()->first, n = grid(first.begin()->second);
  const int64_t side = std::next(first.begin())->first, k = side / least_side;
  if (side % least_side != 0 || n == k * n || n == k * (n - 1) + 1) {
    return false;
  }
  for (size_t i = 0; i < checks.files.size(); ++i) {
    if (grid(i) != 0 && (grid(i) != n || list.files()[i].tile_side % least_side != 0)) {
      return false;
    }
  }
  return true;
}

// Holds the grids against each other: every file of one tile size the same size as the first,
// and the larger tiles' grids k times the smallest's in cells (kn) or in points (k(n − 1) + 1).
void CheckGridSizes(const FileList& list, const Names& names, FileChecks* checks) {
  const auto grid = [&](size_t i) {
    const uint32_t found = checks->files[i].found;
    return found == CheckedFile::kNotFound ? 0 : checks->found[found].grid;
  };
  const auto fault = [&](size_t i, const std::string& text) {
    checks->files[i].state = FileState::kWrong;
    AddFault(&checks->found[checks->files[i].found], text);
  };
  std::map<int64_t, size_t> first;  // tile side: the first file of it with a sound grid
  for (size_t i = 0; i < checks->files.size(); ++i) {
    if (grid(i) == 0) {
      continue;
    }
    const int64_t side = list.files()[i].tile_side;
    const auto [at, inserted] = first.emplace(side, i);
    const int64_t reference = grid(at->second);
    if (!inserted && grid(i) != reference) {
      fault(i, names.Show(list.NameOf(list.files()[at->second])) + ", also for " +
                   std::to_string(side) + "-cell tiles, is a " + Size(reference, reference) +
                   " grid");
    }
  }
  if (first.empty()) {
    return;
  }
  const auto [least_side, least] = *first.begin();
  const int64_t n = grid(least);
  if (OneSizeForAll(list, *checks, first, grid)) {
    // Every grid the same size for tiles of sizes that want different ones: which of them is
    // right cannot be told, so each is said to be so.
    // The why once, in a note; the files, which may be millions, each say what they are.
    const int64_t side = std::next(first.begin())->first, k = side / least_side;
    const std::string text = "every grid is " + Size(n, n) + ", for " + std::to_string(least_side) +
                             "-cell and " + std::to_string(side) + "-cell tiles alike";
    checks->notes.push_back(text + ", but " + std::to_string(side) + "-cell tiles want grids of " +
                            std::to_string(k) + " times the cells or points of " +
                            std::to_string(least_side) + "-cell tiles' (" +
                            Size(k * (n - 1) + 1, k * (n - 1) + 1) + " or " + Size(k * n, k * n) +
                            " beside " + Size(n, n) +
                            "): the grids of one size or the other are "
                            "to be made again");
    for (size_t i = 0; i < checks->files.size(); ++i) {
      if (grid(i) != 0) {
        fault(i, text);
      }
    }
    return;
  }
  for (size_t i = 0; i < checks->files.size(); ++i) {
    const int64_t side = list.files()[i].tile_side;
    if (grid(i) == 0 || side == least_side || side % least_side != 0) {
      continue;
    }
    const int64_t k = side / least_side, cells = k * n, points = k * (n - 1) + 1;
    if (grid(i) != cells && grid(i) != points) {
      fault(i, "the " + Size(n, n) + " grids of " + std::to_string(least_side) +
                   "-cell tiles want " + Size(cells, cells) + " or " + Size(points, points) +
                   " for " + std::to_string(side) + "-cell tiles");
    }
  }
}

}  // namespace

namespace {

// The folders to look in, into checks: those given, else the description's, with a note for each
// that this machine does not have.
void ChooseFolders(const FileList& list, const Folders& given, const Names& names,
                   FileChecks* checks) {
  checks->textures = given.textures;
  checks->elevation = given.elevation;
  if (!given.textures && !given.elevation && list.texture_map_path() == list.elevation_path()) {
    checks->textures = checks->elevation =
        DescriptionFolder({"TextureMapPath and ElevationPath", "the files", "--dir"},
                          list.texture_map_path(), given, names, &checks->notes);
    return;
  }
  if (!given.textures) {
    checks->textures =
        DescriptionFolder({"TextureMapPath", "the palette and the texture maps", "--texture-dir"},
                          list.texture_map_path(), given, names, &checks->notes);
  }
  if (!given.elevation) {
    checks->elevation =
        DescriptionFolder({"ElevationPath", "the elevation files", "--elevation-dir"},
                          list.elevation_path(), given, names, &checks->notes);
  }
}

// The folders that could not be looked in, each told once, the first few by name and the files
// in the others counted.
class Unreadable {
 public:
  static constexpr size_t kMostNamed = 8;

  void Add(const Found& found) {
    if (named_.count(found.folder) != 0) {
      return;
    }
    if (named_.size() < kMostNamed) {
      named_.emplace(found.folder, found.error);
      order_.push_back(found.folder);
    } else {
      ++more_files_;
    }
  }
  // The notes that tell them.
  void Notes(std::vector<std::string>* notes) const {
    for (const port::NativeName& folder : order_) {
      notes->push_back(Names().Show(port::NativeText(folder), 200) + " cannot be looked in: " +
                       named_.at(folder) + "; the files named in it were not looked for");
    }
    if (more_files_ > 0) {
      notes->push_back("... and " + Counted(more_files_, "more file is", "more files are") +
                       " in folders that cannot be looked in");
    }
  }

 private:
  std::map<port::NativeName, std::string> named_;
  std::vector<port::NativeName> order_;
  size_t more_files_ = 0;
};

// Looks for the file named in folder (the list's file named), into *file; when it is there,
// reads its header and returns what was found of it. start is room for the header's bytes.
std::optional<FoundFile> LookFor(const FileList& list, const NamedFile& named, const Names& names,
                                 const std::optional<port::NativeName>& folder,
                                 FolderLookup& lookup, std::string& start, Unreadable& unreadable,
                                 std::vector<std::string_view>* foreign, CheckedFile* file) {
  const std::string_view name = AsWindowsOpens(list.NameOf(named));
  file->trimmed = name.size() != named.name_size;
  const bool ascii = IsAscii(name);
  const std::string decoded = ascii ? std::string() : names.Decode(name);
  port::NamePlace places[2];
  const size_t count = folder ? port::NamePlaces(*folder, name, ascii ? name : decoded, places) : 0;
  if (count == 0) {
    // A name of a path this machine cannot have; one that is no text of its code page has a
    // note of its own.
    if (folder && (ascii || !decoded.empty())) {
      foreign->push_back(list.NameOf(named));
    }
    return std::nullopt;  // not looked for
  }
  Found found;
  size_t others = 0;
  bool cannot_tell = false;
  bool nothing_at[2] = {false, false};  // told by the lookup: no need to ask what is there
  for (size_t place = 0; place < count && found.presence != port::Presence::kFile; ++place) {
    found = lookup.Find(*folder, places[place]);
    nothing_at[place] = found.nothing_there;
    if (found.presence == port::Presence::kFile) {
      file->place = static_cast<uint8_t>(place);
    }
    others = std::max(others, found.others);
    if (found.presence == port::Presence::kUnknown) {
      cannot_tell = true;
      unreadable.Add(found);
    }
  }
  FoundFile there;
  if (found.presence != port::Presence::kFile) {
    // Missing, unless where it would be cannot be looked in; said so when something that is no
    // file has its name, and when its path is too long to open.
    file->state = cannot_tell ? FileState::kNotLookedFor : FileState::kMissing;
    if (cannot_tell) {
      return std::nullopt;
    }
    for (size_t place = 0; place < count && there.fault.empty(); ++place) {
      if (nothing_at[place]) {
        continue;
      }
      if (const std::string_view what = port::WhatIsAt(port::PathOf(*folder, places[place]));
          !what.empty()) {
        there.fault = std::string(what) + " has its name, not a file";
      }
    }
    if (others > 1 && there.fault.empty()) {
      there.fault = std::to_string(others) +
                    " files there are called so but for the letter case, and which of them "
                    "Windows would open cannot be told";
    }
    AddFault(&there, PathTooLong(port::PathOf(*folder, places[0])));
    return there.fault.empty() ? std::nullopt : std::optional<FoundFile>(there);
  }
  file->other_case = !found.path.empty();
  const port::NativeName path =
      file->other_case ? found.path : port::PathOf(*folder, places[file->place]);
  there.path = found.path;
  AddFault(&there, PathTooLong(path));
  uint64_t size = 0;
  std::string error;
  if (!port::ReadStart(path, kHeaderBytes, &start, &size, &error)) {
    AddFault(&there, "it cannot be read: " + error);
  } else if (named.folder == Folder::kTextures) {
    const ReadAt read = [&](uint64_t offset, size_t max, std::string* bytes) {
      std::string ignored;
      return port::ReadPart(path, offset, max, bytes, &ignored);
    };
    CheckTexture(list, named, start, size, read, &there);
  } else {
    CheckGrid(named, start, size, &there);
  }
  file->state = there.fault.empty() ? FileState::kPresent : FileState::kWrong;
  return there;
}

}  // namespace

namespace {

// What the names are, beyond ASCII, as far as the code page they are read in matters.
struct Beyond {
  bool any = false;      // a name or a folder the description names is not ASCII
  bool lost = false;     // ... and is not found, or not looked for
  bool invalid = false;  // ... and is no text of the code page
};

Beyond BeyondAscii(const FileList& list, const Folders& given, const FileChecks& checks,
                   const Names& names) {
  Beyond beyond;
  const auto add = [&](std::string_view bytes, bool found) {
    if (IsAscii(bytes)) {
      return;
    }
    beyond.any = true;
    beyond.lost = beyond.lost || !found;
    beyond.invalid = beyond.invalid || names.Decode(bytes).empty();
  };
  // The description's folders, where no folder given stands in for them.
  if (!given.textures) {
    add(list.texture_map_path(), checks.textures.has_value());
  }
  if (!given.elevation) {
    add(list.elevation_path(), checks.elevation.has_value());
  }
  for (size_t i = 0; i < checks.files.size(); ++i) {
    const FileState state = checks.files[i].state;
    add(list.NameOf(list.files()[i]), state == FileState::kPresent || state == FileState::kWrong);
  }
  return beyond;
}

// The notes on the code page the names are read in.
void CodePageNotes(const Beyond& beyond, const NameReading& reading, const Names& names,
                   std::vector<std::string>* notes) {
  constexpr std::string_view kSuch = "(such as 932 for Japanese, 1251 for Cyrillic)";
  if (names.guesses()) {
    return;  // said of the names that are not UTF-8, file by file
  }
  if (!reading.given && (beyond.lost || beyond.invalid)) {
    notes->push_back("names that are not ASCII are read in " + reading.encoding +
                     (beyond.invalid ? ", and some are no text of it" : "") +
                     "; when the description was written in another code page, name it with "
                     "--encoding " +
                     std::string(kSuch));
  }
  if (reading.given && !reading.platform.empty() && beyond.any) {
    notes->push_back("the names are read in " + reading.encoding +
                     ", as --encoding asks, but the program reading the description on this "
                     "machine opens them in " +
                     reading.platform +
                     ", where those that are not ASCII name other files: the list holds on a "
                     "machine of " +
                     reading.encoding + "; for this one, run terrainmap without --encoding");
  }
}

}  // namespace

FileChecks CheckFiles(const FileList& list, const Folders& given, const Names& names,
                      const NameReading& reading) {
  FileChecks checks;
  ChooseFolders(list, given, names, &checks);
  FolderLookup lookup;
  Unreadable unreadable;
  std::vector<std::string_view> foreign;  // names of paths this machine cannot have
  std::string start;
  checks.files.resize(list.files().size());
  for (size_t i = 0; i < list.files().size(); ++i) {
    const NamedFile& named = list.files()[i];
    CheckedFile& file = checks.files[i];
    std::optional<FoundFile> found = LookFor(
        list, named, names, named.folder == Folder::kTextures ? checks.textures : checks.elevation,
        lookup, start, unreadable, &foreign, &file);
    if (found) {
      file.found = static_cast<uint32_t>(checks.found.size());
      checks.found.push_back(std::move(*found));
    }
  }
  unreadable.Notes(&checks.notes);
  if (!foreign.empty()) {
    checks.notes.push_back(Counted(foreign.size(), "file is", "files are") +
                           " named by a path this machine cannot have (" +
                           names.Quoted(foreign.front()) + (foreign.size() > 1 ? " and more" : "") +
                           ", a drive or a server's share): not looked for");
  }
  CheckGridSizes(list, names, &checks);
  bool guessed = false;  // a file is missing whose name is not UTF-8, read as Windows-1252
  for (size_t i = 0; i < checks.files.size(); ++i) {
    const FileState state = checks.files[i].state;
    checks.not_looked_for += state == FileState::kNotLookedFor ? 1 : 0;
    checks.missing += state == FileState::kMissing ? 1 : 0;
    checks.wrong += state == FileState::kWrong ? 1 : 0;
    guessed = guessed || (state == FileState::kMissing && names.guesses() &&
                          !IsUtf8(list.NameOf(list.files()[i])));
  }
  if (guessed) {
    checks.notes.push_back(
        "names that are not UTF-8 were read as Windows-1252; when the description was written in "
        "another code page, name it with --encoding (such as 932 for Japanese, 1251 for "
        "Cyrillic)");
  }
  CodePageNotes(BeyondAscii(list, given, checks, names), reading, names, &checks.notes);
  return checks;
}

bool NamesNoText(const FileList& list, const Names& names) {
  const auto no_text = [&](std::string_view bytes) {
    return !IsAscii(bytes) && names.Decode(bytes).empty();
  };
  if (names.guesses()) {
    return false;
  }
  return no_text(list.texture_map_path()) || no_text(list.elevation_path()) ||
         std::any_of(list.files().begin(), list.files().end(),
                     [&](const NamedFile& file) { return no_text(list.NameOf(file)); });
}

}  // namespace terrainmap
