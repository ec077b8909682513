// A description as it is read for people at a console: its first bytes kept, so that a file that
// is no description can be named for what it is, and how far a long reading has come shown on a
// line of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "terrainmap/reader/description_reader.h"

namespace terrainmap {

// The line that says how far the reading of a description has come, for a console: drawn once
// the reading has taken half a second and is less than half done (a reading that ends sooner
// needs none), redrawn at most four times a second, each line covering the last ("\r"), and
// erased by Erase.
class ReadingProgress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Write = std::function<void(std::string_view)>;

  // size: the description's size in bytes, 0 when it cannot be told (a pipe); write: where the
  // line goes; clock tells the time (the steady clock unless a test gives another).
  ReadingProgress(uint64_t size, Write write, Clock clock = std::chrono::steady_clock::now);

  // bytes more were read.
  void Read(uint64_t bytes);
  // The reading starts again from the first byte: the figures start over, the time does not.
  void Restart() { read_ = 0; }
  // Erases the line, if one is shown, so that what follows starts on a clean line.
  void Erase();

 private:
  static constexpr std::chrono::milliseconds kFirstAfter{500};
  static constexpr std::chrono::milliseconds kInterval{250};

  void Draw();

  uint64_t size_;
  Write write_;
  Clock clock_;
  std::chrono::steady_clock::time_point next_draw_;
  uint64_t read_ = 0;
  size_t shown_ = 0;  // the length of the line on the screen, 0 for none
};

// A source read through, its first bytes kept (up to kHeaderBytes) and each chunk told to a
// progress line when one is given.
class WatchedSource : public Source {
 public:
  WatchedSource(Source& source, ReadingProgress* progress) : source_(source), progress_(progress) {}

  bool Next(std::string_view* chunk, std::string* error) override;
  Rewound Rewind(std::string* error) override;
  bool rewindable() const override { return source_.rewindable(); }

  // The first bytes read, as far as the first reading went.
  std::string_view start() const { return start_; }

 private:
  Source& source_;
  ReadingProgress* progress_;
  std::string start_;
  bool rewound_ = false;
};

}  // namespace terrainmap
