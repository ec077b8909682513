// The built programs run as a user runs them: the cases of tests/data/cli.test, and what needs
// more than a table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/description.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

const std::filesystem::path kData = TERRAINDESC_TEST_DATA;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

#ifdef _WIN32
constexpr const char* kPlatform = "windows";
#else
constexpr const char* kPlatform = "posix";
#endif

// Runs one case and checks what it asks.
void RunCase(const Case& c) {
  const TempDir tmp;
  std::filesystem::path dir = tmp.path();
  if (c.dir == "/") {
    dir = ProgramPath(c.program).root_path();
  } else if (!c.dir.empty()) {
    dir /= PathFromUtf8(c.dir);
    std::filesystem::create_directory(dir);
  }
  for (const auto& [name, text] : c.files) {
    std::filesystem::create_directories((dir / PathFromUtf8(name)).parent_path());
    WriteFile(dir / PathFromUtf8(name), text);
  }
  for (const auto& [name, args] : c.made) {
    WriteFile(dir / PathFromUtf8(name), RunTool(args, dir).out);
  }
  const ProcessResult result = RunProgram(
      c.program, c.args, dir,
      c.stdin_file.empty() ? ProcessSetup() : WithInput(dir / PathFromUtf8(c.stdin_file)));
  const auto expand = [&](const std::string& text) {
    std::string expanded = Replace(text, "{tmp}", PlatformName(tmp.path()));
    expanded = Replace(expanded, "{program}", ProgramPath(c.program).string());
    return c.dir == "/" || c.dir.empty() ? Replace(expanded, "{dir}", PlatformName(dir)) : expanded;
  };
  EXPECT_EQ(result.status, c.status);
  // Messages are text: on Windows in the ANSI code page, their lines ending in CR LF.
  const std::string err = TextAsUtf8(Replace(result.err, "\r\n", "\n"));
  for (const auto& [key, value] : c.checks) {
    SCOPED_TRACE(key + ": " + value);
    const std::string text = expand(value);
    // "after" keys: NAME: TEXT, NAME a file of the working directory.
    const size_t name_end = value.find(": ");
    const std::string after_name = value.substr(0, name_end);
    const std::string after_text = name_end == std::string::npos ? "" : value.substr(name_end + 2);
    const std::string after = ReadFile(dir / PathFromUtf8(after_name));
    if (key == "after") {
      EXPECT_EQ(after, after_text);
    } else if (key == "after file") {
      EXPECT_EQ(after, Replace(ReadFile(kData / after_text), "@DIR@", PlatformName(dir)));
    } else if (key == "after holds") {
      EXPECT_NE(after.find(after_text), std::string::npos) << after.substr(0, 200);
    } else if (key == "files after") {
      std::set<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::u8string name = entry.path().filename().u8string();
        names.insert(std::string(name.begin(), name.end()));
      }
      const std::vector<std::string> words = Words(value);
      EXPECT_EQ(names, std::set<std::string>(words.begin(), words.end()));
    } else if (key == "stdout") {
      EXPECT_EQ(result.out, text);
    } else if (key == "stdout text") {
      EXPECT_EQ(TextAsUtf8(Replace(result.out, "\r\n", "\n")), text);
    } else if (key == "stdout file") {
      const std::string fixture = ReadFile(kData / value);
      ASSERT_FALSE(fixture.empty());
      EXPECT_EQ(result.out, Replace(fixture, "@DIR@", PlatformName(dir)));
    } else if (key == "stdout has") {
      EXPECT_NE(result.out.find("\r\n" + text + "\r\n"), std::string::npos);
    } else if (key == "stdout holds") {
      EXPECT_NE(result.out.find(text), std::string::npos);
    } else if (key == "stdout lacks") {
      EXPECT_EQ(result.out.find("\r\n" + text + "\r\n"), std::string::npos);
    } else if (key == "stdout checks") {
      EXPECT_EQ(CheckDocument(result.out), "");
    } else if (key == "stderr") {
      EXPECT_EQ(err, text);
    } else if (key == "stderr starts") {
      EXPECT_EQ(err.substr(0, text.size()), text) << err;
    } else if (key == "stderr ends") {
      EXPECT_TRUE(err.ends_with(text)) << err;
    }
  }
}

