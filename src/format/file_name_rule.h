// What a file's name in a description must be for the reading program to open a file by it on
// Windows: the one rule that terraindesc holds its arguments to and terrainmap its descriptions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace terrain {

// The characters that no Windows file name can hold, beside the control characters, and but for
// a drive's colon at the start (C:).
inline constexpr std::string_view kNotInFileNames = "\"<>|*?:";

// What an ASCII character is to a file's name, as bits: one that no file name holds (of
// kNotInFileNames), a separator, a dot or a space, NUL, a control character (1 to 31), which no
// Windows file name holds either.
inline constexpr uint8_t kNotInName = 1, kSeparator = 2, kDotOrSpace = 4, kNul = 8, kControl = 16;
inline constexpr std::array<uint8_t, 128> kNameCharacters = [] {
  std::array<uint8_t, 128> kinds{};
  kinds[0] |= kNul;
  for (size_t c = 1; c < 0x20; ++c) {
    kinds[c] |= kControl;
  }
  for (const char c : kNotInFileNames) {
    kinds[static_cast<unsigned char>(c)] |= kNotInName;
  }
  kinds['\\'] |= kSeparator;
  kinds['/'] |= kSeparator;
  kinds['.'] |= kDotOrSpace;
  kinds[' '] |= kDotOrSpace;
  return kinds;
}();

// The names of devices, which Windows opens whatever extension or spaces follow them (nul.tga and
// "nul .tga" are the device NUL), in capitals.
inline constexpr std::string_view kDevices[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
// The console's own, which are devices only as the whole of a name's last part (but for the dots
// and spaces Windows takes off its end).
inline constexpr std::string_view kConsoleDevices[] = {"CONIN$", "CONOUT$"};

// A character of a name as the rule about names sees it: the bytes it takes (at least 1), and the
// ASCII character it is (NUL included), or kNotAscii for any other.
struct NameCharacter {
  size_t length;
  int ascii;
};
inline constexpr int kNotAscii = -1;

// The part of a name before its first dot, as far as it can be a device's name: up to seven
// ASCII characters in capitals, the spaces after them left out; none once it is longer or not
// ASCII.
class DeviceStem {
 public:
  // Takes the next character of the part; the stem ends at its first dot.
  constexpr void Add(int ascii) {
    if (dot_ || ascii == '.') {
      more_ = more_ || (dot_ && ascii != '.' && ascii != ' ');
      dot_ = true;
    } else if (ascii == ' ') {
      ++spaces_;  // part of the stem only if more than spaces follows
    } else if (ascii == kNotAscii || size_ + spaces_ >= stem_.size()) {
      size_ = stem_.size() + 1;  // no device's name
      dot_ = true;
    } else {
      for (; spaces_ > 0; --spaces_) {
        stem_[size_++] = ' ';
      }
      stem_[size_++] = ascii >= 'a' && ascii <= 'z' ? static_cast<char>(ascii - 'a' + 'A')
                                                    : static_cast<char>(ascii);
    }
  }
  // Whether the stem is a device's name.
  constexpr bool IsDevice() const {
    if (size_ > stem_.size()) {
      return false;
    }
    const std::string_view stem(stem_.data(), size_);
    for (const std::string_view device : kDevices) {
      if (device == stem) {
        return true;
      }
    }
    for (const std::string_view device : kConsoleDevices) {
      if (device == stem && !more_) {
        return true;
      }
    }
    return false;
  }

 private:
  std::array<char, 7> stem_{};
  size_t size_ = 0;
  size_t spaces_ = 0;  // after the stem so far
  bool dot_ = false;   // the stem has ended
  bool more_ = false;  // and more than dots and spaces followed it
};

// Why name can never name a file that the reading program opens, in words that follow the name
// ("is empty"); "" when it can. step(rest) tells the character at the start of rest, as the
// name's code page reads it: in a double-byte code page the second byte of a character may be
// that of an ASCII character it is not.
template <typename Step>
constexpr std::string_view FileNameFault(std::string_view name, Step step) {
  bool nul = false, control = false, forbidden = false, separator_last = false, drive_last = false;
  bool only_dots = true;  // of its last part
  DeviceStem stem;        // of its last part
  for (size_t at = 0; at < name.size();) {
    const NameCharacter c = step(std::string_view(name.data() + at, name.size() - at));
    const uint8_t kind = c.ascii == kNotAscii ? 0 : kNameCharacters[static_cast<size_t>(c.ascii)];
    const bool drive =
        at == 1 && c.ascii == ':' && ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z');
    nul = nul || (kind & kNul) != 0;
    control = control || (kind & kControl) != 0;
    forbidden = forbidden || ((kind & kNotInName) != 0 && !drive);
    separator_last = (kind & kSeparator) != 0;
    drive_last = drive;
    only_dots = separator_last || drive || ((kind & kDotOrSpace) != 0 && only_dots);
    if (separator_last || drive) {
      stem = DeviceStem();
    } else {
      stem.Add(c.ascii);
    }
    at += c.length;
  }
  if (name.empty()) {
    return "is empty";
  }
  if (nul) {
    return "holds a NUL byte";
  }
  if (control) {
    return "holds a control character (\\x01 to \\x1f), which no Windows file name can hold";
  }
  if (forbidden) {
    return "holds a character that no Windows file name can hold (\" < > | * ? :)";
  }
  if (separator_last) {
    return "ends in a separator: it names a folder, not a file";
  }
  if (drive_last) {
    return "is a drive alone (C:), which names a folder, not a file";
  }
  if (only_dots) {
    return "ends in a part of dots and spaces alone, which names no file";
  }
  if (stem.IsDevice()) {
    return "names a device (CON, CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9), "
           "not a file";
  }
  return "";
}

}  // namespace terrain
