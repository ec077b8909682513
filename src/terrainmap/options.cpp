// Reading terrainmap's command line, its usage, and where the picture goes.
#include "terrainmap/options.h"

namespace terrainmap {

std::string Usage() {
  const port::UsageParts& parts = port::PlatformUsage();
  return std::string(
             "Usage: terrainmap [-o FILE] [--encoding ENCODING] [DESCRIPTION | -]\n"
             "       terrainmap --files [--dir DIR | --texture-dir DIR --elevation-dir DIR]\n"
             "                  [--encoding ENCODING] [DESCRIPTION | -]\n"
             "Checks a terrain description (the file DESCRIPTION, or standard input)\n"
             "against every rule of its format, and writes what is wrong, one\n"
             "\"LINE: what is wrong\" a line.\n") +
         std::string(parts.picture_goes) +
         "With --files, lists the files it names instead, each looked for where the\n"
         "program reading the description will look (its TextureMapPath and\n"
         "ElevationPath, or the folders given) and held against what it expects.\n" +
         std::string(parts.default_names) + std::string(parts.dropped) +
         "Exit status: 0 whole (and every file there and as expected); 1 a file\n"
         "missing, not as expected or not looked for; 2 findings or another failure.\n";
}

Options ReadOptions(const std::vector<port::Argument>& args, std::string_view help_switch) {
  Options options;
  bool names_only = false;  // after --, every argument is a description's name
  for (size_t i = 1; i < args.size() && options.error.empty(); ++i) {
    const std::string& arg = args[i].text;
    const bool has_value = i + 1 < args.size();
    const bool help =
        !names_only && (arg == "--help" || (!help_switch.empty() && arg == help_switch));
    if (help) {
      options.help = true;
    } else if (names_only || arg == "-" || arg.empty() || arg[0] != '-') {
      if (options.named) {
        options.error = "more than one description";
      }
      options.named = true;
      options.source = arg == "-" && !names_only ? nullptr : &args[i];
    } else if (arg == "--") {
      names_only = true;
    } else if (arg == "--files") {
      options.files = true;
    } else if ((arg == "--dir" || arg == "--texture-dir" || arg == "--elevation-dir") &&
               has_value) {
      const port::Argument* dir = &args[++i];
      const bool again = (arg != "--elevation-dir" && options.texture_dir != nullptr) ||
                         (arg != "--texture-dir" && options.elevation_dir != nullptr);
      if (again) {
        options.error = "a folder is given twice";
      }
      if (arg != "--elevation-dir") {
        options.texture_dir = dir;
      }
      if (arg != "--texture-dir") {
        options.elevation_dir = dir;
      }
    } else if (arg == "-o" || arg == "--output") {
      if (!has_value) {
        options.error = arg + " names no file";
      } else if (options.output != nullptr) {
        options.error = "more than one file for the picture";
      }
      options.output = has_value ? &args[++i] : nullptr;
    } else if (arg == "--encoding" && has_value) {
      options.encoding = port::NativeText(args[++i].path);
      if (options.encoding.empty()) {
        options.error = "--encoding names no encoding";
      }
    } else {
      options.error = "unknown option " + port::NativeText(args[i].path);
    }
  }
  if (options.error.empty() && !options.files &&
      (options.texture_dir != nullptr || options.elevation_dir != nullptr)) {
    options.error = "a folder goes with --files";
  }
  if (options.error.empty() && options.files && options.output != nullptr) {
    options.error = "-o is for the picture; --files writes its list where it is sent";
  }
  return options;
}

PictureGoes WherePictureGoes(bool output_given, bool own_window, bool named_file,
                             bool output_is_terminal) {
  if (output_given) {
    return PictureGoes::kOutputFile;
  }
  if (own_window && named_file) {
    return PictureGoes::kBesideDescription;
  }
  return output_is_terminal ? PictureGoes::kNowhere : PictureGoes::kStandardOutput;
}

}  // namespace terrainmap
