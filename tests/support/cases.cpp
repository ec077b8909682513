// Reads the table of command-line cases.
#include "support/cases.h"

#include <sstream>

namespace test_support {

// A backslash and the character after it are kept together in the word, so an escaped quote or
// space neither toggles quoting nor splits. Unescape resolves the pair afterwards. `any` marks
// that a word has begun, so `a "" b` gives "a", "" and "b", while several spaces in a row give no
// empty words.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A backslash that is the last character has nothing to pair with and falls to the plain
    // branch.
    if (c == '\\' && i + 1 < text.size()) {
      word += c;
      word += text[++i];
      any = true;
    } else if (c == '"') {
      // The quote itself is dropped but counts as content, which is how a quoted empty word
      // survives.
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) {
        words.push_back(Unescape(word));
      }
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) {
    words.push_back(Unescape(word));
  }
  return words;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the end is copied as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'n') {
      out += '\n';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'x' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Line numbers count from 1 and include comment and empty lines, so they match the table file. A
// CR is dropped from each line, so CRLF tables read the same as LF ones.
std::vector<Block> ReadBlocks(const std::string& text, const std::string& first_key,
                              std::string* error) {
  std::vector<Block> blocks;
  std::istringstream lines(text);
  std::string line;
  bool open = false;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // An empty line closes the open block; a comment line is skipped without closing one.
    if (line.empty()) {
      open = false;
      continue;
    }
    if (line[0] == '#') {
      continue;
    }
    size_t colon = line.find(": ");
    // A line ending in ':' with no ": " is a key with an empty value.
    if (colon == std::string::npos && line.back() == ':') {
      colon = line.size() - 1;  // a key with an empty value
    }
    const std::string key = line.substr(0, colon == std::string::npos ? line.size() : colon);
    const std::string value = colon + 2 > line.size() ? "" : line.substr(colon + 2);
    if (!open) {
      // Every block's first line must carry first_key; otherwise nothing is returned and *error
      // names the line.
      if (key != first_key) {
        *error = "line " + std::to_string(number) + ": a case starts with " + first_key + ":";
        return {};
      }
      blocks.push_back({number, {}});
      open = true;
    }
    blocks.back().entries.emplace_back(key, value);
  }
  return blocks;
}

std::vector<Case> ReadCases(const std::string& text, std::string* error) {
  std::vector<Case> cases;
  // If ReadBlocks fails, it returns no blocks and this loop never runs; the final error->empty()
  // check then returns no cases.
  for (const Block& block : ReadBlocks(text, "run", error)) {
    Case& c = cases.emplace_back();
    c.line = block.line;
    for (const auto& [key, value] : block.entries) {
      if (key == "run") {
        // The first word of run: is the program, and the rest are its arguments.
        c.args = Words(value);
        if (c.args.empty()) {
          *error = "line " + std::to_string(block.line) + ": run: names no program";
          return {};
        }
        c.program = c.args.front();
        c.args.erase(c.args.begin());
      } else if (key == "in") {
        c.dir = Unescape(value);
      } else if (key == "on") {
        c.platform = value;
      } else if (key == "code page") {
        c.code_page = std::stoi(value);
      } else if (key == "status") {
        c.status = std::stoi(value);
      } else if (key == "file") {
        // The name ends at the first ": ", so a name cannot contain one. Only the text is
        // unescaped, and with no ": " the file's text is empty.
        const size_t name_end = value.find(": ");
        c.files.emplace_back(value.substr(0, name_end), name_end == std::string::npos
                                                            ? ""
                                                            : Unescape(value.substr(name_end + 2)));
      } else if (key == "made") {
        // The words after NAME are resolved by Words, the same way as the run: line.
        const size_t name_end = value.find(": ");
        c.made.emplace_back(value.substr(0, name_end), name_end == std::string::npos
                                                           ? std::vector<std::string>{}
                                                           : Words(value.substr(name_end + 2)));
      } else if (key == "stdin file") {
        c.stdin_file = value;
      } else if (key == "stdout" || key == "stdout file" || key == "stdout text" ||
                 key == "stdout has" || key == "stdout holds" || key == "stdout lacks" ||
                 key == "stdout checks" || key == "stderr" || key == "stderr starts" ||
                 key == "stderr ends" || key == "after" || key == "after file" ||
                 key == "after holds" || key == "files after") {
        // Check keys keep their table order and their unescaped values; any key not listed here
        // stops the reading with an error.
        c.checks.emplace_back(key, Unescape(value));
      } else {
        *error = "the case at line " + std::to_string(block.line) + ": unknown key " + key;
        return {};
      }
    }
  }
  return error->empty() ? cases : std::vector<Case>{};
}

}  // namespace test_support
