// The progress line of a long reading, and the first bytes of a description kept as it is read.
#include "terrainmap/console/reading.h"

#include <algorithm>

#include "terrainmap/files/preflight.h"

namespace terrainmap {

ReadingProgress::ReadingProgress(uint64_t size, Write write, Clock clock)
    : size_(size), write_(std::move(write)), clock_(std::move(clock)) {
  next_draw_ = clock_() + kFirstAfter;
}

void ReadingProgress::Read(uint64_t bytes) {
  read_ += bytes;
  const auto now = clock_();
  // Past the first half second, a reading more than half done ends about as soon as the line
  // would be read: it shows none. Once shown, the line stays until Erase.
  if (now >= next_draw_ && (shown_ > 0 || size_ == 0 || read_ < size_ / 2)) {
    next_draw_ = now + kInterval;
    Draw();
  }
}

void ReadingProgress::Draw() {
  // Megabytes, so that the figures move; a file of known size with its part read.
  const std::string read = std::to_string(read_ / 1000000);
  std::string line = "\rterrainmap: " + read;
  if (size_ > 0) {
    line += " of " + std::to_string((size_ + 999999) / 1000000) + " MB read (" +
            std::to_string(std::min<uint64_t>(read_ * 100 / size_, 99)) + "%)";
  } else {
    line += " MB read";
  }
  // A shorter line than the last (the reading started over) covers it with spaces.
  const size_t length = line.size() - 1;
  line.append(shown_ > length ? shown_ - length : 0, ' ');
  write_(line);
  shown_ = std::max(shown_, length);
}

void ReadingProgress::Erase() {
  if (shown_ == 0) {
    return;
  }
  std::string blank(shown_ + 2, ' ');
  blank.front() = blank.back() = '\r';
  write_(blank);
  shown_ = 0;
}

bool WatchedSource::Next(std::string_view* chunk, std::string* error) {
  if (!source_.Next(chunk, error)) {
    return false;
  }
  if (!rewound_ && start_.size() < kHeaderBytes) {
    start_ += chunk->substr(0, kHeaderBytes - start_.size());
  }
  if (progress_ != nullptr) {
    progress_->Read(chunk->size());
  }
  return true;
}

Rewound WatchedSource::Rewind(std::string* error) {
  const Rewound rewound = source_.Rewind(error);
  rewound_ = true;
  if (rewound == Rewound::kToStart && progress_ != nullptr) {
    progress_->Restart();
  }
  return rewound;
}

}  // namespace terrainmap
