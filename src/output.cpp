/*
 * Does the stream's slow work: draining the buffer to the sink, and after the first failed write
 * dropping every later byte while error_ keeps its cause.
 */
#include "output.h"

namespace terraindesc {

Output::Output(Sink& sink) : sink_(sink), buffer_(new char[kCapacity]) {}

bool Output::Flush() {
  Drain();
  return ok();
}

void Output::Drain() {
  WriteToSink(buffer_.get(), used_);
  used_ = 0;
}

// Drains first to keep the bytes in order; text longer than the whole buffer goes straight to the
// sink.
void Output::PutLarge(std::string_view text) {
  Drain();
  if (text.size() <= kCapacity) {
    std::memcpy(buffer_.get(), text.data(), text.size());
    used_ = text.size();
  } else {
    WriteToSink(text.data(), text.size());
  }
}

void Output::WriteToSink(const char* data, size_t size) {
  if (failed_ || size == 0) {
    return;
  }
  if (!sink_.Write(data, size, &error_)) {
    failed_ = true;
    return;
  }
  written_ += size;
}

}  // namespace terraindesc
