// The parts of a file written whole on POSIX systems: where a name leads, the file written beside
// it (without a name where the file system allows, else under a short name of its own, whose
// leftovers a later run removes), what the file it replaces keeps, and its bytes copied.
#pragma once

#include <sys/stat.h>

#include <string>

#include "port/system_calls_posix.h"

namespace port {

// Where writing to a name ends up.
struct Leads {
  std::string path;  // the name, its symbolic links followed as far as the system follows them
  // The descriptor of this process's own that the name leads to through /proc/self/fd or
  // /dev/fd (/dev/stdout, /dev/fd/3), whose stream is written into as it stands; -1 for none.
  int own_stream = -1;
  // The name leads to another process's open file (through /proc/PID/fd): path is that link.
  bool other_stream = false;
};
Leads LeadsOf(std::string path);

// The short names the files written beside others are given: ".td" and eight letters or digits.
inline constexpr size_t kBesideNameSize = 12;  // with the closing NUL
using BesideName = char[kBesideNameSize];

// Makes a file in folder that has no name until it is linked (O_TMPFILE), open for reading and
// writing, with mode (less the umask, or as the folder's default ACL says). Returns its
// descriptor, or -1 with errno set: EOPNOTSUPP (or EISDIR, EINVAL, ENOENT) where the file
// system or the system lacks such files, or cannot link them again.
int MakeUnnamed(SystemCalls& calls, int folder, mode_t mode);

// Makes a file of a name of its own in folder, open for reading and writing, with mode as for
// MakeUnnamed, locked (flock) for as long as it is open so that RemoveLeftovers passes it over,
// and known to the handler of the signals that stop a run (RemoveWhenStopped). Returns its
// descriptor and its name in *name, or -1 with errno set.
int MakeNamed(SystemCalls& calls, int folder, mode_t mode, BesideName& name);

// Gives the file fd, made by MakeUnnamed in folder, a name of its own there, into *name; 0, or
// -1 with errno set.
int NameUnnamed(SystemCalls& calls, int fd, int folder, BesideName& name);

// Links the file fd, made by MakeUnnamed, at path, never over a name that is there (errno
// EEXIST then); 0, or -1 with errno set.
int LinkUnnamedAt(SystemCalls& calls, int fd, const char* path);

// Removes from folder the files that runs of this user's left there, beside the files they wrote
// (named as MakeNamed names them), when no process holds them open and locked: a run killed by
// a signal that cannot be caught, or a crash.
void RemoveLeftovers(int folder);

// Gives the file fd, written to replace the file old (open as old_fd), old's owner, group,
// permissions, ACLs and other extended attributes. Returns false when one of them cannot be
// given, so that the rename would lose it.
bool KeepAttributes(SystemCalls& calls, int fd, const struct stat& old, int old_fd);

// Writes the bytes of the file from into the file to, from its start, cutting it to their
// length. Returns 0, or the errno of the call that failed.
int CopyInto(SystemCalls& calls, int from, int to);

}  // namespace port
