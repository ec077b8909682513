// Everything the tools ask of the operating system: the command line, the working directory,
// the standard streams and files. Each platform has its own implementation file beside this
// header (port_posix.cpp, port_windows.cpp); nothing else in the tools knows which platform it
// runs on.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace terraindesc::port {

// One argument of the command line.
struct Argument {
  // The argument in the encoding the platform names files in: the bytes as given on POSIX; on
  // Windows, the ANSI code page, which is what a program that opens files by narrow names uses.
  std::string text;
  // False when that encoding cannot hold the argument as typed, so text is not the argument.
  bool exact = true;
  // The argument as a file to open, in the platform's own form; exact whatever the encoding.
  std::filesystem::path path;
};

// The encoding the platform names files in, as far as the tools need to know it.
struct NameEncoding {
  std::string name;             // for messages: "code page 1252"; "" where names are bytes
  std::bitset<256> lead_bytes;  // the bytes that begin a two-byte character
};

// The command line as the platform's own entry point received it, program name first.
struct CommandLine {
  std::vector<Argument> args;
  NameEncoding encoding;
};

enum class Stream { kOutput, kError };

// Reads the process's current directory in the encoding names are in, whatever its length.
// Returns false with the cause in *error when the platform cannot tell, or when that encoding
// cannot hold the directory's name.
bool CurrentDirectory(std::string* dir, std::string* error);

// Writes all size bytes to the stream, byte for byte, or returns false with the cause in
// *error. A stream left non-blocking by the parent is waited on, not failed. A write to a pipe
// whose reader has gone may end the process, as it does for any console tool.
bool WriteAll(Stream stream, const char* data, size_t size, std::string* error);

// True when the stream is an interactive terminal (a console on Windows).
bool IsTerminal(Stream stream);

// A file, or standard input, read from its start to its end in chunks copied into a buffer. The
// file is never mapped into memory, so a file that shrinks while it is read cannot end the
// process with a signal; a file that changes while it is read is told as such.
class Input {
 public:
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input();

  // Opens the file at path, or standard input when path is empty. Returns false with the cause
  // in *error: "is a directory", or the system's own words.
  bool Open(const std::filesystem::path& path, std::string* error);
  // The next bytes, in *chunk, which stays valid until the next call; an empty chunk at the end.
  // Returns false with the cause in *error when reading fails, or when at its end a regular
  // file is not as it was when opened (its size, or the time it was last written).
  bool Next(std::string_view* chunk, std::string* error);
  // Goes back to the first byte of a regular file. Returns false with *error empty for input
  // that cannot go back (a pipe, a terminal), and with the cause when going back fails or the
  // file has changed since it was opened.
  bool Rewind(std::string* error);

 private:
  // The file's size and the time it was last written, as when it was opened.
  struct Stamp {
    uint64_t size = 0;
    int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  bool StampNow(Stamp* stamp) const;

  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;
  Stamp opened_;
  uint64_t read_ = 0;  // bytes read since the start
  std::vector<char> buffer_;
};

// Whether dir holds a regular file of name, a name in the encoding names are in, whose
// separators may be / or \.
bool IsFileIn(const std::filesystem::path& dir, std::string_view name);

}  // namespace terraindesc::port
