// A second, independent reading of terrain descriptions, for checking what the tool writes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace terraindesc::test {

struct Section {
  std::string name;                                          // the header without brackets
  std::vector<std::pair<std::string, std::string>> entries;  // key=value lines, in order
  // The value of key, or "<missing>".
  std::string Get(std::string_view key) const;
};

// Splits a terrain description into sections, checking its shape on the way: every line ends in
// CR LF, the first line is a section header, every later header follows exactly one empty line,
// there is no other empty line, and every other line is key=value. Returns "" or what is wrong.
std::string ParseDocument(std::string_view text, std::vector<Section>* sections);

// Checks a whole document for what the tool promises of every one: its shape (as above), a
// header count that equals the sections present, sections numbered 1..n, every tile inside the
// square and the tiles covering it without gap or overlap. Returns "" or the first fault.
std::string CheckDocument(std::string_view text);

// The document's lines with their CR LF ends removed; used to look up single lines.
std::vector<std::string> Lines(std::string_view text);

}  // namespace terraindesc::test