TEST(Cli, Cases) {
  std::string error;
  const std::vector<Case> cases = ReadCases(ReadFile(kData / "cli.test"), &error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(cases.empty());
  // A test run for one code page says so, and must get it: its cases would otherwise not run.
  const char* wanted = std::getenv("TERRAINDESC_TEST_CODE_PAGE");
  if (wanted != nullptr) {
    ASSERT_EQ(AnsiCodePage(), std::atoi(wanted)) << "the locale did not give the code page";
  }
  int run = 0;
  for (const Case& c : cases) {
    if ((!c.platform.empty() && c.platform != kPlatform) ||
        (c.code_page != 0 && c.code_page != AnsiCodePage())) {
      continue;
    }
    SCOPED_TRACE("the case at tests/data/cli.test:" + std::to_string(c.line));
    RunCase(c);
    ++run;
  }
  EXPECT_GT(run, 0);
}

TEST(Cli, TerrainmapChecksDrawsAndListsWhatTheToolWrote) {
  const TempDir dir;
  const std::filesystem::path document = dir.path() / "width4.txt";
  const std::string text = RunTool({"4", "pal.tga", "ter.asc", "tile.tga"}, dir.path()).out;
  WriteFile(document, text);
  WriteFile(dir.path() / "broken.txt",
            Replace(text, "TotalElevationFiles=52", "TotalElevationFiles=51"));

  const ProcessResult named = RunProgram("terrainmap", {"width4.txt"}, dir.path());
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(named.out.rfind("<?xml ", 0), 0u);
  EXPECT_NE(named.out.find(">width4.txt</text>"), std::string::npos);
  EXPECT_TRUE(named.out.ends_with("</svg>\n"));

  const ProcessResult piped = RunProgram("terrainmap", {"-"}, dir.path(), WithInput(document));
  EXPECT_EQ(piped.status, 0);
  EXPECT_NE(piped.out.find(">standard input</text>"), std::string::npos);

  // A tile moved: a file is read again to name the tiles where the cover goes wrong, and so is
  // standard input when it is a file.
  WriteFile(dir.path() / "moved.txt", Replace(text, "BaseX=256\r\nBaseY=256\r\nName=ter.asc",
                                              "BaseX=255\r\nBaseY=256\r\nName=ter.asc"));
  for (const auto& [args, setup] :
       {std::pair{std::vector<std::string>{"moved.txt"}, ProcessSetup()},
        std::pair{std::vector<std::string>{"-"}, WithInput(dir.path() / "moved.txt")}}) {
    const ProcessResult moved = RunProgram("terrainmap", args, dir.path(), setup);
    EXPECT_EQ(moved.status, 2);
    EXPECT_NE(moved.err.find("are covered twice, by the tiles on lines "), std::string::npos)
        << moved.err;
  }

  // Into a file of its own, the picture of a description that is not whole is drawn, its
  // findings marked, and said to be; standard output stays empty.
  WriteFile(dir.path() / "moved.svg", "old");
  const ProcessResult marked =
      RunProgram("terrainmap", {"-o", "moved.svg", "moved.txt"}, dir.path());
  EXPECT_EQ(marked.status, 2);
  EXPECT_EQ(marked.out, "");
  EXPECT_NE(marked.err.find("The picture, its findings marked, is saved in moved.svg"),
            std::string::npos)
      << marked.err;
  const std::string drawn = ReadFile(dir.path() / "moved.svg");
  EXPECT_NE(drawn.find("<g id=\"findings\">\n<rect "), std::string::npos);
  EXPECT_NE(drawn.find(">Not whole: "), std::string::npos);

  const ProcessResult failed = RunProgram("terrainmap", {"broken.txt"}, dir.path());
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(
      Replace(failed.err, "\r\n", "\n"),
      "4: TotalElevationFiles is 51 but there are 52 [ElevationFile_n] sections; --fix writes "
      "52\n");

  // The files are looked for in the description's own folder, which holds none of them yet.
  const ProcessResult files = RunProgram("terrainmap", {"--files", "width4.txt"}, dir.path());
  EXPECT_EQ(files.status, 1);
  const std::string listed = Replace(files.out, "\r\n", "\n");
  EXPECT_EQ(listed.substr(0, listed.find('\n') + 1),
            PlatformName(dir.path() / "pal.tga") +
                ": palette; texture map 1 (256 cells a side), 1 placement [missing]\n");
  EXPECT_EQ(Replace(files.err, "\r\n", "\n"),
            "terrainmap: of 12 files, 12 missing and 0 not as the description expects\n");
  std::filesystem::create_directory(dir.path() / "elsewhere");
  WriteFile(dir.path() / "elsewhere" / "pal.tga", "");
  const ProcessResult elsewhere =
      RunProgram("terrainmap", {"--files", "--dir", "elsewhere", "width4.txt"}, dir.path());
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_NE(elsewhere.out.find("1 placement [present] but not a Targa image: 0 bytes"),
            std::string::npos);
  EXPECT_NE(elsewhere.out.find("terF.asc: elevation, 128-cell tiles, 28 tiles [missing]"),
            std::string::npos);
}

TEST(Cli, TerrainFindsTheFaultsExportersWrote) {
  // The grids of tests/data/terrain, written by GDAL (see make.py there), under terraindesc's
  // width-3 description: the faulty set's faults each found on its line, with its edge and step;
  // the clean set passes; a step on a forced edge alone is a note, never status 1.
  const TempDir dir;
  const std::filesystem::path data = kData / "terrain";
  std::filesystem::copy(data, dir.path() / "terrain", std::filesystem::copy_options::recursive);
  std::filesystem::create_directory(dir.path() / "forced");
  for (const auto& entry : std::filesystem::directory_iterator(data / "clean")) {
    std::filesystem::copy(entry.path(), dir.path() / "forced" / entry.path().filename());
  }
  // Removed first: MinGW's std::filesystem does not copy over a file.
  std::filesystem::remove(dir.path() / "forced" / "ter.asc");
  std::filesystem::copy(data / "faulty" / "ter.asc", dir.path() / "forced" / "ter.asc");
  WriteFile(dir.path() / "w3.txt", RunTool({"3", "pal.tga", "ter.asc"}, dir.path()).out);
  const auto run = [&](const std::string& grids) {
    return RunProgram("terrainmap",
                      {"--terrain", "-o", grids + ".png", "--texture-dir", "terrain",
                       "--elevation-dir", grids, "w3.txt"},
                      dir.path());
  };
  const ProcessResult faulty = run("terrain/faulty");
  EXPECT_EQ(faulty.status, 1) << faulty.err;
  const std::string err = Replace(faulty.err, "\r\n", "\n");
  for (const char* expected : {
           // terF.asc tilted 5 ft from west to east
           "\n82: the east edge of the tile on line 82 (\"terF.asc\") and the west edge of the "
           "tile "
           "on line 91 (\"terF.asc\") step 5.00 ft at cell 128,0 (20.00 ft against 15.00 ft); and "
           "9 more seams alike of \"terF.asc\"'s east edge against \"terF.asc\"'s west edge, on "
           "lines 82 to 244\n",
           "\n280: the north edge of the tile on line 280 (\"terNW.asc\") and the south edge of "
           "the tile on line 217 (\"terF.asc\") step 5.00 ft at cell 256,640 (15.00 ft against "
           "20.00 ft)\n",
           // nine NODATA points on terSW.asc's east edge
           "\n262: \"terSW.asc\" holds 9 NODATA values (-9999), the first at row 4, column 16 (its "
           "line 11), the last at row 12, column 16 (its line 19); 9 on its east edge: the terrain "
           "has no height there\n",
           // terS.asc's inner edge, which ForceEdges names, raised 12 ft: a note; its corner
           // points, on its east and west edges, meet the corners' unforced edges
           "\n298: note: the north edge of the tile on line 298 (\"terS.asc\") and the south edge "
           "of the tile on line 378 (\"ter.asc\") step 12.00 ft at cell 256,256 (27.00 ft against "
           "15.00 ft); and 1 more seam alike",
           "\n308: the east edge of the tile on line 308 (\"terS.asc\") and the west edge of the "
           "tile on line 271 (\"terSE.asc\") step 12.00 ft at cell 512,256 (27.00 ft against "
           "15.00 ft)\n",
           // the interior grid's east edge left 4 ft up
           "\n378: note: the east edge of the tile on line 378 (\"ter.asc\") and the west edge of "
           "the tile on line 358 (\"terE.asc\") step 4.00 ft at cell 512,256 (19.00 ft against "
           "15.00 ft)",
       }) {
    EXPECT_NE(err.find(expected), std::string::npos) << expected << "\n" << err;
  }
  EXPECT_TRUE(
      err.ends_with("w3.txt: the terrain's files do not make it whole, as the lines "
                    "above say.\n"))
      << err;
  for (const char* grids : {"terrain/clean", "forced"}) {
    const ProcessResult passed = run(grids);
    EXPECT_EQ(passed.status, 0) << grids << "\n" << passed.err;
    EXPECT_NE(passed.err.find("w3.txt: no seam steps over 0.10 ft, no grid holds NODATA"),
              std::string::npos)
        << passed.err;
    EXPECT_EQ(passed.err.find("\n298: "), std::string::npos) << passed.err;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "forced.png"));

  // From a pipe, the same findings as from the file; and a window that the first tile of the
  // ring's file lies out of, whose other tiles lie in it, draws them with heights, not NODATA.
  const ProcessResult piped = RunProgram("terrainmap",
                                         {"--terrain", "-o", "piped.png", "--texture-dir",
                                          "terrain", "--elevation-dir", "terrain/faulty", "-"},
                                         dir.path(), WithInput(dir.path() / "w3.txt"));
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(Replace(piped.err, "standard input", "w3.txt"), faulty.err);
  const ProcessResult window = RunProgram("terrainmap",
                                          {"--terrain", "--format", "svg", "--window",
                                           "0,256,256,512", "--dir", "terrain/clean", "w3.txt"},
                                          dir.path());
  EXPECT_EQ(window.status, 0) << window.err;
  EXPECT_NE(window.out.find("(--window)"), std::string::npos);
  EXPECT_EQ(window.out.find("NODATA"), std::string::npos);
  // A window not within the terrain (768 cells a side) is said: drawn where it reaches in, and
  // refused where nothing of it does.
  const struct {
    const char* window;
    int status;
    const char* said;  // on standard error; "" for nothing of the window
  } windows[] = {
      {"0,0,768,768", 0, ""},
      {"512,512,769,768", 0,
       "note: --window 512,512,769,768 reaches past the terrain, cells 0..768 by 0..768: cells "
       "512..768 by 512..768 are drawn"},
      {"768,0,1000,256", 2,
       "terrainmap: --window 768,0,1000,256 lies outside the terrain, cells 0..768 by 0..768: "
       "nothing of it can be drawn"},
      {"0,768,256,1000", 2,
       "terrainmap: --window 0,768,256,1000 lies outside the terrain, cells 0..768 by 0..768: "
       "nothing of it can be drawn"},
  };
  for (const auto& row : windows) {
    const ProcessResult drawn = RunProgram("terrainmap",
                                           {"--terrain", "--format", "svg", "--window", row.window,
                                            "--dir", "terrain/clean", "w3.txt"},
                                           dir.path());
    EXPECT_EQ(drawn.status, row.status) << row.window << "\n" << drawn.err;
    const std::string said = row.said;
    EXPECT_EQ(drawn.err.find(said.empty() ? "--window" : said) != std::string::npos, !said.empty())
        << row.window << "\n"
        << drawn.err;
    EXPECT_EQ(drawn.out.empty(), row.status == 2) << row.window;
  }

  // Several descriptions, as dropped on the program: the one whose grids are beside it gets
  // NAME.terrain.png beside its picture, and what its seams are; the other its picture alone.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "terrain" / "faulty")) {
    std::filesystem::remove(dir.path() / "forced" / entry.path().filename());
    std::filesystem::copy(entry.path(), dir.path() / "forced" / entry.path().filename());
  }
  std::filesystem::copy(dir.path() / "w3.txt", dir.path() / "forced" / "w3.txt");
  std::filesystem::copy(dir.path() / "w3.txt", dir.path() / "alone.txt");
  const ProcessResult several =
      RunProgram("terrainmap", {"forced/w3.txt", "alone.txt"}, dir.path());
  EXPECT_EQ(several.status, 1) << several.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "forced" / "w3.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "forced" / "w3.terrain.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "alone.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "alone.terrain.png"));
  EXPECT_NE(Replace(several.err, "\r\n", "\n").find("\n262: \"terSW.asc\" holds 9 NODATA values"),
            std::string::npos)
      << several.err;
}

