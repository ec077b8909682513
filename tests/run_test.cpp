// What one run decides: which command lines it refuses and how, and what it writes otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "port/files.h"
#include "port/port.h"
#include "support/description.h"
#include "support/in_process.h"
#include "support/string_sink.h"
#include "terraindesc/run.h"

namespace terraindesc {
namespace {

using test_support::CheckDocument;
using test_support::StringSink;

using Result = test_support::InProcessResult;
using test_support::RunInProcess;

TEST(Run, Failures) {
  // The program's path is kept whole when the message is broken for a console.
  const std::string kUsage = "Usage: " + port::KeptWhole("terraindesc") +
                             " [-o FILE] width tgaFileName, ascBaseName [tgaTileable]";
  const std::string kWidth = "terraindesc: width must be a whole number from 2 to 46334\n";
  const std::string kName =
      "terraindesc: a file name holds a line break, which would break the document\n";
  const auto kOption = [](const std::string& option) {
    const std::string_view help = port::PlatformUsage().help_switch;
    return "terraindesc: unknown option " + port::KeptWhole(option) +
           ": the one option is -o FILE (or --output FILE), before the width, a whole number "
           "from 2 to 46334\nRun terraindesc " +
           (help.empty() ? std::string("--help") : std::string(help) + " (or --help)") +
           " for how to use it.\n";
  };
  struct Row {
    std::vector<std::string> args;
    std::string message;
  };
  const Row rows[] = {
      {{"terraindesc"}, kUsage},
      {{"terraindesc", "4"}, kUsage},
      {{"terraindesc", "4", "pal.tga"}, kUsage},
      {{"C:\\bin\\td.exe", "4", "pal.tga"},
       "Usage: " + port::KeptWhole("C:\\bin\\td.exe") +
           " [-o FILE] width tgaFileName, ascBaseName [tgaTileable]"},
      {{"terraindesc", "abc", "pal.tga", "ter.asc"}, kWidth},
      {{"terraindesc", "1", "pal.tga", "ter.asc"}, kWidth},
      {{"terraindesc", "0", "pal.tga", "ter.asc"}, kWidth},
      {{"terraindesc", "-3", "pal.tga", "ter.asc"}, kWidth},
      {{"terraindesc", "46335", "pal.tga", "ter.asc"}, kWidth},
      {{"terraindesc", "4294967300", "pal.tga", "ter.asc"}, kWidth},
      {{"terraindesc", "-", "pal.tga", "ter.asc"}, kWidth},
      // An option in the width's place is named as one: -o mistyped, or in another shape.
      {{"terraindesc", "-0", "t.txt", "4", "pal.tga", "ter.asc"}, kOption("-0")},
      {{"terraindesc", "/o", "t.txt", "4", "pal.tga", "ter.asc"}, kOption("/o")},
      {{"terraindesc", "-x", "pal.tga", "ter.asc"}, kOption("-x")},
      {{"terraindesc", "--out", "t.txt", "4", "pal.tga"}, kOption("--out")},
      {{"terraindesc", "4", "pal\n.tga", "ter.asc"}, kName},
      {{"terraindesc", "4", "pal.tga", "ter\r.asc"}, kName},
      {{"terraindesc", "4", "pal.tga", "ter.asc", "tile\n[TexturePlacement_2]"}, kName},
  };
  for (const Row& row : rows) {
    const Result result = RunInProcess(row.args);
    EXPECT_EQ(result.status, exit_status::kFailed) << row.args.size();
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, row.message);
  }
}

TEST(Run, HelpIsAskedForAlone) {
  // --help, or the platform's switch, as the one argument; with others it is an unknown option.
  struct Row {
    std::vector<std::string> args;
    std::string help_switch;
    bool help;
  };
  const Row rows[] = {
      {{"terraindesc", "--help"}, "", true},
      {{"terraindesc", "/?"}, "/?", true},
      {{"terraindesc", "/?"}, "", false},
      {{"terraindesc", "--help", "4"}, "", false},
      {{"terraindesc", "4", "--help"}, "/?", false},
      {{"terraindesc"}, "/?", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(terraindesc::AsksForHelp(test_support::CommandLineOf(row.args), row.help_switch),
              row.help)
        << row.args.back() << " " << row.args.size();
  }
  // The usage keeps within 79 columns and names the help switch.
  for (const std::string help_switch : {"", "/?"}) {
    const std::string help = terraindesc::Help(help_switch);
    for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
         start = end + 1) {
      EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    }
    EXPECT_TRUE(help.ends_with("\n"));
    EXPECT_NE(help.find("  --help" + (help_switch.empty() ? "" : ", " + help_switch) + "  "),
              std::string::npos)
        << help;
  }
}

// Runs command_line in C:\T and expects message on standard error and nothing written, or, for
// no message, the document written.
void ExpectRun(const port::CommandLine& command_line, const std::string& message) {
  StringSink out, err;
  const int status = terraindesc::Run(
      command_line,
      [](std::string* dir, std::string*) {
        *dir = "C:\\T";
        return true;
      },
      out, err);
  EXPECT_EQ(err.text, message);
  EXPECT_EQ(status, message.empty() ? exit_status::kWritten : exit_status::kFailed);
  EXPECT_EQ(out.text.empty(), !message.empty());
}

TEST(Run, NoArgumentVectorAtAllGivesTheUsage) {
  StringSink out, err;
  const int status = terraindesc::Run(
      port::CommandLine{}, [](std::string*, std::string*) { return true; }, out, err);
  EXPECT_EQ(status, exit_status::kFailed);
  EXPECT_EQ(err.text, "Usage: " + port::KeptWhole("terraindesc") +
                          " [-o FILE] width tgaFileName, ascBaseName [tgaTileable]");
}

TEST(Run, ArgumentsTheEncodingCannotHold) {
  // Which arguments the platform's encoding held exactly is the port's to tell (see cli.test for
  // Windows' code pages); an inexact one is refused when it plays a part, and only then. The
  // width plays a part only up to its digits, which every code page holds.
  struct Row {
    std::vector<std::string> args;
    size_t inexact;       // the argument that the encoding could not hold
    std::string message;  // "" when the document is written
  };
  const std::string kTail = " has characters that code page 1252 cannot hold\n";
  const Row rows[] = {
      {{"td", "4?", "pal.tga", "ter.asc"}, 1, ""},
      {{"td", "?", "pal.tga", "ter.asc"},
       1,
       "terraindesc: width must be a whole number from 2 to 46334\n"},
      {{"td", "4", "?.tga", "ter.asc"}, 2, "terraindesc: argument 2, the texture name," + kTail},
      {{"td", "4", "pal.tga", "?.asc"}, 3, "terraindesc: argument 3, the base name," + kTail},
      {{"td", "4", "pal.tga", "ter.asc", "?.tga"},
       4,
       "terraindesc: argument 4, the tileable name," + kTail},
      {{"td", "4", "pal.tga", "ter.asc", "?.tga", "x"}, 4, ""},  // BAJA: the 4th plays no part
      {{"?", "4", "pal.tga", "ter.asc"}, 0, ""},                 // nor does the program name
  };
  for (const Row& row : rows) {
    port::CommandLine command_line = test_support::CommandLineOf(row.args);
    command_line.args[row.inexact].exact = false;
    command_line.encoding.name = "code page 1252";
    ExpectRun(command_line, row.message);
  }
}

TEST(Run, NamesThatCanNeverNameAFile) {
  // Empty, a folder, a device, or a character no Windows file name holds, in a name or in one
  // built from it: refused when the name plays a part. In code page 932, ポ is 0x83 0x7C, whose
  // second byte is that of | but is no |.
  struct Row {
    std::vector<std::string> args;
    std::string message;  // "" when the document is written
  };
  const std::string kHolds =
      " holds a character that no Windows file name can hold (\" < > | * ? :)\n";
  const std::string kNorthDevice =
      "terraindesc: argument 3, the base name, gives the elevation files ending in N.asc a name "
      "that names a device (CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9), "
      "not a file\n";
  const Row rows[] = {
      {{"td", "4", "", "ter.asc"}, "terraindesc: argument 2, the texture name, is empty\n"},
      {{"td", "4", "pal.tga", "maps\\"},
       "terraindesc: argument 3, the base name, ends in a separator: it names a folder, not a "
       "file\n"},
      {{"td", "4", "pal.tga", "maps/"},
       "terraindesc: argument 3, the base name, ends in a separator: it names a folder, not a "
       "file\n"},
      {{"td", "4", "\"pal.tga\"", "ter.asc"},
       "terraindesc: argument 2, the texture name," + kHolds},
      {{"td", "4", "pal.tga", "ter.asc", "*.tga"},
       "terraindesc: argument 4, the tileable name," + kHolds},
      {{"td", "4", "pal.tga", "a<b>.asc"}, "terraindesc: argument 3, the base name," + kHolds},
      {{"td", "4", "pal.tga", "ter?.asc"}, "terraindesc: argument 3, the base name," + kHolds},
      {{"td", "4", "pal.tga", "ter.asc", "*.tga", "x"}, ""},  // BAJA: the 4th plays no part
      {{"td", "4", "\x83\x7c|.tga", "ter.asc"},
       "terraindesc: argument 2, the texture name," + kHolds},
      {{"td", "4", "\x83\x7c.tga", "ter.asc"}, ""},  // ポ.tga in code page 932
      {{"td", "4", "maps\\pal.tga", "ter.asc"}, ""},
      {{"td", "4", "pal.tga", ".."},
       "terraindesc: argument 3, the base name, ends in a part of dots and spaces alone, which "
       "names no file\n"},
      {{"td", "4", "pal.tga", "\x95\x5c"}, ""},  // 表 in code page 932
      {{"td", "4", "nul.tga", "ter.asc"},
       "terraindesc: argument 2, the texture name, names a device (CON, CONIN$, CONOUT$, PRN, AUX, "
       "NUL, COM1 to COM9 or LPT1 to LPT9), not a file\n"},
      {{"td", "4", "pal.tga", "ab:c.asc"}, "terraindesc: argument 3, the base name," + kHolds},
      {{"td", "4", "1:pal.tga", "ter.asc"}, "terraindesc: argument 2, the texture name," + kHolds},
      {{"td", "4", "pal\x01.tga", "ter.asc"},
       "terraindesc: argument 2, the texture name, holds a control character (\\x01 to \\x1f), "
       "which no Windows file name can hold\n"},
      {{"td", "4", "pal.tga", "ter.asc", "a\tb.tga"},
       "terraindesc: argument 4, the tileable name, holds a control character (\\x01 to \\x1f), "
       "which no Windows file name can hold\n"},
      {{"td", "4", "pal.tga", "C:"},
       "terraindesc: argument 3, the base name, is a drive alone (C:), which names a folder, not a "
       "file\n"},
      // A name built from the base name may be a device's where the base name is not.
      {{"td", "4", "pal.tga", "PR.asc"}, kNorthDevice},
      {{"td", "4", "pal.tga", "maps\\co"}, kNorthDevice},
      {{"td", "4", "pal.tga", "CO.x.asc"}, ""},    // builds CO.xN.asc
      {{"td", "4", "pal.tga", "\x83PR.asc"}, ""},  // \x83P is one character in code page 932
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[2] + " " + row.args[3]);
    port::CommandLine command_line = test_support::CommandLineOf(row.args);
    for (int byte = 0x81; byte <= 0x9F; ++byte) {
      command_line.encoding.lead_bytes[static_cast<size_t>(byte)] = true;
    }
    ExpectRun(command_line, row.message);
  }
}

