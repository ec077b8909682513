#include "description/description.h"

namespace terraindesc {

std::string BuiltFileName(std::string_view base, std::string_view suffix) {
  const size_t separator = base.find_last_of("/\\");
  const size_t file_start = separator == std::string_view::npos ? 0 : separator + 1;
  const size_t dot = base.rfind('.');
  const size_t stem_end = dot != std::string_view::npos && dot >= file_start ? dot : base.size();
  std::string name(base.substr(0, stem_end));
  name += suffix;
  return name;
}

}  // namespace terraindesc
