// The built executable under faults that POSIX systems can stage: standard output closed, full,
// a pipe whose reader goes away or one left non-blocking; too little memory; a working directory
// deeper than PATH_MAX or holding a line feed; names as long as a command line allows.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/description.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

constexpr int kWritten = 1;
constexpr int kFailed = 2;

TEST(Faults, StandardOutputThatCannotTakeTheDocument) {
  const TempDir dir;
  struct Row {
    StandardOutput output;
    std::string message;
  };
  const Row rows[] = {
      {StandardOutput::Closed(), "terraindesc: cannot write the document: Bad file descriptor\n"},
      {StandardOutput::File("/dev/full"),
       "terraindesc: cannot write the document: No space left on device\n"},
  };
  for (const Row& row : rows) {
    const ProcessResult result =
        RunTool({"40", "pal.tga", "ter.asc"}, dir.path(), WithOutput(row.output));
    EXPECT_EQ(result.status, kFailed);
    EXPECT_EQ(result.err, row.message);
  }
}

TEST(Faults, AFailedWriteEndsTheRunAtOnce) {
  // The widest terrain, about 526 GB, to a device that takes no byte, or to a file that may not
  // grow past 1 MiB: only stopping at the first failed write ends it within the processor time
  // given, which the whole document would take many times over. The file given with -o is left
  // as it was, and nothing beside it.
  const std::vector<std::string> widest = {"46334", "pal.tga", "ter.asc"};
  struct Row {
    const char* what;
    std::vector<std::string> before;  // the arguments before the width
    StandardOutput output;
    size_t file_size_limit;
    std::string message;
  };
  const Row rows[] = {
      {"standard output on a full device",
       {},
       StandardOutput::File("/dev/full"),
       0,
       "terraindesc: cannot write the document: No space left on device\n"},
      {"-o a full device",
       {"-o", "/dev/full"},
       {},
       0,
       "terraindesc: cannot write the document: /dev/full: No space left on device\n"},
      {"-o a file that cannot grow",
       {"-o", "big.txt"},
       {},
       size_t{1} << 20,
       "terraindesc: cannot write the document: big.txt: File too large\n"},
  };
  for (const Row& row : rows) {
    const TempDir dir;
    WriteFile(dir.path() / "big.txt", "old");
    std::vector<std::string> args = row.before;
    args.insert(args.end(), widest.begin(), widest.end());
    ProcessSetup setup = WithOutput(row.output);
    setup.cpu_seconds_limit = 5;
    setup.file_size_limit = row.file_size_limit;
    const ProcessResult result = RunTool(args, dir.path(), setup);
    EXPECT_EQ(result.status, kFailed) << row.what << ", ended by signal " << result.signal;
    EXPECT_EQ(result.err, row.message) << row.what;
    EXPECT_EQ(ReadFile(dir.path() / "big.txt"), "old") << row.what;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << row.what;
  }
}

// Starts terraindesc with args in dir, its standard output thrown away, SIGHUP ignored when
// asked (as nohup starts it); returns its process id.
pid_t StartTool(const std::vector<std::string>& args, const std::filesystem::path& dir,
                bool ignore_hangup = false) {
  const std::string tool = ProgramPath("terraindesc").string();
  std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    // Should the test not stop it in time, the file beside big.txt stops at 4 GB.
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGHUP, ignore_hangup ? SIG_IGN : SIG_DFL);
    const rlimit limit{rlim_t{4} << 30, rlim_t{4} << 30};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (chdir(dir.c_str()) == 0) {
      execv(argv[0], argv.data());
    }
    _exit(127);
  }
  return pid;
}

// How many bytes the process pid has written to a file of dir's that it holds open and that has
// no name (or one other than big.txt); 0 while it holds none.
uintmax_t BytesBeside(pid_t pid, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string to = fs::read_symlink(entry.path(), error).string();
    struct stat status;
    if (!error && to.starts_with(dir.string() + "/") && !to.ends_with("/big.txt") &&
        stat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      bytes = std::max(bytes, static_cast<uintmax_t>(status.st_size));
    }
  }
  return bytes;
}

