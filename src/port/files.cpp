// What the file functions share on every platform: whether a file being read is still the file
// that was opened, and going back to its start.
#include "port/files.h"

namespace port {

bool Input::Unchanged(bool at_end, std::string* error) const {
  Stamp now;
  if ((!at_end || read_ == opened_.size) && StampNow(&now) && now == opened_) {
    return true;
  }
  *error = "it changed while it was read";
  return false;
}

bool Input::Rewind(std::string* error) {
  if (!Unchanged(false, error) || !SeekToStart(error)) {
    return false;
  }
  read_ = 0;
  return true;
}

}  // namespace port
