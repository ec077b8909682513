// Where terrainmap --fix writes the mended description, and what it says when done: the file
// given with -o, replaced whole or not at all; or, for a description dropped on the program,
// NAME.fixed.txt beside it, or NAME.fixed-2.txt and on when that is there, never over a file.
#pragma once

#include <optional>
#include <string>

#include "port/files.h"
#include "port/port.h"
#include "port/replacement.h"
#include "terrainmap/fix/fix.h"
#include "terrainmap/input_source.h"

namespace terrainmap {

// How many names beside a description are tried: NAME.fixed.txt, then NAME.fixed-2.txt to
// NAME.fixed-99.txt.
inline constexpr int kFixedNames = 99;

// The try-th name (from 1) for the mended description beside the description file:
// NAME.fixed.txt for NAME.txt, then NAME.fixed-2.txt and on.
port::NativeName FixedName(const port::NativeName& description, int attempt);

enum class FixFileKind {
  kGiven,   // the file given with -o, replaced by the mended description
  kBeside,  // a file of its own beside the description file, named by FixedName
};

class FixFile : public FixTarget {
 public:
  // The file path names (kGiven), or the first name beside the description file path that
  // nothing is at (kBeside).
  FixFile(port::NativeName path, FixFileKind kind);

  // Whether a name beside the description was free (kGiven: always).
  bool named() const { return attempt_ <= kFixedNames; }

  std::string Name() const override { return port::NativeText(path_); }
  // The file's path: the one given, or the name chosen beside the description (once committed,
  // the one it was put at).
  const port::NativeName& path() const { return path_; }
  bool Write(std::string_view bytes, std::string* error) override;
  bool Commit(std::string* error) override;
  Rewound Reread(Source** source, std::string* error) override;

 private:
  port::NativeName description_;  // beside it; empty for -o
  int attempt_ = 1;               // of FixedName, beside the description
  port::NativeName path_;
  port::Replacement file_;
  std::optional<port::Input> input_;
  std::optional<InputSource> source_;
};

// What a --fix run says on standard error when the description was mended into target: what was
// mended, each on its line of the description (named source), then what remains, each on its line
// of target, and a last line that says where the mended description is and whether it is whole.
std::string FixMessages(const FixReport& report, const std::string& source,
                        const std::string& target);

}  // namespace terrainmap
