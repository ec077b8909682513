// The tools' entry point on Windows: the arguments as the C runtime parses the wide command
// line (linked with -municode), each turned into the ANSI code page, exactly or marked inexact;
// and a window of its own kept open until what the run says at its end is read.
#include <new>

#include "port/entry.h"
#include "port/windows_port.h"

namespace {

constexpr wchar_t kPrompt[] = L"\nPress Enter to close this window.";

}  // namespace

int wmain(int argc, wchar_t** argv) {
  port::DoublePrecision();
  bool own_window = false;
  try {
    port::CommandLine command_line;
    command_line.encoding = port::AnsiEncoding();
    for (int i = 0; i < argc; ++i) {
      command_line.args.push_back(port::ArgumentOf(argv[i]));
    }
    using port::IsTerminal;
    using port::Stream;
    command_line.own_window = HasOwnWindow(
        port::ConsoleProcessCount(),
        IsTerminal(Stream::kInput) && IsTerminal(Stream::kOutput) && IsTerminal(Stream::kError));
    own_window = command_line.own_window;
    const int status = ToolMain(command_line);
    if (own_window) {
      port::WaitForEnter(kPrompt);
    }
    return status;
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    if (own_window) {
      port::WaitForEnter(kPrompt);
    }
    return kOutOfMemoryStatus;
  }
}
