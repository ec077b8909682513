// terrainmap's command line: its options, defined once in a table that gives the parser, the
// usage and the messages; where the picture goes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/port.h"

namespace terrainmap {

// The kinds of picture terrainmap draws.
enum class PictureFormat { kSvg, kPng };

// What a command line asks of a run.
struct Options {
  bool help = false;
  bool files = false;
  bool fix = false;  // mend each description, into the file of -o or beside it
  // --terrain: the terrain as its files make it, its grids read, its seams found and drawn.
  bool terrain = false;
  std::optional<std::array<int64_t, 4>> window;  // --window X0,Y0,X1,Y1, in cells
  std::string look = "relief";                   // --look relief|shade|texture
  double seam_tolerance = 0.1;                   // --seam-tolerance FEET
  // The descriptions named, in the order given, each checked in turn; nullptr stands for
  // standard input ("-"), which is then the only one. None named: standard input.
  std::vector<const port::Argument*> sources;
  // The folders given: --dir for both, or each on its own.
  const port::Argument* texture_dir = nullptr;
  const port::Argument* elevation_dir = nullptr;
  // The picture's file, or with --fix the mended description's, given with -o or --output;
  // nullptr for none, and for "-", standard output, which standard_output says.
  const port::Argument* output = nullptr;
  bool standard_output = false;  // -o -: the picture to standard output, as without -o
  // The picture's kind, given with --format or by the extension of -o's file (.png or .svg, in
  // any case); none when neither says.
  std::optional<PictureFormat> format;
  std::string encoding;  // "" for the default
  std::string error;     // what is wrong with the command line, when something is
};

// The usage, every line within 79 columns: what terrainmap does, with what differs between
// platforms from the port, and a line for each option. help_switch is an argument that asks for
// the usage besides --help ("" for none).
std::string Usage(std::string_view help_switch = port::PlatformUsage().help_switch);

// The line a usage error ends with, naming the options that show the usage: "Run terrainmap
// --help for how to use it." help_switch is as for Usage.
std::string HelpLine(std::string_view help_switch = port::PlatformUsage().help_switch);

// The usage's list of the options alone, "Options:" and a line each, within 79 columns.
std::string OptionList(std::string_view help_switch = port::PlatformUsage().help_switch);

// Reads args, program name first, by the table of options: an option missing its value, or
// given an empty one, is said one way for all ("-o names no file"); an empty name names no
// description; -o - names standard output, for the picture alone (--fix reads back the file it
// writes). Several descriptions are each checked, their pictures beside them: neither -o nor
// standard input goes with them. help_switch is as for Usage.
Options ReadOptions(const std::vector<port::Argument>& args,
                    std::string_view help_switch = port::PlatformUsage().help_switch);

// The picture's kind when options name none: PNG beside the description, else SVG.
PictureFormat FormatOf(const Options& options, bool beside_description);

// Where the picture of a whole description goes.
enum class PictureGoes {
  kOutputFile,         // the file given with -o
  kBesideDescription,  // the picture's file beside the description (PictureBeside)
  kStandardOutput,
  kNowhere,  // standard output is a terminal, where a picture's bytes are no use to anyone
};

// Where the picture goes: to the file given with -o; else, in a window of its own (started with a
// description dropped on it) or when several descriptions are named, beside the description file;
// else to standard output unless that is a terminal. output_given: -o; own_window:
// CommandLine::own_window; several: more than one description is named; named_file: the
// description is a file, not standard input.
PictureGoes WherePictureGoes(bool output_given, bool own_window, bool several, bool named_file,
                             bool output_is_terminal);

}  // namespace terrainmap
