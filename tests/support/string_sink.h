// A sink that keeps what is written to it in memory, for tests.
#pragma once

#include <string>

#include "description/output.h"

namespace test_support {

// Keeps what is written to it, like a device with room for `fail_after` bytes: a write that
// does not fit fills the room and fails, and so does every write after it.
class StringSink : public terraindesc::Sink {
 public:
  explicit StringSink(size_t fail_after = std::string::npos) : fail_after_(fail_after) {}

  bool Write(const char* data, size_t size, std::string* error) override {
    if (failed_ || size > fail_after_ - text.size()) {
      text.append(data, fail_after_ - text.size());
      *error = "No space left on device";
      failed_ = true;
      return false;
    }
    text.append(data, size);
    return true;
  }

  // Whether a write has failed.
  bool failed() const { return failed_; }

  std::string text;

 private:
  size_t fail_after_;
  bool failed_ = false;
};

}  // namespace test_support
