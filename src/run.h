#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "output.h"

namespace terraindesc {

// Exit statuses. A run that writes the document exits 1, which callers rely on; every failure
// exits 2, so that no failure looks like success.
inline constexpr int kStatusWritten = 1;
inline constexpr int kStatusFailed = 2;

// Asks for the working directory: fills *dir, or returns false with the cause in *error.
using DirectoryQuery = std::function<bool(std::string* dir, std::string* error)>;

// Documents larger than this show their progress, when asked to.
inline constexpr uint64_t kProgressThreshold = 1000000000;

// Runs the tool once. args is the argument vector, program name first: width, texture name, base
// name and, for the NATIONAL layout, exactly one more, the tileable texture name. Writes the
// terrain description to out and returns kStatusWritten, or writes one message to err and returns
// kStatusFailed. A failure leaves out empty, unless writing out itself failed partway. With
// show_progress set, a document over kProgressThreshold bytes shows its progress on err.
int Run(std::span<const char* const> args, const DirectoryQuery& working_directory, Sink& out,
        Sink& err, bool show_progress = false);

}  // namespace terraindesc