TEST(Run, ProgressOnlyForALongRunAndOnlyWhenAsked) {
  // The width-40 document takes about 400 kB, written in a few chunks; the clock moves by the
  // given time at each of them.
  struct Row {
    bool show_progress;
    int step_ms;
    bool shown;
  };
  const Row rows[] = {
      {false, 2000, false},  // err is no terminal
      {true, 1, false},      // a run that ends at once
      {true, 2000, true},    // a second has gone by with the document far from written
  };
  for (const Row& row : rows) {
    std::chrono::steady_clock::time_point now{};
    RunOptions options;
    options.show_progress = row.show_progress;
    options.clock = [&] { return now += std::chrono::milliseconds(row.step_ms); };
    StringSink out, err;
    const int status = terraindesc::Run(
        test_support::CommandLineOf({"terraindesc", "40", "pal.tga", "ter.asc"}),
        [](std::string* dir, std::string*) {
          *dir = "C:\\T";
          return true;
        },
        out, err, options);
    EXPECT_EQ(status, exit_status::kWritten);
    EXPECT_EQ(err.text.find("\rterraindesc: ") != std::string::npos, row.shown)
        << row.show_progress << " " << row.step_ms;
    EXPECT_EQ(CheckDocument(out.text), "");
  }
}

TEST(Run, OutputFileOptionComesFirstAndLeavesTheRestAsItIs) {
  struct Row {
    std::vector<std::string> args;
    const char* file;  // nullptr: none
    std::vector<std::string> rest;
  };
  const Row rows[] = {
      {{"td", "-o", "t.txt", "4", "pal.tga", "ter.asc"},
       "t.txt",
       {"td", "4", "pal.tga", "ter.asc"}},
      {{"td", "--output", "t.txt", "4", "p", "b", "l"}, "t.txt", {"td", "4", "p", "b", "l"}},
      {{"td", "-o", "-o", "4"}, "-o", {"td", "4"}},
      {{"td", "-o", "t.txt"}, "t.txt", {"td"}},
      {{"td", "-o"}, nullptr, {"td", "-o"}},
      {{"td", "4", "-o", "t.txt", "ter.asc"}, nullptr, {"td", "4", "-o", "t.txt", "ter.asc"}},
      {{"td", "-O", "t.txt", "4"}, nullptr, {"td", "-O", "t.txt", "4"}},
  };
  for (const Row& row : rows) {
    const port::CommandLine command_line = test_support::CommandLineOf(row.args);
    port::CommandLine rest;
    const port::Argument* file = OutputFile(command_line, &rest);
    ASSERT_EQ(file != nullptr, row.file != nullptr) << row.args[1];
    if (file != nullptr) {
      EXPECT_EQ(file->text, row.file);
    }
    std::vector<std::string> rest_text;
    for (const port::Argument& arg : rest.args) {
      rest_text.push_back(arg.text);
    }
    EXPECT_EQ(rest_text, row.rest);
  }
}

