// What Terrain Maker's window does with a request: writes the description as terraindesc -o FILE
// writes it from the texture's folder, whole or not at all, telling its progress and stopping
// when cancelled; reads what it wrote with terrainmap's reader, draws its picture and looks for
// the files it names; saves the picture as PNG. Each is one call, which the window runs on a
// thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "port/port.h"
#include "terrainmaker/form.h"
#include "terrainmap/picture/png/raster.h"

namespace terrainmaker {

// How a long call tells how far it has come, and learns that it is to stop.
class Job {
 public:
  virtual ~Job() = default;
  // done of total bytes are written, or read.
  virtual void Progress(uint64_t done, uint64_t total) = 0;
  // Whether the user has cancelled the call.
  virtual bool Cancelled() = 0;
};

enum class Written {
  kWritten,    // file holds the description, whole
  kRefused,    // terraindesc refuses the arguments: file as it was
  kCancelled,  // file as it was, and nothing beside it
  kFailed,     // the description could not be written or put in place: file as it was
};

struct WriteOutcome {
  Written written = Written::kFailed;
  std::string message;  // why it was refused or failed, as terraindesc says it (UTF-8)
};

// Writes the description of request to file, written beside it and put in its place only when
// whole, by terraindesc's own run: the bytes of `terraindesc -o FILE` run in request.folder with
// the same arguments.
WriteOutcome WriteDescription(const Request& request, const port::NativeName& file, Job& job);

// What terrainmap's reader made of a description written, and what it shows of it.
struct Checked {
  bool read = false;  // it was read to its end; else error says why
  bool cancelled = false;
  std::string error;
  bool whole = false;   // no finding
  std::string verdict;  // "pal.txt is whole: BAJA, 1024 by 1024 cells (4 by 4 blocks)", or the
                        // findings
  // The files it names, as terrainmap --files lists them for people, and its closing notes.
  std::string files;
  size_t missing = 0, wrong = 0;
  // The picture of a whole description, as terrainmap's PNG paints it.
  std::unique_ptr<terrainmap::png::Canvas> picture;
};

// Reads the description in file (of about size bytes, for the progress) with terrainmap's reader,
// draws its picture (its caption naming the file by its name in its folder) and checks the files
// it names where the program that reads it will look.
Checked CheckWritten(const port::NativeName& file, uint64_t size, Job& job);

// Saves picture as a PNG file at path, whole or not at all; false with the cause in *error.
bool SavePicture(const terrainmap::png::Canvas& picture, const port::NativeName& path,
                 std::string* error);

// The file the picture of the description in file is offered to be saved as: file's name with
// .png.
port::NativeName PictureFile(const port::NativeName& file);

}  // namespace terrainmaker
