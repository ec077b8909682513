// terrainmap's options as one table, and the parser and the usage made from it; where the picture
// goes.
#include "terrainmap/options.h"

#include <algorithm>
#include <charconv>

#include "port/files.h"

namespace terrainmap {
namespace {

// One option: how it is typed, the value that follows it, its line in the usage and what it sets.
struct OptionRule {
  // How the option is typed; RuleOf compares every argument against it exactly, so no prefix or
  // "--name=value" spelling is taken.
  std::string_view name;   // "--output"
  std::string_view alias;  // another spelling, "-o"; "" for none
  // An empty value makes the option a switch: ReadOptions then consumes no next argument and
  // passes nullptr to set.
  std::string_view value;  // the value's name in the usage, "FILE"; "" for a switch
  // Spliced after the typed spelling, so "--dir" without a value says "--dir names no folder"; it
  // is empty for switches, which never need it.
  std::string_view noun;   // how a message names the value: "-o names no file"
  std::string_view usage;  // what it does, on its line of the usage
  // Sets what the option asks for in *options, from value (nullptr for a switch); returns what
  // is wrong, "" when nothing is.
  std::string (*set)(Options* options, const port::Argument* value);
};

// -o and --output share this setter, so giving either twice is caught here rather than having the
// later one replace the earlier.
std::string SetOutput(Options* options, const port::Argument* file) {
  if (options->output != nullptr) {
    return "more than one file for the picture";
  }
  options->output = file;
  return "";
}

// Only the exact lowercase words are taken: "PNG" is refused, unlike the extension of -o's file.
std::string SetFormat(Options* options, const port::Argument* kind) {
  if (options->format) {
    return "more than one --format";
  }
  if (kind->text != "png" && kind->text != "svg") {
    return "--format is png or svg, not " + port::NativeText(kind->path);
  }
  options->format = kind->text == "png" ? PictureFormat::kPng : PictureFormat::kSvg;
  return "";
}

// The picture's kind that a file's name ends in: .png or .svg, in any case.
std::optional<PictureFormat> FormatOfName(std::string_view name) {
  // The last dot or path separator: when a separator comes last, as in "a.png/pic", the final name
  // has no extension and there is no kind. The size check wants exactly three letters after the
  // dot: "map.PNG" has its dot at 3 and size 7, so 7 - 3 = 4 passes and "PNG" is lowercased to
  // "png".
  const size_t dot = name.find_last_of("./\\");
  if (dot == std::string_view::npos || name[dot] != '.' || name.size() - dot != 4) {
    return std::nullopt;
  }
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (extension == "png" || extension == "svg") {
    return extension == "png" ? PictureFormat::kPng : PictureFormat::kSvg;
  }
  return std::nullopt;
}

// What is wrong with the picture's file and kind together: a name that says no kind when
// --format does not either (but a device's, which takes SVG as standard output does), or another
// kind than --format's; sets the kind from the name.
std::string CheckFormat(Options* options) {
  // Needs options->output set; ReadOptions calls this only then, after "-" has been turned into
  // standard_output.
  const std::string name = port::NativeText(options->output->path);
  const std::optional<PictureFormat> named = FormatOfName(name);
  if (!named && !options->format && port::IsDevice(options->output->path)) {
    options->format = PictureFormat::kSvg;  // a device takes what standard output takes
    return "";
  }
  if (!named && !options->format) {
    return "cannot tell the picture's kind from " + name +
           ": name it .png or .svg, or give --format png or --format svg";
  }
  // A name and --format that agree, or a name that says no kind beside a given --format, pass;
  // only two different kinds are refused.
  if (named && options->format && named != options->format) {
    return name + " names " + (*named == PictureFormat::kPng ? "a PNG" : "an SVG") +
           " file, but --format asks for " +
           (*options->format == PictureFormat::kPng ? "a PNG" : "an SVG");
  }
  // --format, when given, wins; otherwise the kind comes from the name, which is set here because
  // the case of neither was handled above.
  options->format = options->format ? options->format : named;
  return "";
}

// A switch: its table row has no value, so ReadOptions passes nullptr, and repeating it only sets
// the flag again.
std::string SetFix(Options* options, const port::Argument*) {
  options->fix = true;
  return "";
}

std::string SetTerrain(Options* options, const port::Argument*) {
  options->terrain = true;
  return "";
}

// Four whole numbers from 0 up, separated by commas: X0,Y0,X1,Y1 with X0 < X1 and Y0 < Y1.
std::string SetWindow(Options* options, const port::Argument* window) {
  // For example "0,0,10,20": from_chars reads each number, and the checks after it want a comma
  // after each of the first three and the end of the text after the fourth. from_chars takes a
  // leading minus, which the check for a number below 0 refuses; a space or "+" fails to parse.
  const std::string& text = window->text;
  std::array<int64_t, 4> corners{};
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto [next, error] = std::from_chars(at, end, corners[i]);
    if (error != std::errc() || corners[i] < 0 || (i < 3 && (next == end || *next != ',')) ||
        (i == 3 && next != end)) {
      return "--window is X0,Y0,X1,Y1, four whole numbers of cells from 0 up, not " +
             port::NativeText(window->path);
    }
    // Steps over the comma; after the fourth number the loop ends, so this position is never read.
    at = next + 1;
  }
  // Equal corners are refused too, so the window is at least one cell wide and one deep.
  if (corners[0] >= corners[2] || corners[1] >= corners[3]) {
    return "--window X0,Y0,X1,Y1 wants X0 below X1 and Y0 below Y1";
  }
  options->window = corners;
  return "";
}

// A second --look replaces the first, as the field holds one word.
std::string SetLook(Options* options, const port::Argument* look) {
  if (look->text != "relief" && look->text != "shade" && look->text != "texture") {
    return "--look is relief, shade or texture, not " + port::NativeText(look->path);
  }
  options->look = look->text;
  return "";
}

std::string SetSeamTolerance(Options* options, const port::Argument* feet) {
  const std::string& text = feet->text;
  double value = -1;
  // chars_format::fixed refuses exponents such as "1e-1"; the end check refuses trailing text such
  // as "0.1ft", and !(value >= 0) is false for NaN as well as for negatives.
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !(value >= 0)) {
    return "--seam-tolerance is feet, a number from 0 up such as 0.1, not " +
           port::NativeText(feet->path);
  }
  options->seam_tolerance = value;
  return "";
}

