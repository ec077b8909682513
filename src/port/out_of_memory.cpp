// The message of a run that ran out of memory, written without allocating.
#include <cstring>
#include <string>

#include "port/entry.h"

void ReportOutOfMemory() {
  using terraindesc::port::Stream;
  using terraindesc::port::WriteAll;
  static constexpr char kMessage[] = ": out of memory\n";
  std::string unused;  // an empty string allocates nothing; only a failed write fills it
  WriteAll(Stream::kError, kToolName, std::strlen(kToolName), &unused) &&
      WriteAll(Stream::kError, kMessage, sizeof kMessage - 1, &unused);
}
