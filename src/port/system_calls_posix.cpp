// The system calls themselves, as a file written whole makes them on POSIX systems.
#include "port/system_calls_posix.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace port {

// The mode only matters when flags create a file; openat ignores it otherwise.
int SystemCalls::OpenAt(int folder, const char* path, int flags, mode_t mode) {
  return openat(folder, path, flags, mode);
}

ssize_t SystemCalls::Write(int fd, const void* data, size_t size) {
  return write(fd, data, size);
}

// pread leaves the descriptor's file offset where it was, so reading back between Writes does not
// move where the next Write goes.
ssize_t SystemCalls::ReadAt(int fd, void* data, size_t size, off_t offset) {
  return pread(fd, data, size, offset);
}

int SystemCalls::Truncate(int fd, off_t size) {
  return ftruncate(fd, size);
}

int SystemCalls::Sync(int fd) {
  return fsync(fd);
}

int SystemCalls::Close(int fd) {
  return close(fd);
}

int SystemCalls::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return fchown(fd, owner, group);
}

int SystemCalls::ChangeMode(int fd, mode_t mode) {
  return fchmod(fd, mode);
}

int SystemCalls::SetAttribute(int fd, const char* name, const void* value, size_t size) {
  return fsetxattr(fd, name, value, size, 0);
}

int SystemCalls::RenameAt(int from_folder, const char* from, int to_folder, const char* to,
                          unsigned flags) {
  // Flags 0 takes plain renameat, which every POSIX system has; any other flag needs renameat2,
  // and where RENAME_NOREPLACE is undefined the call fails with EINVAL instead of renaming, so no
  // rename can replace what it was told not to.
  if (flags == 0) {
    return renameat(from_folder, from, to_folder, to);
  }
#ifdef RENAME_NOREPLACE
  return renameat2(from_folder, from, to_folder, to, flags);
#else
  errno = EINVAL;
  return -1;
#endif
}

int SystemCalls::LinkAt(int from_folder, const char* from, int to_folder, const char* to,
                        int flags) {
  return linkat(from_folder, from, to_folder, to, flags);
}

int SystemCalls::UnlinkAt(int folder, const char* name) {
  return unlinkat(folder, name, 0);
}

// One instance, built on first use and shared by every caller.
SystemCalls& RealSystemCalls() {
  static SystemCalls calls;
  return calls;
}

}  // namespace port
