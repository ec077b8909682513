#pragma once

#include <cstddef>
#include <string>

// Everything the tool asks of the operating system. Each platform has its own implementation
// file beside this header; nothing else in the tool knows which platform it runs on.
namespace terraindesc::port {

enum class Stream { kOutput, kError };

// Reads the process's current directory as the platform names it, whatever its length. Returns
// false with the cause in *error when the platform cannot tell.
bool CurrentDirectory(std::string* dir, std::string* error);

// Reads all of standard input, byte for byte, into *text, or returns false with the cause in
// *error.
bool ReadStandardInput(std::string* text, std::string* error);

// Makes standard output carry every byte as written, with no line-end translation.
void UseBinaryStandardOutput();

// Writes all size bytes to the stream, or returns false with the cause in *error. A write to a
// pipe whose reader has gone may end the process, as it does for any console tool.
bool WriteAll(Stream stream, const char* data, size_t size, std::string* error);

// True when the stream is an interactive terminal (a console on Windows).
bool IsTerminal(Stream stream);

}  // namespace terraindesc::port
