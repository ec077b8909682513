// A file written whole on POSIX systems, its system calls recorded and failed one at a time, as a
// file system or a disk that fails would: the order of flush, rename and the folder's flush;
// every failure leaving the file as it was and nothing beside it; what a replaced file keeps;
// the file system without nameless files; the leftovers of killed runs; the stop signals.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "port/replacement.h"
#include "port/system_calls_posix.h"
#include "support/temp_dir.h"

namespace port {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// The system's calls, each recorded by its name and what it was made on ("Sync folder", "Sync
// file"), and the one named fail failing with fail_errno instead of being made.
class Recorder : public SystemCalls {
 public:
  std::vector<std::string> made;
  std::string fail;
  int fail_errno = EIO;
  // Whether flags name a file without a name (O_TMPFILE).
  static bool Unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

  int OpenAt(int folder, const char* path, int flags, mode_t mode) override {
    return Call(Unnamed(flags) ? "OpenAt unnamed" : "OpenAt",
                [&] { return SystemCalls::OpenAt(folder, path, flags, mode); });
  }
  ssize_t Write(int fd, const void* data, size_t size) override {
    return Call("Write", [&] { return SystemCalls::Write(fd, data, size); });
  }
  ssize_t ReadAt(int fd, void* data, size_t size, off_t offset) override {
    return Call("ReadAt", [&] { return SystemCalls::ReadAt(fd, data, size, offset); });
  }
  int Truncate(int fd, off_t size) override {
    return Call("Truncate", [&] { return SystemCalls::Truncate(fd, size); });
  }
  int Sync(int fd) override {
    struct stat status;
    const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    return Call(folder ? "Sync folder" : "Sync file", [&] { return SystemCalls::Sync(fd); });
  }
  int Close(int fd) override {
    return Call("Close", [&] { return SystemCalls::Close(fd); });
  }
  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    return Call("ChangeOwner", [&] { return SystemCalls::ChangeOwner(fd, owner, group); });
  }
  int ChangeMode(int fd, mode_t mode) override {
    return Call("ChangeMode", [&] { return SystemCalls::ChangeMode(fd, mode); });
  }
  int SetAttribute(int fd, const char* name, const void* value, size_t size) override {
    return Call("SetAttribute", [&] { return SystemCalls::SetAttribute(fd, name, value, size); });
  }
  int RenameAt(int from_folder, const char* from, int to_folder, const char* to,
               unsigned flags) override {
    return Call(flags == 0 ? "RenameAt" : "RenameAt noreplace",
                [&] { return SystemCalls::RenameAt(from_folder, from, to_folder, to, flags); });
  }
  int LinkAt(int from_folder, const char* from, int to_folder, const char* to, int flags) override {
    return Call("LinkAt",
                [&] { return SystemCalls::LinkAt(from_folder, from, to_folder, to, flags); });
  }
  int UnlinkAt(int folder, const char* name) override {
    return Call("UnlinkAt", [&] { return SystemCalls::UnlinkAt(folder, name); });
  }

  // Whether the calls named were made in this order (others between them).
  bool InOrder(const std::vector<std::string>& calls) const {
    auto at = made.begin();
    for (const std::string& call : calls) {
      at = std::find(at, made.end(), call);
      if (at == made.end()) {
        return false;
      }
      ++at;
    }
    return true;
  }
  bool Made(const std::string& call) const {
    return std::find(made.begin(), made.end(), call) != made.end();
  }

 private:
  template <typename Function>
  auto Call(const std::string& name, Function call) -> decltype(call()) {
    made.push_back(name);
    if (name == fail) {
      errno = fail_errno;
      return -1;
    }
    return call();
  }
};

std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Writes text to target through calls and commits it; the error, "" when it was put in place.
std::string Replace(const fs::path& target, const std::string& text, SystemCalls& calls) {
  Replacement file(target.native(), &calls);
  std::string error;
  if (!file.Write(text.data(), text.size(), &error) || !file.Commit(&error)) {
    return error.empty() ? "failed without a cause" : error;
  }
  return "";
}

TEST(ReplacementCalls, FlushedThenRenamedThenTheFolderFlushed) {
  // With a file system that has nameless files and with one that has not (the first open
  // failing), the bytes reach the disk before a name leads to them, and the rename before the
  // folder is flushed; the file closed, which reports a late write's failure, before the rename.
  for (const bool unnamed : {true, false}) {
    const TempDir dir;
    WriteFile(dir.path() / "terrain.txt", "old");
    Recorder calls;
    calls.fail = unnamed ? "" : "OpenAt unnamed";
    calls.fail_errno = EOPNOTSUPP;
    ASSERT_EQ(Replace(dir.path() / "terrain.txt", "new", calls), "");
    EXPECT_EQ(ReadFile(dir.path() / "terrain.txt"), "new");
    EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"terrain.txt"});
    EXPECT_TRUE(calls.InOrder({unnamed ? "OpenAt unnamed" : "OpenAt", "Write", "Sync file", "Close",
                               "RenameAt", "Sync folder"}))
        << testing::PrintToString(calls.made);
    EXPECT_EQ(calls.Made("LinkAt"), unnamed) << testing::PrintToString(calls.made);
  }
}

