// The mended description's file, and the words of a --fix run.
#include "terrainmap/fix/fix_file.h"

#include <algorithm>

namespace terrainmap {
namespace {

// Each byte becomes one character of the native name, so the text given is expected to be ASCII,
// as the extensions built by FixedName are.
port::NativeName Native(const std::string& ascii) {
  return port::NativeName(ascii.begin(), ascii.end());
}

// The first name beside description from attempt on that nothing is at; kFixedNames + 1 when
// every one is taken.
int FreeName(const port::NativeName& description, int attempt) {
  // Tries each name from attempt up to kFixedNames, and a file or a folder at a name makes it
  // taken; e.g. with NAME.fixed.txt and NAME.fixed-2.txt present and attempt 1, the result is 3.
  while (attempt <= kFixedNames) {
    const port::NativeName path = FixedName(description, attempt);
    if (!port::IsFile(path) && !port::IsFolder(path)) {
      break;
    }
    ++attempt;
  }
  return attempt;
}

}  // namespace

// Attempt 1 gives the extension .fixed.txt and attempt 7 gives .fixed-7.txt, each put beside
// description.
port::NativeName FixedName(const port::NativeName& description, int attempt) {
  return port::BesideWithExtension(
      description,
      Native(attempt == 1 ? ".fixed.txt" : ".fixed-" + std::to_string(attempt) + ".txt"));
}

// The members are set in their declared order, each from the one before: path_ from attempt_,
// file_ from path_. When no name is free, attempt_ is kFixedNames + 1, named() is false, and
// std::min still gives file_ the last name. For kGiven, description_ stays empty, which is how
// Commit tells the kinds apart.
FixFile::FixFile(port::NativeName path, FixFileKind kind)
    : description_(kind == FixFileKind::kBeside ? path : port::NativeName()),
      attempt_(kind == FixFileKind::kBeside ? FreeName(path, 1) : 1),
      path_(kind == FixFileKind::kBeside ? FixedName(path, std::min(attempt_, kFixedNames)) : path),
      file_(path_) {}

bool FixFile::Write(std::string_view bytes, std::string* error) {
  return file_.Write(bytes.data(), bytes.size(), error);
}

bool FixFile::Commit(std::string* error) {
  if (description_.empty()) {
    return file_.Commit(error);
  }
  // A name free when the object was built may be taken by now. CommitNew reports that in taken,
  // and the loop goes on to the next free name after it, leaving attempt_ and path_ on the name
  // used. Any other failure ends the loop with CommitNew's error.
  for (; attempt_ <= kFixedNames; attempt_ = FreeName(description_, attempt_ + 1)) {
    path_ = FixedName(description_, attempt_);
    bool taken = false;
    if (file_.CommitNew(path_, &taken, error)) {
      return true;
    }
    if (!taken) {
      return false;
    }
  }
  *error = "every name from " + port::NativeText(FixedName(description_, 1)) + " to " +
           port::NativeText(FixedName(description_, kFixedNames)) + " is taken";
  return false;
}

Rewound FixFile::Reread(Source** source, std::string* error) {
  // A device, a pipe or a stream given with -o cannot be read back.
  if (!file_.wrote_file()) {
    return Rewound::kCannot;
  }
  // source_ was built on *input_, so it is dropped before input_ is replaced.
  source_.reset();
  input_.emplace();
  if (!input_->Open(path_, error)) {
    return Rewound::kFailed;
  }
  if (!input_->rewindable()) {
    return Rewound::kCannot;
  }
  source_.emplace(*input_);
  *source = &*source_;
  return Rewound::kToStart;
}

// Mends come first when there are any, then the findings when there are any, and a last line
// always. E.g. with no mends and no findings there are two lines: nothing to mend, then that
// target holds it as it was and is whole.
std::string FixMessages(const FixReport& report, const std::string& source,
                        const std::string& target) {
  std::string text;
  if (report.mends.empty()) {
    text = "terrainmap: nothing to mend in " + source + ".\n";
  } else {
    text =
        "terrainmap: mended in " + source + ", each on its line there:\n" + report.mends.Report();
  }
  if (!report.findings.empty()) {
    text += "terrainmap: what remains in " + target + ", each on its line there:\n" +
            report.findings.Report();
  }
  text += "terrainmap: " + target + " holds the description " +
          (report.mends.empty() ? "as it was" : "mended") +
          (report.findings.empty() ? "; it is whole.\n"
                                   : "; it is not whole, as the lines above say.\n");
  return text;
}

}  // namespace terrainmap
