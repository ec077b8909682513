// Files looked for in folders: asked about name by name at first, then listed, each folder
// remembered apart from the others.
#include "terrainmap/files/folder_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/files.h"
#include "support/temp_dir.h"

namespace terrainmap {
namespace {

using test_support::TempDir;
using test_support::WriteFile;

bool Present(FolderLookup& lookup, const std::filesystem::path& folder, const char* name) {
  const port::NamePlace place{port::NativeName(), std::filesystem::path(name).native()};
  return lookup.Find(folder.native(), place).presence == port::Presence::kFile;
}

TEST(FolderLookup, AFolderAskedByNameAndListedTellsAlike) {
  // A folder asked about name by name at first, then listed: a file is there, a folder called
  // like a file or a name of nothing is not, either way.
  const TempDir dir;
  WriteFile(dir.path() / "a.asc", "ncols 1\n");
  std::filesystem::create_directories(dir.path() / "d.asc");
  const struct {
    const char* name;
    bool there;
  } rows[] = {{"a.asc", true}, {"d.asc", false}, {"m.asc", false}};
  FolderLookup lookup;
  for (uint32_t asks = 0; asks < 2 * FolderLookup::kListAfter; asks += 3) {
    for (const auto& row : rows) {
      EXPECT_EQ(Present(lookup, dir.path(), row.name), row.there) << row.name << " after " << asks;
    }
  }
}

TEST(FolderLookup, FoldersAskedInTurnEachTellTheirOwn) {
  // Two folders asked about in turn, by name and once listed: the folder asked just before is
  // never taken for the one asked now.
  const TempDir dir;
  const std::filesystem::path east = dir.path() / "east", west = dir.path() / "west";
  std::filesystem::create_directories(east);
  std::filesystem::create_directories(west);
  WriteFile(east / "e.asc", "ncols 1\n");
  WriteFile(west / "w.asc", "ncols 1\n");
  FolderLookup lookup;
  for (uint32_t asks = 0; asks < 2 * FolderLookup::kListAfter; ++asks) {
    for (const auto& folder : {east, west}) {
      EXPECT_EQ(Present(lookup, folder, "e.asc"), folder == east) << folder << " after " << asks;
      EXPECT_EQ(Present(lookup, folder, "w.asc"), folder == west) << folder << " after " << asks;
    }
  }
}

TEST(FolderLookup, AListedFolderAnswersFromItsListing) {
  // Once a folder is listed, a name is answered from the listing and costs the system no question:
  // a file made since is not seen. Where names tell their letter case, the first miss lists it (a
  // name in another case is found only so); elsewhere, the kListAfter-th name asked.
  const TempDir dir;
  WriteFile(dir.path() / "a.asc", "ncols 1\n");
  FolderLookup lookup;
  EXPECT_FALSE(Present(lookup, dir.path(), "m.asc"));
  WriteFile(dir.path() / "n.asc", "ncols 1\n");
  EXPECT_EQ(Present(lookup, dir.path(), "n.asc"), !port::NamesTellCase());
  for (uint32_t asks = 2; asks < FolderLookup::kListAfter; ++asks) {
    EXPECT_FALSE(Present(lookup, dir.path(), "m.asc"));
  }
  WriteFile(dir.path() / "o.asc", "ncols 1\n");
  EXPECT_FALSE(Present(lookup, dir.path(), "o.asc"));
  EXPECT_TRUE(Present(lookup, dir.path(), "a.asc"));
}

}  // namespace
}  // namespace terrainmap