// Waits until pid has written more than bytes beside big.txt in dir; false after ten seconds.
bool WritesPast(pid_t pid, const std::filesystem::path& dir, uintmax_t bytes) {
  for (int wait = 0; wait < 10000; ++wait) {
    if (BytesBeside(pid, dir) > bytes) {
      return true;
    }
    usleep(1000);
  }
  return false;
}

TEST(Faults, AStoppedRunLeavesTheFileAsItWasAndNothingBesideIt) {
  // terraindesc -o big.txt for the widest terrain, ended by each signal that ends a process once
  // it is writing the file beside big.txt, SIGKILL too, which no program can catch: nothing is
  // left beside big.txt, big.txt is as it was, and the run ends as the signal ends a program.
  namespace fs = std::filesystem;
  for (const int stop :
       {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGKILL}) {
    const TempDir dir;
    WriteFile(dir.path() / "big.txt", "old");
    const pid_t pid = StartTool({"-o", "big.txt", "46334", "pal.tga", "ter.asc"}, dir.path());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WritesPast(pid, dir.path(), 0)) << stop;
    kill(pid, stop);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << stop << " " << status;
    EXPECT_EQ(ReadFile(dir.path() / "big.txt"), "old") << stop;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << stop;
  }
}

TEST(Faults, AHangupIgnoredFromTheStartStopsNothing) {
  // Started as nohup starts it, the run goes on writing after SIGHUP; SIGTERM then ends it.
  namespace fs = std::filesystem;
  const TempDir dir;
  WriteFile(dir.path() / "big.txt", "old");
  const pid_t pid = StartTool({"-o", "big.txt", "46334", "pal.tga", "ter.asc"}, dir.path(), true);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WritesPast(pid, dir.path(), 0));
  kill(pid, SIGHUP);
  usleep(100000);
  EXPECT_TRUE(WritesPast(pid, dir.path(), BytesBeside(pid, dir.path())));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ReadFile(dir.path() / "big.txt"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

// Runs program with args in dir as a user whom permissions hold (nobody, when the tests run as
// root, whom they do not), its standard output and error caught.
ProcessResult RunHeldByPermissions(const std::filesystem::path& program,
                                   const std::vector<std::string>& args,
                                   const std::filesystem::path& dir) {
  const TempDir scratch;
  const std::filesystem::path out = scratch.path() / "out", err = scratch.path() / "err";
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 ||
        chdir(dir.c_str()) != 0 || (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))) {
      _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProcessResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

TEST(Faults, FoldersThatMayNotBeListedOrEntered) {
  // --files with the tiles' grids in folders that may be entered but not listed (each name
  // asked, and found), listed but not entered (each file named in the listing and unreadable,
  // told alike), and neither (its files not looked for, and the folder named once).
  namespace fs = std::filesystem;
  const TempDir dir;
  const fs::path base = PlatformName(dir.path());
  fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const fs::path program = base / "terrainmap";
  fs::copy_file(ProgramPath("terrainmap"), program);
  const std::string grid =
      "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 3\n1 1 1\n1 1 1\n1 1 1\n";
  struct Folder {
    const char* name;
    fs::perms perms;
    int files;
  };
  const Folder folders[] = {{"unlisted", fs::perms::owner_all | fs::perms::others_exec, 6},
                            {"unentered", fs::perms::owner_read | fs::perms::others_read, 6},
                            {"closed", fs::perms::none, 4}};
  std::vector<PlacedTile> tiles;
  for (const Folder& folder : folders) {
    fs::create_directory(base / folder.name);
    for (int i = 1; i <= folder.files; ++i) {
      const std::string name = folder.name + std::to_string(i) + ".asc";
      WriteFile(base / folder.name / name, grid);
      const int64_t n = static_cast<int64_t>(tiles.size());
      tiles.push_back(
          {n % 4 * 128, n / 4 * 128, 128, std::string(folder.name) + "\\" + name, "1.5", ""});
    }
  }
  std::string description = DescriptionOf(512, tiles, {{0, 0}}, 1);
  const std::string kPath = "ElevationPath=C:\\X\\\r\nTextureMapPath=C:\\X\\";
  description.replace(description.find(kPath), kPath.size(),
                      "ElevationPath=" + base.string() + "\r\nTextureMapPath=" + base.string());
  WriteFile(base / "d.txt", description);
  for (const Folder& folder : folders) {
    fs::permissions(base / folder.name, folder.perms);
  }
  const ProcessResult result = RunHeldByPermissions(program, {"--files", "d.txt"}, base);
  for (const Folder& folder : folders) {
    fs::permissions(base / folder.name, fs::perms::owner_all);
  }
  EXPECT_EQ(result.status, 1) << result.err;
  std::string expected = base.string() +
                         "/pal.tga: palette; texture map 1 (1 cells a side), 1 "
                         "placement [missing]\n";
  for (int i = 1; i <= 6; ++i) {
    expected += base.string() + "/unlisted/unlisted" + std::to_string(i) +
                ".asc: elevation, 128-cell tiles, 1 tile [present] 3x3 grid\n";
  }
  for (int i = 1; i <= 6; ++i) {
    expected += base.string() + "/unentered/unentered" + std::to_string(i) +
                ".asc: elevation, 128-cell tiles, 1 tile [present] but it cannot be read: "
                "Permission denied\n";
  }
  for (int i = 1; i <= 4; ++i) {
    expected += "closed\\closed" + std::to_string(i) +
                ".asc: elevation, 128-cell tiles, 1 tile [not looked for]\n";
  }
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "terrainmap: " + base.string() +
                            "/closed cannot be looked in: Permission denied; the files named in it "
                            "were not looked for\n"
                            "terrainmap: of 17 files, 1 missing, 6 not as the description expects "
                            "and 4 not looked for\n");
}

