// terrainmap's command line: its options, defined once in a table that gives the parser, the
// usage and the messages; where the picture goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "port/port.h"

namespace terrainmap {

// What a command line asks of a run.
struct Options {
  bool help = false;
  bool files = false;
  // The description's file; nullptr for standard input ("-", or none named).
  const port::Argument* source = nullptr;
  bool named = false;  // a description was named, "-" included
  // The folders given: --dir for both, or each on its own.
  const port::Argument* texture_dir = nullptr;
  const port::Argument* elevation_dir = nullptr;
  // The picture's file, given with -o or --output; nullptr for none.
  const port::Argument* output = nullptr;
  std::string encoding;  // "" for the default
  std::string error;     // what is wrong with the command line, when something is
};

// The usage, every line within 79 columns: what terrainmap does, with what differs between
// platforms from the port, and a line for each option. help_switch is an argument that asks for
// the usage besides --help ("" for none).
std::string Usage(std::string_view help_switch = port::PlatformUsage().help_switch);

// Reads args, program name first, by the table of options: an option missing its value, or
// given an empty one, is said one way for all ("-o names no file"). help_switch is as for Usage.
Options ReadOptions(const std::vector<port::Argument>& args,
                    std::string_view help_switch = port::PlatformUsage().help_switch);

// Where the picture of a whole description goes.
enum class PictureGoes {
  kOutputFile,         // the file given with -o
  kBesideDescription,  // NAME.svg beside the description NAME.txt
  kStandardOutput,
  kNowhere,  // standard output is a terminal, where SVG text is no use to anyone
};

// Where the picture goes: to the file given with -o; else, in a window of its own (started with a
// description dropped on it), beside the description file; else to standard output unless that
// is a terminal. output_given: -o; own_window: CommandLine::own_window; named_file: the
// description is a file, not standard input.
PictureGoes WherePictureGoes(bool output_given, bool own_window, bool named_file,
                             bool output_is_terminal);

}  // namespace terrainmap