std::string SetFiles(Options* options, const port::Argument*) {
  options->files = true;
  return "";
}

// Gives dir as the folder of the textures, of the elevation files, or of both.
std::string SetFolders(Options* options, const port::Argument* dir, bool textures, bool elevation) {
  // --dir fills both folders, so "--dir A --texture-dir B" fails here on the texture folder, while
  // "--texture-dir A --elevation-dir B" passes.
  if ((textures && options->texture_dir != nullptr) ||
      (elevation && options->elevation_dir != nullptr)) {
    return "a folder is given twice";
  }
  // A folder not being set keeps what it held, so two separate options can fill the two folders in
  // either order.
  options->texture_dir = textures ? dir : options->texture_dir;
  options->elevation_dir = elevation ? dir : options->elevation_dir;
  return "";
}

std::string SetDir(Options* options, const port::Argument* dir) {
  return SetFolders(options, dir, true, true);
}

std::string SetTextureDir(Options* options, const port::Argument* dir) {
  return SetFolders(options, dir, true, false);
}

std::string SetElevationDir(Options* options, const port::Argument* dir) {
  return SetFolders(options, dir, false, true);
}

// Kept as given, from the argument's path, not its text; a later --encoding replaces an earlier
// one.
std::string SetEncoding(Options* options, const port::Argument* encoding) {
  options->encoding = port::NativeText(encoding->path);
  return "";
}

// Also called directly by ReadOptions for the platform's help_switch, with no argument.
std::string SetHelp(Options* options, const port::Argument*) {
  options->help = true;
  return "";
}

// Named once so that the table row and Spelled agree on which row gets help_switch added to its
// spellings.
constexpr std::string_view kHelp = "--help";

// The order of the rows is the order of the lines in the usage; each row drives the parser, the
// usage and the "names no" message together.
constexpr OptionRule kOptions[] = {
    {"--output", "-o", "FILE", "file", "write the picture, or what --fix writes, to FILE",
     SetOutput},
    {"--format", "", "png|svg", "kind", "draw it as PNG or SVG (else as FILE ends: .png, .svg)",
     SetFormat},
    {"--files", "", "", "", "list the files it names, looked for and checked", SetFiles},
    {"--fix", "", "", "", "write it to FILE with what is mechanical mended", SetFix},
    {"--terrain", "", "", "", "draw the terrain its grids make and find its seams", SetTerrain},
    {"--window", "", "X0,Y0,X1,Y1", "window", "with --terrain: draw those cells alone", SetWindow},
    {"--look", "", "KIND", "look", "with --terrain: relief, shade or texture", SetLook},
    {"--seam-tolerance", "", "FEET", "tolerance", "with --terrain: steps up to FEET pass (0.1)",
     SetSeamTolerance},
    {"--dir", "", "DIR", "folder", "with --files or --terrain: every file in DIR", SetDir},
    {"--texture-dir", "", "DIR", "folder", "look for the palette and texture maps in DIR",
     SetTextureDir},
    {"--elevation-dir", "", "DIR", "folder", "look for the elevation files in DIR",
     SetElevationDir},
    {"--encoding", "", "ENCODING", "encoding", "read its names in the code page ENCODING",
     SetEncoding},
    {kHelp, "", "", "", "show this text", SetHelp},
};

