// Runs terraindesc's own code in the test's process, with its streams kept in memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "port/port.h"
#include "support/string_sink.h"
#include "terraindesc/run.h"

namespace test_support {

// A command line of exact arguments, as POSIX gives one: program name first.
inline port::CommandLine CommandLineOf(const std::vector<std::string>& args) {
  port::CommandLine command_line;
  for (const std::string& arg : args) {
    command_line.args.push_back({arg, true, std::filesystem::path(arg).native()});
  }
  return command_line;
}

struct InProcessResult {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool's own code in this process, with args (program name first) and a working
// directory that the query reports as dir, or fails to report when directory_fails is set.
// Standard output fails once it holds out_fails_after bytes.
inline InProcessResult RunInProcess(const std::vector<std::string>& args,
                                    const std::string& dir = "C:\\TERRAIN",
                                    bool directory_fails = false,
                                    size_t out_fails_after = std::string::npos) {
  StringSink out(out_fails_after), err;
  const terraindesc::DirectoryQuery query = [&](std::string* d, std::string* error) {
    if (directory_fails) {
      *error = "No such file or directory";
      return false;
    }
    *d = dir;
    return true;
  };
  const int status = terraindesc::Run(CommandLineOf(args), query, out, err);
  return {status, out.text, err.text};
}

}  // namespace test_support