TEST(ReplacementCalls, EachFailureLeavesTheFileAsItWasAndNothingBesideIt) {
  struct Row {
    const char* fail;
    bool unnamed;  // the file system has nameless files
  };
  const Row rows[] = {
      {"Write", true},     {"Sync file", true}, {"Close", true},      {"LinkAt", true},
      {"RenameAt", true},  {"Write", false},    {"Sync file", false}, {"Close", false},
      {"RenameAt", false}, {"OpenAt", false},   {"ChangeMode", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.fail) + (row.unnamed ? ", nameless" : ", named"));
    const TempDir dir;
    WriteFile(dir.path() / "terrain.txt", "old");
    struct Failing : Recorder {
      bool unnamed = true;
      int OpenAt(int folder, const char* path, int flags, mode_t mode) override {
        if (!unnamed && Unnamed(flags)) {
          errno = EOPNOTSUPP;
          return -1;
        }
        return Recorder::OpenAt(folder, path, flags, mode);
      }
    } calls;
    calls.unnamed = row.unnamed;
    calls.fail = row.fail;
    const std::string error = Replace(dir.path() / "terrain.txt", "new", calls);
    if (std::string(row.fail) == "ChangeMode") {
      // The permissions cannot be given to the file beside: the bytes go into the file itself.
      EXPECT_EQ(error, "");
      EXPECT_EQ(ReadFile(dir.path() / "terrain.txt"), "new");
    } else {
      EXPECT_EQ(error, std::strerror(EIO));
      EXPECT_EQ(ReadFile(dir.path() / "terrain.txt"), "old");
    }
    EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"terrain.txt"});
  }
}

// The inode number of path.
ino_t InodeOf(const fs::path& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(ReplacementCalls, WrittenIntoTheFileItselfWhereARenameWouldLoseWhatItIs) {
  // An extended attribute (an ACL is one) that the file beside cannot be given, an owner it
  // cannot be given, a rename refused as a file mounted on its own refuses it, a second hard
  // link, a folder that takes no file of ours: the file itself is written, the same file,
  // flushed, with nothing beside it. Each fault put back, the file would be a new one.
  struct Row {
    const char* what;
    const char* fail;
    int fail_errno;
    bool linked;
    bool renamed;  // the rename is tried first
  };
  const Row rows[] = {
      {"an attribute", "SetAttribute", EPERM, false, false},
      {"the owner", "ChangeOwner", EPERM, false, false},
      {"a file mounted on its own", "RenameAt", EBUSY, false, true},
      {"a hard link", "", 0, true, false},
      {"a folder that takes no file", "OpenAt unnamed", EACCES, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const TempDir dir;
    const fs::path target = dir.path() / "terrain.txt";
    WriteFile(target, "old text, longer than the new");
    std::set<std::string> names = {"terrain.txt"};
    if (row.linked) {
      fs::create_hard_link(target, dir.path() / "link.txt");
      names.insert("link.txt");
    }
    const std::string value = "kept";
    if (setxattr(target.c_str(), "user.terrain", value.data(), value.size(), 0) != 0) {
      GTEST_SKIP() << "this file system keeps no user attributes";
    }
    const ino_t before = InodeOf(target);
    Recorder calls;
    calls.fail = row.fail;
    calls.fail_errno = row.fail_errno;
    // The file beside is made by another owner than the file's, as root's is beside a user's.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    } else if (calls.fail == "ChangeOwner") {
      continue;  // only root makes a file beside one of another user's
    }
    ASSERT_EQ(Replace(target, "new", calls), "");
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(InodeOf(target), before);
    EXPECT_EQ(calls.Made("RenameAt"), row.renamed) << testing::PrintToString(calls.made);
    EXPECT_TRUE(calls.InOrder({"Truncate", "Write", "Sync file"}))
        << testing::PrintToString(calls.made);
    EXPECT_EQ(FilesIn(dir.path()), names);
    if (row.linked) {
      EXPECT_EQ(ReadFile(dir.path() / "link.txt"), "new");
    }
  }
}

TEST(ReplacementCalls, ARenameKeepsOwnerGroupModeAndAttributes) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root gives a file another user's owner";
  }
  const TempDir dir;
  const fs::path target = dir.path() / "terrain.txt";
  WriteFile(target, "old");
  ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  const std::string value = "kept";
  if (setxattr(target.c_str(), "user.terrain", value.data(), value.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user attributes";
  }
  const ino_t before = InodeOf(target);
  Recorder calls;
  ASSERT_EQ(Replace(target, "new", calls), "");
  struct stat status;
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_NE(status.st_ino, before);  // replaced, not written into
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  char got[16] = {};
  EXPECT_EQ(getxattr(target.c_str(), "user.terrain", got, sizeof got), 4);
  EXPECT_STREQ(got, "kept");
}

