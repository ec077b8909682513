// One terrainmap run over the descriptions named: what each description of it shares, and the
// steps that main.cpp (reading and checking), show.cpp (the pictures, where they are saved) and
// mend.cpp (--fix) take for each.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "port/decoder.h"
#include "port/port.h"
#include "terrainmap/console/reading.h"
#include "terrainmap/console/tally.h"
#include "terrainmap/files/file_checks.h"
#include "terrainmap/options.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/summary.h"
#include "terrainmap/terrain/terrain_run.h"

namespace terrainmap::tool {

// What every description of one run shares.
struct Run {
  const port::CommandLine& command_line;
  const Options& options;
  const Names& names;
  const port::Decoder& code_page;                     // the one names are read in
  NameReading reading;                                // the same, as the notes speak of it
  const Folders& given;                               // the folders given on the command line
  const std::vector<const port::Argument*>& sources;  // the descriptions; nullptr: standard input
  bool several;                                       // more than one description is named
  bool to_terminal;                                   // standard output is a terminal
  bool to_console;  // standard error is a terminal: a long reading shows how far it has come
};

// What one description came to: the run's status for it, and how it counts among several.
struct Outcome {
  int status;
  Came came;
  bool fix_said = false;  // a finding said what --fix does about it
};

// Writes message to standard error; returns the status of a failure.
int Fail(const std::string& message);

// status when written, else a failure to write, said.
int Done(bool written, const std::string& error, int status);

// An argument as text for people.
std::string ArgumentText(const port::Argument& arg);

// The description source names as text (nullptr: standard input).
std::string SourceText(const port::Argument* source);

// A file's path as text for people, kept whole on its line: in a window of its own (full), with
// its folders, as whoever reads it typed none of it.
std::string PathText(const port::NativeName& path, bool full);

// Whether path names one of the descriptions sources names, or the file standard input reads
// (nullptr), however it names it: never a file written.
bool IsDescription(const std::vector<const port::Argument*>& sources, const port::NativeName& path);

// The progress line of a reading for run, when standard error is a console; writes there.
class Progress {
 public:
  Progress(const Run& run, uint64_t size);
  // The line, or nullptr when none is drawn.
  ReadingProgress* line() { return line_ ? &*line_ : nullptr; }
  void Erase() {
    if (line_) {
      line_->Erase();
    }
  }

 private:
  std::optional<ReadingProgress> line_;
};

// The picture's file beside the description NAME.txt: NAME and the picture's extension.
port::NativeName PictureBeside(const port::Argument& source, PictureFormat format);

// The terrain's picture beside the description NAME.txt: NAME.terrain.png (or .svg).
port::NativeName TerrainBeside(const port::Argument& source, PictureFormat format);

// Draws the picture of a whole description (read from source, its name as text) where it goes,
// after what a terminal is told the description holds (summary, when one was kept).
int ShowPicture(const Run& run, PictureGoes goes, const port::Argument* source,
                const Picture& picture, const Summary* summary, const std::string& source_text);

// Draws the picture of a description that is not whole (read from source, its name as text) with
// its findings marked, into the file of -o or beside the description; returns what is said of
// it, which follows the findings ("" when the picture goes nowhere).
std::string ShowNotWhole(const Run& run, PictureGoes goes, const port::Argument* source,
                         const Picture& picture, const Findings& findings,
                         const std::string& source_text);

// What --terrain found (result) told on standard error, and its picture drawn where it goes;
// returns the status: 0 no seam and no NODATA, 1 seams, NODATA or files not read, 2 a picture
// that cannot be saved.
int ShowTerrain(const Run& run, const port::Argument* source, const std::string& shown,
                const surface::TerrainResult& result);

// Mends the description source names (nullptr: standard input) into the file of -o, or beside
// it (NAME.fixed.txt) in a window of its own or when several are named (in the documents folder
// when its own cannot take it), then reads what it wrote; says what it mended and what remains.
Outcome Mend(const Run& run, const port::Argument* source, const port::Encoder& encoder);

// What a file given as a description that is none is (a texture, a grid, a picture) when start,
// its first bytes, tells: the line that says so, or "" when it does not.
std::string NotADescription(const Run& run, const std::string& shown, std::string_view start);

}  // namespace terrainmap::tool
