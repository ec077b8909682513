// A file written whole or not at all: written under a name of its own beside the file it is for,
// and put in that file's place only once it is whole, so that a run that fails leaves the file
// as it was. Implemented in replacement_posix.cpp and replacement_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "port/port.h"

namespace port {

class Replacement {
 public:
  // The file that target will be; nothing is made until the first Write.
  explicit Replacement(NativeName target);
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  // Removes the file written unless Commit put it in place.
  ~Replacement();

  // Writes all size bytes, making the file beside target at the first write. Where symbolic
  // links are followed, the file target leads to is the one replaced, keeping its permissions; a
  // device or a pipe holds no file to keep and is written straight into. Returns false with the
  // cause in *error: "is a folder" when target is one, before any byte is written.
  bool Write(const char* data, size_t size, std::string* error);
  // Puts the file written (an empty one when nothing was) in target's place, replacing what was
  // there. Returns false with the cause in *error, having removed the file written and left
  // target as it was.
  bool Commit(std::string* error);
  // Puts the file written at path instead, a name in the same folder as target, but only when
  // nothing is there: when something is, sets *taken and returns false, keeping the file written
  // for another name. Returns false with the cause in *error otherwise, having removed the file
  // written. Requires a target that is no device or pipe.
  bool CommitNew(const NativeName& path, bool* taken, std::string* error);

 private:
  // Makes the file beside target; else the cause in *error.
  bool Create(std::string* error);
  // Closes the file written and removes it.
  void Discard();
  // Flushes the file written to the disk (what is written straight into a device is not) and
  // closes it, if it is open; else the cause in *error, having removed it.
  bool FlushAndClose(std::string* error);

  NativeName target_;
  NativeName written_;    // the file beside target while it is written; empty before and after
  intptr_t handle_ = -1;  // POSIX: its file descriptor; Windows: its HANDLE
  intptr_t folder_ = -1;  // POSIX: the descriptor of target's folder, which written_ is named in
  NativeName name_;       // POSIX: target's name in that folder
};

// The file beside path named as path is but with its extension (from the last dot of the file's
// name on) replaced by extension, or extension added when the name has none or has that one
// already (so that the file is never path itself).
NativeName BesideWithExtension(const NativeName& path, const NativeName& extension);

}  // namespace port
