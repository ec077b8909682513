// Reading terrainmap's command line.
#include "terrainmap/options.h"

namespace terrainmap {

Options ReadOptions(const std::vector<terraindesc::port::Argument>& args) {
  Options options;
  for (size_t i = 1; i < args.size() && options.error.empty(); ++i) {
    const std::string& arg = args[i].text;
    const bool has_value = i + 1 < args.size();
    if (arg == "--help") {
      options.help = true;
    } else if (arg == "--files") {
      options.files = true;
    } else if ((arg == "--dir" || arg == "--texture-dir" || arg == "--elevation-dir") &&
               has_value) {
      const terraindesc::port::Argument* dir = &args[++i];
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
    } else if (arg == "--encoding" && has_value) {
      options.encoding = args[++i].text;
      if (options.encoding.empty()) {
        options.error = "--encoding names no encoding";
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      options.error = "unknown option " + arg;
    } else if (options.named) {
      options.error = "more than one description";
    } else {
      options.named = true;
      options.source = arg == "-" ? nullptr : &args[i];
    }
  }
  if (options.error.empty() && !options.files &&
      (options.texture_dir != nullptr || options.elevation_dir != nullptr)) {
    options.error = "a folder goes with --files";
  }
  return options;
}

}  // namespace terrainmap