TEST(Cli, TerrainSaysWhereAMissingGridWasLookedFor) {
  // The clean grids of tests/data/terrain but terNE.asc: its one tile hatched, and the finding
  // names the folder it was looked for in, as --files shows it.
  const TempDir dir;
  std::filesystem::copy(kData / "terrain" / "clean", dir.path() / "grids");
  std::filesystem::remove(dir.path() / "grids" / "terNE.asc");
  WriteFile(dir.path() / "w3.txt", RunTool({"3", "pal.tga", "ter.asc"}, dir.path()).out);
  const ProcessResult run = RunProgram(
      "terrainmap",
      {"--terrain", "-o", "t.png", "--texture-dir", ".", "--elevation-dir", "grids", "w3.txt"},
      dir.path());
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string folder =
      "grids" + std::string(1, static_cast<char>(std::filesystem::path::preferred_separator));
  EXPECT_NE(run.err.find("\"terNE.asc\" is missing from " + folder +
                         "; its 1 tile is not read, and drawn hatched"),
            std::string::npos)
      << run.err;
}

TEST(Cli, TerrainWritesOverNoFileItReads) {
  // -o naming a grid or a texture the description names, there or not, however it is spelt, or
  // the description itself or what standard input reads: refused, and nothing written.
  const TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(kData / "terrain" / "clean")) {
    std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
  }
  std::filesystem::copy(kData / "terrain" / "pal.tga", dir.path() / "pal.tga");
  std::filesystem::remove(dir.path() / "terN.asc");  // named, and not there
  std::filesystem::create_directory(dir.path() / "sub");
  WriteFile(dir.path() / "d.txt", RunTool({"3", "pal.tga", "ter.asc"}, dir.path()).out);
  const std::string kept = ReadFile(dir.path() / "terF.asc");
  struct Row {
    std::string output;
    bool from_input;   // the description read from standard input
    std::string said;  // how stderr's last line starts; "" for a picture written
  };
  const bool case_apart = std::string(kPlatform) == "posix";  // as the volume tells names
  const Row rows[] = {
      {"terF.asc", false,
       "terrainmap: -o names \"terF.asc\", an elevation file of the description"},
      {"sub/../terF.asc", false, "terrainmap: -o names \"terF.asc\""},
      {"terN.asc", false, "terrainmap: -o names \"terN.asc\", an elevation file"},
      {"pal.tga", false, "terrainmap: -o names \"pal.tga\", a file of its textures"},
      {"TERF.ASC", false, case_apart ? "" : "terrainmap: -o names \"terF.asc\""},
      {"d.txt", false,
       "terrainmap: -o names the description itself; give the picture a file of its own, such "
       "as d.terrain.png"},
      {"d.txt", true, "terrainmap: -o names the description itself"},
      {"picture.png", false, ""},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args{"--terrain", "--format", "png", "--dir", ".", "-o", row.output};
    args.push_back(row.from_input ? "-" : "d.txt");
    const ProcessResult run =
        RunProgram("terrainmap", args, dir.path(),
                   row.from_input ? WithInput(dir.path() / "d.txt") : ProcessSetup());
    const std::string err = Replace(run.err, "\r\n", "\n");
    const size_t last = err.find_last_of('\n', err.size() - 2);
    const std::string last_line = err.substr(last == std::string::npos ? 0 : last + 1);
    if (row.said.empty()) {
      EXPECT_NE(run.status, 2) << row.output << "\n" << err;
      EXPECT_TRUE(std::filesystem::exists(dir.path() / PathFromUtf8(row.output))) << row.output;
      std::filesystem::remove(dir.path() / PathFromUtf8(row.output));
      continue;
    }
    EXPECT_EQ(run.status, 2) << row.output;
    EXPECT_TRUE(last_line.starts_with(row.said)) << row.output << "\n" << err;
    EXPECT_TRUE(ReadFile(dir.path() / "terF.asc") == kept) << row.output;  // not shown: a PNG
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "terN.asc")) << row.output;
  }
  EXPECT_EQ(ReadFile(dir.path() / "d.txt").substr(0, 15), "[ElevationData]");
}

