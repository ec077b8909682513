// The tally of several descriptions, cut to the rows it may take.
#include "terrainmap/console/tally.h"

#include <algorithm>

#include "port/port.h"

namespace terrainmap {

void Tally::Add(std::string name, Came came) {
  names_.push_back(std::move(name));
  came_.push_back(came);
  ++counts_[static_cast<size_t>(came)];
}

std::string Tally::TextWith(const CameWords& words, size_t shown) const {
  std::string text = "terrainmap: ";
  std::string_view after;  // what comes before the next way: nothing, or after names a semicolon
  for (size_t way = 0; way < counts_.size(); ++way) {
    if (counts_[way] == 0) {
      continue;
    }
    text += after;
    text += std::to_string(counts_[way]) + " " + std::string(words[way]);
    after = ", ";
    if (way == static_cast<size_t>(Came::kWhole)) {
      continue;
    }
    size_t listed = 0;
    for (size_t i = 0; i < names_.size() && shown > 0; ++i) {
      if (static_cast<size_t>(came_[i]) == way) {
        text += (listed == 0 ? ": " : ", ") + port::KeptWhole(names_[i]);
        ++listed;
        --shown;
      }
    }
    if (listed > 0 && listed < counts_[way]) {
      text += " and " + std::to_string(counts_[way] - listed) + " more";
    }
    after = listed > 0 ? "; " : ", ";
  }
  return text + "\n";
}

std::string Tally::Text(const CameWords& words, size_t rows) const {
  const auto fits = [&](size_t shown) {
    const std::string broken = port::BrokenForTerminal(TextWith(words, shown));
    return static_cast<size_t>(std::count(broken.begin(), broken.end(), '\n')) <= rows;
  };
  // The most names that fit: fewer names never take more rows.
  size_t low = 0, high = names_.size() - static_cast<size_t>(counts_[0]);
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return TextWith(words, low);
}

}  // namespace terrainmap
