// A description read from a file or standard input (port::Input) as the reader's Source.
#pragma once

#include <string>
#include <string_view>

#include "port/files.h"
#include "terrainmap/reader/description_reader.h"

namespace terrainmap {

class InputSource : public Source {
 public:
  explicit InputSource(port::Input& input) : input_(input) {}
  bool Next(std::string_view* chunk, std::string* error) override {
    return input_.Next(chunk, error);
  }
  bool rewindable() const override { return input_.rewindable(); }
  Rewound Rewind(std::string* error) override {
    if (!input_.rewindable()) {
      return Rewound::kCannot;
    }
    return input_.Rewind(error) ? Rewound::kToStart : Rewound::kFailed;
  }

 private:
  port::Input& input_;
};

}  // namespace terrainmap
