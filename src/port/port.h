// What the tools ask of the operating system about their run: the command line, the working
// directory and the standard streams. With files.h (files and folders) and decoder.h (text of a
// code page), this is all that differs between platforms: each has its own implementation files
// beside these headers (*_posix.cpp, *_windows.cpp), and nothing else in the tools knows which
// platform it runs on.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace port {

// A name of a file or folder in the platform's own form: bytes on POSIX, wide characters on
// Windows, as its file functions take them.
#ifdef _WIN32
using NativeName = std::wstring;
#else
using NativeName = std::string;
#endif

// One argument of the command line.
struct Argument {
  // The argument in the encoding the platform names files in: the bytes as given on POSIX; on
  // Windows, the ANSI code page, which is what a program that opens files by narrow names uses.
  std::string text;
  // False when that encoding cannot hold the argument as typed, so text is not the argument.
  bool exact = true;
  // The argument as a file to open, in the platform's own form; exact whatever the encoding.
  NativeName path;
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
  // The run has a console window of its own, which closes when it exits: on Windows, started
  // from Explorer (a double click, a shortcut, a file dropped on the program) with none of its
  // standard streams redirected. Such a run ends with a line saying what happened, and the entry
  // point then waits for an Enter typed after it (entry.h). Never so on POSIX.
  bool own_window = false;
};

// name as an argument of the command line, as the entry point reads one: its text in the encoding
// names are in (on Windows the ANSI code page, marked inexact when that cannot hold it), and name
// itself as its path.
Argument ArgumentOf(const NativeName& name);

// The encoding names are in, as the entry point gives it in CommandLine::encoding: on Windows the
// ANSI code page; none on POSIX, where names are bytes.
NameEncoding NamesEncoding();

// Text in the encoding names are in (an Argument's text) as a name to open: on Windows from the
// ANSI code page, on POSIX its bytes as they are.
NativeName NameOf(std::string_view text);

enum class Stream { kInput, kOutput, kError };

// Reads the process's current directory in the encoding names are in, whatever its length.
// Returns false with the cause in *error when the platform cannot tell, or when that encoding
// cannot hold the directory's name.
bool CurrentDirectory(std::string* dir, std::string* error);

// Writes all size bytes to the stream (standard output or error), byte for byte, or returns
// false with the cause in *error; messages go through WriteText instead. A stream left non-blocking
// by the parent is waited on, not failed. A write to a pipe whose reader has gone may end the
// process, as it does for any console tool.
bool WriteAll(Stream stream, const char* data, size_t size, std::string* error);

// True when the stream is an interactive terminal (a console on Windows).
bool IsTerminal(Stream stream);

// A native name as text in UTF-8, for people (on POSIX its bytes as they are).
std::string NativeText(const NativeName& name);

// Writes text in UTF-8, its lines ending in \n, to the stream as text for people, without the
// marks of pieces kept whole: to a terminal (a console) broken for it (BrokenForTerminal); on
// Windows a console shows it through its wide characters, whatever its code page, and a file or a
// pipe gets it in the ANSI code page with CR LF line ends (a character that code page lacks as
// \uXXXX, never a question mark); elsewhere it is written as it is. Text that needs no breaking
// is written without allocating, so that running out of memory can be said. Returns false with
// the cause in *error.
bool WriteText(Stream stream, std::string_view text, std::string* error);

// The columns a terminal or a console is taken to have: what the tools write there for people
// keeps its lines within them.
inline constexpr size_t kTerminalColumns = 79;

// The marks around a piece of text kept whole (KeptWhole); never in a name shown to people, whose
// control characters are escaped.
inline constexpr char kWholeStart = '\x02';
inline constexpr char kWholeEnd = '\x03';

// text marked as a piece that a terminal's line breaking keeps on one line: a path, a name, a
// command to copy. WriteText writes it without its marks.
std::string KeptWhole(std::string_view text);

// Whether BrokenForTerminal has work to do on text (UTF-8): a line takes more than columns (an
// East Asian wide character two; lines that hold a carriage return, drawn over themselves, do not
// count), or text holds marks of pieces kept whole.
bool NeedsBreaking(std::string_view text, size_t columns = kTerminalColumns);

// text without its marks, and with each line that takes more than columns broken at a space
// outside a quoted name ("...", as findings quote names) and outside the pieces kept whole: at
// the last one that lets a piece fit, else at the first one after it, so that a path or a command
// longer than the line stays whole on a line of its own; the pieces after the first are indented
// by two spaces. Lines that hold a carriage return are left as they are.
std::string BrokenForTerminal(std::string_view text, size_t columns = kTerminalColumns);

// Writes lines of bytes, each ending in \n, to the stream for programs to read: as they are, with
// CR LF line ends on Windows. Returns false with the cause in *error.
bool WriteLines(Stream stream, std::string_view lines, std::string* error);

// The parts of the tools' usage texts that differ between platforms, each whole lines of at most
// 79 columns.
struct UsageParts {
  std::string_view help_switch;   // an argument that asks for the usage besides --help; "" for none
  std::string_view picture_goes;  // where terrainmap's picture goes without -o
  std::string_view default_names;  // how a description's names are read without --encoding
  std::string_view dropped;        // what a description dropped on terrainmap does; "" for nothing
};
const UsageParts& PlatformUsage();

// text (UTF-8) as one argument of a command typed at the platform's shell, which takes it as it
// is: on POSIX in single quotes when it holds anything but letters, digits and . _ / - + , : @ =;
// on Windows, for cmd.exe, in double quotes when it holds a space or one of & | < > ^ ( ) , ; = %,
// each % outside them as ^% (which cmd.exe expands inside them).
std::string ShellQuoted(std::string_view text);

// How a command shown for people to paste into the platform's shell starts with the running
// program (tool is its name), so that it runs wherever that shell stands: on Windows the
// program's full path in double quotes, as a Command Prompt may be started in any folder; on
// POSIX the tool's name, which the shell finds on its PATH.
std::string CommandProgram(std::string_view tool);

// A file's path in such a command: on Windows its full path; on POSIX as it is.
NativeName CommandPath(const NativeName& path);

}  // namespace port
