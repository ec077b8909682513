#include <span>
#include <string>

#include "output.h"
#include "port/port.h"
#include "run.h"

namespace {

class StandardStream : public terraindesc::Sink {
 public:
  explicit StandardStream(terraindesc::port::Stream stream) : stream_(stream) {}
  bool Write(const char* data, size_t size, std::string* error) override {
    return terraindesc::port::WriteAll(stream_, data, size, error);
  }

 private:
  terraindesc::port::Stream stream_;
};

}  // namespace

int main(int argc, char** argv) {
  using terraindesc::port::Stream;
  terraindesc::port::UseBinaryStandardOutput();
  StandardStream out(Stream::kOutput);
  StandardStream err(Stream::kError);
  return terraindesc::Run(std::span<const char* const>(argv, static_cast<size_t>(argc)),
                          terraindesc::port::CurrentDirectory, out, err,
                          terraindesc::port::IsTerminal(Stream::kError));
}
