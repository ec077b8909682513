// The system calls that a file written whole makes on POSIX systems, each a virtual function, so
// that a test can record them in the order they are made and make any of them fail as a file
// system or a disk that fails would; the base class makes the calls themselves.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace port {

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  // Each as the POSIX call of its name: a result below 0 with errno set on failure.
  virtual int OpenAt(int folder, const char* path, int flags, mode_t mode);
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual ssize_t ReadAt(int fd, void* data, size_t size, off_t offset);
  virtual int Truncate(int fd, off_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group);
  virtual int ChangeMode(int fd, mode_t mode);
  virtual int SetAttribute(int fd, const char* name, const void* value, size_t size);
  // renameat2: flags 0 replaces what is at to, RENAME_NOREPLACE never does.
  virtual int RenameAt(int from_folder, const char* from, int to_folder, const char* to,
                       unsigned flags);
  virtual int LinkAt(int from_folder, const char* from, int to_folder, const char* to, int flags);
  virtual int UnlinkAt(int folder, const char* name);
};

// The calls themselves, for every Replacement not given others.
SystemCalls& RealSystemCalls();

}  // namespace port
