// The readings of --fix: the check that finds nothing to mend, or the two that mend, and the
// reading of what is written.
#include "terrainmap/fix/fix.h"

#include <utility>

#include "terrainmap/fix/mended_source.h"

namespace terrainmap {
namespace {

// Whether description is whole as the check reads it with every line ended in CR LF: the check
// names every fault --fix mends, so there is then nothing to mend. The reading stops at the first
// finding, or where the reader stops. kFailed when the description cannot be read; the lines the
// check read a section at a time in *lines_whole.
FixOutcome Whole(Source& description, const FixOptions& options, bool* whole, uint64_t* lines_whole,
                 std::string* error) {
  ReaderOptions strict = options.reading;
  strict.strict_line_ends = true;
  strict.max_findings = 1;
  DescriptionReader reader(nullptr, strict);
  *whole = false;
  std::string why;
  for (std::string_view bytes;;) {
    if (!description.Next(&bytes, &why)) {
      *error = "cannot read " + options.name + ": " + why;
      return FixOutcome::kFailed;
    }
    if (bytes.empty()) {
      break;
    }
    reader.Feed(bytes);
    if (reader.found() || reader.stopped()) {
      return FixOutcome::kMended;  // not whole, or not read to its end
    }
  }
  *whole = reader.Finish().empty() && reader.wrong_cover() == nullptr;
  *lines_whole = reader.lines_read_whole();
  return FixOutcome::kMended;
}

// Goes back to the description's first byte for the next reading; else why not in *error.
FixOutcome Again(Source& description, const FixOptions& options, std::string* error) {
  std::string why;
  switch (description.Rewind(&why)) {
    case Rewound::kToStart:
      return FixOutcome::kMended;
    case Rewound::kCannot:
      *error = options.name +
               " is not mended: --fix reads a description twice, and a pipe cannot be read "
               "again; give it a file";
      return FixOutcome::kNotMended;
    case Rewound::kFailed:
      break;
  }
  *error = "cannot read " + options.name + " again: " + why;
  return FixOutcome::kFailed;
}

// A description with nothing to mend, written to target as it stands.
FixOutcome Copy(Source& description, FixTarget& target, const FixOptions& options,
                std::string* error) {
  std::string why;
  for (std::string_view bytes;;) {
    if (!description.Next(&bytes, &why)) {
      *error = "cannot read " + options.name + ": " + why;
      return FixOutcome::kFailed;
    }
    if (bytes.empty() ? !target.Commit(&why) : !target.Write(bytes, &why)) {
      *error = "cannot write " + target.Name() + ": " + why;
      return FixOutcome::kFailed;
    }
    if (bytes.empty()) {
      return FixOutcome::kMended;
    }
  }
}

// The first reading of a description to mend: what the second needs to know. kNotMended when the
// description cannot be mended.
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

// Mends description, read once already as learned tells, into target while the reader checks
// what is written.
FixOutcome Mend(Source& description, const Learned& learned, FixTarget& target,
                const FixOptions& options, FixReport* report, std::string* error) {
  MendedSource mended(description, learned, target, options, &report->mends);
  report->findings = Findings(options.reading.max_findings);
  std::string why;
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

}  // namespace

FixOutcome Fix(Source& description, FixTarget& target, const FixOptions& options, FixReport* report,
               std::string* error) {
  // A pipe, which cannot be read again, goes straight to learning, which says why it cannot be
  // mended when it cannot.
  if (options.whole_sections && description.rewindable()) {
    bool whole = false;
    uint64_t lines_whole = 0;
    if (const FixOutcome read = Whole(description, options, &whole, &lines_whole, error);
        read != FixOutcome::kMended) {
      return read;
    }
    if (const FixOutcome again = Again(description, options, error); again != FixOutcome::kMended) {
      return again;
    }
    if (whole) {
      report->findings = Findings(options.reading.max_findings);
      report->lines_taken_whole = lines_whole;
      return Copy(description, target, options, error);
    }
  }
  Learned learned;
  if (const FixOutcome learning = Learn(description, options, &learned, error);
      learning != FixOutcome::kMended) {
    return learning;
  }
  if (const FixOutcome again = Again(description, options, error); again != FixOutcome::kMended) {
    return again;
  }
  return Mend(description, learned, target, options, report, error);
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
