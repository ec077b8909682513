/*
 * Checks the arguments, asks for the working directory and only then writes the terrain
 * description to out, so a rejected run leaves out untouched. Each rejection writes one message to
 * err through Fail or FailLine and returns kStatusFailed. The document passes through an Output
 * buffer, routed through a ProgressSink for large documents, and is flushed at the end.
 */
#include "run.h"

#include <string_view>

#include "description/description.h"
#include "progress.h"
#include "run_params.h"
#include "sequence/multiplier_sequence.h"

namespace terraindesc {
namespace {

// A failed write to err is dropped, since the returned status still reports the failure.
int Fail(Sink& err, std::string_view message) {
  std::string ignored;
  err.Write(message.data(), message.size(), &ignored);
  return kStatusFailed;
}

// For example, "bad" becomes "terraindesc: bad\n".
int FailLine(Sink& err, std::string_view message) {
  return Fail(err, "terraindesc: " + std::string(message) + "\n");
}

}  // namespace

int Run(std::span<const char* const> args, const DirectoryQuery& working_directory, Sink& out,
        Sink& err, bool show_progress) {
  if (args.size() < 4) {
    // The usage text stays as users have always seen it, without a line end.
    const std::string program = args.empty() || args[0] == nullptr ? "terraindesc" : args[0];
    return Fail(err, "Usage: " + program + " width tgaFileName, ascBaseName [tgaTileable]");
  }

  RunParams params;
  const std::optional<int32_t> width = ParseWidth(args[1]);
  if (!width) {
    return FailLine(err, "width must be a whole number from " + std::to_string(kMinWidth) + " to " +
                             std::to_string(kMaxWidth));
  }
  params.width = *width;
  params.texture_name = args[2];
  params.base_name = args[3];
  // Only exactly five arguments choose NATIONAL; six or more leave it off and ignore everything
  // after args[3].
  params.national = args.size() == 5;
  if (params.national) {
    params.tileable_name = args[4];
  }
  // When not NATIONAL, tileable_name stays empty and passes this check.
  if (HasLineBreak(params.texture_name) || HasLineBreak(params.base_name) ||
      HasLineBreak(params.tileable_name)) {
    return FailLine(err, "a file name holds a line break, which would break the document");
  }

  std::string cause;
  if (!working_directory(&params.working_directory, &cause)) {
    return FailLine(err, "cannot read the working directory: " + cause);
  }
  if (HasLineBreak(params.working_directory)) {
    return FailLine(err,
                    "the working directory holds a line break, which would break the document");
  }

  const uint64_t size = DocumentSizeBound(params);
  ProgressSink progress(out, err, size);
  // The progress sink is built even when unused, so Erase below does nothing if no line was ever
  // drawn.
  Output document(show_progress && size > kProgressThreshold ? progress : out);
  MultiplierSequence sequence;
  WriteHeaderAndTextures(params, document);
  WriteElevationSections(params, document, sequence);
  const bool written = document.Flush();
  // The progress line is erased before any failure message, so that message starts on a clean
  // line.
  progress.Erase();
  if (!written) {
    return FailLine(err, "cannot write the document: " + document.error());
  }
  return kStatusWritten;
}

}  // namespace terraindesc
