// The fast path of the section reader: [ElevationFile_n] and [TexturePlacement_n] sections
// written exactly as terraindesc writes them, read whole from the bytes, eight at a time where
// it pays. The keys and their types come from the format's table, as for the line-by-line
// reading, which takes everything else.
#include <array>
#include <cstring>
#include <utility>

#include "terrainmap/section_reader.h"

namespace terrainmap {
namespace {

// The fast path's room to read any Literal or any sixteen digits of a line without reading past
// the bytes.
constexpr ptrdiff_t kSlack = 64;

// A text known when compiling, followed by one more character, compared eight bytes at a time:
// up to 24 bytes in all. The words are laid out as a little-endian machine loads them; on any
// other the fast path never matches and the line-by-line reading takes everything.
class Literal {
 public:
  constexpr Literal(std::string_view before, std::string_view text, char last)
      : size_(before.size() + text.size() + 1) {
    for (size_t i = 0; i < size_; ++i) {
      const char c = i < before.size()                 ? before[i]
                     : i < before.size() + text.size() ? text[i - before.size()]
                                                       : last;
      words_[i / 8] |= uint64_t{static_cast<unsigned char>(c)} << (8 * (i % 8));
      masks_[i / 8] |= uint64_t{0xFF} << (8 * (i % 8));
    }
  }
  constexpr size_t size() const { return size_; }
  // Whether at starts with the text; at must have 24 readable bytes.
  bool At(const char* at) const {
    for (size_t i = 0; i * 8 < size_; ++i) {
      uint64_t word;
      std::memcpy(&word, at + 8 * i, 8);
      if ((word & masks_[i]) != words_[i]) {
        return false;
      }
    }
    return true;
  }