// A Recorder on a file system without nameless files, as other systems and some file systems are.
struct Named : Recorder {
  int OpenAt(int folder, const char* path, int flags, mode_t mode) override {
    if (Unnamed(flags)) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return Recorder::OpenAt(folder, path, flags, mode);
  }
};

// Runs body in a child process and returns how it ended: its exit status, or 128 and the signal
// that ended it.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    return -1;
  }
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(ReplacementSignals, EachStopRemovesANamedFileBesideIt) {
  // Where the file beside has a name while it is written, each signal that ends a process and
  // can be caught removes it before the run ends as the signal ends it: sent by another process,
  // or raised by a fault of the program's own (abort).
  std::vector<int> stops = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1,  SIGUSR2, SIGALRM,
                            SIGXCPU, SIGXFSZ, SIGPIPE, SIGVTALRM, SIGRTMIN, SIGABRT};
#if !defined(__SANITIZE_ADDRESS__)
  stops.push_back(SIGSEGV);  // AddressSanitizer's own handler, which runs after ours, reports it
#endif
  for (const int stop : stops) {
    const TempDir dir;
    const fs::path target = dir.path() / "terrain.txt";
    WriteFile(target, "old");
    const int ended = InChild([&] {
      Named calls;
      Replacement file(target.native(), &calls);
      std::string error;
      if (!file.Write("new", 3, &error) || FilesIn(dir.path()).size() != 2) {
        return 1;  // the file beside has no name: nothing to test
      }
      if (stop == SIGABRT) {
        abort();
      }
      kill(getpid(), stop);
      return 0;
    });
    EXPECT_EQ(ended, 128 + stop) << strsignal(stop);
    EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"terrain.txt"}) << strsignal(stop);
    EXPECT_EQ(ReadFile(target), "old") << strsignal(stop);
  }
}

TEST(ReplacementSignals, HeldFromThePlacingOnSoTheStatusSaysWhatHappened) {
  // A stop that comes once the file is in place waits: the run reports what it did and ends as
  // it would have. When it begins another file instead, or lets stops in to go on to other
  // work, the stop is taken then: the run ends by it, and nothing of a second file is left.
  enum After { kEnds, kAnother, kLetIn };
  for (const bool unnamed : {true, false}) {
    for (const After after : {kEnds, kAnother, kLetIn}) {
      const TempDir dir;
      const fs::path target = dir.path() / "terrain.txt";
      WriteFile(target, "old");
      const int ended = InChild([&] {
        Recorder real;
        Named named;
        SystemCalls& calls = unnamed ? static_cast<SystemCalls&>(real) : named;
        if (!Replace(target, "new", calls).empty()) {
          return 1;
        }
        kill(getpid(), SIGTERM);
        if (after == kLetIn) {
          LetStopsIn();
          return 3;
        }
        if (after == kAnother) {
          Replacement second((dir.path() / "second.txt").native(), &calls);
          std::string error;
          second.Write("2", 1, &error);
          return 3;
        }
        return 0;
      });
      EXPECT_EQ(ended, after == kEnds ? 0 : 128 + SIGTERM) << unnamed << after;
      EXPECT_EQ(ReadFile(target), "new");
      EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"terrain.txt"});
    }
  }
}

TEST(ReplacementSignals, AnIgnoredStopStaysIgnored) {
  // Started as nohup starts a program, SIGHUP ignored: it stops nothing, and the file is put in
  // place whole.
  const TempDir dir;
  const fs::path target = dir.path() / "terrain.txt";
  WriteFile(target, "old");
  const int ended = InChild([&] {
    signal(SIGHUP, SIG_IGN);
    Named calls;
    Replacement file(target.native(), &calls);
    std::string error;
    const bool written = file.Write("new", 3, &error);
    kill(getpid(), SIGHUP);
    return written && file.Commit(&error) ? 0 : 1;
  });
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"terrain.txt"});
}

