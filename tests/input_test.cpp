// A description read from a file: in chunks, again from its start, and told as changed when it
// changes while it is read, never ending the process with a signal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "port/files.h"
#include "support/temp_dir.h"

namespace {

using test_support::TempDir;
using test_support::WriteFile;

// Reads input to its end, into *text; false with the cause in *error when that fails.
bool ReadToEnd(port::Input& input, std::string* text, std::string* error) {
  for (std::string_view chunk;;) {
    if (!input.Next(&chunk, error)) {
      return false;
    }
    if (chunk.empty()) {
      return true;
    }
    text->append(chunk);
  }
}

TEST(Input, ReadAgainUnlessItChanged) {
  const TempDir dir;
  const std::filesystem::path file = dir.path() / "d.txt";
  const std::string bytes(3 << 20, 'x');  // several chunks
  WriteFile(file, bytes);

  port::Input input;
  std::string error, first, second;
  ASSERT_TRUE(input.Open(file.native(), &error)) << error;
  ASSERT_TRUE(ReadToEnd(input, &first, &error)) << error;
  ASSERT_TRUE(input.Rewind(&error)) << error;
  ASSERT_TRUE(ReadToEnd(input, &second, &error)) << error;
  EXPECT_EQ(first, bytes);
  EXPECT_EQ(second, bytes);

  // Cut short while it is read: the reading says so, rather than end with a signal.
  ASSERT_TRUE(input.Rewind(&error)) << error;
  std::string_view chunk;
  ASSERT_TRUE(input.Next(&chunk, &error)) << error;
  std::filesystem::resize_file(file, 100);
  std::string rest;
  EXPECT_FALSE(ReadToEnd(input, &rest, &error));
  EXPECT_EQ(error, "it changed while it was read");
  error.clear();
  EXPECT_FALSE(input.Rewind(&error));
  EXPECT_EQ(error, "it changed while it was read");
}

}  // namespace
