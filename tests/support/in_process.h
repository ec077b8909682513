#pragma once

#include <string>
#include <vector>

#include "run.h"
#include "support/string_sink.h"

namespace terraindesc::testing {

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
  std::vector<const char*> argv;
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
  }
  StringSink out(out_fails_after), err;
  const DirectoryQuery query = [&](std::string* d, std::string* error) {
    if (directory_fails) {
      *error = "No such file or directory";
      return false;
    }
    *d = dir;
    return true;
  };
  const int status = Run(argv, query, out, err);
  return {status, out.text, err.text};
}

}  // namespace terraindesc::testing
