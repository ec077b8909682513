// What terrainmap does with a whole description: its command line and usage, where the picture
// goes, and what a terminal is told instead of SVG text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/description.h"
#include "support/in_process.h"
#include "terrainmap/options.h"
#include "terrainmap/reader/description_reader.h"
#include "terrainmap/summary.h"

namespace terrainmap {
namespace {

using test_support::CommandLineOf;
using test_support::DescriptionOf;
using test_support::DocumentOf;

// Every line of the usage, its '\n' left out, must be at most 79 characters, and the usage must
// have at least ten lines, so an empty or near-empty usage cannot pass by having no lines to
// check.
TEST(Show, UsageFitsAnEightyColumnConsole) {
  const std::string usage = Usage();
  size_t lines = 0;
  // The count goes up once per line. start moves just past each '\n', so the loop ends cleanly
  // only when the usage's last character is a line end.
  for (size_t start = 0; start < usage.size(); ++lines) {
    const size_t end = usage.find('\n', start);
    // A last line without '\n' makes find return npos; the ASSERT stops the test there, before
    // npos - start is measured as a length.
    ASSERT_NE(end, std::string::npos) << "the usage ends in a line end";
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_GE(lines, 10u);
}

// Each row is an argv for ReadOptions, with the help switch the platform would pass. The two "/?"
// rows show "/?" asks for help only when it is that switch; otherwise it names a description like
// any file.
TEST(Show, CommandLines) {
  struct Row {
    std::vector<std::string> args;
    std::string help_switch;
    // A non-empty error means only the error text is compared for that row; the fields below keep
    // their defaults there.
    std::string error;  // "" when the command line is read
    bool help = false;
    // nullptr means no -o was given, which is not the same as an empty name: "--output ''" is an
    // error row.
    const char* output = nullptr;
    std::vector<std::string> sources = {};  // "(standard input)" for "-"
    // nullopt means no kind was decided: "tm t.txt" has neither -o nor --format. With "-o t.pic
    // --format png" the kind comes from --format alone, and "maps.d/T.PnG" shows the extension is
    // matched without regard to case.
    std::optional<PictureFormat> format = std::nullopt;
  };
  // Short names for the two kinds keep each row on one or two lines.
  const auto png = PictureFormat::kPng;
  const auto svg = PictureFormat::kSvg;
  // The error rows use the bare name "png" and the folder "maps.png/t", so only the last name's
  // extension is used, and only when it has one.
  const Row rows[] = {
      {{"tm", "--help"}, "", "", true},
      {{"tm", "/?"}, "/?", "", true},
      {{"tm", "/?"}, "", "", false, nullptr, {"/?"}},  // a file where /? asks nothing
      {{"tm", "-"}, "", "", false, nullptr, {"(standard input)"}},
      {{"tm", "-o", "t.svg", "t.txt"}, "", "", false, "t.svg", {"t.txt"}, svg},
      {{"tm", "t.txt", "--output", "t.svg"}, "", "", false, "t.svg", {"t.txt"}, svg},
      {{"tm", "-o", "t.png", "t.txt"}, "", "", false, "t.png", {"t.txt"}, png},
      {{"tm", "-o", "maps.d/T.PnG", "t.txt"}, "", "", false, "maps.d/T.PnG", {"t.txt"}, png},
      {{"tm", "--format", "svg", "-o", "t.SVG", "t.txt"}, "", "", false, "t.SVG", {"t.txt"}, svg},
      {{"tm", "-o", "t.pic", "--format", "png", "t.txt"}, "", "", false, "t.pic", {"t.txt"}, png},
      {{"tm", "--format", "png", "t.txt"}, "", "", false, nullptr, {"t.txt"}, png},
      {{"tm", "t.txt"}, "", "", false, nullptr, {"t.txt"}},
      {{"tm", "-o", "png", "t.txt"},
       "",
       "cannot tell the picture's kind from png: name it .png or .svg, or give --format png or "
       "--format svg"},
      {{"tm", "-o", "maps.png/t", "t.txt"},
       "",
       "cannot tell the picture's kind from maps.png/t: name it .png or .svg, or give --format "
       "png or --format svg"},
      {{"tm", "-o", "t.svg", "--format", "png", "t.txt"},
       "",
       "t.svg names an SVG file, but --format asks for a PNG"},
      {{"tm", "--format", "PNG", "t.txt"}, "", "--format is png or svg, not PNG"},
      {{"tm", "--format"}, "", "--format names no kind"},
      // An option missing its value, or given an empty one, is said one way for all.
      {{"tm", "t.txt", "-o"}, "", "-o names no file"},
      {{"tm", "t.txt", "--output", ""}, "", "--output names no file"},
      {{"tm", "--files", "t.txt", "--dir"}, "", "--dir names no folder"},
      {{"tm", "--files", "--texture-dir", "", "t.txt"}, "", "--texture-dir names no folder"},
      {{"tm", "--files", "t.txt", "--elevation-dir"}, "", "--elevation-dir names no folder"},
      {{"tm", "t.txt", "--encoding"}, "", "--encoding names no encoding"},
      // ... and an empty name is no description's, not standard input.
      {{"tm", ""}, "", "an empty argument names no description"},
      {{"tm", "--", ""}, "", "an empty argument names no description"},
      {{"tm", "--files", "--dir", "d", "--texture-dir", "t", "t.txt"},
       "",
       "a folder is given twice"},
      {{"tm", "--texture-dir", "t", "t.txt"}, "", "a folder goes with --files or --terrain"},
      {{"tm", "-o", "a.svg", "-o", "b.svg", "t.txt"}, "", "more than one file for the picture"},
      {{"tm", "--files", "-o", "l.txt", "t.txt"},
       "",
       "-o is for the picture; --files writes its list where it is sent"},
      {{"tm", "-x"}, "", "unknown option -x"},
      {{"tm", "--", "-dash.txt"}, "", "", false, nullptr, {"-dash.txt"}},
      {{"tm", "--", "--help"}, "", "", false, nullptr, {"--help"}},
      {{"tm", "--", "-"}, "", "", false, nullptr, {"-"}},  // a file called -
      // Several descriptions, each checked in turn, each picture beside its description.
      {{"tm", "a.txt", "b.txt"}, "", "", false, nullptr, {"a.txt", "b.txt"}},
      {{"tm", "--files", "a.txt", "--", "-b.txt"}, "", "", false, nullptr, {"a.txt", "-b.txt"}},
      {{"tm", "-o", "a.svg", "a.txt", "b.txt"},
       "",
       "-o names the picture of one description; of several, each picture is saved beside its "
       "description"},
      {{"tm", "a.txt", "-"},
       "",
       "standard input (-) can be the one description, not one of several"},
      // The folders: each once, and only with --files.
      {{"tm", "--files", "--texture-dir", "a", "--elevation-dir", "b", "t.txt"},
       "",
       "",
       false,
       nullptr,
       {"t.txt"}},
      {{"tm", "--files", "--dir", "a", "--texture-dir", "b", "t.txt"},
       "",
       "a folder is given twice"},
      {{"tm", "--files", "--elevation-dir", "a", "--dir", "b", "t.txt"},
       "",
       "a folder is given twice"},
      {{"tm", "--files", "--texture-dir", "a", "--texture-dir", "b"},
       "",
       "a folder is given twice"},
      {{"tm", "--texture-dir", "a", "t.txt"}, "", "a folder goes with --files or --terrain"},
      {{"tm", "--elevation-dir", "a", "t.txt"}, "", "a folder goes with --files or --terrain"},
      // The terrain's options: with --terrain alone, each value by its rule.
      {{"tm", "--terrain", "--dir", "a", "--window", "0,0,128,256", "--look", "texture",
        "--seam-tolerance", "0.25", "-o", "t.png", "t.txt"},
       "",
       "",
       false,
       "t.png",
       {"t.txt"},
       png},
      {{"tm", "--terrain", "--files", "t.txt"}, "", "--terrain and --files do not go together"},
      {{"tm", "--window", "0,0,1,1", "t.txt"},
       "",
       "--window, --look and --seam-tolerance go with --terrain"},
      {{"tm", "--terrain", "--window", "0,0,1", "t.txt"},
       "",
       "--window is X0,Y0,X1,Y1, four whole numbers of cells from 0 up, not 0,0,1"},
      {{"tm", "--terrain", "--window", "0,0,1,1,", "t.txt"},
       "",
       "--window is X0,Y0,X1,Y1, four whole numbers of cells from 0 up, not 0,0,1,1,"},
      {{"tm", "--terrain", "--window", "5,0,5,1", "t.txt"},
       "",
       "--window X0,Y0,X1,Y1 wants X0 below X1 and Y0 below Y1"},
      {{"tm", "--terrain", "--look", "grey", "t.txt"},
       "",
       "--look is relief, shade or texture, not grey"},
      {{"tm", "--terrain", "--seam-tolerance", "-0.1", "t.txt"},
       "",
       "--seam-tolerance is feet, a number from 0 up such as 0.1, not -0.1"},
      {{"tm", "--terrain", "--seam-tolerance", "1e-3", "t.txt"},
       "",
       "--seam-tolerance is feet, a number from 0 up such as 0.1, not 1e-3"},
  };
  for (const Row& row : rows) {
    const port::CommandLine command_line = CommandLineOf(row.args);
    // The row's help_switch is what makes "/?" ask for help; with "" it is read as a source.
    const Options options = ReadOptions(command_line.args, row.help_switch);
    // Every row has at least the program and one argument, so args[1] exists. It labels any
    // failure below with that row's first argument.
    SCOPED_TRACE(row.args[1]);
    EXPECT_EQ(options.error, row.error);
    if (!row.error.empty()) {
      continue;
    }
    EXPECT_EQ(options.help, row.help);
    // Both sides map "no file" to "" so a missing -o and a row with no output compare equal.
    EXPECT_EQ(options.output == nullptr ? "" : options.output->text,
              row.output == nullptr ? "" : row.output);
    std::vector<std::string> sources;
    for (const port::Argument* source : options.sources) {
      // Standard input is held as a null source. "tm -- -" gives a real argument with text "-",
      // not null, so it shows as "-" rather than "(standard input)".
      sources.push_back(source == nullptr ? "(standard input)" : source->text);
    }
    EXPECT_EQ(sources, row.sources);
    EXPECT_EQ(options.format, row.format);
  }
}

// Read across the rows: -o always gives kOutputFile, even in its own window or at a terminal.
// Without -o, several descriptions or a program started in its own window save beside the
// description. Otherwise a terminal gets nothing, and anything else gets standard output.
TEST(Show, WherePictureGoes) {
  struct Row {
    const char* what;
    bool output_given, own_window, several, named_file, output_is_terminal;
    PictureGoes goes;
  };
  const Row rows[] = {
      {"redirected to a file or a pipe", false, false, false, true, false,
       PictureGoes::kStandardOutput},
      {"from a pipe into a pipe", false, false, false, false, false, PictureGoes::kStandardOutput},
      {"-o, wherever it runs", true, false, false, true, true, PictureGoes::kOutputFile},
      {"-o in a window of its own", true, true, false, true, true, PictureGoes::kOutputFile},
      {"dropped on the program", false, true, false, true, true, PictureGoes::kBesideDescription},
      {"several named", false, false, true, true, false, PictureGoes::kBesideDescription},
      {"several named at a terminal", false, false, true, true, true,
       PictureGoes::kBesideDescription},
      {"at a terminal or console", false, false, false, true, true, PictureGoes::kNowhere},
      {"from a pipe to a terminal", false, false, false, false, true, PictureGoes::kNowhere},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(WherePictureGoes(row.output_given, row.own_window, row.several, row.named_file,
                               row.output_is_terminal),
              row.goes)
        << row.what;
  }
}

// Summary counts distinct elevation file names up to the limit it is built with. In the third row
// the names run a, b, a, c with a limit of 2: the second a is counted once, and c goes past the
// limit, giving "more than 2".
TEST(Show, SummaryOfAWholeDescription) {
  struct Row {
    std::string document;
    size_t counted_files;
    std::string text;
  };
  // Every summary opens with the same line, so only the three indented lines differ from row to
  // row.
  const std::string kWhole = "terrainmap: t.txt is whole.\n";
  const Row rows[] = {
      {DocumentOf("4"), Summary::kCountedFiles,
       kWhole + "  layout:      BAJA, 1024 by 1024 cells (4 by 4 blocks)\n"
                "  tiles:       52, of 10 elevation files\n"
                "  textures:    1 texture map, 16 placements\n"},
      {DocumentOf("3", true), Summary::kCountedFiles,
       kWhole + "  layout:      NATIONAL, 768 by 768 cells (3 by 3 blocks)\n"
                "  tiles:       33, of 10 elevation files\n"
                "  textures:    2 texture maps, 1 placement\n"},
      // Files counted up to a limit; a file named again later is counted once.
      {DescriptionOf(200,
                     {{0, 0, 100, "a", "1.5", ""},
                      {100, 0, 100, "b", "1.5", ""},
                      {0, 100, 100, "a", "1.5", ""},
                      {100, 100, 100, "c", "1.5", ""}},
                     {{0, 0}}, 200),
       2,
       kWhole + "  layout:      BAJA, 200 by 200 cells\n"
                "  tiles:       4, of more than 2 elevation files\n"
                "  textures:    1 texture map, 1 placement\n"},
      {DescriptionOf(200, {{0, 0, 200, "a", "1.5", ""}}, {{0, 0}}, 200), 2,
       kWhole + "  layout:      BAJA, 200 by 200 cells\n"
                "  tiles:       1, of 1 elevation file\n"
                "  textures:    1 texture map, 1 placement\n"},
  };
  for (const Row& row : rows) {
    Summary summary(row.counted_files);
    // An empty string from CheckDescription means the document was read; the ASSERT keeps Text
    // from being checked after a failed read.
    ASSERT_EQ(CheckDescription(row.document, &summary), "");
    EXPECT_EQ(summary.Text("t.txt"), row.text);
  }
}

// Plain names pass through unchanged. POSIX wraps the name in single quotes and writes each ' as
// '\'' (close, escaped quote, reopen). Windows uses double quotes, leaves a lone backtick as it
// is, and doubles a backslash that comes right before a closing quote, as in the last row.
TEST(Show, NamesInACommandToPaste) {
  // The command that saves the picture, as each platform's shell takes it back.
  struct Row {
    const char* text;
    const char* posix;
    const char* windows;
  };
  const Row rows[] = {
      {"d.svg", "d.svg", "d.svg"},
      {"maps/d.svg", "maps/d.svg", "maps/d.svg"},
      {"a b.svg", "'a b.svg'", "\"a b.svg\""},
      {"a&b.txt", "'a&b.txt'", "\"a&b.txt\""},
      {"it's $x.txt", "'it'\\''s $x.txt'", "\"it's $x.txt\""},
      {"a`b`.txt", "'a`b`.txt'", "a`b`.txt"},
      // cmd.exe expands %NAME% inside double quotes: each % stands outside them, escaped.
      {"100%.txt", "'100%.txt'", "\"100\"^%\".txt\""},
      {"%PATH%", "'%PATH%'", "^%\"PATH\"^%"},
      {"a b\\%x", "'a b\\%x'", "\"a b\\\\\"^%\"x\""},
  };
  // Each build checks only the column for the shell of the platform it runs on.
  for (const Row& row : rows) {
#ifdef _WIN32
    EXPECT_EQ(port::ShellQuoted(row.text), row.windows) << row.text;
#else
    EXPECT_EQ(port::ShellQuoted(row.text), row.posix) << row.text;
#endif
  }
}

// Both receivers must end with the same text, and it must hold the known tile count of the width-4
// document. That shows each section was handed to both, not only to the first.
TEST(Show, FanOutHandsEverySectionToEach) {
  Summary first, second;
  FanOut both({&first, &second});
  ASSERT_EQ(CheckDescription(DocumentOf("4"), &both), "");
  EXPECT_EQ(first.Text("t.txt"), second.Text("t.txt"));
  EXPECT_NE(first.Text("t.txt").find("52, of 10 elevation files"), std::string::npos);
}

}  // namespace
}  // namespace terrainmap