TEST(Run, UnusedArgumentsAreNotChecked) {
  const Result result = RunInProcess({"terraindesc", "2", "pal.tga", "ter.asc", "a\nb", "c\rd"});
  EXPECT_EQ(result.status, exit_status::kWritten);
  EXPECT_EQ(CheckDocument(result.out), "");
  EXPECT_NE(result.out.find("TerrainType=BAJA\r\n"), std::string::npos);
}

TEST(Run, IgnoredArgumentsThatLookLikeOptionsAreSaid) {
  // The document is written as ever, BAJA, status 1; a line says what was ignored and why.
  struct Row {
    std::vector<std::string> args;
    std::string said;
  };
  const Row rows[] = {
      {{"td", "4", "pal.tga", "ter.asc", "tile.tga", "-o", "out.txt"},
       "terraindesc: ignored, as more than four arguments are given: those after the third (" +
           port::KeptWhole("tile.tga") + " " + port::KeptWhole("-o") + " " +
           port::KeptWhole("out.txt") +
           "), so the layout is BAJA; an option such as -o FILE goes first, before the width\n"},
      {{"td", "4", "pal.tga", "ter.asc", "tile.tga", "/o"}, "(" + port::KeptWhole("tile.tga")},
      {{"td", "4", "pal.tga", "ter.asc", "-o", "out.txt"}, "(" + port::KeptWhole("-o")},
      {{"td", "4", "pal.tga", "ter.asc", "tile.tga", "x"}, ""},
      {{"td", "4", "pal.tga", "ter.asc", "-o"}, ""},  // NATIONAL, "-o" its tileable texture
      {{"td", "4", "pal.tga", "ter.asc", "tile.tga", "-5"}, ""},
  };
  for (const Row& row : rows) {
    const Result result = RunInProcess(row.args);
    EXPECT_EQ(result.status, exit_status::kWritten);
    EXPECT_EQ(CheckDocument(result.out), "");
    if (row.said.starts_with('(')) {
      EXPECT_NE(result.err.find(row.said), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, row.said);
    }
  }
}