TEST(Faults, OutputFilesAsTheShellsRedirectionWouldTreatThem) {
  // Each writer (terraindesc -o, terrainmap's picture -o, --fix -o) run as a user whom
  // permissions hold, in a folder anyone may write in: a file of the user's own that is
  // read-only, and another's that the user may not write, are refused as > refuses them, and
  // left as they were; another's that the user may write is written into, the same file, still
  // the other's; and so is the user's own in a folder the user may not write in.
  namespace fs = std::filesystem;
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root makes files of another user's";
  }
  const TempDir dir;
  const fs::path base = PlatformName(dir.path());
  fs::permissions(base, fs::perms::all);
  for (const char* program : {"terraindesc", "terrainmap"}) {
    fs::copy_file(ProgramPath(program), base / program);
  }
  const std::string description = RunTool({"2", "pal.tga", "ter.asc"}, base).out;
  WriteFile(base / "d.txt", description);
  fs::create_directory(base / "closed");
  struct Row {
    const char* what;
    std::vector<std::string> args;
    const char* file;  // -o's file, made holding "old" first
    uid_t owner;
    fs::perms perms;
    int status;
    std::string err;
  };
  const auto own = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                   fs::perms::others_read;
  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const Row rows[] = {
      {"read-only",
       {"terraindesc", "-o", "ro.txt", "2", "pal.tga", "ter.asc"},
       "ro.txt",
       65534,
       read_only,
       2,
       "terraindesc: cannot write the document: ro.txt: is read-only\n"},
      {"read-only",
       {"terrainmap", "-o", "ro.svg", "d.txt"},
       "ro.svg",
       65534,
       read_only,
       2,
       "terrainmap: cannot write ro.svg: is read-only\n"},
      {"read-only",
       {"terrainmap", "--fix", "-o", "ro.txt", "d.txt"},
       "ro.txt",
       65534,
       read_only,
       2,
       "terrainmap: cannot write ro.txt: is read-only\n"},
      {"another's",
       {"terraindesc", "-o", "theirs.txt", "2", "pal.tga", "ter.asc"},
       "theirs.txt",
       0,
       own,
       2,
       "terraindesc: cannot write the document: theirs.txt: Permission denied\n"},
      {"another's, writable",
       {"terraindesc", "-o", "shared.txt", "2", "pal.tga", "ter.asc"},
       "shared.txt",
       0,
       fs::perms::all & ~fs::perms::others_exec & ~fs::perms::owner_exec & ~fs::perms::group_exec,
       1,
       ""},
      {"in a closed folder",
       {"terrainmap", "-o", "closed/d.svg", "d.txt"},
       "closed/d.svg",
       65534,
       own,
       0,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + ": " + row.args[0] + " -o " + row.file);
    const fs::path file = base / row.file;
    WriteFile(file, "old");
    ASSERT_EQ(chown(file.c_str(), row.owner, row.owner), 0);
    fs::permissions(file, row.perms);
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    const std::vector<std::string> args(row.args.begin() + 1, row.args.end());
    const ProcessResult result = RunHeldByPermissions(base / row.args[0], args, base);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.err, row.err);
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, row.owner);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(ReadFile(file) == "old", row.status == 2);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(base / "closed"), {}), 1);
}

