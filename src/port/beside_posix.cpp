// The parts of a file written whole on POSIX systems: where a name leads, the file beside it,
// the leftovers of runs that could not remove theirs, what a replaced file keeps.
#include "port/beside_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/statfs.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/stop_signals_posix.h"

namespace port {
namespace {

// The folder a path is in, as a path.
std::string FolderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the symbolic link at path is one of the links to open files that /proc lists for a
// process (its folder is in /proc); *own: for this process, its descriptor.
bool IsStreamLink(const std::string& path, int* own) {
#ifdef __linux__
  const std::string folder = FolderPart(path);
  struct statfs system;
  if (statfs(folder.c_str(), &system) != 0 || system.f_type != PROC_SUPER_MAGIC) {
    return false;
  }
  struct stat listed, mine;
  const std::string number = path.substr(path.find_last_of('/') + 1);
  char* end = nullptr;
  const long fd = std::strtol(number.c_str(), &end, 10);
  if (stat(folder.c_str(), &listed) == 0 && stat("/proc/self/fd", &mine) == 0 &&
      listed.st_dev == mine.st_dev && listed.st_ino == mine.st_ino && !number.empty() &&
      *end == '\0' && fd >= 0 && fd <= INT32_MAX) {
    *own = static_cast<int>(fd);
  }
  return true;
#else
  (void)path;
  (void)own;
  return false;
#endif
}

// The path of the open file fd as /proc names it for this process.
std::string ProcPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// A name of its own for the attempt-th try: ".td" and eight letters and digits, drawn anew each
// time, short enough for every file system's names whatever the name of the file it is for.
void DrawName(int attempt, BesideName& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t state = static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
                   static_cast<uint64_t>(getpid()) << 16 ^
                   static_cast<uint64_t>(attempt + 1) * 0x9E3779B97F4A7C15u;
  std::memcpy(name, ".td", 3);
  for (size_t i = 3; i + 1 < kBesideNameSize; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    name[i] = kLetters[state % (sizeof kLetters - 1)];
  }
  name[kBesideNameSize - 1] = '\0';
}

// Whether a name in a folder is one DrawName gives.
bool IsBesideName(const char* name) {
  if (std::strlen(name) != kBesideNameSize - 1 || std::strncmp(name, ".td", 3) != 0) {
    return false;
  }
  for (size_t i = 3; i + 1 < kBesideNameSize; ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      return false;
    }
  }
  return true;
}

// A leftover of no live run: a file of this user's, unlocked, and written into (a run locks its
// file before its first byte) or older than a minute (a run may be between making and locking
// it).
bool IsLeftover(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  struct stat opened, named;
  bool leftover = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                  opened.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                  fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                  named.st_ino == opened.st_ino && named.st_dev == opened.st_dev;
  if (leftover && opened.st_size == 0) {
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    leftover = now.tv_sec - opened.st_mtim.tv_sec > 60;
  }
  close(fd);  // the lock goes with it
  return leftover;
}

}  // namespace

Leads LeadsOf(std::string path) {
  Leads leads;
  for (int links = 0; links < 40; ++links) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      break;
    }
    if (IsStreamLink(path, &leads.own_stream)) {
      leads.other_stream = leads.own_stream < 0;
      break;
    }
    std::vector<char> to(static_cast<size_t>(link.st_size) + 2);
    const ssize_t length = readlink(path.c_str(), to.data(), to.size());
    if (length <= 0 || static_cast<size_t>(length) >= to.size()) {
      break;  // changed under us: the rename then replaces the link, as it would any file
    }
    const std::string next(to.data(), static_cast<size_t>(length));
    const size_t slash = path.find_last_of('/');
    path = next[0] == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
  }
  leads.path = std::move(path);
  return leads;
}

int MakeUnnamed(SystemCalls& calls, int folder, mode_t mode) {
#ifdef O_TMPFILE
  const int fd = calls.OpenAt(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) {
    return -1;
  }
  // Linked again through /proc, which must be there to find it.
  if (faccessat(AT_FDCWD, ProcPath(fd).c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0) {
    calls.Close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  return fd;
#else
  (void)calls;
  (void)folder;
  (void)mode;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

int MakeNamed(SystemCalls& calls, int folder, mode_t mode, BesideName& name) {
  // Made, locked and known to the handler while the stop signals wait.
  HoldStops();
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    DrawName(attempt, name);
    fd = calls.OpenAt(folder, name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) {
      break;
    }
  }
  const int cause = errno;
  if (fd >= 0) {
    flock(fd, LOCK_EX | LOCK_NB);
    RemoveWhenStopped(folder, name);
  }
  ReleaseStops();
  errno = cause;
  return fd;
}

int NameUnnamed(SystemCalls& calls, int fd, int folder, BesideName& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    DrawName(attempt, name);
    if (calls.LinkAt(AT_FDCWD, ProcPath(fd).c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    if (errno != EEXIST) {
      return -1;
    }
  }
  return -1;
}

int LinkUnnamedAt(SystemCalls& calls, int fd, const char* path) {
  return calls.LinkAt(AT_FDCWD, ProcPath(fd).c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

void RemoveLeftovers(int folder) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
  if (dir == nullptr) {
    if (listing >= 0) {
      close(listing);
    }
    return;  // a folder that may be written in but not listed keeps what it holds
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = readdir(dir)) {
    if (IsBesideName(entry->d_name) && IsLeftover(folder, entry->d_name)) {
      leftovers.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  for (const std::string& name : leftovers) {
    unlinkat(folder, name.c_str(), 0);
  }
}

bool KeepAttributes(SystemCalls& calls, int fd, const struct stat& old, int old_fd) {
  struct stat made;
  bool kept = fstat(fd, &made) == 0;
  if (kept && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
    kept = calls.ChangeOwner(fd, old.st_uid, old.st_gid) == 0;
  }
  // After the owner, whose change clears the set-user-ID and set-group-ID bits.
  kept = kept && calls.ChangeMode(fd, old.st_mode & 07777) == 0;
  const ssize_t size = kept ? flistxattr(old_fd, nullptr, 0) : 0;
  if (size <= 0) {
    return kept && (size == 0 || errno == ENOTSUP);
  }
  std::vector<char> names(static_cast<size_t>(size));
  const ssize_t listed = flistxattr(old_fd, names.data(), names.size());
  std::vector<char> value;
  for (size_t at = 0; kept && listed > 0 && at < static_cast<size_t>(listed);
       at += std::strlen(&names[at]) + 1) {
    const char* name = &names[at];
    const ssize_t length = fgetxattr(old_fd, name, nullptr, 0);
    value.resize(length > 0 ? static_cast<size_t>(length) : 0);
    kept = length >= 0 && fgetxattr(old_fd, name, value.data(), value.size()) == length &&
           calls.SetAttribute(fd, name, value.data(), value.size()) == 0;
  }
  return kept && listed == size;
}

int CopyInto(SystemCalls& calls, int from, int to) {
  if (calls.Truncate(to, 0) != 0) {
    return errno;
  }
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = calls.ReadAt(from, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return got == 0 ? 0 : errno;
    }
    for (ssize_t put = 0; put < got;) {
      const ssize_t done = calls.Write(to, buffer + put, static_cast<size_t>(got - put));
      if (done < 0 && errno != EINTR) {
        return errno;
      }
      put += done < 0 ? 0 : done;
    }
    at += got;
  }
}

}  // namespace port