TEST(Cli, TerrainDrapesTheTexturesItCanRead) {
  // --look texture drapes the maps' own pixels: a map it cannot read is a finding on its line,
  // its placements tinted by height; a placement with a Transform it does not draw, a note. The
  // other looks read no texture.
  const TempDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(kData / "terrain" / "clean")) {
    std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
  }
  const std::string description = RunTool({"3", "pal.tga", "ter.asc"}, dir.path()).out;
  WriteFile(dir.path() / "d.txt", description);
  WriteFile(dir.path() / "r.txt", Replace(description, "Transform=NONE", "Transform=R_90"));
  struct Row {
    std::string look, document;
    bool texture;  // pal.tga there
    int status;
    std::string said;  // a line stderr holds; "" for none to look for
  };
  const Row rows[] = {
      {"texture", "d.txt", true, 0, ""},
      {"texture", "d.txt", false, 1,
       "\n23: \"pal.tga\", texture map 1, cannot be drawn: it is missing; its 9 placements show "
       "the heights' tint\n"},
      {"relief", "d.txt", false, 0, ""},
      {"texture", "r.txt", true, 0,
       "terrainmap: note: 9 placements name a Transform other than NONE (the first on line 28: "
       "\"R_90\"), which terrainmap does not draw"},
  };
  for (const Row& row : rows) {
    std::filesystem::remove(dir.path() / "pal.tga");
    if (row.texture) {
      std::filesystem::copy(kData / "terrain" / "pal.tga", dir.path() / "pal.tga");
    }
    const ProcessResult run = RunProgram(
        "terrainmap", {"--terrain", "--look", row.look, "-o", "t.png", row.document}, dir.path());
    const std::string err = Replace(run.err, "\r\n", "\n");
    EXPECT_EQ(run.status, row.status) << row.look << " " << row.document << "\n" << err;
    EXPECT_NE(err.find(row.said), std::string::npos) << row.said << "\n" << err;
    EXPECT_EQ(err.find("texture map 1, cannot be drawn") == std::string::npos, row.status == 0)
        << err;
  }
}