TEST(Faults, AFileMountedOnItsOwnIsWrittenInto) {
  // -o names a file that another is mounted on (a bind mount), which no rename can replace: the
  // document goes into the file mounted there, as > would write it, and nothing is left beside.
  namespace fs = std::filesystem;
  const TempDir dir;
  WriteFile(dir.path() / "mounted.txt", "old");
  WriteFile(dir.path() / "source.txt", "old source");
  const std::string tool = ProgramPath("terraindesc").string();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount((dir.path() / "source.txt").c_str(), (dir.path() / "mounted.txt").c_str(), nullptr,
              MS_BIND, nullptr) != 0 ||
        chdir(dir.path().c_str()) != 0 || dup2(null, 2) < 0) {
      _exit(125);
    }
    execl(tool.c_str(), tool.c_str(), "-o", "mounted.txt", "2", "pal.tga", "ter.asc", nullptr);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 125) {
    GTEST_SKIP() << "no mount namespace may be made here";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kWritten) << status;
  EXPECT_EQ(CheckDocument(ReadFile(dir.path() / "source.txt")), "");
  EXPECT_EQ(ReadFile(dir.path() / "mounted.txt"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);
}

TEST(Faults, ReaderThatGoesAwayEndsTheRun) {
  // The widest terrain, about 526 GB: only stopping at the broken pipe ends it in good time.
  const TempDir dir;
  const ProcessResult result = RunTool({"46334", "pal.tga", "ter.asc"}, dir.path(),
                                       WithOutput(StandardOutput::Pipe(1 << 20)));
  EXPECT_EQ(result.signal, SIGPIPE);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.size(), size_t{1} << 20);
  EXPECT_EQ(result.out.rfind("[ElevationData]\r\n", 0), 0u);
}

TEST(Faults, NonBlockingStandardOutputIsWaitedOn) {
  // The parent left the pipe non-blocking and reads it late: the tool waits until the pipe takes
  // more, and writes the whole document.
  const TempDir dir;
  const ProcessResult result = RunTool({"40", "pal.tga", "ter.asc"}, dir.path(),
                                       WithOutput(StandardOutput::NonBlockingPipe()));
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.err, "");
  EXPECT_GT(result.out.size(), size_t{1} << 18);  // well past what a pipe holds
  EXPECT_EQ(CheckDocument(result.out), "");
}

