// A file written whole or not at all on POSIX systems: made beside the file it is for, in its
// folder (on Linux without a name, O_TMPFILE, else under a short name of its own), flushed to the
// disk, then given its name in one step (a rename over it, or a link where nothing may be
// replaced) and the folder flushed, with the signals that stop a run held over that step. Where
// a rename would lose what the file it replaces is (its owner, group, ACLs, hard links, or a file
// mounted on its own), the bytes are written into that file instead, once whole.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "port/beside_posix.h"
#include "port/replacement.h"
#include "port/stop_signals_posix.h"

namespace port {

namespace {

enum class Way {
  kNone,      // nothing made yet
  kStream,    // a device, a pipe or an open stream, written into as it stands
  kStraight,  // the file itself, written into as > writes it (its folder takes no other)
  kBeside,    // a file beside it, put in its place when whole
};

// The words for a file that may not be opened for writing.
std::string Refusal(int cause, const struct stat& old) {
  return cause == EACCES && (old.st_mode & 0222) == 0 ? "is read-only" : std::strerror(cause);
}

}  // namespace

struct Replacement::Impl {
  Impl(NativeName path, SystemCalls& system) : target(std::move(path)), calls(system) {}

  bool Create(std::string* error);
  bool CreateInFile(const struct stat* old, std::string* error);
  bool OpenStream(const Leads& leads, std::string* error);
  // Closes what is open and removes the file written, if it has a name.
  void Discard();
  // Fails with the cause, having discarded the file written and let the stop signals in.
  bool Fail(int cause, std::string* error);
  // Writes the file beside into target itself, and flushes it.
  bool CopyIn(std::string* error);
  // Gives the file beside a name of its own when it has none yet.
  bool Named(std::string* error);
  bool Commit(std::string* error);
  bool CommitNew(const NativeName& path, bool* taken, std::string* error);

