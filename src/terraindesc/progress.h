// The progress line that long documents show on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "description/output.h"

namespace terraindesc {

// Passes everything on to another sink and, while it does, shows how far the document has come
// on a line of its own in err, once the run has taken a second and is less than half done, so
// that a run long enough to wonder about shows it whatever its size (a fast disk writes a
// gigabyte without one; a slow one or a loaded machine shows it for less): redrawn at most a few
// times a second, erased by Erase(). Meant for when err is a terminal.
class ProgressSink : public Sink {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // expected_bytes is about what the whole document takes; clock tells the time (the steady clock
  // unless a test gives another).
  ProgressSink(Sink& out, Sink& err, uint64_t expected_bytes,
               Clock clock = std::chrono::steady_clock::now);

  bool Write(const char* data, size_t size, std::string* error) override;

  // Erases the progress line, if one is shown, so that what follows starts on a clean line.
  void Erase();

 private:
  // The first line waits this long: a run that ends sooner needs none.
  static constexpr std::chrono::milliseconds kFirstAfter{1000};
  // Four redraws a second look alive without costing the writers anything.
  static constexpr std::chrono::milliseconds kInterval{250};
  // Room for the line, "\rterraindesc: 1234.5 of about 1234.5 GB written (99%)" at its longest.
  static constexpr size_t kLineRoom = 96;

  void Draw();

  Sink& out_;
  Sink& err_;
  uint64_t expected_;
  Clock clock_;
  std::chrono::steady_clock::time_point next_draw_;
  uint64_t written_ = 0;
  size_t shown_ = 0;  // the length of the line on the screen, 0 for none
};

}  // namespace terraindesc