TEST(ReplacementLeftovers, ALaterRunRemovesWhatNoLiveRunHolds) {
  // Files named as the files beside are, in the folder where a run makes one with a name: those
  // of runs killed (written into and not locked, or empty and older than a minute) go; one that
  // a live run holds locked, an empty one just made (its run may not have locked it yet),
  // another name, a folder so named and a link so named stay.
  const TempDir dir;
  const fs::path target = dir.path() / "terrain.txt";
  WriteFile(target, "old");
  WriteFile(dir.path() / ".tdkilled12", "partial");
  WriteFile(dir.path() / ".tdoldempty", "");
  const struct timespec long_ago[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir.path() / ".tdoldempty").c_str(), long_ago, 0), 0);
  WriteFile(dir.path() / ".tdnewempty", "");
  WriteFile(dir.path() / ".tdheld0000", "partial");
  const int held = open((dir.path() / ".tdheld0000").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  WriteFile(dir.path() / ".tdTOOLONG1x", "other");
  WriteFile(dir.path() / ".tdUPPER123", "other");
  fs::create_directory(dir.path() / ".tdfolder12");
  fs::create_symlink("terrain.txt", dir.path() / ".tdlinked12");
  Named calls;
  ASSERT_EQ(Replace(target, "new", calls), "");
  close(held);
  EXPECT_EQ(FilesIn(dir.path()),
            (std::set<std::string>{"terrain.txt", ".tdnewempty", ".tdheld0000", ".tdTOOLONG1x",
                                   ".tdUPPER123", ".tdfolder12", ".tdlinked12"}));
}

TEST(ReplacementCalls, ANewNameWhereTheFileSystemHasNoLinks) {
  // No rename that replaces nothing, and no second link (FUSE's FAT): the name is taken by an
  // empty file made there first, then the file written is renamed over it; never over a file
  // that is there.
  struct NoLinks : Named {
    int RenameAt(int from_folder, const char* from, int to_folder, const char* to,
                 unsigned flags) override {
      if (flags != 0) {
        made.push_back("RenameAt noreplace");
        errno = EINVAL;
        return -1;
      }
      return Named::RenameAt(from_folder, from, to_folder, to, flags);
    }
    int LinkAt(int, const char*, int, const char*, int) override {
      made.push_back("LinkAt");
      errno = EPERM;
      return -1;
    }
  } calls;
  const TempDir dir;
  WriteFile(dir.path() / "a.txt", "there");
  Replacement file((dir.path() / "a.txt").native(), &calls);
  std::string error;
  ASSERT_TRUE(file.Write("new", 3, &error)) << error;
  bool taken = false;
  EXPECT_FALSE(file.CommitNew((dir.path() / "a.txt").native(), &taken, &error));
  EXPECT_TRUE(taken) << error;
  ASSERT_TRUE(file.CommitNew((dir.path() / "b.txt").native(), &taken, &error)) << error;
  EXPECT_EQ(ReadFile(dir.path() / "a.txt"), "there");
  EXPECT_EQ(ReadFile(dir.path() / "b.txt"), "new");
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"a.txt", "b.txt"}));
  EXPECT_TRUE(calls.InOrder({"RenameAt noreplace", "LinkAt", "OpenAt", "Close", "RenameAt"}))
      << testing::PrintToString(calls.made);
}

TEST(ReplacementStreams, ANameThatLeadsToAnOpenStreamIsWrittenIntoAsItStands) {
  // /dev/fd/N of a log opened to append: added to its end, the earlier lines kept; of a file
  // opened to read only: refused; standard input closed, so that the file beside is made as
  // descriptor 0: written and put in place all the same.
  const TempDir dir;
  const fs::path log = dir.path() / "log.txt";
  WriteFile(log, "earlier\n");
  const int appending = open(log.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appending, 0);
  {
    Replacement file("/dev/fd/" + std::to_string(appending));
    std::string error;
    ASSERT_TRUE(file.Write("later\n", 6, &error)) << error;
    ASSERT_TRUE(file.Commit(&error)) << error;
    EXPECT_FALSE(file.wrote_file());
  }
  close(appending);
  EXPECT_EQ(ReadFile(log), "earlier\nlater\n");
  const int reading = open(log.c_str(), O_RDONLY);
  {
    Replacement file("/proc/self/fd/" + std::to_string(reading));
    std::string error;
    EXPECT_FALSE(file.Write("x", 1, &error));
    EXPECT_EQ(error, "is a stream open for reading only");
  }
  close(reading);
  EXPECT_EQ(ReadFile(log), "earlier\nlater\n");
  EXPECT_EQ(InChild([&] {
              close(0);
              return Replace(log, "new", RealSystemCalls()).empty() ? 0 : 1;
            }),
            0);
  EXPECT_EQ(ReadFile(log), "new");
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"log.txt"});
}

}  // namespace
}  // namespace port
