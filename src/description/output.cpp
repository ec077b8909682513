// The document stream's buffer: filling, writing out and growing it.
#include "description/output.h"

namespace terraindesc {

Output::Output(Sink& sink, size_t capacity)
    : sink_(sink),
      buffer_(new char[capacity]),
      end_(buffer_.get()),
      limit_(buffer_.get() + capacity) {}

// Empties the buffer before anything else, so after a failure later reservations still reuse it
// while their bytes are dropped and written_ stops growing.
bool Output::Flush() {
  const size_t size = static_cast<size_t>(end_ - buffer_.get());
  end_ = buffer_.get();
  if (failed_ || size == 0) {
    return ok();
  }
  if (!sink_.Write(buffer_.get(), size, &error_)) {
    failed_ = true;
    return false;
  }
  written_ += size;
  return true;
}

// Flushes first so the whole buffer is free; it reallocates only when size exceeds that full
// capacity, and the larger buffer is then kept.
void Output::MakeRoom(size_t size) {
  Flush();
  if (size > static_cast<size_t>(limit_ - buffer_.get())) {
    buffer_.reset(new char[size]);
    end_ = buffer_.get();
    limit_ = buffer_.get() + size;
  }
}

}  // namespace terraindesc
