// The tools' entry point on Windows: the arguments as the C runtime parses the wide command
// line (linked with -municode), each turned into the ANSI code page, exactly or marked inexact;
// and a window of its own kept open until its message is read.
#include <new>

#include "port/entry.h"
#include "port/windows_port.h"

int wmain(int argc, wchar_t** argv) {
  using terraindesc::port::Argument;
  try {
    terraindesc::port::CommandLine command_line;
    command_line.encoding = terraindesc::port::AnsiEncoding();
    for (int i = 0; i < argc; ++i) {
      Argument arg;
      arg.exact = terraindesc::port::ToAnsi(argv[i], &arg.text);
      arg.path = argv[i];
      command_line.args.push_back(std::move(arg));
    }
    const int status = ToolMain(command_line);
    using terraindesc::port::IsTerminal;
    using terraindesc::port::Stream;
    if (WaitBeforeExit(
            terraindesc::port::ConsoleIsOwnAlone(),
            IsTerminal(Stream::kInput) && IsTerminal(Stream::kOutput) && IsTerminal(Stream::kError),
            status)) {
      terraindesc::port::WaitForEnter(L"\n\nPress Enter to close this window.");
    }
    return status;
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return kOutOfMemoryStatus;
  }
}