TEST(Cli, TerrainmapPictureRenders) {
  if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no rsvg-convert (librsvg2-bin) here";
  }
  const TempDir dir;
  const std::filesystem::path document = dir.path() / "width4.txt";
  const std::filesystem::path svg = dir.path() / "width4.svg";
  const std::filesystem::path png = dir.path() / "width4.png";
  WriteFile(document, RunTool({"4", "pal.tga", "ter.asc"}, dir.path()).out);
  WriteFile(svg, RunProgram("terrainmap", {document.string()}, dir.path()).out);
  EXPECT_EQ(std::system(("rsvg-convert '" + svg.string() + "' -o '" + png.string() + "'").c_str()),
            0);
  EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
}

#ifndef _WIN32
TEST(Cli, TerrainmapWritesNoSvgIntoATerminal) {
  const TempDir dir;
  WriteFile(dir.path() / "width4.txt", RunTool({"4", "pal.tga", "ter.asc"}, dir.path()).out);
  struct Row {
    std::vector<std::string> args;
    std::string last_line;  // what the terminal shows last
    std::string saved;      // the picture's file written, "" for none
  };
  const Row rows[] = {
      {{"width4.txt"}, "To save the picture:\nterrainmap -o width4.png width4.txt", ""},
      {{"--format", "svg", "width4.txt"},
       "To save the picture:\nterrainmap -o width4.svg width4.txt",
       ""},
      {{"-o", "width4.svg", "width4.txt"}, "The picture is saved in width4.svg", "width4.svg"},
      {{"-o", "width4.png", "width4.txt"}, "The picture is saved in width4.png", "width4.png"},
  };
  for (const Row& row : rows) {
    std::filesystem::remove(dir.path() / "width4.svg");
    std::filesystem::remove(dir.path() / "width4.png");
    const ProcessResult shown =
        RunProgram("terrainmap", row.args, dir.path(), WithOutput(StandardOutput::Terminal()));
    EXPECT_EQ(shown.status, 0) << shown.err;
    // A terminal ends its lines in CR LF.
    EXPECT_EQ(Replace(shown.out, "\r\n", "\n"),
              "terrainmap: width4.txt is whole.\n"
              "  layout:      BAJA, 1024 by 1024 cells (4 by 4 blocks)\n"
              "  tiles:       52, of 10 elevation files\n"
              "  textures:    1 texture map, 16 placements\n" +
                  row.last_line + "\n");
    for (const char* file : {"width4.svg", "width4.png"}) {
      EXPECT_EQ(std::filesystem::exists(dir.path() / file), row.saved == file) << file;
    }
  }
}

