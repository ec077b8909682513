// The tools' entry point on POSIX systems: the arguments are bytes, taken as they are.
#include <new>

#include "port/entry.h"

int main(int argc, char** argv) {
  using port::Argument;
  try {
    port::CommandLine command_line;
    for (int i = 0; i < argc; ++i) {
      command_line.args.push_back(Argument{argv[i], true, argv[i]});
    }
    return ToolMain(command_line);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return kOutOfMemoryStatus;
  }
}