  NativeName target;
  SystemCalls& calls;
  Way way = Way::kNone;
  int handle = -1;       // what is written: the file beside, the file itself, or the stream
  int folder = -1;       // target's folder
  int old = -1;          // target itself, open for writing, when it is a file
  bool copy_in = false;  // at Commit, the bytes go into target itself: a rename loses something
  std::string name;      // target's name in its folder
  std::string beside;    // the file beside's name in the folder; "" while it has none
  bool placed_file = false;
};

Replacement::Replacement(NativeName target, SystemCalls* calls)
    : impl_(std::make_unique<Impl>(std::move(target),
                                   calls != nullptr ? *calls : RealSystemCalls())) {}

Replacement::~Replacement() {
  impl_->Discard();
}

void Replacement::Impl::Discard() {
  for (int* fd : {&handle, &old}) {
    if (*fd >= 0) {
      calls.Close(*fd);
      *fd = -1;
    }
  }
  if (!beside.empty()) {
    calls.UnlinkAt(folder, beside.c_str());
    beside.clear();
  }
  ForgetWhenStopped();
  if (folder >= 0) {
    close(folder);
    folder = -1;
  }
}

bool Replacement::Impl::Fail(int cause, std::string* error) {
  *error = std::strerror(cause);
  Discard();
  ReleaseStops();
  return false;
}

bool Replacement::Impl::OpenStream(const Leads& leads, std::string* error) {
  if (leads.own_stream >= 0) {
    const int flags = fcntl(leads.own_stream, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
      *error = "is a stream open for reading only";
      return false;
    }
    handle = flags < 0 ? -1 : fcntl(leads.own_stream, F_DUPFD_CLOEXEC, 0);
  } else {
    // Another process's file is added to, never written over.
    struct stat status;
    const int append = stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? O_APPEND : 0;
    handle = calls.OpenAt(AT_FDCWD, target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | append, 0);
  }
  if (handle < 0) {
    *error = std::strerror(errno);
    return false;
  }
  way = Way::kStream;
  return true;
}

bool Replacement::Impl::Create(std::string* error) {
  // A stop held since the last file was put in place is taken before this one is begun.
  ReleaseStops();
  const Leads leads = LeadsOf(target);
  target = leads.path;
  if (leads.own_stream >= 0 || leads.other_stream) {
    return OpenStream(leads, error);
  }
  struct stat status;
  if (stat(target.c_str(), &status) != 0) {
    if (errno != ENOENT) {
      *error = std::strerror(errno);
      return false;
    }
    return CreateInFile(nullptr, error);
  }
  if (S_ISDIR(status.st_mode)) {
    *error = "is a folder";
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    // A device, a pipe or a socket holds no file to keep: written as the shell's > would.
    handle = calls.OpenAt(AT_FDCWD, target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (handle < 0) {
      *error = std::strerror(errno);
      return false;
    }
    way = Way::kStream;
    return true;
  }
  // Never replaced unless it may be written, as > would write it.
  old = calls.OpenAt(AT_FDCWD, target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (old < 0) {
    *error = Refusal(errno, status);
    return false;
  }
  return CreateInFile(&status, error);
}

// Makes the file beside target (old: what target is, when it is there), or where its folder
// takes none, writes into target itself.
bool Replacement::Impl::CreateInFile(const struct stat* was, std::string* error) {
  // The folder, held open, so that the file beside target is named by its name in the folder
  // alone, however long the folder's path, and the rename never crosses file systems.
  const size_t slash = target.find_last_of('/');
  const std::string path = slash == std::string::npos ? "."
                           : slash == 0               ? "/"
                                                      : target.substr(0, slash);
  name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
  if (folder < 0 && errno == EACCES) {  // a folder that may be written in but not listed
    folder = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
#endif
  if (folder < 0) {
    *error = std::strerror(errno);
    Discard();
    return false;
  }
  // Made for its owner alone while it replaces a file, which gives it its permissions; a new
  // file gets those the shell's > gives it.
  const mode_t mode = was != nullptr ? 0600 : 0666;
  int fd = MakeUnnamed(calls, folder, mode);
  if (fd < 0 && errno != EACCES && errno != EPERM && errno != EROFS) {
    RemoveLeftovers(folder);
    BesideName drawn;
    fd = MakeNamed(calls, folder, mode, drawn);
    if (fd >= 0) {
      beside = drawn;
    }
  }
  if (fd < 0) {
    const int cause = errno;
    if (was != nullptr && (cause == EACCES || cause == EPERM || cause == EROFS) &&
        calls.Truncate(old, 0) == 0) {
      // The folder takes no file of ours, but the file itself may be written.
      handle = old;
      old = -1;
      way = Way::kStraight;
      return true;
    }
    *error = std::strerror(cause);
    Discard();
    return false;
  }
  handle = fd;
  way = Way::kBeside;
  copy_in = was != nullptr && (was->st_nlink > 1 || !KeepAttributes(calls, fd, *was, old));
  return true;
}

bool Replacement::Write(const char* data, size_t size, std::string* error) {
  Impl& it = *impl_;
  if (it.way == Way::kNone && !it.Create(error)) {
    return false;
  }
  while (size > 0) {
    const ssize_t done = it.calls.Write(it.handle, data, size);
    if (done < 0) {
      if (errno == EINTR) {
        continue;
      }
      *error = std::strerror(errno);
      return false;
    }
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

bool Replacement::Impl::CopyIn(std::string* error) {
  int cause = CopyInto(calls, handle, old);
  if (cause == 0 && calls.Sync(old) != 0) {
    cause = errno;
  }
  if (cause == 0 && calls.Close(old) != 0) {
    cause = errno;
  }
  old = -1;
  if (cause != 0) {
    return Fail(cause, error);
  }
  placed_file = true;
  Discard();
  return true;
}

bool Replacement::Impl::Named(std::string* error) {
  if (!beside.empty()) {
    return true;
  }
  BesideName drawn;
  if (NameUnnamed(calls, handle, folder, drawn) != 0) {
    return Fail(errno, error);
  }
  beside = drawn;
  return true;
}

bool Replacement::Impl::Commit(std::string* error) {
  if (way == Way::kNone && !Create(error)) {
    return false;
  }
  if (way != Way::kBeside) {
    // Written straight in: a file itself is flushed; a device or a stream is left as it is.
    const bool flushed = way != Way::kStraight || calls.Sync(handle) == 0;
    const int cause = errno;
    const bool closed = calls.Close(handle) == 0;
    handle = -1;
    if (!flushed || !closed) {
      return Fail(flushed ? errno : cause, error);
    }
    placed_file = way == Way::kStraight;
    HoldStops();
    Discard();
    return true;
  }
  // The bytes on the disk before a name leads to them: a crash after the run never leaves the
  // file empty or short.
  if (calls.Sync(handle) != 0) {
    return Fail(errno, error);
  }
  HoldStops();
  if (copy_in) {
    return CopyIn(error);
  }
  if (!Named(error)) {
    return false;
  }
  // close reports what a file system that writes late could not write.
  const int closed = calls.Close(handle);
  handle = -1;
  if (closed != 0) {
    return Fail(errno, error);
  }
  if (calls.RenameAt(folder, beside.c_str(), folder, name.c_str(), 0) != 0) {
    // A file mounted on its own, or one the folder lets no other replace: written into.
    const int cause = errno;
    if (old >= 0 && (cause == EBUSY || cause == EXDEV || cause == EPERM)) {
      handle = calls.OpenAt(folder, beside.c_str(), O_RDONLY | O_CLOEXEC, 0);
      return handle >= 0 ? CopyIn(error) : Fail(errno, error);
    }
    return Fail(cause, error);
  }
  beside.clear();
  ForgetWhenStopped();
  // Where the folder is held by its name alone, or the file system lacks the call, a crash
  // leaves the old file or the new one, each whole.
  calls.Sync(folder);
  placed_file = true;
  Discard();
  return true;
}

bool Replacement::Commit(std::string* error) {
  return impl_->Commit(error);
}

bool Replacement::Impl::CommitNew(const NativeName& path, bool* taken, std::string* error) {
  *taken = false;
  if (way == Way::kNone && !Create(error)) {
    return false;
  }
  if (way != Way::kBeside) {
    *error = "is not a file";
    Discard();
    return false;
  }
  if (handle >= 0 && calls.Sync(handle) != 0) {
    return Fail(errno, error);
  }
  HoldStops();
  int placed = -1;
  if (beside.empty()) {
    // Linked at path, which a link never replaces; the file stays open for another name.
    placed = LinkUnnamedAt(calls, handle, path.c_str());
  } else {
    placed = calls.RenameAt(folder, beside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (placed != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      // A second link, which is never made over a name either; where the file system has no
      // links, the name taken by a file made there first, which the rename then replaces.
      placed = calls.LinkAt(folder, beside.c_str(), AT_FDCWD, path.c_str(), 0);
      if (placed != 0 && errno != EEXIST && errno != ENOENT && errno != EACCES) {
        const int claim =
            calls.OpenAt(AT_FDCWD, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        placed = claim < 0 ? -1 : calls.Close(claim);
        placed = placed == 0 ? calls.RenameAt(folder, beside.c_str(), AT_FDCWD, path.c_str(), 0)
                             : placed;
        if (claim >= 0 && placed != 0) {
          const int cause = errno;
          calls.UnlinkAt(AT_FDCWD, path.c_str());
          errno = cause;
        }
      } else if (placed == 0) {
        calls.UnlinkAt(folder, beside.c_str());
      }
    }
    if (placed == 0) {
      beside.clear();
      ForgetWhenStopped();
    }
  }
  if (placed != 0) {
    *taken = errno == EEXIST;
    if (*taken) {
      ReleaseStops();
      return false;  // the file written is kept for another name
    }
    return Fail(errno, error);
  }
  const int closed = handle < 0 ? 0 : calls.Close(handle);
  handle = -1;
  if (closed != 0) {
    const int cause = errno;
    calls.UnlinkAt(AT_FDCWD, path.c_str());
    return Fail(cause, error);
  }
  calls.Sync(folder);
  placed_file = true;
  Discard();
  return true;
}

bool Replacement::CommitNew(const NativeName& path, bool* taken, std::string* error) {
  return impl_->CommitNew(path, taken, error);
}

bool Replacement::wrote_file() const {
  return impl_->placed_file;
}

void LetStopsIn() {
  ReleaseStops();
}

NativeName BesideWithExtension(const NativeName& path, const NativeName& extension) {
  const size_t name = path.find_last_of('/') + 1;  // 0 when there is no folder
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot <= name ||
      path.compare(dot, NativeName::npos, extension) == 0) {
    return path + extension;
  }
  return path.substr(0, dot) + extension;
}

}  // namespace port