TEST(Cli, TerrainmapRefusesAPictureForATerminalAskedForWithADash) {
  // -o - asks for the picture's bytes on standard output: a terminal there is refused, and no
  // file named "-" is written.
  const TempDir dir;
  WriteFile(dir.path() / "width4.txt", RunTool({"4", "pal.tga", "ter.asc"}, dir.path()).out);
  const ProcessResult shown = RunProgram("terrainmap", {"-o", "-", "--format", "png", "width4.txt"},
                                         dir.path(), WithOutput(StandardOutput::Terminal()));
  EXPECT_EQ(shown.status, 2);
  EXPECT_EQ(shown.out, "");
  EXPECT_TRUE(shown.err.starts_with("terrainmap: -o - names standard output, a terminal here"))
      << shown.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
}

TEST(Cli, TerrainmapBreaksNoPathOrCommandOnATerminal) {
  // A name long enough that its lines must be broken, with spaces; one that starts with -.
  const TempDir dir;
  const std::string long_name = "terrain files of the northern valley/the width four valley";
  std::filesystem::create_directory(dir.path() / "terrain files of the northern valley");
  struct Row {
    std::vector<std::string> args;
    std::string description, command;
  };
  const Row rows[] = {
      {{long_name + ".txt"},
       long_name + ".txt",
       "terrainmap -o '" + long_name + ".png' '" + long_name + ".txt'"},
      {{"--", "-dash.txt"}, "-dash.txt", "terrainmap -o -dash.png -- -dash.txt"},
  };
  for (const Row& row : rows) {
    WriteFile(dir.path() / row.description, RunTool({"4", "pal.tga", "ter.asc"}, dir.path()).out);
    const ProcessResult shown =
        RunProgram("terrainmap", row.args, dir.path(), WithOutput(StandardOutput::Terminal()));
    EXPECT_EQ(shown.status, 0) << shown.err;
    const std::string out = Replace(shown.out, "\r\n", "\n");
    // The path stays on one line, and the command stands on a line of its own, whole.
    EXPECT_NE(out.find(row.description), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("To save the picture:\n" + row.command + "\n")) << out;
  }
}
#endif

#ifdef _WIN32
TEST(Cli, ReaderThatGoesAwayIsNamed) {
  // A pipe's reader that leaves after 64 KiB: Windows has no signal for it, so the run fails
  // and says why.
  const TempDir dir;
  const ProcessResult result =
      RunTool({"200", "pal.tga", "ter.asc"}, dir.path(), WithOutput(StandardOutput::Pipe(1 << 16)));
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(Replace(result.err, "\r\n", "\n"),
            "terraindesc: cannot write the document: the program reading the output closed the "
            "pipe\n");
}
#endif

}  // namespace
}  // namespace test_support
