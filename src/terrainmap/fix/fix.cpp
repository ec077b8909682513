// The two readings of --fix, and the reading of what it wrote.
#include "terrainmap/fix/fix.h"

#include <utility>

#include "terrainmap/fix/mended_source.h"

namespace terrainmap {
namespace {

// The first reading: what the second needs to know. kNotMended when the description cannot be
// mended.
FixOutcome Learn(Source& description, const FixOptions& options, Learned* learned,
                 std::string* error) {
  Mender mender(nullptr, nullptr, options.encoding, options.whole_sections);
  std::string why;
  for (std::string_view bytes;;) {
    if (!description.Next(&bytes, &why)) {
      *error = "cannot read " + options.name + ": " + why;
      return FixOutcome::kFailed;
    }
    if (bytes.empty() ? !mender.Finish(&why) : !mender.Feed(bytes, &why)) {
      *error = options.name + " is not mended: " + why;
      return FixOutcome::kNotMended;
    }
    if (bytes.empty()) {
      *learned = mender.lines().learned();
      return FixOutcome::kMended;
    }
  }
}

}  // namespace

FixOutcome Fix(Source& description, FixTarget& target, const FixOptions& options, FixReport* report,
               std::string* error) {
  Learned learned;
  if (const FixOutcome learning = Learn(description, options, &learned, error);
      learning != FixOutcome::kMended) {
    return learning;
  }
  std::string why;
  switch (description.Rewind(&why)) {
    case Rewound::kToStart:
      break;
    case Rewound::kCannot:
      *error = options.name +
               " is not mended: --fix reads a description twice, and a pipe cannot be read "
               "again; give it a file";
      return FixOutcome::kNotMended;
    case Rewound::kFailed:
      *error = "cannot read " + options.name + " again: " + why;
      return FixOutcome::kFailed;
  }
  MendedSource mended(description, learned, target, options, &report->mends);
  report->findings = Findings(options.reading.max_findings);
  const bool checked = Check(mended, nullptr, options.reading, &report->findings, &why);
  report->lines_taken_whole = mended.lines_taken_whole();
  if (!checked) {
    if (mended.failure().empty()) {
      // What was written is whole and in place; reading it again failed.
      *error = "cannot read " + target.Name() + " again: " + why;
    } else {
      *error = mended.failure();
    }
    return FixOutcome::kFailed;
  }
  // The reader stops where it cannot read on (UTF-16, a line over 1 MiB); what is mended is
  // written whole and put in place all the same.
  for (std::string_view rest; !mended.committed();) {
    if (!mended.Next(&rest, &why)) {
      *error = mended.failure().empty() ? "cannot write " + target.Name() + ": " + why
                                        : mended.failure();
      return FixOutcome::kFailed;
    }
  }
  return FixOutcome::kMended;
}

bool TextTarget::Write(std::string_view bytes, std::string*) {
  text.append(bytes);
  return true;
}

bool TextTarget::Commit(std::string*) {
  committed = true;
  return true;
}

Rewound TextTarget::Reread(Source** source, std::string*) {
  source_.emplace(text);
  *source = &*source_;
  return Rewound::kToStart;
}

std::string MendedText(std::string_view text, FixReport* report) {
  TextSource source(text);
  TextTarget target;
  FixReport ignored;
  std::string error;
  if (Fix(source, target, {}, report != nullptr ? report : &ignored, &error) !=
      FixOutcome::kMended) {
    return "";
  }
  return target.text;
}

}  // namespace terrainmap
