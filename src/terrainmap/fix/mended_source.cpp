// The mended description, made as it is read.
#include "terrainmap/fix/mended_source.h"

#include <algorithm>
#include <utility>

namespace terrainmap {

// The Mender gets learned, so it writes and logs. A recorded run is kept only with whole_sections
// on, and only when it holds no placements or no map was renumbered, since a MapId in it may then
// need mending.
MendedSource::MendedSource(Source& description, const Learned& learned, FixTarget& target,
                           const FixOptions& options, MendLog* log)
    : description_(description),
      learned_(learned),
      target_(target),
      options_(options),
      mender_(&learned, log, options.encoding, options.whole_sections) {
  // A run that holds placements may hold a MapId that follows a map numbered anew: mended.
  for (const Learned::Run& run : learned.runs) {
    if (options.whole_sections && (run.placements == 0 || !learned.maps.renumbered())) {
      runs_.push_back(run);
    }
  }
}

// Keeps the message in failure_ as well, and returns false so that callers can return its result
// directly.
bool MendedSource::Failed(std::string message, std::string* error) {
  failure_ = message;
  *error = std::move(message);
  return false;
}

bool MendedSource::Changed(std::string* error) {
  return Failed("cannot read " + options_.name + ": it changed between readings", error);
}

// An empty chunk from the description marks its end in ended_.
bool MendedSource::Refill(std::string* error) {
  if (!description_.Next(&rest_, error)) {
    return Failed("cannot read " + options_.name + ": " + *error, error);
  }
  ended_ = rest_.empty();
  return true;
}

// Bytes are written to the target before they are handed on, so the target holds every byte the
// reader has seen.
bool MendedSource::HandOn(std::string_view bytes, std::string_view* chunk, std::string* error) {
  if (!target_.Write(bytes, error)) {
    return Failed("cannot write " + target_.Name() + ": " + *error, error);
  }
  *chunk = bytes;
  return true;
}

// The bytes up to written_end are handed on a slice at a time, one slice a call; the last two, the
// CR LF of the empty line after the run, are consumed but not written, since the mender puts that
// empty line before the next section. Example: a run from 100 to 500 hands on 100 to 498 and drops
// 498 to 500.
bool MendedSource::PassRun(std::string_view* chunk, bool* handed, std::string* error) {
  const Learned::Run& run = runs_[run_];
  const uint64_t written_end = run.end - 2;  // the empty line after it stands before the next
  *handed = false;
  while (offset_ < run.end) {
    // Running out inside a run means the description is shorter than the first reading found.
    if (rest_.empty() && (!Refill(error) || ended_)) {
      return ended_ ? Changed(error) : false;
    }
    const uint64_t to = offset_ < written_end ? written_end : run.end;
    const size_t size = static_cast<size_t>(std::min<uint64_t>(rest_.size(), to - offset_));
    const std::string_view bytes = rest_.substr(0, size);
    rest_.remove_prefix(size);
    offset_ += size;
    if (to == written_end) {
      *handed = true;
      return HandOn(bytes, chunk, error);
    }
  }
  // The mender counts the run's sections and lines as read, so numbering after the run goes on
  // from where the run left it.
  mender_.LeaveRun(run);
  in_run_ = false;
  ++run_;
  return true;
}

// After a rewind, every read goes to the target's file.
bool MendedSource::Next(std::string_view* chunk, std::string* error) {
  if (again_ != nullptr) {
    return again_->Next(chunk, error);
  }
  std::string why;
  for (;;) {
    if (in_run_) {
      bool handed = false;
      if (!PassRun(chunk, &handed, error)) {
        return false;
      }
      if (handed) {
        return true;
      }
      continue;
    }
    // With no run left, run_start is UINT64_MAX, so the whole of rest_ is fed.
    const uint64_t run_start = run_ < runs_.size() ? runs_[run_].begin : UINT64_MAX;
    // Mended bytes go on when there are enough of them, before a run, and at the end.
    if (mender_.lines().ready() >= kChunk || offset_ == run_start || finished_) {
      if (offset_ == run_start && !finished_) {
        // What comes before the run, to the empty line before it, goes on first.
        if (!mender_.EnterRun()) {
          return Changed(error);
        }
        in_run_ = true;
      }
      // A run is entered only at its exact start offset, with the mended bytes before it handed on
      // first; the run's bytes then go out unmended.
      mender_.lines().TakeReady(&out_);
      if (!out_.empty()) {
        return HandOn(out_, chunk, error);
      }
      // Commits once; the empty chunk tells the reader the end has come.
      if (finished_) {
        if (!committed_ && !target_.Commit(error)) {
          return Failed("cannot write " + target_.Name() + ": " + *error, error);
        }
        committed_ = true;
        *chunk = {};
        return true;
      }
      continue;
    }
    if (rest_.empty()) {
      if (!Refill(error)) {
        return false;
      }
      if (ended_) {
        finished_ = true;
        // A run never reached, a mender that fails, or a learning that differs from the first
        // reading's all mean the bytes changed between readings.
        if (run_ < runs_.size() || !mender_.Finish(&why) || mender_.lines().learned() != learned_) {
          return Changed(error);
        }
      }
      continue;
    }
    // Feeds only up to the next run's start, so that offset_ lands on it exactly.
    const size_t size = static_cast<size_t>(std::min<uint64_t>(rest_.size(), run_start - offset_));
    if (!mender_.Feed(rest_.substr(0, size), &why)) {
      return Changed(error);
    }
    rest_.remove_prefix(size);
    offset_ += size;
  }
}

// Rewinding needs the commit first; again_ is set only when the target rereads from its start.
Rewound MendedSource::Rewind(std::string* error) {
  if (!committed_) {
    *error = "it was not read to its end";
    return Rewound::kFailed;
  }
  Source* again = nullptr;
  const Rewound rewound = target_.Reread(&again, error);
  again_ = rewound == Rewound::kToStart ? again : nullptr;
  return rewound;
}

}  // namespace terrainmap
