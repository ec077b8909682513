// Reads tables of cases in blocks of "key: value" lines, and the table of command-line cases in
// particular: the programs run as real processes, each case with its arguments and what the
// program must write and return. Its format is described at the top of tests/data/cli.test.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct Case {
  int line = 0;                   // where the case starts in the table
  std::string program;            // "terraindesc" or "terrainmap"
  std::vector<std::string> args;  // UTF-8, escapes resolved
  std::string dir;                // "in:": "" for the fresh directory itself, "/" for the
                                  // root of the program's drive, else a subdirectory
  std::string platform;           // "on:": "", "posix" or "windows"
  int code_page = 0;              // "code page:": 0 for any
  int status = -1;
  std::vector<std::pair<std::string, std::string>> files;  // "file: NAME: TEXT", made in dir
  // "made: NAME: ARG ...": what terraindesc writes with these arguments, in dir
  std::vector<std::pair<std::string, std::vector<std::string>>> made;
  std::string stdin_file;                                   // "stdin file: NAME", in dir
  std::vector<std::pair<std::string, std::string>> checks;  // the other keys, in order
};

// Reads the cases of text; on a line it cannot read, returns what is wrong in *error.
std::vector<Case> ReadCases(const std::string& text, std::string* error);

// One block of a table of cases: its "key: value" lines in order, the values as written.
struct Block {
  int line = 0;  // where the block starts in the table
  std::vector<std::pair<std::string, std::string>> entries;
};

// Reads the blocks of a table: blocks apart by empty lines, lines starting with # left out, each
// block starting with the key first_key. On a line it cannot read, returns what is wrong in
// *error.
std::vector<Block> ReadBlocks(const std::string& text, const std::string& first_key,
                              std::string* error);

// Splits text into words at spaces outside double quotes, the quotes dropped and the escapes of
// each word resolved.
std::vector<std::string> Words(const std::string& text);

// Resolves the escapes \n \r \t \\ \" and \xHH.
std::string Unescape(const std::string& text);

}  // namespace test_support
