// terrainmap --fix for one description: mended into the file of -o, or beside the description
// under a name nothing is at, or, when its folder cannot take the file (a CD, a read-only share),
// in the user's documents folder; what was mended and what remains said.
#include <optional>
#include <string>

#include "port/files.h"
#include "status/exit_status.h"
#include "terrainmap/fix/fix.h"
#include "terrainmap/fix/fix_file.h"
#include "terrainmap/input_source.h"
#include "terrainmap/run.h"

namespace terrainmap::tool {
namespace {

// A target passed through, noting the cause when writing it or putting it in place fails.
class NotedTarget : public FixTarget {
 public:
  explicit NotedTarget(FixTarget& target) : target_(target) {}
  std::string Name() const override { return target_.Name(); }
  bool Write(std::string_view bytes, std::string* error) override {
    return Noted(target_.Write(bytes, error), *error);
  }
  bool Commit(std::string* error) override { return Noted(target_.Commit(error), *error); }
  Rewound Reread(Source** source, std::string* error) override {
    return target_.Reread(source, error);
  }
  // Why the file could not be written or put in place; "" when it could.
  const std::string& failed() const { return failed_; }

 private:
  bool Noted(bool done, const std::string& error) {
    if (!done && failed_.empty()) {
      failed_ = error;
    }
    return done;
  }
  FixTarget& target_;
  std::string failed_;
};

// One mending of the description source names (nullptr: standard input) into target: read from
// its start, its first bytes and progress watched.
struct Mending {
  FixOutcome outcome = FixOutcome::kFailed;
  FixReport report;
  std::string error;   // why it is not mended
  std::string failed;  // why target could not be written, when that is why
  std::string start;   // the description's first bytes
};

Mending MendInto(const Run& run, const port::Argument* source, FixTarget& target,
                 const FixOptions& fixing) {
  Mending mending;
  port::Input input;
  if (!input.Open(source == nullptr ? port::NativeName() : source->path, &mending.error)) {
    mending.error = "cannot read " + fixing.name + ": " + mending.error;
    return mending;
  }
  InputSource description(input);
  Progress progress(run, input.size());
  WatchedSource watched(description, progress.line());
  NotedTarget noted(target);
  mending.outcome = Fix(watched, noted, fixing, &mending.report, &mending.error);
  progress.Erase();
  mending.failed = noted.failed();
  mending.start = std::string(watched.start());
  return mending;
}

}  // namespace

Outcome Mend(const Run& run, const port::Argument* source, const port::Encoder& encoder) {
  const bool beside = run.options.output == nullptr;
  if (beside && (source == nullptr || !(run.command_line.own_window || run.several))) {
    return {Fail("terrainmap: --fix writes the mended description to a file of its own: give it "
                 "with -o FILE\n" +
                 HelpLine()),
            Came::kFailed};
  }
  const std::string shown = port::KeptWhole(SourceText(source));
  FixOptions fixing;
  fixing.reading.names = &run.names;
  fixing.encoding = {[&encoder](std::u32string_view text, std::string* out, size_t* unplaced) {
                       return encoder.Encode(text, out, unplaced);
                     },
                     encoder.name()};
  fixing.name = shown;
  const bool full = run.command_line.own_window;
  FixFile target(beside ? source->path : run.options.output->path,
                 beside ? FixFileKind::kBeside : FixFileKind::kGiven);
  std::optional<Mending> mending;
  std::string not_beside;  // why the mended description is not beside the description
  if (target.named()) {
    mending = MendInto(run, source, target, fixing);
    if (!beside || mending->failed.empty()) {
      if (mending->outcome != FixOutcome::kMended) {
        // A texture, a grid or a picture is named for what it is.
        const std::string said = NotADescription(run, shown, mending->start);
        return {Fail(said.empty() ? "terrainmap: " + mending->error + "\n" : said),
                said.empty() ? Came::kFailed : Came::kFindings};
      }
    } else {
      not_beside = PathText(target.path(), full) + ": " + mending->failed;
    }
  } else {
    not_beside = "every name from " + PathText(FixedName(source->path, 1), full) + " to " +
                 PathText(FixedName(source->path, kFixedNames), full) + " is taken";
  }
  const FixFile* written = &target;
  std::optional<FixFile> elsewhere;
  if (!not_beside.empty()) {
    // The description's folder cannot take it: the user's documents folder, as for a picture.
    const std::optional<port::NativeName> documents = port::DocumentsFolder();
    if (!documents) {
      return {Fail("terrainmap: " + shown + " is not mended: beside it, " + not_beside + "\n"),
              Came::kFailed};
    }
    elsewhere.emplace(port::InFolder(*documents, source->path), FixFileKind::kBeside);
    if (!elsewhere->named()) {
      return {Fail("terrainmap: " + shown + " is not mended: beside it, " + not_beside +
                   "; in your documents folder, every name from " +
                   PathText(FixedName(port::InFolder(*documents, source->path), 1), true) +
                   " on is taken\n"),
              Came::kFailed};
    }
    mending = MendInto(run, source, *elsewhere, fixing);
    if (mending->outcome != FixOutcome::kMended) {
      return {Fail("terrainmap: " + shown + " is not mended: beside it, " + not_beside +
                   "; in your documents folder, " + mending->error + "\n"),
              Came::kFailed};
    }
    written = &*elsewhere;
  }
  std::string said = FixMessages(mending->report, shown, PathText(written->path(), full));
  if (!not_beside.empty()) {
    said += "terrainmap: the mended description cannot be saved beside " + shown + " (" +
            not_beside +
            "), so it is saved in your documents folder: " + PathText(written->path(), true) + "\n";
  }
  std::string ignored;
  port::WriteText(port::Stream::kError, said, &ignored);
  const bool whole = mending->report.findings.empty();
  return {whole ? exit_status::kWhole : exit_status::kFailed,
          whole ? Came::kWhole : Came::kFindings};
}

}  // namespace terrainmap::tool