 private:
  size_t size_;
  uint64_t words_[3] = {};
  uint64_t masks_[3] = {};
};

// "[Name_" of the kinds the fast path reads.
template <SectionKind kKind>
constexpr Literal kHeaderLiteral{"[", RuleOf(kKind).name, '_'};
static_assert(kHeaderLiteral<SectionKind::kPlacement>.size() <= 24);

// Whether a record handed on takes the value of key kIndex of kKeys, beyond its text: of the
// fractions only VerticalMultiplier's (see SectionReader::HandOn), which alone is worked out.
template <const auto& kKeys, size_t kIndex>
constexpr bool kValueHandedOn = &kKeys == &kTileKeys&& kIndex ==
                                KeyIndex(kTileKeys, "VerticalMultiplier");

// "Key=" of each key of a kind's rules.
template <const auto& kKeys, size_t kIndex>
constexpr Literal kKeyLiteral{"", kKeys[kIndex].name, '='};

// The bytes at which the fast path stops reading a file name: the line's end, NUL, and the
// characters that no file name can hold.
constexpr std::array<bool, 256> kNameStops = [] {
  std::array<bool, 256> stops{};
  for (const char c : std::string_view("\r\n\0", 3)) {
    stops[static_cast<unsigned char>(c)] = true;
  }
  for (const char c : terrain::kNotInFileNames) {
    stops[static_cast<unsigned char>(c)] = true;
  }
  return stops;
}();

// The value of the digit c, or 10 or more when c is no digit.
inline unsigned Digit(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// The run of digits from at: its end, and its value in *value; at most max digits, else
// nullptr. The bytes up to the run's end and one more must be readable.
inline const char* Digits(const char* at, int max, uint64_t* value) {
  uint64_t number = 0;
  const char* const limit = at + max;
  for (unsigned digit; (digit = Digit(*at)) <= 9; ++at) {
    if (at == limit) {
      return nullptr;
    }
    number = number * 10 + digit;
  }
  *value = number;
  return at;
}

// Digits from at as a number of 32 bits, no leading zero unless alone. Returns the end of the
// digits, or nullptr when they are none, too many or not plain. at must have 12 readable bytes.
inline const char* FastDigits(const char* at, int64_t* value) {
  uint64_t number = 0;
  const char* const end = Digits(at, 10, &number);
  if (end == nullptr || end == at || (*at == '0' && end - at > 1) || number > INT32_MAX) {
    return nullptr;
  }
  *value = static_cast<int64_t>(number);
  return end;
}

// Whether the line at at, within the bytes up to end, is a section header (IsSectionHeader).
bool IsHeaderLine(const char* at, const char* end) {
  const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
  if (feed == nullptr) {
    return false;
  }
  std::string_view line(at, static_cast<size_t>(feed - at));
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return IsSectionHeader(line);
}

// Whether at starts a header line of a kind the fast path reads, numbered in plain decimal;
// at must have kSlack readable bytes.
bool IsFastHeader(const char* at, const char* end) {
  if (end - at <= kSlack) {
    return false;
  }
  constexpr const Literal& kTile = kHeaderLiteral<SectionKind::kTile>;
  constexpr const Literal& kPlacement = kHeaderLiteral<SectionKind::kPlacement>;
  const char* digits = kTile.At(at)        ? at + kTile.size()
                       : kPlacement.At(at) ? at + kPlacement.size()
                                           : nullptr;
  int64_t number = 0;
  const char* const close = digits == nullptr ? nullptr : FastDigits(digits, &number);
  return close != nullptr && std::memcmp(close, "]\r\n", 3) == 0;
}

}  // namespace

template <const auto& kKeys, size_t kIndex>
bool SectionReader::FastKey(const char*& next, const char* end, uint32_t* seen, uint64_t* lines) {
  constexpr KeyRule kRule = kKeys[kIndex];
  constexpr const Literal& kKey = kKeyLiteral<kKeys, kIndex>;
  if (end - next <= kSlack) {
    return false;
  }
  if (!kKey.At(next)) {
    return kRule.optional;
  }
  const char* const at = next + kKey.size();
  const char* cr = nullptr;
  Value& value = section_.values[kIndex];
  if constexpr (kRule.type == ValueType::kCount || kRule.type == ValueType::kPositive ||
                kRule.type == ValueType::kInteger) {
    const bool negative = *at == '-';
    int64_t number = 0;
    cr = FastDigits(at + negative, &number);
    if (cr == nullptr || (negative && number == 0)) {
      return false;
    }
    number = negative ? -number : number;
    if ((kRule.type == ValueType::kCount && number < 0) ||
        (kRule.type == ValueType::kPositive && number <= 0)) {
      return false;
    }
    value.whole = number;
  } else if constexpr (kRule.type == ValueType::kFraction) {
    // Up to seven digits each side of the point: the digits together are then an exact double.
    const bool negative = *at == '-';
    const char* const whole = at + negative;
    uint64_t whole_value = 0, decimal_value = 0;
    const char* const point = Digits(whole, 7, &whole_value);
    if (point == nullptr || point == whole || *point != '.') {
      return false;
    }
    cr = Digits(point + 1, 7, &decimal_value);
    if (cr == nullptr || cr == point + 1) {
      return false;
    }
    if constexpr (kValueHandedOn<kKeys, kIndex>) {
      const double power = kPowersOfTen[cr - point - 1];
      const double magnitude =
          static_cast<double>(whole_value * static_cast<uint64_t>(power) + decimal_value) / power;
      value.fraction = negative ? -magnitude : magnitude;
    }
  } else if constexpr (kRule.type == ValueType::kFileName) {
    // A name up to the first byte that ends it or that the line-by-line reading must judge: a
    // character that no file name holds, unless it is part of a double-byte character. A name
    // that ends in what may end a folder's name or a part of dots is judged there too.
    cr = at;
    while (cr < end && !kNameStops[static_cast<unsigned char>(*cr)]) {
      ++cr;
    }
    if (cr == at || cr[-1] == '\\' || cr[-1] == '/' || cr[-1] == '.' || cr[-1] == ' ') {
      return false;
    }
  } else {
    cr = at;
    while (cr < end && *cr != '\r') {
      ++cr;
    }
    const std::string_view text(at, static_cast<size_t>(cr - at));
    if constexpr (kRule.type == ValueType::kWord) {
      if (!IsWord(text)) {
        return false;
      }
    } else {
      static_assert(kRule.type == ValueType::kForceEdges);
      value.edges = terrain::ParseEdges(text);
      if (value.edges == 0) {
        return false;
      }
    }
  }
  if (end - cr < 2 || cr[0] != '\r' || cr[1] != '\n') {
    return false;
  }
  section_.views[kIndex] = std::string_view(at, static_cast<size_t>(cr - at));
  *seen |= 1u << kIndex;
  section_.key_lines[kIndex] = line_ + 2 + (*lines)++;
  next = cr + 2;
  return true;
}

template <const auto& kKeys, SectionKind kKind>
const char* SectionReader::FastSection(const char* at, const char* end) {
  constexpr const Literal& kHeader = kHeaderLiteral<kKind>;
  if (!kHeader.At(at)) {
    return nullptr;
  }
  // [Name_n], numbered as the next of its kind.
  const size_t kind = static_cast<size_t>(kKind);
  int64_t number = 0;
  const char* const close = FastDigits(at + kHeader.size(), &number);
  if (close == nullptr || end - close < 3 || std::memcmp(close, "]\r\n", 3) != 0 ||
      number != counts_[kind] + 1) {
    return nullptr;
  }
  // The header is sound: the section before has ended.
  EndSection();
  // Every key in the order of the rules, each value sound, every line ending in CR LF ...
  const char* next = close + 3;
  uint32_t seen = 0;
  uint64_t lines = 0;
  const bool sound = [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
    return (FastKey<kKeys, kIndex>(next, end, &seen, &lines) && ...);
  }
  (std::make_index_sequence<std::size(kKeys)>());
  // ... and then the empty line and a line that SectionHeader takes for a header, which ends
  // the section.
  if (!sound || end - next < 3 || std::memcmp(next, "\r\n[", 3) != 0 ||
      !(IsFastHeader(next + 2, end) || IsHeaderLine(next + 2, end))) {
    return nullptr;
  }
  // As Begin would start it, for a section numbered as the next of its kind; its title is made
  // only if a finding needs it.
  ++line_;
  ResetSection();
  section_.rule = &RuleOf(kKind);
  section_.number = number;
  ++counts_[kind];
  section_.seen = seen;
  section_.valid = seen;
  line_ += lines + 1;  // the keys' lines and the empty line
  after_empty_ = true;
  HandOn();
  section_.rule = nullptr;
  return next + 2;
}

size_t SectionReader::WholeLines(uint64_t number, std::string_view bytes, uint64_t* lines) {
  if (!fast_ || !after_empty_ || !any_section_ || bytes.empty() || bytes[0] != '[') {
    return 0;
  }
  line_ = number - 1;
  const char* const end = bytes.data() + bytes.size();
  const char* at = bytes.data();
  while (end - at > kSlack) {
    const char* const next = at[1] == RuleOf(SectionKind::kTile).name[0]
                                 ? FastSection<kTileKeys, SectionKind::kTile>(at, end)
                                 : FastSection<kPlacementKeys, SectionKind::kPlacement>(at, end);
    if (next == nullptr) {
      break;
    }
    at = next;
  }
  *lines = line_ - (number - 1);
  return static_cast<size_t>(at - bytes.data());
}

}  // namespace terrainmap
