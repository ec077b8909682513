// Scratch directories and whole-file reads for tests.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// A fresh empty directory, removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole content of a file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Writes text to a file, replacing what it held.
void WriteFile(const std::filesystem::path& path, std::string_view text);

}  // namespace test_support
