// A file written whole or not at all: written beside the file it is for, and put in that file's
// place only once it is whole, so that a run that fails or is stopped leaves the file as it was
// and nothing beside it. Implemented in replacement_posix.cpp and replacement_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "port/port.h"

namespace port {

// The calls a Replacement makes of the system (POSIX: system_calls_posix.h), for a test to record
// and fail; nullptr for the system's own.
class SystemCalls;

class Replacement {
 public:
  // The file that target will be; nothing is made until the first Write.
  explicit Replacement(NativeName target, SystemCalls* calls = nullptr);
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  // Removes the file written unless Commit put it in place.
  ~Replacement();

  // Writes all size bytes, making the file beside target at the first write, where a run that
  // ends in any way leaves nothing: on Linux it has no name until Commit; elsewhere a stop that
  // can be caught removes it, and a later run in the same folder removes what a kill left.
  // Where symbolic links are followed, the file target leads to is the one replaced. A device, a
  // pipe, or a stream of the process's own that the name leads to (/dev/stdout, /dev/fd/N) holds
  // no file to keep and is written straight into, as it stands. A file whose folder cannot take
  // a file beside it, but that itself may be written, is written into straight away, as the
  // shell's > writes it. Returns false with the cause in *error, before any byte is written:
  // "is a folder" when target is one, "is read-only" when it is a file that the user may not
  // write (as > would refuse it).
  bool Write(const char* data, size_t size, std::string* error);
  // Puts the file written (an empty one when nothing was) in target's place, keeping target's
  // owner, group, permissions, ACLs and hard links: replacing it in one step where that keeps
  // them all, else writing the bytes into target itself, flushed. From then on the signals that
  // stop a run wait until another Replacement begins to write or the process ends, so that the
  // run reports what it did. Returns false with the cause in *error, having removed the file
  // written and left target as it was.
  bool Commit(std::string* error);
  // Puts the file written at path instead, a name in the same folder as target, but only when
  // nothing is there: when something is, sets *taken and returns false, keeping the file written
  // for another name. Returns false with the cause in *error otherwise, having removed the file
  // written. Requires a target that is a file (not a device, a pipe or a stream).
  bool CommitNew(const NativeName& path, bool* taken, std::string* error);
  // After Commit: whether a file was put at target's name, which can be read back (not a
  // device, a pipe or a stream written into).
  bool wrote_file() const;

 private:
  struct Impl;  // each platform's own
  std::unique_ptr<Impl> impl_;
};

// Ends the hold that Commit and CommitNew put on the signals that stop a run, once the run has
// reported what it did and goes on to other work: a stop that came meanwhile is taken now.
void LetStopsIn();

// The file beside path named as path is but with its extension (from the last dot of the file's
// name on) replaced by extension, or extension added when the name has none or has that one
// already (so that the file is never path itself).
NativeName BesideWithExtension(const NativeName& path, const NativeName& extension);

}  // namespace port
