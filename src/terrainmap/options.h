// terrainmap's command line read into what a run does.
#pragma once

#include <string>
#include <vector>

#include "port/port.h"

namespace terrainmap {

inline constexpr char kUsage[] =
    "Usage: terrainmap [--encoding ENCODING] [DESCRIPTION | -]\n"
    "       terrainmap --files [--dir DIR | --texture-dir DIR --elevation-dir DIR]\n"
    "                  [--encoding ENCODING] [DESCRIPTION | -]\n"
    "Checks a terrain description (the file DESCRIPTION, or standard input) against every rule\n"
    "of its format. When it is whole, writes an SVG picture of its layout to standard output,\n"
    "or with --files the files it names, each with what it is to the description, looked for\n"
    "where the program reading the description will look (the description's TextureMapPath and\n"
    "ElevationPath, or the folders given) and held against what the description expects of it.\n"
    "Otherwise writes its findings, one \"LINE: what is wrong\" a line, to standard error.\n"
    "Names are read in the code page ENCODING (a number such as 1252, or a name such as CP932);\n"
    "by default in the ANSI code page on Windows, and elsewhere as UTF-8 where they are UTF-8\n"
    "and as Windows-1252 where they are not.\n"
    "Exit status: 0 whole (and every file there and as expected); 1 a file missing, not as\n"
    "expected or not looked for; 2 findings or another failure.\n";

struct Options {
  bool help = false;
  bool files = false;
  // The description's file; nullptr for standard input ("-", or none named).
  const terraindesc::port::Argument* source = nullptr;
  bool named = false;  // a description was named, "-" included
  // The folders given: --dir for both, or each on its own.
  const terraindesc::port::Argument* texture_dir = nullptr;
  const terraindesc::port::Argument* elevation_dir = nullptr;
  std::string encoding;  // "" for the default
  std::string error;     // what is wrong with the command line, when something is
};

// Reads args, program name first.
Options ReadOptions(const std::vector<terraindesc::port::Argument>& args);

}  // namespace terrainmap
