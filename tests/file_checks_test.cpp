// terrainmap's file list: each file looked for where the reading program looks, and its header
// held against what the description expects.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "file_fixtures.h"
#include "support/description.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "terrainmap/files/file_checks.h"
#include "terrainmap/files/file_list.h"
#include "terrainmap/files/file_list_text.h"
#include "terrainmap/files/folder_lookup.h"
#include "terrainmap/reader/description_reader.h"

namespace terrainmap {
namespace {

using test_support::TempDir;
using test_support::WriteFile;

// What a row puts in a file's place instead of its bytes.
const std::string kFolderHere = "\x01folder", kPipeHere = "\x01pipe";

// Each row starts from the four sound files, applies its own changes in a fresh folder and lists
// what Description(folder, folder) names. The row passes when its expected line appears in the
// list and when the sum of missing and wrong is zero exactly as the row's whole says. In the
// expected lines, a.asc and b.asc hold 128-cell tiles and want 129x129 grids, one more point than
// cells. c.asc holds 256-cell tiles and wants 257x257; a 258x258 grid is also taken as sound.
TEST(FileChecks, EachFileHeldAgainstTheDescription) {
  // One row a fault; each row's files are the sound ones with its own in their place.
  const std::map<std::string, std::string> sound = {{"pal.tga", Targa(64, 64)},
                                                    {"a.asc", Grid(129, 129)},
                                                    {"b.asc", Grid(129, 129)},
                                                    {"c.asc", Grid(257, 257)}};
  // One case: its changes to the sound files, and the line the list must hold for one file.
  struct Row {
    // Printed with a failure so the failing case can be told apart.
    const char* what;
    // Entries replace or add to the sound files by name; kFolderHere and kPipeHere put a folder or
    // a pipe there instead of writing bytes.
    std::map<std::string, std::string> files;  // "" removes the file
    // The expected line is the full path of file in the temporary folder, then line, then a line
    // end.
    std::string file, line;                    // the line of file that changes, after its path
    // Compared with whether checks.missing plus checks.wrong is zero.
    bool whole = false;                        // every file there and as expected
  };
  // The pipe row exists only where mkfifo does. Worked number for the larger tiles: 129 points
  // doubled is 258, and 128 cells doubled plus one point is 257; 300x300 fits neither, so it is
  // wrong.
  const Row rows[] = {
      {"all sound",
       {},
       "c.asc",
       ": elevation, 256-cell tiles, 3 tiles [present] 257x257 grid",
       true},
      {"a grid of cells rather than points",
       {{"c.asc", Grid(258, 258)}},
       "c.asc",
       ": elevation, 256-cell tiles, 3 tiles [present] 258x258 grid",
       true},
      {"a first row of values longer than the bytes read",
       {{"c.asc", Grid(257, 257, "", "15.0000000000000")}},
       "c.asc",
       ": elevation, 256-cell tiles, 3 tiles [present] 257x257 grid",
       true},
      {"an empty line among the header's",
       {{"a.asc",
         Grid(129, 129,
              "ncols 129\r\nnrows 129\r\n\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 3\r\n")}},
       "a.asc",
       ": elevation, 128-cell tiles, 2 tiles [present] 129x129 grid",
       true},
      {"a header and no values, its last line without a line end",
       {{"a.asc", "ncols 3\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 3"}},
       "a.asc",
       ": elevation, 128-cell tiles, 2 tiles [present] but an ASCII grid with no values"},
      {"a line of the header longer than the bytes read",
       {{"a.asc", Grid(129, 129,
                       "ncols 129\r\nnrows 129\r\nxllcorner " + std::string(5000, '0') +
                           "\r\nyllcorner 0\r\ncellsize 3\r\n")}},
       "a.asc",
       ": elevation, 128-cell tiles, 2 tiles [present] but a line of the header is not whole "
       "within its first 4 KiB"},
      {"a grid of the larger tiles of another size",
       {{"c.asc", Grid(300, 300)}},
       "c.asc",
       ": elevation, 256-cell tiles, 3 tiles [present] 300x300 grid, but the 129x129 grids of "
       "128-cell tiles want 258x258 or 257x257 for 256-cell tiles"},
      {"every grid of one size, the larger tiles' among them: each is said to be so",
       {{"c.asc", Grid(129, 129)}},
       "a.asc",
       ": elevation, 128-cell tiles, 2 tiles [present] 129x129 grid, but every grid is 129x129, "
       "for 128-cell and 256-cell tiles alike"},
      {"... the larger tiles' own too, and why in a note after the list",
       {{"c.asc", Grid(129, 129)}},
       "c.asc",
       ": elevation, 256-cell tiles, 3 tiles [present] 129x129 grid, but every grid is 129x129, "
       "for 128-cell and 256-cell tiles alike\n"
       "note: every grid is 129x129, for 128-cell and 256-cell tiles alike, but 256-cell tiles "
       "want grids of 2 times the cells or points of 128-cell tiles' (257x257 or 258x258 beside "
       "129x129): the grids of one size or the other are to be made again"},
      {"two sizes for one tile size",
       {{"b.asc", Grid(131, 131)}},
       "b.asc",
       ": elevation, 128-cell tiles, 2 tiles [present] 131x131 grid, but a.asc, also for "
       "128-cell tiles, is a 129x129 grid"},
      {"a grid that is not square",
       {{"a.asc", Grid(129, 130)}},
       "a.asc",
       ": elevation, 128-cell tiles, 2 tiles [present] 129x130 grid, but its tiles are square"},
      {"a header without nrows",
       {{"a.asc", Grid(3, 3, "ncols 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 3\r\n")}},
       "a.asc",
       ": elevation, 128-cell tiles, 2 tiles [present] but not an ASCII grid: its header has no "
       "nrows"},
      {"x and y of two kinds",
       {{"a.asc",
         Grid(3, 3, "ncols 3\r\nnrows 3\r\nxllcenter 0\r\nyllcorner 0\r\ncellsize 3\r\n")}},
       "a.asc",
       ": elevation, 128-cell tiles, 2 tiles [present] but not an ASCII grid: xllcenter with "
       "yllcorner"},
      {"an image of another size",
       {{"pal.tga", Targa(32, 32)}},
       "pal.tga",
       ": palette; texture map 1 (16 cells a side), 1 placement [present] 32x32, 8-bit, 256 "
       "colours, but texture map 1 wants 64x64 (CoverageInGrids=16 x PixelsPerGrid=4)"},
      {"an image of another height alone",
       {{"pal.tga", Targa(64, 63)}},
       "pal.tga",
       ": palette; texture map 1 (16 cells a side), 1 placement [present] 64x63, 8-bit, 256 "
       "colours, but texture map 1 wants 64x64 (CoverageInGrids=16 x PixelsPerGrid=4)"},
      {"an image of another width alone",
       {{"pal.tga", Targa(65, 64)}},
       "pal.tga",
       ": palette; texture map 1 (16 cells a side), 1 placement [present] 65x64, 8-bit, 256 "
       "colours, but texture map 1 wants 64x64 (CoverageInGrids=16 x PixelsPerGrid=4)"},
      {"an image of true colour",
       {{"pal.tga", Targa(64, 64, 24, 0)}},
       "pal.tga",
       ": palette; texture map 1 (16 cells a side), 1 placement [present] 64x64, 24-bit, no "
       "colour map, but TextureFormat=8 wants 8 bits a pixel; the palette wants a colour-mapped "
       "image for every texture (netpbm makes one of true colour or grey: pnmquant 256 IN | "
       "ppmtotga -cmap > OUT.tga)"},
      {"a colour map of another size",
       {{"pal.tga", Targa(64, 64, 8, 128)}},
       "pal.tga",
       ": palette; texture map 1 (16 cells a side), 1 placement [present] 64x64, 8-bit, 128 "
       "colours, but NumberOfColors=256 wants a colour map of 256 entries: save it with a colour "
       "map of that many, used or not (the reading program takes the map's length for the "
       "palette's size)"},
      {"an image cut short",
       {{"pal.tga", Targa(64, 64, 8, 256, 2000)}},
       "pal.tga",
       ": palette; texture map 1 (16 cells a side), 1 placement [present] 64x64, 8-bit, 256 "
       "colours, but the file is 2000 bytes, too short for its pixels"},
      {"no image at all",
       {{"pal.tga", "abcdef"}},
       "pal.tga",
       ": palette; texture map 1 (16 cells a side), 1 placement [present] but not a Targa image: "
       "6 bytes, less than a header"},
      {"an image of another kind",
       {{"pal.tga", "GIF89a"}},
       "pal.tga",
       ": palette; texture map 1 (16 cells a side), 1 placement [present] but a GIF image, not a "
       "Targa image"},
      {"a file missing",
       {{"b.asc", ""}},
       "b.asc",
       ": elevation, 128-cell tiles, 2 tiles [missing]"},
      {"a folder in its place",
       {{"b.asc", kFolderHere}},
       "b.asc",
       ": elevation, 128-cell tiles, 2 tiles [missing]; a folder has its name, not a file"},
#ifndef _WIN32
      {"a pipe in its place",
       {{"b.asc", kPipeHere}},
       "b.asc",
       ": elevation, 128-cell tiles, 2 tiles [missing]; a pipe has its name, not a file"},
#endif
  };
  // Rows share nothing: each gets its own folder, file set and FileChecks.
  for (const Row& row : rows) {
    // A new TempDir per row keeps one row's files from being seen by the next.
    const TempDir dir;
    // Copies the sound set, so a row's entry for the same name replaces the sound one and a new
    // name is added.
    std::map<std::string, std::string> files = sound;
    for (const auto& [name, bytes] : row.files) {
      files[name] = bytes;
    }
    // An empty byte string falls through every branch and writes nothing, which is how a row makes
    // a file missing.
    for (const auto& [name, bytes] : files) {
      if (bytes == kFolderHere) {
        std::filesystem::create_directory(dir.path() / name);
#ifndef _WIN32
      } else if (bytes == kPipeHere) {
        // ASSERT stops the test if the pipe cannot be made, since the row would then test nothing;
        // 0600 lets only the owner read and write it.
        ASSERT_EQ(mkfifo((dir.path() / name).c_str(), 0600), 0);
#endif
      } else if (!bytes.empty()) {
        // Any other non-empty bytes become a regular file with exactly those contents.
        WriteFile(dir.path() / name, bytes);
      }
    }
    // The folder ends in a backslash, as a folder path in the description is written on Windows.
    const std::string folder = Text(dir.path()) + "\\";
    FileChecks checks;
    // Empty Folders means the folders are taken from the description itself; checks collects the
    // counts compared at the end of the row.
    const std::string list = List(Description(folder, folder), {}, &checks);
    // Built the same way List shows a file: its full path, then what follows it.
    const std::string line = Text(dir.path() / row.file) + row.line + "\n";
    // find rather than equality, since the list also holds a line for each other file and any
    // notes.
    EXPECT_NE(list.find(line), std::string::npos) << row.what << "\n" << line << list;
    // whole is true only for rows whose grids are all accepted.
    EXPECT_EQ(checks.missing + checks.wrong == 0, row.whole) << row.what;
  }
}

// Four 128-cell tiles, each with its own 129x129 grid. With no 256-cell tile there, no grid is
// held to the doubled sizes, so the check must come out whole.
TEST(FileChecks, TilesOfOneSizeHoldTheirGridsToNoOther) {
  // Every tile 128 cells, each with a grid of its own, all of one size: whole.
  const TempDir dir;
  // The first three fields of each tile below are filled from i as its place and 128 as its size,
  // as the test's comment describes.
  std::vector<test_support::PlacedTile> tiles;
  for (int64_t i = 0; i < 4; ++i) {
    // Names a.asc to d.asc from 'a' plus i.
    const std::string name = std::string(1, static_cast<char>('a' + i)) + ".asc";
    WriteFile(dir.path() / name, Grid(129, 129));
    // i % 2 * 128 and i / 2 * 128 lay the tiles in two by two: i = 3 gives 128 and 128.
    tiles.push_back({i % 2 * 128, i / 2 * 128, 128, name, "1.5", ""});
  }
  // The palette is written at 1024x1024, the size this description has to accept for whole() to
  // hold.
  WriteFile(dir.path() / "pal.tga", Targa(1024, 1024));
  // DescriptionOf writes its folders as C:\X\, which the loop below replaces with the temporary
  // folder.
  std::string description = test_support::DescriptionOf(256, tiles, {{0, 0}}, 256);
  const std::string folder = Text(dir.path()) + "\\";
  // Both folder keys must be found: replace at npos would throw std::out_of_range.
  for (const char* key : {"ElevationPath=", "TextureMapPath="}) {
    const size_t at = description.find(std::string(key) + "C:\\X\\");
    description.replace(at, std::string(key).size() + 5, key + folder);
  }
  FileChecks checks;
  const std::string list = List(description, {}, &checks);
  // The list is printed only when the check fails.
  EXPECT_TRUE(checks.whole()) << list;
}

// Each row gives a description and the folders given on the command line. It checks one line of
// the list, the count of files not looked for, and the note the list ends with.
TEST(FileChecks, LookedForWhereTheReadingProgramLooks) {
  const TempDir dir;
  // Texture and elevation files go in separate folders so that each folder key must be followed on
  // its own.
  const std::filesystem::path textures = dir.path() / "tex", elevation = dir.path() / "elev";
  std::filesystem::create_directories(textures);
  // The grids sit one level down, in maps, to be named by a relative path in the description.
  std::filesystem::create_directories(elevation / "maps");
  WriteFile(textures / "pal.tga", Targa(64, 64));
  for (const char* name : {"a.asc", "b.asc"}) {
    // Small grids are enough here, since rows check only up to the [present] mark, not the size.
    WriteFile(elevation / "maps" / name, Grid(3, 3));
  }
  WriteFile(elevation / "maps" / "c.asc", Grid(5, 5));
  // Both folders end in a backslash, as the description writes them on Windows.
  const std::string tex = Text(textures) + "\\", elev = Text(elevation) + "\\";
  // The elevation files in a subfolder, named with a backslash as on Windows.
  std::string named_in_maps = Description(tex, elev);
  for (const char* name : {"a.asc", "b.asc", "c.asc"}) {
    // Searching on from at + 1 finds each later naming once. The changed text no longer matches
    // "Name=a.asc", so the loop never inserts twice.
    for (size_t at = named_in_maps.find(std::string("Name=") + name); at != std::string::npos;
         at = named_in_maps.find(std::string("Name=") + name, at + 1)) {
      named_in_maps.insert(at + 5, "maps\\");
    }
  }
  // The same, its folders relative to the description's folder, desc, as written on Windows.
  std::filesystem::create_directories(dir.path() / "desc");
  // The same description with both folders made relative to desc, which is created empty.
  std::string relative = named_in_maps;
  // 14 is the length of "ElevationPath=" and 15 below that of "TextureMapPath=", each plus the
  // folder they replace.
  relative.replace(relative.find("ElevationPath=" + elev), 14 + elev.size(),
                   "ElevationPath=..\\elev\\");
  relative.replace(relative.find("TextureMapPath=" + tex), 15 + tex.size(),
                   "TextureMapPath=..\\tex\\");
  // from_desc supplies the description's own folder, against which relative folders are resolved.
  // given names both kinds of folder outright.
  Folders from_desc, given;
  from_desc.description = dir.path() / "desc";
  from_desc.description_named = "the description's folder";
  given.textures = textures;
  given.elevation = elevation / "maps";
  // One way of naming the folders and what the list must then say.
  struct Row {
    const char* what;
    std::string description;
    Folders folders;
    // Searched for anywhere in the list.
    std::string found;  // a line the list holds
    // Compared with checks.not_looked_for: three grids in a missing elevation folder, all four
    // files when both folders are missing.
    size_t not_looked_for;
    // The list must end with it; an empty note also requires checks.notes to be empty.
    std::string note;  // a note the list ends with, "" for none
  };
  // In the last row the relative folders are resolved from the current folder, where ..\elev is
  // not expected to exist, so all four files go unlooked for.
  const Row rows[] = {
      {"the description's own folders, each its own",
       named_in_maps,
       {},
       Text(elevation / "maps" / "a.asc") + ": elevation, 128-cell tiles, 2 tiles [present]",
       0,
       ""},
      {"folders given for both kinds", Description("C:\\X\\", "C:\\X\\"), given,
       Text(textures / "pal.tga") + ": palette; texture map 1 (16 cells a side), 1 placement "
                                    "[present]",
       0, ""},
      {"a folder this machine does not have",
       Description(tex, "C:\\X\\"),
       {},
       "a.asc: elevation, 128-cell tiles, 2 tiles [not looked for]\n",
       3,
       "note: ElevationPath \"C:\\X\\\" is not a folder this machine has: the elevation files "
       "were not looked for; name their folder with --elevation-dir DIR, or the folder of all "
       "the files with --dir DIR\n"},
      {"the folder of both missing",
       Description(Text(dir.path() / "gone") + "\\", Text(dir.path() / "gone") + "\\"),
       {},
       "note: TextureMapPath and ElevationPath \"",
       4,
       "\" is not a folder this machine has: the files were not looked for; name their folder with "
       "--dir DIR\n"},
      {"relative folders, from the description's folder", relative, from_desc,
       Text(dir.path() / "desc" / ".." / "elev" / "maps" / "a.asc") +
           ": elevation, 128-cell tiles, 2 tiles [present]",
       0,
       "note: ElevationPath \"..\\elev\\\" is a relative folder: looked for from the "
       "description's folder, as " +
           Text(dir.path() / "desc" / ".." / "elev") + "\n"},
      {"a relative folder that is not there", relative, Folders{},
       "\nmaps\\a.asc: elevation, 128-cell tiles, 2 tiles [not looked for]\n", 4,
       "note: ElevationPath \"..\\elev\\\" is not a folder this machine has (looked for from "
       "the current folder, as " +
           Text(std::filesystem::path(".") / ".." / "elev") +
           "): the elevation files were not looked for; name their folder with --elevation-dir "
           "DIR, or the folder of all the files with --dir DIR\n"},
  };
  // Each row is listed with its own description and Folders.
  for (const Row& row : rows) {
    FileChecks checks;
    // checks is filled by List alongside the text it returns.
    const std::string list = List(row.description, row.folders, &checks);
    EXPECT_NE(list.find(row.found), std::string::npos) << row.what << "\n" << list;
    EXPECT_EQ(checks.not_looked_for, row.not_looked_for) << row.what << "\n" << list;
    // ends_with an empty note is always true, so rows without a note rely on the next check.
    EXPECT_TRUE(list.ends_with(row.note)) << row.what << "\n" << list;
    // Ties the presence of a closing note to notes having been recorded.
    EXPECT_EQ(checks.notes.empty(), row.note.empty()) << row.what;
  }
}

#ifndef _WIN32
// Only where paths with a drive letter cannot exist; there such a name is reported once, not
// searched for.
TEST(FileChecks, NamesOfPathsThisMachineCannotHave) {
  // A name with a drive (C:\\maps\\a.asc) is a path of a Windows machine: not looked for, and
  // said so once.
  const TempDir dir;
  const std::string folder = Text(dir.path()) + "\\";
  // Description with both folders set to a real folder, so only the drive-named file goes unlooked
  // for.
  std::string description = Description(folder, folder);
  // Each "Name=a.asc" (10 characters) becomes a drive path. The new text holds no "Name=a.asc", so
  // each naming is replaced once.
  for (size_t at = description.find("Name=a.asc"); at != std::string::npos;
       at = description.find("Name=a.asc", at + 1)) {
    description.replace(at, 10, "Name=C:\\maps\\a.asc");
  }
  FileChecks checks;
  const std::string list = List(description, {}, &checks);
  // Both namings of a.asc share one line of the list, which counts its 2 tiles.
  EXPECT_NE(list.find("\nC:\\maps\\a.asc: elevation, 128-cell tiles, 2 tiles [not looked for]\n"),
            std::string::npos)
      << list;
  // One file, though two tiles name it.
  EXPECT_EQ(checks.not_looked_for, 1u);
  EXPECT_TRUE(
      list.ends_with("note: 1 file is named by a path this machine cannot have "
                     "(\"C:\\maps\\a.asc\", a drive or a server's share): not looked for\n"))
      << list;
}
#endif

// Only pal.tga is written. Each row renames the palette in the description and checks the first
// line of the list, which the expected lines show is the palette's.
TEST(FileChecks, NamesAsWindowsOpensThem) {
  // Windows opens a name without the dots and spaces at its end; a name's bytes are looked for,
  // and only shown escaped.
  const TempDir dir;
  // The real file against which names with trailing dots and spaces are matched.
  WriteFile(dir.path() / "pal.tga", Targa(64, 64));
  const std::string folder = Text(dir.path()) + "\\";
  // One way of naming the palette and the line it must give.
  struct Row {
    const char* what;
    std::string name;  // of the palette and the texture map, pal.tga in the description made
    std::string line;  // what the list says of it
  };
  // The third name is split into two literals because a hex escape takes every hex digit after it:
  // "\x7fb" would be one escape. That file is absent, so it is listed missing.
  const Row rows[] = {
      {"a dot at the end", "pal.tga.",
       Text(dir.path() / "pal.tga") +
           ": palette; texture map 1 (16 cells a side), 1 placement [present] 64x64, 8-bit, 256 "
           "colours; the description names it \"pal.tga.\", which Windows opens without the "
           "dots and spaces at its end\n"},
      {"dots and spaces at the end", "pal.tga. .",
       Text(dir.path() / "pal.tga") +
           ": palette; texture map 1 (16 cells a side), 1 placement [present] 64x64, 8-bit, 256 "
           "colours; the description names it \"pal.tga. .\", which Windows opens without the "
           "dots and spaces at its end\n"},
      {"a control byte, shown escaped, not taken for a separator",
       "a\x7f"
       "b.tga",
       Text(dir.path()) + std::string(1, std::filesystem::path::preferred_separator) +
           "a\\x7fb.tga: palette; texture map 1 (16 cells a side), 1 placement [missing]\n"},
  };
  // Each row starts again from an unchanged description.
  for (const Row& row : rows) {
    std::string description = Description(folder, folder);
    // The search resumes after the inserted name, since names such as "pal.tga." contain "pal.tga"
    // and would otherwise be found and replaced again forever.
    for (size_t at = description.find("pal.tga"); at != std::string::npos;
         at = description.find("pal.tga", at + row.name.size())) {
      // 7 is the length of "pal.tga".
      description.replace(at, 7, row.name);
    }
    // List with no Folders and no FileChecks; only its text is checked here.
    const std::string list = List(description);
    // Takes the text up to and including the first line end.
    EXPECT_EQ(list.substr(0, list.find('\n') + 1), row.line) << row.what;
  }
}

// The characters of a path's text (UTF-8, each of them one UTF-16 unit here).
size_t Characters(const std::filesystem::path& path) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "é", bytes C3 A9, counts
  // once.
  const std::string text = Text(path);
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// from with folders of letter added under it until its path is length characters long.
std::filesystem::path Padded(const std::filesystem::path& from, char letter, size_t length) {
  // Appends folders named by letter repeated until the path text is at least length characters.
  std::filesystem::path path = from;
  while (Characters(path) < length) {
    // The 1 is kept for the separator that /= adds before the new folder.
    const size_t room = length - Characters(path) - 1;  // after a separator
    // No folder name is made longer than 100 letters.
    size_t part = std::min<size_t>(room, 100);
    // With room 101, part 100 would leave 1, too little for a separator and a letter. part drops
    // to 99, leaving 2 for a last folder of one letter.
    part -= room - part == 1 ? 1 : 0;  // never leave room for a separator alone
    path /= std::string(part, letter);
  }
  return path;
}

// The palette's path is one character over the limit and the grids' paths exactly at it, so the
// palette is the only finding, whether its file is there or not.
TEST(FileChecks, APathLongerThanAProgramOpensByAnsiNames) {
  // The reading program opens its files by ANSI names, whose paths Windows holds to 259
  // characters (MAX_PATH, with its NUL): a file at a longer path is a finding, there or not. This
  // program opens it all the same (on Windows as a \\?\ path), never taking it for missing.
  const TempDir dir;
  // The palette's path 260 characters long, the grids' 259, in more bytes than that.
  const std::filesystem::path textures = Padded(dir.path() / "t", 't', 260 - 1 - 7);
  // 259 - 1 - 5 leaves room for a separator and "a.asc". The four é of the first folder take two
  // UTF-8 bytes each, so bytes exceed characters.
  const std::filesystem::path elevation =
      Padded(dir.path() / "\u00e9\u00e9\u00e9\u00e9", 'e', 259 - 1 - 5);
  std::filesystem::create_directories(textures);
  std::filesystem::create_directories(elevation);
  // Sound grids, so the path length is the only thing that could fault them.
  for (const char* name : {"a.asc", "b.asc"}) {
    WriteFile(elevation / name, Grid(129, 129));
  }
  WriteFile(elevation / "c.asc", Grid(257, 257));
  // Starts with ", " so the rows can drop the comma with substr(1) and join it after "but" or
  // "[missing];".
  const std::string too_long =
      ", its path is 260 characters long, and a program that opens files by ANSI names, as the "
      "reading program does, cannot open a path of more than 259 (Windows error 206)\n";
  // Whether the palette is written, and what its line must say after the placement count.
  struct Row {
    bool there;
    std::string palette;  // what the list says of the palette
  };
  // The first row expects the palette read in full despite its path; the second expects it missing
  // with the same finding.
  const Row rows[] = {
      {true, "[present] 64x64, 8-bit, 256 colours, but" + too_long.substr(1)},
      {false, "[missing];" + too_long.substr(1)},
  };
  // Rows reuse one folder: the palette is removed first, so the second row finds none.
  for (const Row& row : rows) {
    std::filesystem::remove(textures / "pal.tga");
    if (row.there) {
      WriteFile(textures / "pal.tga", Targa(64, 64));
    }
    FileChecks checks;
    const std::string list =
        List(Description(Text(textures) + "\\", Text(elevation) + "\\"), {}, &checks);
    // Exactly one finding, the palette, counted as wrong when there and missing when not.
    EXPECT_EQ(checks.wrong + checks.missing, 1u) << list;
    EXPECT_NE(list.find(Text(textures / "pal.tga") +
                        ": palette; texture map 1 (16 cells a side), 1 placement " + row.palette),
              std::string::npos)
        << list;
    // A grid at 259 characters is listed with no finding.
    EXPECT_NE(list.find(Text(elevation / "a.asc") +
                        ": elevation, 128-cell tiles, 2 tiles [present] 129x129 grid\n"),
              std::string::npos)
        << list;
  }
}

// Rows rename a file in the description by letter case. Where the file system tells names apart by
// case, the list must find the file anyway and say how the name was taken; elsewhere the name
// opens as written.
TEST(FileChecks, FoundWhateverTheLetterCase) {
  // The reading program, on Windows, opens a file whatever the letter case of its name: where
  // names differ by it, the file is found by the letters alone when one file matches, and the list
  // says so; where several do, which one Windows would open cannot be told.
  const TempDir dir;
  // Files for each row: pal.tga, a Maps folder, a Cyrillic name, and c.asc with C.ASC.
  WriteFile(dir.path() / "pal.tga", Targa(64, 64));
  std::filesystem::create_directories(dir.path() / "Maps");
  WriteFile(dir.path() / "Maps" / "a.asc", Grid(129, 129));
  const auto utf8 = test_support::PathFromUtf8;
  // The name is given as UTF-8 bytes and turned into a path through PathFromUtf8.
  WriteFile(dir.path() / utf8("\xd0\xb1.asc"), Grid(129, 129));  // б.asc
  WriteFile(dir.path() / "c.asc", Grid(257, 257));
  // Where names do not tell case this lands on the same file as c.asc, so the row that needs both
  // is skipped there.
  WriteFile(dir.path() / "C.ASC", Grid(257, 257));
  const std::string folder = Text(dir.path()) + "\\";
  // Chooses which of a row's two expected lines applies.
  const bool tells_case = port::NamesTellCase();
  const std::string kPal =
      ": palette; texture map 1 (16 cells a side), 1 placement [present] 64x64, 8-bit, 256 colours";
  // One renaming and the line expected on each kind of file system.
  struct Row {
    const char* what;
    std::string from, to;  // the name in the description, and what it becomes
    std::string line;      // the line of the list, on a system that tells names apart by case
    std::string windows;   // ... on Windows
  };
  // The Cyrillic row changes the small letter б (D0 B1) to the capital Б (D0 91), so matching must
  // go past ASCII.
  const Row rows[] = {
      {"a name in capitals", "pal.tga", "PAL.TGA",
       Text(dir.path() / "pal.tga") + kPal +
           "; the description names it \"PAL.TGA\", which Windows opens whatever the letter case",
       Text(dir.path() / "PAL.TGA") + kPal},
      {"... with a dot at its end", "pal.tga", "PAL.TGA.",
       Text(dir.path() / "pal.tga") + kPal +
           "; the description names it \"PAL.TGA.\", which Windows opens without the dots and "
           "spaces at its end and whatever the letter case",
       Text(dir.path() / "PAL.TGA") + kPal +
           "; the description names it \"PAL.TGA.\", which Windows opens without the dots and "
           "spaces at its end"},
      {"a folder in another case", "a.asc", "maps\\a.asc",
       Text(dir.path() / "Maps" / "a.asc") +
           ": elevation, 128-cell tiles, 2 tiles [present] 129x129 grid; the description names it "
           "\"maps\\a.asc\", which Windows opens whatever the letter case",
       Text(dir.path() / "maps" / "a.asc") +
           ": elevation, 128-cell tiles, 2 tiles [present] 129x129 grid"},
      {"a letter past ASCII", "b.asc", "\xd0\x91.asc",  // Б.asc
       Text(dir.path() / utf8("\xd0\xb1.asc")) +
           ": elevation, 128-cell tiles, 2 tiles [present] 129x129 grid; the description names it "
           "\"\xd0\x91.asc\", which Windows opens whatever the letter case",
       Text(dir.path() / utf8("\xd0\x91.asc")) +
           ": elevation, 128-cell tiles, 2 tiles [present] 129x129 grid"},
      {"two files that match", "c.asc", "c.Asc",
       Text(dir.path() / "c.Asc") +
           ": elevation, 256-cell tiles, 3 tiles [missing]; 2 files there are called so but for "
           "the letter case, and which of them Windows would open cannot be told",
       ""},
  };
  for (const Row& row : rows) {
    // An empty windows line marks a row that needs two files differing only by case.
    if (!tells_case && row.windows.empty()) {
      continue;  // no such folder on Windows
    }
    std::string description = Description(folder, folder);
    // "=" before the name limits matches to values that start with it. The new names never contain
    // "=" followed by the old one, so searching on from at + 1 replaces each naming once.
    for (size_t at = description.find("=" + row.from); at != std::string::npos;
         at = description.find("=" + row.from, at + 1)) {
      description.replace(at + 1, row.from.size(), row.to);
    }
    // Only the list's text is checked, so no FileChecks is passed.
    const std::string list = List(description);
    // The expected line must appear whole, line end included.
    const std::string line = (tells_case ? row.line : row.windows) + "\n";
    EXPECT_NE(list.find(line), std::string::npos) << row.what << "\n" << line << list;
  }
}

// Only the first row's name, whose second byte 0x5C is a backslash when read as Windows-1252, must
// bring the note; the folder holds no files.
TEST(FileChecks, ANameNotUtf8AsksForItsCodePage) {
  // 表 in code page 932 (0x95 0x5C) read as Windows-1252, with a backslash: a file that is
  // missing by that reading says how to name the code page; a UTF-8 name, or one found, does not.
  const TempDir dir;
  // No file is written, so the names below are all absent from the folder.
  const std::string folder = Text(dir.path()) + "\\";
  const std::string kNote = "note: names that are not UTF-8 were read as Windows-1252";
  // One name for a.asc and whether the list must hold the note.
  struct Row {
    std::string name;
    bool note;
  };
  const Row rows[] = {{"\x95\x5c"
                       "F.asc",
                       true},
                      {"t\xc3\xa9r.asc", false},
                      {"pal.tga", false}};
  for (const Row& row : rows) {
    std::string description = Description(folder, folder);
    // Only the first "Name=a.asc" (10 characters) is changed.
    description.replace(description.find("Name=a.asc"), 10, "Name=" + row.name);
    const std::string list = List(description);
    // Only whether the note appears is checked, not where.
    EXPECT_EQ(list.find(kNote) != std::string::npos, row.note) << row.name << "\n" << list;
  }
}

// Calls CheckDescription and CheckFiles directly, so the name reading can be set per row and the
// notes compared as a list.
TEST(FileChecks, NamesReadInACodePageSayWhichAndWhere) {
  // Names read in a code page (here Windows-1252) that are not ASCII and are not found, or are no
  // text of it, ask for --encoding; names read in another code page than this machine's say
  // where the list holds.
  const TempDir dir;
  const std::string folder = Text(dir.path()) + "\\";
  // Only a.asc exists, so "z.asc" and the non-ASCII names are missing.
  WriteFile(dir.path() / "a.asc", Grid(3, 3));
  // Both names and each row's reading go to CheckFiles.
  const Names names(Next1252);
  const std::string kAsk =
      "names that are not ASCII are read in code page 1252; when the description was written in "
      "another code page, name it with --encoding (such as 932 for Japanese, 1251 for Cyrillic)";
  const std::string kInvalid =
      "names that are not ASCII are read in code page 1252, and some are no text of it; when the "
      "description was written in another code page, name it with --encoding (such as 932 for "
      "Japanese, 1251 for Cyrillic)";
  const std::string kElsewhere =
      "the names are read in code page 1252, as --encoding asks, but the program reading the "
      "description on this machine opens them in code page 1251, where those that are not ASCII "
      "name other files: the list holds on a machine of code page 1252; for this one, run "
      "terrainmap without --encoding";
  // One name for a.asc's tiles, a reading, and the exact notes expected.
  struct Row {
    const char* what;
    std::string name;  // of a.asc's tiles
    NameReading reading;
    std::vector<std::string> notes;
  };
  // The three readings share the code page and differ in the second and third fields. With false,
  // a missing non-ASCII name asks for --encoding; with true it does not; with a third field naming
  // another code page, kElsewhere is expected.
  const NameReading ansi{"code page 1252", false, ""};
  const NameReading given{"code page 1252", true, ""};
  const NameReading elsewhere{"code page 1252", true, "code page 1251"};
  // 0x81 has no character in Windows-1252, so "\x81.asc" gives kInvalid rather than kAsk. ASCII
  // names bring no note under any reading.
  const Row rows[] = {
      {"ASCII, found", "a.asc", ansi, {}},
      {"ASCII, missing", "z.asc", ansi, {}},
      {"not ASCII, missing", "\xca\xe0.asc", ansi, {kAsk}},
      {"no text of the code page", "\x81.asc", ansi, {kInvalid}},
      {"not ASCII, missing, its code page given", "\xca\xe0.asc", given, {}},
      {"ASCII in another code page than this machine's", "a.asc", elsewhere, {}},
      {"not ASCII in another code page than this machine's",
       "\xca\xe0.asc",
       elsewhere,
       {kElsewhere}},
  };
  for (const Row& row : rows) {
    std::string description = Description(folder, folder);
    // Only the first naming of a.asc changes.
    description.replace(description.find("Name=a.asc"), 10, "Name=" + row.name);
    FileList list;
    // An empty string means the description was taken without error and list filled.
    ASSERT_EQ(CheckDescription(description, &list), "");
    // Empty Folders leave the folders as the description names them.
    const FileChecks checks = CheckFiles(list, {}, names, row.reading);
    EXPECT_EQ(checks.notes, row.notes) << row.what;
  }
}

// FileListNotes builds the closing lines from the counts alone. With nothing missing or wrong,
// verdict decides whether the all-there line is written. Once something is missing or wrong the
// summary comes regardless, and any count not looked for adds its own clause.
TEST(FileList, TheNotesThatCloseIt) {
  struct Row {
    const char* what;
    size_t missing, wrong, not_looked_for, files;
    bool verdict;
    std::string notes;
    // When set, each closing line is prefixed with this name and a colon.
    std::string source = "";
  };
  const std::string kEvery = "terrainmap: every file is there and as the description expects.\n";
  // One file is "of 1 file", more are "of 5 files". Notes come first, each on its own
  // "terrainmap:" line, then the summary.
  const Row rows[] = {
      {"all there", 0, 0, 0, 3, false, ""},
      {"all there, in a window of its own", 0, 0, 0, 3, true, kEvery},
      {"one missing", 1, 0, 0, 1, true,
       "terrainmap: of 1 file, 1 missing and 0 not as the description expects\n"},
      {"some missing, some wrong", 2, 1, 0, 5, false,
       "terrainmap: of 5 files, 2 missing and 1 not as the description expects\n"},
      {"some not looked for", 0, 0, 2, 5, true, "terrainmap: no folder\n"},
      {"some missing, some not looked for", 1, 0, 2, 5, false,
       "terrainmap: no folder\nterrainmap: of 5 files, 1 missing, 0 not as the description expects "
       "and 2 not looked for\n"},
      // One description of several: each line names it.
      {"all there, one of several", 0, 0, 0, 3, true,
       "terrainmap: a.txt: every file is there and as the description expects.\n", "a.txt"},
      {"some not looked for, one of several", 0, 0, 2, 5, true, "terrainmap: a.txt: no folder\n",
       "a.txt"},
  };
  for (const Row& row : rows) {
    FileChecks checks;
    checks.missing = row.missing;
    checks.wrong = row.wrong;
    checks.not_looked_for = row.not_looked_for;
    // A note comes with files not looked for, as in a real check; the rows expect "no folder"
    // among the closing lines.
    if (row.not_looked_for > 0) {
      checks.notes.push_back("no folder");
    }
    EXPECT_EQ(FileListNotes(checks, row.files, row.verdict, row.source), row.notes) << row.what;
  }
}

// One palette named as two maps' texture must list both map numbers on one line, with the
// placement counted under map 2.
TEST(FileList, AFileOfSeveralMapsCountsThePlacementsOfEach) {
  // The NATIONAL layout with its tileable map named as its first, and the one placement moved
  // to map 2.
  std::string description = test_support::DocumentOf("4", true);
  // 13 is the length of "Name=tile.tga", 7 below that of "MapId=1".
  description.replace(description.find("Name=tile.tga"), 13, "Name=pal.tga");
  description.replace(description.find("MapId=1"), 7, "MapId=2");
  const Names names;
  FileList list;
  ASSERT_EQ(CheckDescription(description, &list), "");
  // One default entry per listed file, so every file reads [not looked for] and only the
  // description's side is tested.
  FileChecks unchecked;
  unchecked.files.resize(list.files().size());
  const std::string text = FileListText(list, unchecked, names, true);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "pal.tga: palette; texture maps 1 and 2 (256 cells a side), 1 placement [not looked "
            "for]")
      << text;
}

// a.asc is named by a 128-cell and a 256-cell tile, so its line says several sizes; b.asc, listed
// next, keeps a single size.
TEST(FileList, EachFileSaysItsOwnTileSizes) {
  // a.asc holds a 128-cell tile and a 256-cell one; b.asc, listed next, two of 128.
  const std::string description = test_support::DescriptionOf(512,
                                                              {{256, 0, 128, "a.asc", "1.5", ""},
                                                               {0, 0, 256, "a.asc", "1.5", ""},
                                                               {384, 0, 128, "b.asc", "1.5", ""},
                                                               {256, 128, 128, "b.asc", "1.5", ""},
                                                               {384, 128, 128, "c.asc", "1.5", ""},
                                                               {0, 256, 256, "c.asc", "1.5", ""},
                                                               {256, 256, 256, "c.asc", "1.5", ""}},
                                                              {{0, 0}}, 1);
  // The description must be taken without error before its list is shown.
  FileList list;
  ASSERT_EQ(CheckDescription(description, &list), "");
  FileChecks unchecked;
  unchecked.files.resize(list.files().size());
  // The two lines must appear together and in this order, a.asc before b.asc.
  const std::string text = FileListText(list, unchecked, Names(), true);
  EXPECT_NE(text.find("a.asc: elevation, tiles of several sizes, 2 tiles [not looked for]\n"
                      "b.asc: elevation, 128-cell tiles, 2 tiles [not looked for]\n"),
            std::string::npos)
      << text;
}

// 5000 one-cell tiles with distinct names must each be listed once.
TEST(FileList, EveryDistinctNameWhateverTheirNumber) {
  // Five thousand elevation files, each named once, and all of them listed.
  std::vector<test_support::PlacedTile> tiles;
  // i % 100 and i / 100 lay them in rows of 100: i = 4999 goes to 99 and 49, so there are 50 rows.
  for (int64_t i = 0; i < 5000; ++i) {
    tiles.push_back({i % 100, i / 100, 1, std::to_string(i).append(".asc"), "1.5", ""});
  }
  std::string description = test_support::DescriptionOf(100, tiles, {{0, 0}}, 16);
  // 22 is the length of "TotalTargetBreadth=100".
  description.replace(description.find("TotalTargetBreadth=100"), 22, "TotalTargetBreadth=50");
  FileList list;
  EXPECT_EQ(CheckDescription(description, &list), "");
  // One entry more than the 5000 grids.
  EXPECT_EQ(list.files().size(), 5001u);
  // The last grid named comes last in the list.
  EXPECT_EQ(list.NameOf(list.files().back()), "4999.asc");
}

}  // namespace
}  // namespace terrainmap