TEST(Run, SaysWhenTheTexturesFolderHoldsTheFilesAndTheCurrentOneNone) {
  // The files there, as a FileQuery sees them: in the current folder (plain names) or in maps.
  const port::NativeName maps = port::FolderPrefix(port::NameOf("maps"));
  struct Row {
    std::vector<std::string> args;
    std::vector<port::NativeName> files;
    std::string there;  // the file the line names; "" for no line
  };
  const Row rows[] = {
      {{"td", "4", "maps/pal.tga", "ter.asc"}, {port::NameOf("maps/pal.tga")}, "pal.tga"},
      {{"td", "4", "maps/pal.tga", "ter.asc"}, {maps + port::NameOf("terN.asc")}, "terN.asc"},
      {{"td", "4", "maps/pal.tga", "ter.asc", "t.tga"}, {maps + port::NameOf("t.tga")}, "t.tga"},
      // The current folder holds an elevation file or the tileable texture: no line.
      {{"td", "4", "maps/pal.tga", "ter.asc"},
       {port::NameOf("maps/pal.tga"), port::NameOf("terSW.asc")},
       ""},
      {{"td", "4", "maps/pal.tga", "ter.asc", "t.tga"},
       {port::NameOf("maps/pal.tga"), port::NameOf("t.tga")},
       ""},
      // Neither folder holds anything; the texture is named without a folder.
      {{"td", "4", "maps/pal.tga", "ter.asc"}, {}, ""},
      {{"td", "4", "pal.tga", "ter.asc"}, {port::NameOf("pal.tga")}, ""},
  };
  for (const Row& row : rows) {
    StringSink out, err;
    RunOptions options;
    options.is_file = [&](const port::NativeName& path) {
      return std::find(row.files.begin(), row.files.end(), path) != row.files.end();
    };
    const int status = terraindesc::Run(
        test_support::CommandLineOf(row.args),
        [](std::string* dir, std::string*) {
          *dir = "C:\\T";
          return true;
        },
        out, err, options);
    EXPECT_EQ(status, exit_status::kWritten);
    if (row.there.empty()) {
      EXPECT_EQ(err.text, "") << row.args[2];
    } else {
      EXPECT_TRUE(err.text.starts_with("terraindesc: the description names the current folder, " +
                                       port::KeptWhole("C:\\T") +
                                       ", as where its files are, but it holds none of them; "
                                       "the texture's folder, "))
          << err.text;
      EXPECT_NE(err.text.find(", holds " + port::KeptWhole(row.there) +
                              ": run terraindesc in that folder"),
                std::string::npos)
          << err.text;
    }
  }
}