// The rule of an option as typed; nullptr for none.
const OptionRule* RuleOf(std::string_view arg) {
  // The alias is compared only when it exists, so that an empty argument could never match every
  // row without an alias.
  const auto rule = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const auto& r) {
    return r.name == arg || (!r.alias.empty() && r.alias == arg);
  });
  return rule == std::end(kOptions) ? nullptr : rule;
}

// An option's spellings and value as the usage lists them: "-o, --output FILE".
std::string Spelled(const OptionRule& rule, std::string_view help_switch) {
  // For example "-o, --output FILE", or "--fix" for a switch with no alias; the help row also
  // lists help_switch after "--help" when the platform has one.
  std::string text = rule.alias.empty() ? "" : std::string(rule.alias) + ", ";
  text += rule.name;
  if (rule.name == kHelp && !help_switch.empty()) {
    text += ", " + std::string(help_switch);
  }
  return rule.value.empty() ? text : text + " " + std::string(rule.value);
}

// The usage's list of the options, their descriptions in one column.
std::string OptionLines(std::string_view help_switch) {
  // Two passes: the first finds the longest spelling (at least 21 characters, from
  // "--seam-tolerance FEET"), the second pads every spelling to it, so "--fix" gets 16 spaces and
  // every description starts in the same column.
  size_t column = 0;
  for (const OptionRule& rule : kOptions) {
    column = std::max(column, Spelled(rule, help_switch).size());
  }
  std::string lines = "Options:\n";
  for (const OptionRule& rule : kOptions) {
    std::string spelled = Spelled(rule, help_switch);
    // resize only ever pads here, as column is the longest spelling.
    spelled.resize(column, ' ');
    lines += "  " + spelled + "  " + std::string(rule.usage) + "\n";
  }
  return lines;
}

}  // namespace

std::string Usage(std::string_view help_switch) {
  // The platform's parts go in a fixed place: where the picture goes after the first paragraph,
  // then default names and dropped files just before the options.
  const port::UsageParts& parts = port::PlatformUsage();
  return std::string(
             "Usage: terrainmap [OPTION ...] [DESCRIPTION ... | -]\n"
             "       terrainmap --files [OPTION ...] [DESCRIPTION ... | -]\n"
             "       terrainmap --fix -o FILE [OPTION ...] [DESCRIPTION | -]\n"
             "       terrainmap --terrain [OPTION ...] [DESCRIPTION ... | -]\n"
             "Checks a terrain description (the file DESCRIPTION, or standard input)\n"
             "against every rule of its format, and writes what is wrong, one\n"
             "\"LINE: what is wrong\" a line.\n") +
         std::string(parts.picture_goes) +
         "Several descriptions are checked in turn, each picture saved beside its\n"
         "description.\n" +
         "With --files, lists the files it names instead, each looked for where the\n"
         "program reading the description will look (its TextureMapPath and\n"
         "ElevationPath, or the folders given) and held against what it expects.\n"
         "With --fix, writes to FILE the description with what a machine can mend\n"
         "mended (line ends, empty lines, blanks, the letter case and order of keys,\n"
         "the numbers of sections, the counts), says what, and checks what it wrote;\n"
         "several are each written beside their description, as NAME.fixed.txt.\n"
         "With --terrain, reads the grids it names and draws the terrain they make,\n"
         "shaded and tinted by height, and says where neighbouring tiles do not meet\n"
         "(heights Base + VerticalMultiplier x value, in feet).\n" +
         std::string(parts.default_names) + std::string(parts.dropped) + OptionLines(help_switch) +
         "Exit status: 0 whole (and every file there and as expected; with --fix,\n"
         "what it wrote whole; with --terrain, no seam and no NODATA); 1 a file\n"
         "missing, not as expected or not looked for, or a seam or NODATA;\n"
         "2 findings or another failure.\n";
}

std::string HelpLine(std::string_view help_switch) {
  return help_switch.empty()
             ? std::string("Run terrainmap --help for how to use it.\n")
             : "Run terrainmap " + std::string(help_switch) + " (or --help) for how to use it.\n";
}

// The same lines as in Usage, for callers that show the options alone.
std::string OptionList(std::string_view help_switch) {
  return OptionLines(help_switch);
}

