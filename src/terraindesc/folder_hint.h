// Where the files a description names are: a line for the user who ran terraindesc in a folder
// that holds none of them while the texture's folder, given with the texture's name, does.
#pragma once

#include <functional>
#include <string>

#include "description/run_params.h"
#include "port/port.h"

namespace terraindesc {

// When texture (the texture's argument) names a folder, and the current folder, which the
// description names as the place of its files, holds none of the elevation files and tileable
// texture it names by relative names, while the texture's folder holds the texture or one of
// them (asked with is_file): a line (UTF-8) saying so and what to do; else "".
std::string FolderHint(const RunParams& params, const port::Argument& texture,
                       const std::function<bool(const port::NativeName&)>& is_file);

}  // namespace terraindesc
