// terraindesc's entry: the command line, the standard streams and the working directory handed
// to Run.
#include <string>

#include "output.h"
#include "port/entry.h"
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

const char kToolName[] = "terraindesc";

int ToolMain(const terraindesc::port::CommandLine& command_line) {
  using terraindesc::port::Stream;
  StandardStream out(Stream::kOutput);
  StandardStream err(Stream::kError);
  terraindesc::RunOptions options;
  options.show_progress = terraindesc::port::IsTerminal(Stream::kError);
  return terraindesc::Run(command_line, terraindesc::port::CurrentDirectory, out, err, options);
}