Options ReadOptions(const std::vector<port::Argument>& args, std::string_view help_switch) {
  Options options;
  bool names_only = false;  // after --, every argument is a description's name
  // Starts at 1 to skip the program name, and stops at the first error, which is the one reported.
  for (size_t i = 1; i < args.size() && options.error.empty(); ++i) {
    const std::string& arg = args[i].text;
    // Checked first, so the platform's help switch is taken even where it would otherwise read as
    // a description's name, unless it comes after "--".
    if (!names_only && !help_switch.empty() && arg == help_switch) {
      options.error = SetHelp(&options, nullptr);
    } else if (args[i].path.empty()) {
      options.error = "an empty argument names no description";
    } else if (names_only || arg == "-" || arg[0] != '-') {
      options.sources.push_back(arg == "-" && !names_only ? nullptr : &args[i]);
    } else if (arg == "--") {
      names_only = true;
    } else if (const OptionRule* rule = RuleOf(arg); rule == nullptr) {
      options.error = "unknown option " + port::NativeText(args[i].path);
    } else if (!rule->value.empty() && (i + 1 == args.size() || args[i + 1].text.empty())) {
      options.error = arg + " names no " + std::string(rule->noun);
    } else {
      // ++i consumes the value so the loop does not read it again as an argument.
      options.error = rule->set(&options, rule->value.empty() ? nullptr : &args[++i]);
    }
  }
  // The checks below run only while no error is set, in this order, so the first that fails is the
  // one said.
  if (options.error.empty() && !options.files && !options.terrain &&
      (options.texture_dir != nullptr || options.elevation_dir != nullptr)) {
    options.error = "a folder goes with --files or --terrain";
  }
  if (options.error.empty() && options.terrain && (options.files || options.fix)) {
    options.error = std::string("--terrain and ") + (options.files ? "--files" : "--fix") +
                    " do not go together";
  }
  // Tested against the defaults, so "--look relief" or "--seam-tolerance 0.1" without --terrain
  // counts as not given.
  if (options.error.empty() && !options.terrain &&
      (options.window || options.look != "relief" || options.seam_tolerance != 0.1)) {
    options.error = "--window, --look and --seam-tolerance go with --terrain";
  }
  if (options.error.empty() && options.files && options.fix) {
    options.error = "--fix and --files do not go together";
  }
  if (options.error.empty() && options.files && (options.output != nullptr || options.format)) {
    options.error = std::string(options.output != nullptr ? "-o" : "--format") +
                    " is for the picture; --files writes its list where it is sent";
  }
  if (options.error.empty() && options.fix && options.format) {
    options.error = "--format is for the picture; --fix writes a description";
  }
  // Handled before CheckFormat, so "-" is never held against --format or an extension; the kind of
  // what goes to standard output then comes from FormatOf.
  if (options.error.empty() && options.output != nullptr && options.output->text == "-") {
    if (options.fix) {
      options.error =
          "--fix reads back the description it writes, so it writes it to a file: "
          "-o - (standard output) is none";
    } else {
      options.output = nullptr;
      options.standard_output = true;
    }
  }
  // With --fix, -o names a description, not a picture, so its name is not asked for a kind.
  if (options.error.empty() && options.output != nullptr && !options.fix) {
    options.error = CheckFormat(&options);
  }
  const bool several = options.sources.size() > 1;
  if (options.error.empty() && several && (options.output != nullptr || options.standard_output)) {
    options.error = options.fix ? "-o names the file of one mended description; of several, "
                                  "each is written beside its description"
                                : "-o names the picture of one description; of several, each "
                                  "picture is saved beside its description";
  }
  // A nullptr in sources is "-", standard input.
  if (options.error.empty() && several &&
      std::find(options.sources.begin(), options.sources.end(), nullptr) != options.sources.end()) {
    options.error = "standard input (-) can be the one description, not one of several";
  }
  return options;
}

PictureFormat FormatOf(const Options& options, bool beside_description) {
  // For example, with no --format and no extension, a picture saved beside its description is PNG
  // and one on standard output is SVG.
  return options.format.value_or(beside_description ? PictureFormat::kPng : PictureFormat::kSvg);
}

PictureGoes WherePictureGoes(bool output_given, bool own_window, bool several, bool named_file,
                             bool output_is_terminal) {
  // -o comes first, whatever else holds.
  if (output_given) {
    return PictureGoes::kOutputFile;
  }
  // Only a named file has a place beside it; standard input with several descriptions is already
  // refused by ReadOptions.
  if ((own_window || several) && named_file) {
    return PictureGoes::kBesideDescription;
  }
  // For example, one description without -o, run in a terminal, draws no picture at all.
  return output_is_terminal ? PictureGoes::kNowhere : PictureGoes::kStandardOutput;
}

}  // namespace terrainmap
