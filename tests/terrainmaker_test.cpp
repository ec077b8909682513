// Terrain Maker's form and work, on every platform: the fields read as terraindesc's arguments
// from the texture's folder, what the window shows of them, the description written as
// terraindesc -o writes it (or left as it was when cancelled), read back, drawn as terrainmap
// draws it and its files looked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "port/files.h"
#include "port/port.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "terrainmaker/form.h"
#include "terrainmaker/maker.h"

namespace terrainmaker {
namespace {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// A job that cancels once it has been told of progress `after` times.
class TestJob : public Job {
 public:
  // The default of -1 never cancels; 0 cancels before any progress is told; 1 cancels once the
  // first piece has been reported, since Cancelled compares the count of Progress calls so far
  // with this number.
  explicit TestJob(int after = -1) : after_(after) {}
  // Keeps the count of reports and the last pair reported, so a test can check that the final
  // report's done and total both equal the request's size.
  void Progress(uint64_t done, uint64_t total) override {
    ++told;
    last_done = done;
    last_total = total;
  }
  // Worked example: TestJob(1) answers false while told is 0 and true from the first Progress call
  // on.
  bool Cancelled() override { return after_ >= 0 && told >= after_; }
  int told = 0;
  uint64_t last_done = 0, last_total = 0;

 private:
  int after_;
};

// Turns a path into the platform's own form of a name, which is what Fields, WriteDescription and
// CheckWritten take.
port::NativeName Native(const std::filesystem::path& path) {
  return path.native();
}

// The fields of a form in dir: the texture there, the rest as given.
Fields FieldsIn(const std::filesystem::path& dir, const std::string& width,
                const std::string& base = "ter.asc", const std::string& tileable = "") {
  Fields fields;
  fields.width = width;
  // The texture is always a full path inside dir, so dir is the folder the request runs from. An
  // empty tileable name gives no fourth argument, as the rows below show.
  fields.texture = Native(dir / "pal.tga");
  fields.base = port::NameOf(base);
  fields.tileable = port::NameOf(tileable);
  return fields;
}

// Index 0 holds the program name, so each expected list starts with "terraindesc".
std::vector<std::string> ArgumentTexts(const Request& request) {
  std::vector<std::string> texts;
  for (const port::Argument& arg : request.command_line.args) {
    texts.push_back(arg.text);
  }
  return texts;
}

TEST(TerrainMaker, FieldsAreTerraindescsArgumentsFromTheTexturesFolder) {
  const TempDir dir;
  // The expected deeper base is joined with the platform's own separator, so the same row holds on
  // Windows and POSIX.
  const std::string sep(1, port::Separator());
  struct Row {
    Fields fields;
    std::vector<std::string> args;  // after the program name
  };
  Fields full_base = FieldsIn(dir.path(), "4");
  full_base.base = Native(dir.path() / "ter.asc");
  Fields deeper_base = FieldsIn(dir.path(), "4");
  deeper_base.base = Native(dir.path() / "elev" / "ter.asc");
  Fields elsewhere = FieldsIn(dir.path(), "4");
  elsewhere.base = Native(dir.path().parent_path() / "ter.asc");
  // The width is trimmed of spaces. A base given by full path inside the texture's folder becomes
  // relative to it, one in a subfolder keeps that subfolder, and one outside the folder stays a
  // full path.
  const Row rows[] = {
      {FieldsIn(dir.path(), "4"), {"4", "pal.tga", "ter.asc"}},
      {FieldsIn(dir.path(), " 2 "), {"2", "pal.tga", "ter.asc"}},
      {FieldsIn(dir.path(), "46334", "maps/t", "tile.tga"),
       {"46334", "pal.tga", "maps/t", "tile.tga"}},
      {full_base, {"4", "pal.tga", "ter.asc"}},
      {deeper_base, {"4", "pal.tga", "elev" + sep + "ter.asc"}},
      {elsewhere, {"4", "pal.tga", port::NativeText(Native(dir.path().parent_path() / "ter.asc"))}},
  };
  for (const Row& row : rows) {
    Problem problem;
    // On failure RequestOf returns no request and fills problem, whose text explains a failed
    // assertion.
    const std::optional<Request> request = RequestOf(row.fields, port::NamesEncoding(), &problem);
    ASSERT_TRUE(request) << problem.text;
    std::vector<std::string> expected = {"terraindesc"};
    expected.insert(expected.end(), row.args.begin(), row.args.end());
    EXPECT_EQ(ArgumentTexts(*request), expected);
    EXPECT_EQ(request->folder, Native(dir.path()));
  }
}

TEST(TerrainMaker, FieldsThatCannotMakeADescriptionAreSaidWithTheirRule) {
  const TempDir dir;
  struct Row {
    Fields fields;
    Field field;
    std::string says;
  };
  Fields relative = FieldsIn(dir.path(), "4");
  relative.texture = port::NameOf("pal.tga");
  Fields no_texture = FieldsIn(dir.path(), "4");
  no_texture.texture.clear();
  Fields device_texture = FieldsIn(dir.path(), "4");
  device_texture.texture = Native(dir.path() / "nul.tga");
  // One rule text covers every bad width: too small, too large, trailing letters, a sign, or
  // empty.
  const std::string width = "The width is a whole number of blocks from 2 to 46334.";
  const Row rows[] = {
      {FieldsIn(dir.path(), "1"), Field::kWidth, width},
      {FieldsIn(dir.path(), "46335"), Field::kWidth, width},
      {FieldsIn(dir.path(), "4x"), Field::kWidth, width},
      {FieldsIn(dir.path(), "-4"), Field::kWidth, width},
      {FieldsIn(dir.path(), ""), Field::kWidth, width},
      {no_texture, Field::kTexture, "Choose the texture image"},
      {relative, Field::kTexture, "Give the texture image by its full path"},
      // (Windows' full path of a device's name is the device's own, \\.\nul.)
      {device_texture, Field::kTexture, "The texture image's name, \"nul"},
      {FieldsIn(dir.path(), "4", ""), Field::kBase, "Give the elevation files' base name"},
      {FieldsIn(dir.path(), "4", "ter?.asc"), Field::kBase,
       "The elevation files' base name, \"ter?.asc\", holds a character that no Windows file "
       "name can hold"},
      {FieldsIn(dir.path(), "4", "PR.asc"), Field::kBase,
       "The elevation files' base name gives the files ending in N.asc a name that names a "
       "device"},
      {FieldsIn(dir.path(), "4", "ter.asc", "a|b.tga"), Field::kTileable,
       "The tileable texture's name, \"a|b.tga\", holds a character"},
  };
  // Only the start of each message is compared, so a message may go on past the rule, for example
  // to quote the name.
  for (const Row& row : rows) {
    Problem problem;
    EXPECT_FALSE(RequestOf(row.fields, port::NamesEncoding(), &problem)) << row.says;
    EXPECT_EQ(problem.field, row.field) << problem.text;
    // Checks that the message begins with the rule text given for that row.
    EXPECT_TRUE(problem.text.starts_with(row.says)) << problem.text;
  }
}

TEST(TerrainMaker, ACharacterTheCodePageLacksIsNamed) {
  // An empty encoding name means names are held as plain bytes, so no character can be missing and
  // there is nothing to test.
  if (port::NamesEncoding().name.empty()) {
    GTEST_SKIP() << "names are bytes here: every character is held";
  }
  // U+1F30D, two UTF-16 units, in no ANSI code page.
  const TempDir dir;
  Fields fields = FieldsIn(dir.path(), "4", "ter\xf0\x9f\x8c\x8d.asc");
  // The base is replaced with a native name built from the UTF-8 literal, so it holds the
  // character in the platform's own form and not as raw bytes.
  fields.base = std::filesystem::path(u8"ter\U0001F30D.asc").native();
  Problem problem;
  EXPECT_FALSE(RequestOf(fields, port::NamesEncoding(), &problem));
  EXPECT_EQ(problem.field, Field::kBase);
  // The message quotes the character in UTF-8 and also gives its code point.
  EXPECT_NE(problem.text.find("cannot hold: \"\xf0\x9f\x8c\x8d\" (U+1F30D)"), std::string::npos)
      << problem.text;
}

TEST(TerrainMaker, WhatTheWindowShowsAsTheFieldsAreTyped) {
  const TempDir dir;
  const Shown baja = ShowFields(FieldsIn(dir.path(), "4"), port::NamesEncoding());
  // Width 4 gives 4 × 256 = 1024 cells a side. Without a tileable texture the layout is BAJA, and
  // with one it is NATIONAL (width 3 gives 768 cells).
  EXPECT_EQ(baja.layout,
            "BAJA: 4 by 4 blocks, 1024 by 1024 cells; 52 elevation tiles, 16 texture placements.");
  EXPECT_TRUE(baja.size.starts_with("The description takes ")) << baja.size;
  // The folder line shows the texture's folder, as FolderPrefix renders it.
  EXPECT_NE(baja.folder.find(port::NativeText(port::FolderPrefix(Native(dir.path())))),
            std::string::npos)
      << baja.folder;
  const Shown national =
      ShowFields(FieldsIn(dir.path(), "3", "ter.asc", "tile.tga"), port::NamesEncoding());
  EXPECT_TRUE(national.layout.starts_with("NATIONAL: 3 by 3 blocks, 768 by 768 cells; 33 "))
      << national.layout;
  // With a bad width the layout line carries the width rule and no size is shown.
  const Shown wrong = ShowFields(FieldsIn(dir.path(), "1"), port::NamesEncoding());
  EXPECT_EQ(wrong.layout, "The width is a whole number of blocks from 2 to 46334.");
  EXPECT_EQ(wrong.size, "");
  // The widest terrain's size, exactly, at once.
  Problem problem;
  const std::optional<Request> widest =
      RequestOf(FieldsIn(dir.path(), "46334"), port::NamesEncoding(), &problem);
  // The size of the widest terrain is known from the request alone, before anything is written.
  ASSERT_TRUE(widest);
  EXPECT_GT(widest->size, uint64_t{525000000000});
  // Bytes uses the singular for 1, puts commas between thousands, and adds a decimal unit to one
  // place from megabytes up: 940,312,345 is shown as 940.3 MB.
  EXPECT_EQ(Bytes(1), "1 byte");
  EXPECT_EQ(Bytes(999999), "999,999 bytes");
  EXPECT_EQ(Bytes(940312345), "940,312,345 bytes (940.3 MB)");
  EXPECT_EQ(Bytes(525801845220), "525,801,845,220 bytes (525.8 GB)");
}

TEST(TerrainMaker, WritesWhatTerraindescWritesFromTheTexturesFolder) {
  const TempDir dir;
  for (const Fields& fields :
       {FieldsIn(dir.path(), "4"), FieldsIn(dir.path(), "41", "ter", "tile.tga")}) {
    Problem problem;
    const std::optional<Request> request = RequestOf(fields, port::NamesEncoding(), &problem);
    ASSERT_TRUE(request) << problem.text;
    TestJob job;
    const WriteOutcome outcome = WriteDescription(*request, Native(dir.path() / "made.txt"), job);
    ASSERT_EQ(outcome.written, Written::kWritten) << outcome.message;
    std::vector<std::string> args = {"-o", "ref.txt"};
    // Starts at 1 to skip the program name and keep only the arguments after it, placed behind "-o
    // ref.txt".
    for (size_t i = 1; i < request->command_line.args.size(); ++i) {
      args.push_back(request->command_line.args[i].text);
    }
    EXPECT_EQ(test_support::RunTool(args, dir.path()).status, 1);
    const std::string made = ReadFile(dir.path() / "made.txt");
    // The two outputs must match byte for byte, and the written length must be the size the
    // request predicted.
    EXPECT_EQ(made, ReadFile(dir.path() / "ref.txt"));
    EXPECT_EQ(made.size(), request->size);
    EXPECT_EQ(job.last_done, request->size);
    EXPECT_EQ(job.last_total, request->size);
  }
}

TEST(TerrainMaker, CancelledOrRefusedLeavesTheFileAsItWas) {
  const TempDir dir;
  const std::filesystem::path file = dir.path() / "made.txt";
  // Puts known content in the target so the test can see that neither the cancelled nor the
  // refused write replaces it.
  WriteFile(file, "kept");
  Problem problem;
  std::optional<Request> request =
      RequestOf(FieldsIn(dir.path(), "40"), port::NamesEncoding(), &problem);
  ASSERT_TRUE(request);
  // The write stops after its first progress report and returns kCancelled.
  TestJob cancelling(1);  // after the first piece of the document
  EXPECT_EQ(WriteDescription(*request, Native(file), cancelling).written, Written::kCancelled);
  // A width terraindesc refuses, given to it as it is.
  request->command_line.args[1] = port::ArgumentOf(port::NameOf("1"));
  TestJob job;
  const WriteOutcome refused = WriteDescription(*request, Native(file), job);
  EXPECT_EQ(refused.written, Written::kRefused);
  EXPECT_EQ(refused.message, "width must be a whole number from 2 to 46334");
  EXPECT_EQ(ReadFile(file), "kept");
  std::vector<std::filesystem::path> left;
  // Only made.txt may be left in the folder, so neither write leaves another file beside it.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename());
  }
  EXPECT_EQ(left, std::vector<std::filesystem::path>{"made.txt"});
}

TEST(TerrainMaker, WhatWasWrittenIsReadDrawnAndItsFilesLookedFor) {
  const TempDir dir;
  Problem problem;
  const std::optional<Request> request =
      RequestOf(FieldsIn(dir.path(), "4"), port::NamesEncoding(), &problem);
  ASSERT_TRUE(request);
  const port::NativeName file = Native(dir.path() / "pal.txt");
  TestJob job;
  ASSERT_EQ(WriteDescription(*request, file, job).written, Written::kWritten);
  // A file under an expected name whose content is not a grid is counted as wrong, not as missing.
  WriteFile(dir.path() / "terF.asc", "not a grid");
  const Checked checked = CheckWritten(file, request->size, job);
  ASSERT_TRUE(checked.read) << checked.error;
  EXPECT_TRUE(checked.whole);
  EXPECT_EQ(checked.verdict, "pal.txt is whole: BAJA, 1024 by 1024 cells (4 by 4 blocks)");
  EXPECT_EQ(checked.missing, 10u);  // the palette and nine elevation files
  EXPECT_EQ(checked.wrong, 1u);
  EXPECT_NE(checked.files.find("pal.tga: palette; texture map 1"), std::string::npos);
  EXPECT_NE(checked.files.find("[missing]"), std::string::npos) << checked.files;
  // The file list carries no "terrainmap: " prefix.
  EXPECT_EQ(checked.files.find("terrainmap: "), std::string::npos) << checked.files;
  // The picture is terrainmap's PNG of the same description, named the same.
  ASSERT_NE(checked.picture, nullptr);
  std::string error;
  // PictureFile names the picture after the description, pal.txt giving pal.png, and this is
  // compared with the PNG that terrainmap writes for the same file.
  ASSERT_TRUE(SavePicture(*checked.picture, PictureFile(file), &error)) << error;
  EXPECT_EQ(test_support::RunProgram("terrainmap", {"-o", "ref.png", "pal.txt"}, dir.path()).status,
            0);
  EXPECT_EQ(ReadFile(dir.path() / "pal.png"), ReadFile(dir.path() / "ref.png"));
  // Cancelled while it is read: no verdict.
  TestJob cancelling(0);
  const Checked cancelled = CheckWritten(file, request->size, cancelling);
  EXPECT_FALSE(cancelled.read);
  EXPECT_TRUE(cancelled.cancelled);
}

}  // namespace
}  // namespace terrainmaker
