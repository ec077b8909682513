// A file written whole or not at all: put in place only by Commit, the file it replaces untouched
// otherwise, and nothing left beside it either way; and the name of a file beside another.
#include "port/replacement.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace port {
namespace {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

std::set<std::string> FilesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(Replacement, PutInPlaceOnlyWhenCommitted) {
  struct Row {
    const char* what;
    const char* old;  // what the file held before; nullptr for no file
    const char* written;
    bool commit;
    const char* after;  // nullptr for no file
  };
  const Row rows[] = {
      {"a new file", nullptr, "new", true, "new"},
      {"a file replaced", "old text", "new", true, "new"},
      {"a run that failed before its first byte", "old text", "", false, "old text"},
      {"a run that failed partway", "old text", "part", false, "old text"},
      {"a failed run where there was no file", nullptr, "part", false, nullptr},
      {"nothing written, committed", "old text", "", true, ""},
  };
  for (const Row& row : rows) {
    const TempDir dir;
    const std::filesystem::path target = dir.path() / "terrain.txt";
    if (row.old != nullptr) {
      WriteFile(target, row.old);
    }
    {
      Replacement file(target.native());
      std::string error;
      const std::string written = row.written;
      if (!written.empty()) {
        ASSERT_TRUE(file.Write(written.data(), written.size(), &error)) << error;
      }
      if (row.commit) {
        ASSERT_TRUE(file.Commit(&error)) << error;
      }
    }
    if (row.after == nullptr) {
      EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>()) << row.what;
    } else {
      EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"terrain.txt"}) << row.what;
      EXPECT_EQ(ReadFile(target), row.after) << row.what;
    }
  }
}

TEST(Replacement, FailuresSayWhyAndLeaveNothing) {
  const TempDir dir;
  std::string error;
  {
    Replacement nowhere((dir.path() / "no-such-folder" / "terrain.txt").native());
    EXPECT_FALSE(nowhere.Write("x", 1, &error));
    EXPECT_NE(error, "");
  }
  // A folder in the way of the name: refused at once, whether anything is written or not.
  std::filesystem::create_directory(dir.path() / "maps");
  WriteFile(dir.path() / "maps" / "kept.txt", "kept");
  for (const bool written : {true, false}) {
    Replacement folder((dir.path() / "maps").native());
    error.clear();
    EXPECT_FALSE(written ? folder.Write("x", 1, &error) : folder.Commit(&error));
    EXPECT_EQ(error, "is a folder");
  }
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"maps"});
  EXPECT_EQ(FilesIn(dir.path() / "maps"), std::set<std::string>{"kept.txt"});
}

TEST(Replacement, CommittedAsNewOnlyWhereNothingIs) {
  // A file, a folder and a link to nowhere are each there: the file written is kept through
  // each refusal, put at the first free name, and nothing is left beside it.
  namespace fs = std::filesystem;
  const TempDir dir;
  WriteFile(dir.path() / "a.txt", "old");
  fs::create_directory(dir.path() / "b.txt");
  std::vector<std::string> names = {"a.txt", "b.txt"};
#ifndef _WIN32
  fs::create_symlink("nowhere.txt", dir.path() / "c.txt");
  names.push_back("c.txt");
#endif
  Replacement file((dir.path() / "a.txt").native());
  std::string error;
  ASSERT_TRUE(file.Write("new", 3, &error)) << error;
  for (const std::string& name : names) {
    bool taken = false;
    EXPECT_FALSE(file.CommitNew((dir.path() / name).native(), &taken, &error)) << name;
    EXPECT_TRUE(taken) << name << ": " << error;
  }
  bool taken = true;
  ASSERT_TRUE(file.CommitNew((dir.path() / "d.txt").native(), &taken, &error)) << error;
  EXPECT_FALSE(taken);
  EXPECT_EQ(ReadFile(dir.path() / "d.txt"), "new");
  EXPECT_EQ(ReadFile(dir.path() / "a.txt"), "old");
  names.push_back("d.txt");
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>(names.begin(), names.end()));
  // A failure that is no name taken removes the file written.
  {
    Replacement lost((dir.path() / "e.txt").native());
    ASSERT_TRUE(lost.Write("x", 1, &error));
    taken = true;
    EXPECT_FALSE(
        lost.CommitNew((dir.path() / "no-such-folder" / "e.txt").native(), &taken, &error));
    EXPECT_FALSE(taken);
    EXPECT_NE(error, "");
  }
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>(names.begin(), names.end()));
}

#ifndef _WIN32
TEST(Replacement, WhatTheNameLeadsToIsWhatIsWritten) {
  // A link to a file: the file replaced, its permissions kept, the link left a link. A link to
  // no file yet: that file made. A pipe: written into, and still a pipe.
  namespace fs = std::filesystem;
  const TempDir dir;
  const fs::path file = dir.path() / "terrain.txt", link = dir.path() / "link.txt";
  const fs::path dangling = dir.path() / "dangling.txt", pipe = dir.path() / "pipe";
  WriteFile(file, "old text");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("terrain.txt", link);
  fs::create_symlink("new.txt", dangling);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const fs::path& target : {link, dangling, pipe}) {
    Replacement replacement(target.native());
    std::string error;
    ASSERT_TRUE(replacement.Write("new", 3, &error)) << target << error;
    ASSERT_TRUE(replacement.Commit(&error)) << target << error;
  }
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadFile(dir.path() / "new.txt"), "new");
  EXPECT_TRUE(fs::is_fifo(pipe));
  char bytes[8] = {};
  EXPECT_EQ(read(reader, bytes, sizeof bytes), 3);
  close(reader);
  EXPECT_EQ(FilesIn(dir.path()),
            (std::set<std::string>{"dangling.txt", "link.txt", "new.txt", "pipe", "terrain.txt"}));
}
#endif

TEST(Replacement, BesideWithExtension) {
  struct Row {
    std::string path, beside;
    bool windows_only;
  };
  const Row rows[] = {
      {"terrain.txt", "terrain.svg", false},
      {"maps/terrain.txt", "maps/terrain.svg", false},
      {"a.b.txt", "a.b.svg", false},
      {"terrain", "terrain.svg", false},
      {"maps.d/terrain", "maps.d/terrain.svg", false},
      {".terrain", ".terrain.svg", false},
      {"picture.svg", "picture.svg.svg", false},  // never the description itself
      {"maps\\terrain.txt", "maps\\terrain.svg", true},
      {"maps.d\\terrain", "maps.d\\terrain.svg", true},
      {"C:terrain.txt", "C:terrain.svg", true},
      {"PICTURE.SVG", "PICTURE.SVG.svg", true},
  };
#ifdef _WIN32
  const bool on_windows = true;
#else
  const bool on_windows = false;
#endif
  for (const Row& row : rows) {
    if (row.windows_only && !on_windows) {
      continue;
    }
    EXPECT_EQ(BesideWithExtension(std::filesystem::path(row.path).native(),
                                  std::filesystem::path(".svg").native()),
              std::filesystem::path(row.beside).native())
        << row.path;
  }
}

}  // namespace
}  // namespace port
