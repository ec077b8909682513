// Where the files a description names are, when the user ran terraindesc in the wrong folder.
#include "terraindesc/folder_hint.h"

#include <vector>

#include "description/description.h"
#include "port/files.h"

namespace terraindesc {
namespace {

// The last part of a path: what follows its last separator (or a drive's colon).
port::NativeName LastPart(const port::NativeName& path, const port::NativeName& folder) {
  size_t start = folder.size();
  while (start < path.size() && (path[start] == '\\' || path[start] == '/')) {
    ++start;
  }
  return path.substr(start);
}

}  // namespace

std::string FolderHint(const RunParams& params, const port::Argument& texture,
                       const std::function<bool(const port::NativeName&)>& is_file) {
  const port::NativeName folder = port::ParentFolder(texture.path);
  if (folder.empty()) {
    return "";
  }
  const TileNames built(params);
  std::vector<std::string> names = {
      built.interior,   built.border, built.south_west, built.south_east, built.north_west,
      built.north_east, built.south,  built.north,      built.west,       built.east};
  if (params.national) {
    names.push_back(params.tileable_name);
  }
  // The current folder holds a file of the elevation files' or the tileable texture's relative
  // names: the folder may well be the one meant. (The texture, named with its folder, is found
  // there whatever the current folder is.)
  std::vector<port::NativeName> relative;
  for (const std::string& name : names) {
    if (!port::IsAbsoluteName(name)) {
      relative.push_back(port::NameOf(name));
      if (is_file(relative.back())) {
        return "";
      }
    }
  }
  // Run in the texture's folder, the texture would be named by its last part, and the other
  // names found there.
  std::string there;
  if (is_file(texture.path)) {
    there = port::NativeText(LastPart(texture.path, folder));
  }
  const port::NativeName prefix = port::FolderPrefix(folder);
  for (size_t i = 0; there.empty() && i < relative.size(); ++i) {
    if (is_file(prefix + relative[i])) {
      there = port::NativeText(relative[i]);
    }
  }
  if (there.empty()) {
    return "";
  }
  return "terraindesc: the description names the current folder, " +
         port::KeptWhole(port::NativeText(port::NameOf(params.working_directory))) +
         ", as where its files are, but it holds none of them; the texture's folder, " +
         port::KeptWhole(port::NativeText(port::FullPath(folder))) + ", holds " +
         port::KeptWhole(there) +
         ": run terraindesc in that folder, with the names as they are there\n";
}

}  // namespace terraindesc
