// The two readings of --fix, and the reading of what it wrote.
#include "terrainmap/fix/fix.h"

#include <utility>

namespace terrainmap {
namespace {

// The mended description as a Source: the description read through a Mender, what comes out
// written to the target and handed on; read again, the target's file.
class MendedSource : public Source {
 public:
  MendedSource(Source& description, const Learned& learned, FixTarget& target,
               const FixOptions& options, MendLog* log)
      : description_(description),
        learned_(learned),
        target_(target),
        options_(options),
        mender_(&learned, log, options.encoding) {}

  bool Next(std::string_view* chunk, std::string* error) override {
    if (again_ != nullptr) {
      return again_->Next(chunk, error);
    }
    // Whole sections, a few hundred KiB at a time.
    while (!ended_ && mender_.lines().ready() < kChunk) {
      std::string_view bytes;
      if (!description_.Next(&bytes, error)) {
        return Failed("cannot read " + options_.name + ": " + *error, error);
      }
      std::string why;
      if (bytes.empty()) {
        ended_ = true;
        if (!mender_.Finish(&why) || mender_.lines().learned() != learned_) {
          return Failed("cannot read " + options_.name + ": it changed between readings", error);
        }
      } else if (!mender_.Feed(bytes, &why)) {
        return Failed("cannot read " + options_.name + ": it changed between readings", error);
      }
    }
    mender_.lines().TakeReady(&out_);
    if (!out_.empty() && !target_.Write(out_, error)) {
      return Failed("cannot write " + target_.Name() + ": " + *error, error);
    }
    if (out_.empty() && !committed_) {
      committed_ = true;
      if (!target_.Commit(error)) {
        return Failed("cannot write " + target_.Name() + ": " + *error, error);
      }
    }
    *chunk = out_;
    return true;
  }

  Rewound Rewind(std::string* error) override {
    if (!committed_) {
      *error = "it was not read to its end";
      return Rewound::kFailed;
    }
    Source* again = nullptr;
    const Rewound rewound = target_.Reread(&again, error);
    again_ = rewound == Rewound::kToStart ? again : nullptr;
    return rewound;
  }

  // Why the first reading failed, when it did: reading the description, or writing what is
  // mended; "" when that reading went to its end.
  const std::string& failure() const { return failure_; }

 private:
  static constexpr size_t kChunk = size_t{1} << 18;

  bool Failed(std::string message, std::string* error) {
    failure_ = message;
    *error = std::move(message);
    return false;
  }

  Source& description_;
  const Learned& learned_;
  FixTarget& target_;
  const FixOptions& options_;
  Mender mender_;
  std::string out_;
  bool ended_ = false, committed_ = false;
  Source* again_ = nullptr;
  std::string failure_;
};

// The first reading: what the second needs to know. kNotMended when the description cannot be
// mended.
FixOutcome Learn(Source& description, const FixOptions& options, Learned* learned,
                 std::string* error) {
  Mender mender(nullptr, nullptr, options.encoding);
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
  if (!Check(mended, nullptr, options.reading, &report->findings, &why)) {
    if (mended.failure().empty()) {
      // What was written is whole and in place; reading it again failed.
      *error = "cannot read " + target.Name() + " again: " + why;
    } else {
      *error = mended.failure();
    }
    return FixOutcome::kFailed;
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