TEST(Run, WorkingDirectoryFailures) {
  const Result failed = RunInProcess({"terraindesc", "2", "pal.tga", "ter.asc"}, "", true);
  EXPECT_EQ(failed.status, exit_status::kFailed);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err,
            "terraindesc: cannot read the working directory: No such file or directory\n");

  const Result forged =
      RunInProcess({"terraindesc", "2", "pal.tga", "ter.asc"}, "/tmp/x\n[Forged]");
  EXPECT_EQ(forged.status, exit_status::kFailed);
  EXPECT_EQ(forged.out, "");
  EXPECT_EQ(forged.err,
            "terraindesc: the working directory holds a line break, which would break the "
            "document\n");
}

TEST(Run, WriteFailureIsReported) {
  // A device with no room at all, and one that fills partway through the document.
  for (size_t fail_after : {size_t{0}, size_t{300000}}) {
    const Result result =
        RunInProcess({"terraindesc", "60", "pal.tga", "ter.asc"}, "C:\\T", false, fail_after);
    EXPECT_EQ(result.status, exit_status::kFailed);
    EXPECT_EQ(result.out.size(), fail_after);
    EXPECT_EQ(result.err, "terraindesc: cannot write the document: No space left on device\n");
  }
}

TEST(Run, LongNamesAndDirectoryAreWrittenWhole) {
  const std::string texture(100000, 't');
  const std::string base = std::string(100000, 'b') + ".asc";
  const std::string tileable(100000, 'l');
  const std::string dir = "C:\\" + std::string(5000, 'd');
  const Result result = RunInProcess({"terraindesc", "3", texture, base, tileable}, dir);
  ASSERT_EQ(result.status, exit_status::kWritten);
  EXPECT_EQ(CheckDocument(result.out), "");
  for (const std::string& line : {"ElevationPath=" + dir + "\\", "TextureMapPath=" + dir + "\\",
                                  "FileSet_1=" + texture, "Name=" + texture, "Name=" + tileable,
                                  "Name=" + base, "Name=" + std::string(100000, 'b') + "NE.asc"}) {
    EXPECT_NE(result.out.find("\r\n" + line + "\r\n"), std::string::npos) << line.substr(0, 20);
  }
}

}  // namespace
}  // namespace terraindesc
