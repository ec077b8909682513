// The message of a run that ran out of memory, written without allocating.
#include <string>

#include "port/entry.h"

void ReportOutOfMemory() {
  using port::Stream;
  using port::WriteText;
  std::string unused;  // an empty string allocates nothing; only a failed write fills it
  WriteText(Stream::kError, kToolName, &unused) &&
      WriteText(Stream::kError, ": out of memory\n", &unused);
}
