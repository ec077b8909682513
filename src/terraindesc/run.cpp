// One run of terraindesc: the arguments checked and read, the directory asked for, the document
// written.
#include "terraindesc/run.h"

#include <algorithm>
#include <string_view>

#include "description/description.h"
#include "description/run_params.h"
#include "terraindesc/folder_hint.h"

namespace terraindesc {
namespace {

// What each argument that plays a part is, by its place on the command line.
constexpr std::string_view kArgumentNames[] = {"", "", "the texture name", "the base name",
                                               "the tileable name"};

int Fail(Sink& err, std::string_view message) {
  std::string ignored;
  err.Write(message.data(), message.size(), &ignored);
  return exit_status::kFailed;
}

int FailLine(Sink& err, std::string_view message) {
  return Fail(err, "terraindesc: " + std::string(message) + "\n");
}

// The start of a message about argument i: "argument 3, the base name, ".
std::string AboutArgument(size_t i) {
  std::string about = "argument ";
  about += std::to_string(i);
  about += ", ";
  about += kArgumentNames[i];
  about += ", ";
  return about;
}

// With more than four arguments those after the third play no part: when one of them looks like
// an option (-o FILE typed last), a line saying that it was ignored and where options go; else "".
std::string IgnoredOptions(const port::CommandLine& command_line) {
  const std::vector<port::Argument>& args = command_line.args;
  if (args.size() < 6 || std::none_of(args.begin() + 4, args.end(), [](const port::Argument& arg) {
        return LooksLikeOption(arg.text);
      })) {
    return "";
  }
  std::string shown;
  for (auto arg = args.begin() + 4; arg != args.end(); ++arg) {
    if (!shown.empty()) {
      shown += ' ';
    }
    shown += port::KeptWhole(port::NativeText(arg->path));
  }
  return "terraindesc: ignored, as more than four arguments are given: those after the third (" +
         shown + "), so the layout is BAJA; an option such as -o FILE goes first, before the " +
         "width\n";
}

// The line that ends a usage error, naming the switches that show the usage.
std::string HelpLine() {
  const std::string_view help_switch = port::PlatformUsage().help_switch;
  return help_switch.empty()
             ? std::string("Run terraindesc --help for how to use it.\n")
             : "Run terraindesc " + std::string(help_switch) + " (or --help) for how to use it.\n";
}

}  // namespace

bool AsksForHelp(const port::CommandLine& command_line, std::string_view help_switch) {
  const std::vector<port::Argument>& args = command_line.args;
  return args.size() == 2 &&
         (args[1].text == "--help" || (!help_switch.empty() && args[1].text == help_switch));
}

std::string Help(std::string_view help_switch) {
  const std::string help = help_switch.empty() ? "--help" : "--help, " + std::string(help_switch);
  std::string padded = help;
  padded.resize(std::max<size_t>(help.size(), 17), ' ');
  return "Usage: terraindesc [-o FILE] width tgaFileName ascBaseName [tgaTileable]\n"
         "Writes a terrain description to standard output: the sections that tell how a\n"
         "square terrain of width blocks of 256 cells a side is put together from\n"
         "elevation files and texture images, all in the current folder.\n"
         "  width        blocks a side, a whole number from " +
         std::to_string(kMinWidth) + " to " + std::to_string(kMaxWidth) +
         "\n"
         "  tgaFileName  the texture, placed on every block (the BAJA layout), or once\n"
         "               on the centre block when tgaTileable is given (NATIONAL)\n"
         "  ascBaseName  the elevation files' name: the interior's tiles take it as it\n"
         "               is, the rings' its extension replaced by F.asc (the border),\n"
         "               SW.asc, SE.asc, NW.asc and NE.asc (the inner corners) and\n"
         "               S.asc, N.asc, W.asc and E.asc (the inner strips)\n"
         "  tgaTileable  a second, tileable texture map: the NATIONAL layout\n"
         "Options, before the width:\n"
         "  -o, --output FILE  write the description to FILE, whole or not at all\n"
         "  " +
         padded +
         "  show this text\n"
         "Exit status: 1 the description is written; 2 a wrong command line or another\n"
         "failure, said on standard error.\n";
}

bool LooksLikeOption(std::string_view arg) {
  return arg.size() >= 2 && (arg[0] == '/' || (arg[0] == '-' && !(arg[1] >= '1' && arg[1] <= '9')));
}

const port::Argument* OutputFile(const port::CommandLine& command_line, port::CommandLine* rest) {
  const std::vector<port::Argument>& args = command_line.args;
  *rest = command_line;
  if (args.size() < 3 || (args[1].text != "-o" && args[1].text != "--output")) {
    return nullptr;
  }
  rest->args.erase(rest->args.begin() + 1, rest->args.begin() + 3);
  return &args[2];
}

int Run(const port::CommandLine& command_line, const DirectoryQuery& working_directory, Sink& out,
        Sink& err, const RunOptions& options) {
  const std::vector<port::Argument>& args = command_line.args;
  if (args.size() < 4) {
    // The usage line has no line end: it is the whole of this message. The program's path is
    // kept whole on a console.
    const std::string program = args.empty() ? "terraindesc" : port::NativeText(args[0].path);
    return Fail(err, "Usage: " + port::KeptWhole(program) +
                         " [-o FILE] width tgaFileName, ascBaseName [tgaTileable]");
  }
  if (LooksLikeOption(args[1].text)) {
    return Fail(err, "terraindesc: unknown option " +
                         port::KeptWhole(port::NativeText(args[1].path)) +
                         ": the one option is -o FILE (or --output FILE), before the width, a "
                         "whole number from " +
                         std::to_string(kMinWidth) + " to " + std::to_string(kMaxWidth) + "\n" +
                         HelpLine());
  }

  RunParams params;
  params.national = args.size() == 5;
  // A name that the platform's encoding cannot hold would name a file no program can open. The
  // width is read only as far as its leading blanks, sign and digits, which every encoding
  // holds; what follows them plays no part.
  for (size_t i = 2; i <= (params.national ? 4u : 3u); ++i) {
    if (!args[i].exact) {
      return FailLine(err, AboutArgument(i) + "has characters that " + command_line.encoding.name +
                               " cannot hold");
    }
  }
  const std::optional<int32_t> width = ParseWidth(args[1].text);
  if (!width) {
    return FailLine(err, "width must be a whole number from " + std::to_string(kMinWidth) + " to " +
                             std::to_string(kMaxWidth));
  }
  params.width = *width;
  params.texture_name = args[2].text;
  params.base_name = args[3].text;
  if (params.national) {
    params.tileable_name = args[4].text;
  }
  if (HasLineBreak(params.texture_name) || HasLineBreak(params.base_name) ||
      HasLineBreak(params.tileable_name)) {
    return FailLine(err, "a file name holds a line break, which would break the document");
  }
  // A name that can never name a file, given or built, would make a document the reading
  // program cannot use.
  params.lead_bytes = command_line.encoding.lead_bytes;
  for (size_t i = 2; i <= (params.national ? 4u : 3u); ++i) {
    const std::string_view fault = FileNameFault(args[i].text, params.lead_bytes);
    if (!fault.empty()) {
      return FailLine(err, AboutArgument(i) + std::string(fault));
    }
  }
  std::string_view fault;
  const std::string_view suffix = UnsoundBuiltName(params, &fault);
  if (!suffix.empty()) {
    return FailLine(err, AboutArgument(3) + "gives the elevation files ending in " +
                             std::string(suffix) + " a name that " + std::string(fault));
  }

  std::string cause;
  if (!working_directory(&params.working_directory, &cause)) {
    return FailLine(err, "cannot read the working directory: " + cause);
  }
  if (HasLineBreak(params.working_directory)) {
    return FailLine(err,
                    "the working directory holds a line break, which would break the document");
  }

  ProgressSink progress(out, err, ExpectedDocumentSize(params), options.clock);
  Output document(options.show_progress ? static_cast<Sink&>(progress) : out,
                  std::max(Output::kCapacity, LargestReservation(params)));
  WriteDocument(params, document);
  const bool written = document.Flush();
  progress.Erase();
  if (!written) {
    return FailLine(err, "cannot write the document: " + document.error());
  }
  const std::string said = IgnoredOptions(command_line) +
                           (options.is_file ? FolderHint(params, args[2], options.is_file) : "");
  if (!said.empty()) {
    std::string ignored;
    err.Write(said.data(), said.size(), &ignored);
  }
  return exit_status::kWritten;
}

}  // namespace terraindesc