TEST(Faults, OutOfMemoryFailsBeforeTheFirstByte) {
  // Names as long as Linux lets one argument be (128 KiB) take about 2 MiB to build. Under a
  // range of address-space limits, from just above what a plain run needs, every run either
  // writes the whole document or fails with the message and writes nothing at all.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit fits it";
#endif
  const TempDir dir;
  const std::vector<std::string> plain = {"40", "pal.tga", "ter.asc"};
  size_t low = size_t{1} << 20, high = size_t{1} << 32;
  while (high - low > (size_t{1} << 16)) {  // the least limit a plain run needs, to 64 KiB
    const size_t mid = low + (high - low) / 2;
    (RunTool(plain, dir.path(), WithAddressSpaceLimit(mid)).status == kWritten ? high : low) = mid;
  }
  const std::string name(131071 - 4, 'n');
  const std::vector<std::string> long_names = {"3", name, name + ".asc", name};
  int failed = 0, written = 0;
  for (size_t limit = high; limit < high + (size_t{8} << 20); limit += size_t{1} << 18) {
    const ProcessResult result = RunTool(long_names, dir.path(), WithAddressSpaceLimit(limit));
    SCOPED_TRACE(limit);
    if (result.status == 127) {
      continue;  // too little room even to start the program with such arguments
    }
    if (result.status == kFailed) {
      EXPECT_EQ(result.err, "terraindesc: out of memory\n");
      EXPECT_EQ(result.out, "");
      ++failed;
    } else {
      EXPECT_EQ(result.status, kWritten) << result.signal;
      EXPECT_EQ(CheckDocument(result.out), "");
      ++written;
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(written, 0);
}

TEST(Faults, NamesAsLongAsAnArgumentMayBe) {
  // Linux hands a program arguments of up to 128 KiB each: names that long reach the document
  // whole through the real command line.
  const TempDir dir;
  const std::string texture(131071, 't'), tileable(131071, 'l');
  const std::string stem(131071 - 4, 'b');
  const ProcessResult result = RunTool({"3", texture, stem + ".asc", tileable}, dir.path());
  ASSERT_EQ(result.status, kWritten) << result.err;
  EXPECT_EQ(CheckDocument(result.out), "");
  for (const std::string& line : {"FileSet_1=" + texture, "Name=" + tileable,
                                  "Name=" + stem + ".asc", "Name=" + stem + "SW.asc"}) {
    EXPECT_NE(result.out.find("\r\n" + line + "\r\n"), std::string::npos) << line.substr(0, 12);
  }
}

// Makes levels nested directories of name_length characters each below base; returns the path.
std::filesystem::path MakeDeepDirectory(const std::filesystem::path& base, int levels,
                                        size_t name_length) {
  std::filesystem::path path = base;
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < levels && fd >= 0; ++i) {
    const std::string name(name_length, static_cast<char>('a' + i % 26));
    mkdirat(fd, name.c_str(), 0755);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    path /= name;
  }
  if (fd >= 0) {
    close(fd);
  }
  return path;
}

TEST(Faults, WorkingDirectoryLongerThanPathMax) {
  const TempDir dir;
  const std::filesystem::path deep = MakeDeepDirectory(PlatformName(dir.path()), 24, 200);
  ASSERT_GT(deep.string().size(), 4800u);
  const ProcessResult result = RunTool({"2", "pal.tga", "ter.asc"}, deep);
  // getcwd gives the whole path however deep it is, and the document carries it whole.
  EXPECT_EQ(result.status, kWritten) << result.err;
  EXPECT_NE(result.out.find("\r\nElevationPath=" + deep.string() + "\\\r\n"), std::string::npos);
  EXPECT_EQ(CheckDocument(result.out), "");
  // The standard library's removal goes by whole paths, which are too long here.
  EXPECT_EQ(std::system(("rm -rf '" + dir.path().string() + "'").c_str()), 0);
}

TEST(Faults, WorkingDirectoryWithALineFeedIsRefused) {
  const TempDir dir;
  const std::filesystem::path forged = dir.path() / "maps\n[ElevationFile_1]";
  std::filesystem::create_directory(forged);
  const ProcessResult result = RunTool({"2", "pal.tga", "ter.asc"}, forged);
  EXPECT_EQ(result.status, kFailed);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "terraindesc: the working directory holds a line break, which would break the "
            "document\n");
}

}  // namespace
}  // namespace test_support
