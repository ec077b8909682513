// The streaming reader: lines into sections, sections into checks and hand-ons.
#include "terrainmap/description_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <vector>

namespace terrainmap {
namespace {

enum class Kind { kNone, kHeader, kPalette, kMap, kPlacement, kTile, kIgnored };

enum class Type {
  kCount,        // a whole number, not negative
  kPositive,     // a whole number above 0
  kInteger,      // any whole number
  kFraction,     // digits, a point, digits
  kName,         // any bytes but NUL and CR
  kWord,         // capital letters, digits and _
  kTerrainType,  // BAJA or NATIONAL
  kForceEdges,   // a set of N, S, E and W
};

struct KeyRule {
  std::string_view name;
  Type type;
  bool optional = false;
  bool keep_text = false;  // a fraction whose text is handed on
};

// The keys terraindesc writes in each section, in its order; every one is required but
// ForceEdges.
constexpr KeyRule kHeaderKeys[] = {
    {"GridResolutionInFeet", Type::kFraction}, {"TerrainType", Type::kTerrainType},
    {"TotalElevationFiles", Type::kCount},     {"TotalTextureMapFiles", Type::kCount},
    {"TotalTexturePlacements", Type::kCount},  {"TotalTargetWidth", Type::kPositive},
    {"TotalTargetBreadth", Type::kPositive},   {"ElevationFormat", Type::kWord},
    {"ElevationDefault", Type::kInteger},      {"ElevationAtEdge", Type::kFraction},
    {"TextureFormat", Type::kInteger},         {"ShareTextures", Type::kInteger},
    {"UpPropagateTextures", Type::kInteger},   {"ElevationPath", Type::kName},
    {"TextureMapPath", Type::kName},
};
enum HeaderKey {
  kTerrainTypeKey = 1,
  kElevationFilesKey = 2,
  kTextureMapsKey = 3,
  kPlacementsKey = 4,
  kWidthKey = 5,
  kBreadthKey = 6,
  kElevationPathKey = 13,
  kTextureMapPathKey = 14,
};
constexpr KeyRule kPaletteKeys[] = {
    {"TotalFileSets", Type::kCount},
    {"NumberOfColors", Type::kPositive},
};
enum PaletteKey { kFileSetsKey = 0 };
constexpr KeyRule kMapKeys[] = {
    {"Name", Type::kName},
    {"CoverageInGrids", Type::kPositive},
    {"PixelsPerGrid", Type::kPositive},
};
enum MapKey { kMapNameKey = 0, kCoverageKey = 1 };
constexpr KeyRule kPlacementKeys[] = {
    {"MapId", Type::kPositive},
    {"XIndex", Type::kInteger},
    {"YIndex", Type::kInteger},
    {"Transform", Type::kWord},
};
enum PlacementKey { kMapIdKey = 0, kXIndexKey = 1, kYIndexKey = 2 };
constexpr KeyRule kTileKeys[] = {
    {"Width", Type::kPositive},
    {"Breadth", Type::kPositive},
    {"BaseX", Type::kInteger},
    {"BaseY", Type::kInteger},
    {"Name", Type::kName},
    {"Base", Type::kFraction},
    {"VerticalMultiplier", Type::kFraction, false, true},
    {"ForceEdges", Type::kForceEdges, true},
};
enum TileKey {
  kTileWidthKey = 0,
  kTileBreadthKey = 1,
  kBaseXKey = 2,
  kBaseYKey = 3,
  kTileNameKey = 4,
  kMultiplierKey = 6,
  kForceEdgesKey = 7,
};
constexpr size_t kMostKeys = std::size(kHeaderKeys);

struct Rules {
  const KeyRule* keys;
  size_t count;
  uint32_t required;  // a bit per key that is not optional
};

template <size_t N>
constexpr Rules RulesFor(const KeyRule (&keys)[N]) {
  uint32_t required = 0;
  for (size_t i = 0; i < N; ++i) {
    required |= keys[i].optional ? 0 : 1u << i;
  }
  return {keys, N, required};
}

Rules RulesOf(Kind kind) {
  static constexpr Rules kHeader = RulesFor(kHeaderKeys), kPalette = RulesFor(kPaletteKeys),
                         kMap = RulesFor(kMapKeys), kPlacement = RulesFor(kPlacementKeys),
                         kTile = RulesFor(kTileKeys);
  switch (kind) {
    case Kind::kHeader:
      return kHeader;
    case Kind::kPalette:
      return kPalette;
    case Kind::kMap:
      return kMap;
    case Kind::kPlacement:
      return kPlacement;
    case Kind::kTile:
      return kTile;
    default:
      return {nullptr, 0, 0};
  }
}

enum class Number { kOk, kNotPlain, kTooLarge, kTooSmall };

// A whole number written plainly: an optional minus, then 0 or digits without a leading zero
// ("-0" is not plain). Values beyond 32 bits are too large or too small.
Number ParseInt(std::string_view text, int64_t* value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || (digits[0] == '0' && (digits.size() > 1 || negative))) {
    return Number::kNotPlain;
  }
  uint64_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') {
      return Number::kNotPlain;
    }
    if (magnitude <= (uint64_t{1} << 32)) {
      magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    }
  }
  if (negative ? magnitude > (uint64_t{1} << 31) : magnitude > (uint64_t{1} << 31) - 1) {
    return negative ? Number::kTooSmall : Number::kTooLarge;
  }
  *value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return Number::kOk;
}

// The powers of ten that doubles hold exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A fraction written as digits, a point and digits, with an optional minus; finite as a double.
Number ParseFraction(std::string_view text, double* value) {
  const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  const size_t point = text.find('.');
  if (point == std::string_view::npos || point == start || point + 1 == text.size()) {
    return Number::kNotPlain;
  }
  size_t significant = 0;  // digits before the point, leading zeros aside
  for (size_t i = start; i < text.size(); ++i) {
    if (i == point) {
      continue;
    }
    if (text[i] < '0' || text[i] > '9') {
      return Number::kNotPlain;
    }
    if (i < point && (significant > 0 || text[i] != '0')) {
      ++significant;
    }
  }
  if (significant > 308) {  // 1e308 is about the largest double
    return start == 1 ? Number::kTooSmall : Number::kTooLarge;
  }
  // Up to 15 digits and 22 decimals, both the digits as an integer and the power of ten are
  // exact doubles, so one division rounds as a full conversion does.
  const size_t decimals = text.size() - point - 1;
  if (text.size() - start - 1 <= 15 && decimals < std::size(kPowersOfTen)) {
    int64_t digits = 0;
    for (size_t i = start; i < text.size(); ++i) {
      if (i != point) {
        digits = digits * 10 + (text[i] - '0');
      }
    }
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals];
    *value = start == 1 ? -magnitude : magnitude;
    return Number::kOk;
  }
  std::from_chars(text.data(), text.data() + text.size(), *value);
  return Number::kOk;
}

// The ForceEdges letters as bits, or 0 when text is not a non-empty set of N, S, E and W.
unsigned ParseEdges(std::string_view text) {
  unsigned edges = 0;
  for (const char c : text) {
    unsigned bit = 0;
    switch (c) {
      case 'N':
        bit = kNorth;
        break;
      case 'S':
        bit = kSouth;
        break;
      case 'E':
        bit = kEast;
        break;
      case 'W':
        bit = kWest;
        break;
      default:
        return 0;
    }
    if ((edges & bit) != 0) {
      return 0;
    }
    edges |= bit;
  }
  return edges;
}

bool IsWord(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (const char c : text) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
  }
  return true;
}

bool Holds(std::string_view text, char c) {
  return std::memchr(text.data(), c, text.size()) != nullptr;
}

// The first line feed in [at, end), or end: eight bytes at a time, as lines are short and a call
// to memchr for each costs more than the search.
const char* FindLineFeed(const char* at, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  constexpr uint64_t kFeeds = kOnes * '\n';
  while (end - at >= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    const uint64_t x = word ^ kFeeds;
    if (((x - kOnes) & ~x & kHighs) != 0) {
      break;
    }
    at += 8;
  }
  while (at < end && *at != '\n') {
    ++at;
  }
  return at;
}

// Whether line, its line end taken off, is one that SectionHeader takes for a section header:
// [, a name, ], with no CR or NUL inside.
bool IsHeader(std::string_view line) {
  return line.size() >= 3 && line.front() == '[' && line.back() == ']' && !Holds(line, '\r') &&
         !Holds(line, '\0');
}

// What is wrong with number as a whole value of type, or nullptr when nothing is.
const char* RangeFault(Type type, int64_t number) {
  if (type == Type::kCount && number < 0) {
    return " must not be negative: ";
  }
  if (type == Type::kPositive && number <= 0) {
    return " must be above 0: ";
  }
  return nullptr;
}

// What a numbered section's kind is called in messages.
std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::kMap:
      return "TextureMapFile";
    case Kind::kPlacement:
      return "TexturePlacement";
    case Kind::kTile:
      return "ElevationFile";
    default:
      return "";
  }
}

// The numbered kinds, in the order of the header's counts of them.
constexpr Kind kCounted[] = {Kind::kTile, Kind::kMap, Kind::kPlacement};

size_t CountedIndex(Kind kind) {
  return kind == Kind::kTile ? 0 : kind == Kind::kMap ? 1 : 2;
}

// A placement that reaches furthest one way among those whose texture map comes after them.
struct Extreme {
  int64_t x = 0, y = 0;
  uint64_t line = 0;
  int64_t number = 0;
  bool any = false;
};
// The four ways: least x, least y, most x, most y.
using Reach = std::array<Extreme, 4>;

// Texture maps with numbers up to this are remembered for the placements' checks.
constexpr int64_t kTrackedMaps = 64;

// A text known when compiling, followed by one more character, compared eight bytes at a time:
// up to 24 bytes in all. The words are laid out as a little-endian machine loads them; on any
// other the fast path never matches and the line-by-line reading takes everything.
class Literal {
 public:
  constexpr Literal(std::string_view text, char last) : size_(text.size() + 1) {
    for (size_t i = 0; i < size_; ++i) {
      const char c = i < text.size() ? text[i] : last;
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

}  // namespace

class DescriptionReader::Impl {
 public:
  Impl(Listener* listener, ReaderOptions options, Findings* findings)
      : listener_(listener), options_(options), findings_(findings) {}

  void Feed(std::string_view bytes);
  void Finish();

 private:
  void Line(std::string_view line, bool ended);
  void EmptyLine();
  void SectionHeader(std::string_view line);
  // Forgets the keys of the section before.
  void ResetKeys();
  // Starts the section [name], whose header is the current line: its kind and numbering.
  void BeginSection(std::string_view name);
  // Reads whole [ElevationFile_n] and [TexturePlacement_n] sections from the start of bytes, each
  // with the empty line after it, while each is written exactly as terraindesc writes it: CR LF
  // line ends, the next number of its kind, its keys in order, every value sound, and the next
  // section's header following. Returns how many bytes it read; the line-by-line reading takes
  // the rest, and with it every section of another form and every finding.
  size_t FastSections(std::string_view bytes);
  // Reads one section for FastSections: of the kind whose rules are kKeys, at at. Returns where
  // the next section's header starts, or nullptr, having read nothing, when the section is of
  // another form.
  template <const auto& kKeys, const Literal& kHeader>
  const char* FastSection(Kind kind, const char* at, const char* end);
  // Reads key kIndex of kKeys at next, and its value, when both are in a form that Value
  // accepts (not all of those): keeps the value, counts the line in *lines, marks the key in
  // *seen and moves next past the line. An optional key that is not there is passed over.
  // Returns false for anything it leaves to the line-by-line reading.
  template <const auto& kKeys, size_t kIndex>
  bool FastKey(const char*& next, const char* end, uint32_t* seen, uint64_t* lines);
  void KeyValue(std::string_view line);
  void FileSetKey(std::string_view key, std::string_view value);
  // Checks value against rule and keeps it as the value of key index (kMostKeys: check only);
  // a value that breaks the rule is reported when report is set.
  bool Value(const KeyRule& rule, size_t index, std::string_view value, bool report = true);
  void EndSection();
  void EndHeader();
  void EndPlacement();
  void EndTile();
  bool MissingKeys();
  void CheckPlacementReach(int64_t map, int64_t coverage, int64_t x, int64_t y, uint64_t line,
                           int64_t number);
  void Add(uint64_t line, std::string what) { findings_->Add(line, std::move(what)); }
  // [name] of the section being read, for messages.
  std::string Title() const {
    std::string title = "[";
    if (title_.empty()) {
      title.append(KindName(kind_)).append("_").append(std::to_string(number_));
    } else {
      title += title_;
    }
    return Printable(title + "]");
  }

  Listener* listener_;
  ReaderOptions options_;
  Findings* findings_;

  // Lines.
  std::string pending_;  // the start of a line that the last chunk did not end
  bool too_long_ = false;
  bool started_ = false;
  bool stopped_ = false;  // the input is not a description at all; the rest is not read
  uint64_t line_ = 0;
  bool after_empty_ = false;
  bool any_section_ = false;

  // The section being read.
  Kind kind_ = Kind::kNone;
  uint64_t section_line_ = 0;
  int64_t number_ = 0;
  std::string title_;
  uint32_t seen_ = 0;    // a bit per key of its kind
  size_t next_key_ = 0;  // the key expected next
  bool section_ok_ = true;
  uint64_t key_line_[kMostKeys] = {};
  int64_t ints_[kMostKeys] = {};
  double fractions_[kMostKeys] = {};
  // The text values: views of texts_, or in the fast path of the bytes being read, which outlive
  // the section there.
  std::string texts_[kMostKeys];
  std::string_view values_[kMostKeys];
  unsigned force_edges_ = 0;
  int64_t file_sets_ = 0;
  bool file_sets_in_order_ = true;

  // The whole so far.
  bool header_seen_ = false, palette_seen_ = false;
  uint64_t header_line_ = 0;
  bool header_ok_ = false;
  int64_t side_x_ = 0, side_y_ = 0;
  uint64_t count_line_[3] = {};  // of the counts in kHeaderKeys, in the order of kCounted
  int64_t declared_[3] = {-1, -1, -1};
  int64_t sections_[3] = {};  // of the kinds in kCounted
  bool misnumbered_[3] = {};
  int64_t coverage_[kTrackedMaps + 1] = {};  // of each map read, 0 for none yet
  Reach reach_[kTrackedMaps + 1];
  int64_t highest_map_ = 0;
  uint64_t highest_map_line_ = 0;
  std::optional<CoverCheck> cover_;
  bool cover_ok_ = true;  // every tile so far was sound and inside
};

void DescriptionReader::Impl::Feed(std::string_view bytes) {
  if (!started_ && !bytes.empty()) {
    started_ = true;
    // UTF-16: a byte order mark, or a NUL in every other byte of the start.
    const size_t sample = std::min<size_t>(bytes.size(), 64);
    size_t even_nuls = 0, odd_nuls = 0;
    for (size_t i = 0; i < sample; ++i) {
      if (bytes[i] == '\0') {
        ++(i % 2 == 0 ? even_nuls : odd_nuls);
      }
    }
    const bool mark = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                            (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    if (mark || (sample >= 8 && std::max(even_nuls, odd_nuls) * 3 >= sample &&
                 std::min(even_nuls, odd_nuls) == 0)) {
      Add(1, "the description is UTF-16, not 8-bit text");
      stopped_ = true;
    }
  }
  while (!bytes.empty() && !stopped_) {
    if (options_.fast_sections && after_empty_ && any_section_ && pending_.empty() && !too_long_ &&
        bytes[0] == '[') {
      bytes.remove_prefix(FastSections(bytes));
      if (bytes.empty()) {
        return;
      }
    }
    const char* feed = FindLineFeed(bytes.data(), bytes.data() + bytes.size());
    const char* end = feed == bytes.data() + bytes.size() ? nullptr : feed;
    const size_t length = static_cast<size_t>(feed - bytes.data());
    if (!too_long_ && pending_.size() + length > kMaxLine) {
      too_long_ = true;
      pending_.clear();
    }
    if (end == nullptr) {
      if (!too_long_) {
        pending_.append(bytes);
      }
      return;
    }
    if (too_long_) {
      ++line_;
      Add(line_, "the line is longer than 16 MiB");
      too_long_ = false;
      after_empty_ = false;
    } else if (pending_.empty()) {
      Line(bytes.substr(0, length), true);
    } else {
      pending_.append(bytes.substr(0, length));
      Line(pending_, true);
      pending_.clear();
    }
    bytes.remove_prefix(length + 1);
  }
}

void DescriptionReader::Impl::Line(std::string_view line, bool ended) {
  ++line_;
  if (!ended) {
    Add(line_, "the last line has no line end");
  } else if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  } else if (options_.strict_line_ends) {
    Add(line_, "the line ends in LF alone, not CR LF");
  }
  if (line.empty()) {
    EmptyLine();
    return;
  }
  if (line[0] == '[') {
    SectionHeader(line);
  } else {
    KeyValue(line);
  }
  after_empty_ = false;
}

void DescriptionReader::Impl::EmptyLine() {
  if (after_empty_ || !any_section_) {
    Add(line_, "an empty line out of place");
  }
  after_empty_ = true;
}

void DescriptionReader::Impl::SectionHeader(std::string_view line) {
  if (!IsHeader(line)) {
    Add(line_, "not a section header: " + Printable(line));
    return;
  }
  if (any_section_ && !after_empty_) {
    Add(line_, "no empty line before the section header");
  }
  EndSection();
  ResetKeys();
  BeginSection(line.substr(1, line.size() - 2));
}

void DescriptionReader::Impl::ResetKeys() {
  seen_ = 0;
  next_key_ = 0;
  section_ok_ = true;
  force_edges_ = 0;
  file_sets_ = 0;
  file_sets_in_order_ = true;
}

void DescriptionReader::Impl::BeginSection(std::string_view name) {
  // Both callers take name from within its header line, [name].
  const std::string_view line = std::string_view(name.data() - 1, name.size() + 2);
  title_.assign(name);
  section_line_ = line_;
  kind_ = Kind::kIgnored;
  if (name == "ElevationData") {
    if (header_seen_) {
      Add(line_, "[ElevationData] given twice");
    } else {
      kind_ = Kind::kHeader;
      header_seen_ = true;
      header_line_ = line_;
    }
  } else if (name == "TerrainPalette") {
    if (palette_seen_) {
      Add(line_, "[TerrainPalette] given twice");
    } else {
      kind_ = Kind::kPalette;
      palette_seen_ = true;
    }
  } else {
    for (const Kind kind : {Kind::kTile, Kind::kPlacement, Kind::kMap}) {
      const std::string_view prefix = KindName(kind);
      if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
          name[prefix.size()] == '_') {
        kind_ = kind;
      }
    }
    if (kind_ == Kind::kIgnored) {
      Add(line_, "an unknown section: " + Printable(line));
    } else {
      const size_t which = CountedIndex(kind_);
      const int64_t expected = ++sections_[which];
      const std::string_view digits = name.substr(KindName(kind_).size() + 1);
      const Number parsed = ParseInt(digits, &number_);
      if (parsed != Number::kOk || number_ < 1 || digits[0] == '-') {
        Add(line_, "the number of " + Printable(line) +
                       (parsed == Number::kTooLarge ? " is too large"
                                                    : " is not a plain decimal from 1 up"));
        number_ = expected;
        misnumbered_[which] = true;
      } else if (number_ != expected && !misnumbered_[which]) {
        Add(line_, Printable(line) + " stands where [" + std::string(KindName(kind_)) + "_" +
                       std::to_string(expected) + "] should");
        misnumbered_[which] = true;
      }
    }
  }
  if (!any_section_ && kind_ != Kind::kHeader) {
    Add(line_, "the first section is not [ElevationData]");
  }
  any_section_ = true;
}

namespace {

// The fast path's room to read any Literal or any eight digits of a line without reading past
// the bytes.
constexpr ptrdiff_t kSlack = 64;

// Whether the line at at, within the bytes up to end, is one that SectionHeader takes for a
// section header (see IsHeader).
bool IsHeaderLine(const char* at, const char* end) {
  const char* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
  if (feed == nullptr) {
    return false;
  }
  std::string_view line(at, static_cast<size_t>(feed - at));
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return IsHeader(line);
}

// The start of the headers of the kinds the fast path reads.
constexpr Literal kTileHeader{"[ElevationFile", '_'};
constexpr Literal kPlacementHeader{"[TexturePlacement", '_'};

// key= of each key of a kind's rules.
template <const auto& kKeys, size_t kIndex>
constexpr Literal kKeyLiteral{kKeys[kIndex].name, '='};

// The run of digits that starts at, read eight bytes at once: how many there are among those
// eight (*count, 0 to 8), and their value. at must have 8 readable bytes. Little-endian, as
// Literal.
inline uint64_t EightDigits(const char* at, int* count) {
  constexpr uint64_t kHighs = 0x8080808080808080u;
  uint64_t word;
  std::memcpy(&word, at, 8);
  const uint64_t digits = word ^ 0x3030303030303030u;  // '0'..'9' become 0..9
  // A byte that is 10 or more, or has its high bit set, is no digit.
  const uint64_t others = (((digits & ~kHighs) + 0x7676767676767676u) | digits) & kHighs;
  *count = std::countr_zero(others) / 8;  // 8 when there is none
  if (*count == 0) {
    return 0;
  }
  // The digits moved to the top, as if led by zeros, then combined in pairs, fours and eights.
  uint64_t value = *count == 8 ? digits : digits << (8 * (8 - *count));
  value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFu;
  value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFu;
  return (value * 10000 + (value >> 32)) & 0xFFFFFFFFu;
}

// Digits from at as a number of 32 bits, no leading zero unless alone. Returns the end of the
// digits, or nullptr when they are none, too many or not plain. at must have 16 readable bytes.
inline const char* FastDigits(const char* at, int64_t* value) {
  int count = 0;
  uint64_t number = EightDigits(at, &count);
  if (count == 0 || (*at == '0' && count > 1)) {
    return nullptr;
  }
  if (count == 8) {  // 9 or 10 digits reach past 10^8; more are too large
    int more = 0;
    const uint64_t rest = EightDigits(at + 8, &more);
    if (more > 2) {
      return nullptr;
    }
    number = number * (more == 0 ? 1 : more == 1 ? 10 : 100) + rest;
    count += more;
    if (number > INT32_MAX) {
      return nullptr;
    }
  }
  *value = static_cast<int64_t>(number);
  return at + count;
}

// Whether at starts a header line of a kind the fast path reads, numbered in plain decimal,
// which SectionHeader takes for a header too; at must have kSlack readable bytes.
bool IsFastHeader(const char* at, const char* end) {
  if (end - at <= kSlack) {
    return false;
  }
  const char* digits = kTileHeader.At(at)        ? at + kTileHeader.size()
                       : kPlacementHeader.At(at) ? at + kPlacementHeader.size()
                                                 : nullptr;
  int64_t number = 0;
  const char* const close = digits == nullptr ? nullptr : FastDigits(digits, &number);
  return close != nullptr && std::memcmp(close, "]\r\n", 3) == 0;
}

}  // namespace

template <const auto& kKeys, size_t kIndex>
bool DescriptionReader::Impl::FastKey(const char*& next, const char* end, uint32_t* seen,
                                      uint64_t* lines) {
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
  if constexpr (kRule.type == Type::kCount || kRule.type == Type::kPositive ||
                kRule.type == Type::kInteger) {
    const bool negative = *at == '-';
    int64_t number = 0;
    cr = FastDigits(at + negative, &number);
    if (cr == nullptr || (negative && number == 0)) {
      return false;
    }
    number = negative ? -number : number;
    if (RangeFault(kRule.type, number) != nullptr) {
      return false;
    }
    ints_[kIndex] = number;
  } else if constexpr (kRule.type == Type::kFraction) {
    // Up to seven digits each side of the point: the digits together are then an exact double.
    const bool negative = *at == '-';
    const char* const whole = at + negative;
    int whole_count = 0, decimals = 0;
    const uint64_t whole_value = EightDigits(whole, &whole_count);
    const char* const point = whole + whole_count;
    if (whole_count == 0 || whole_count == 8 || *point != '.') {
      return false;
    }
    const uint64_t decimal_value = EightDigits(point + 1, &decimals);
    if (decimals == 0 || decimals == 8) {
      return false;
    }
    cr = point + 1 + decimals;
    if constexpr (kRule.keep_text) {  // only a fraction handed on needs its value
      const double magnitude =
          static_cast<double>(whole_value * static_cast<uint64_t>(kPowersOfTen[decimals]) +
                              decimal_value) /
          kPowersOfTen[decimals];
      fractions_[kIndex] = negative ? -magnitude : magnitude;
      values_[kIndex] = std::string_view(at, static_cast<size_t>(cr - at));
    }
  } else if constexpr (kRule.type == Type::kName) {
    cr = at;
    while (cr < end && *cr != '\r' && *cr != '\n' && *cr != '\0') {
      ++cr;
    }
    values_[kIndex] = std::string_view(at, static_cast<size_t>(cr - at));
  } else {
    cr = at;
    while (cr < end && *cr != '\r') {
      ++cr;
    }
    const std::string_view text(at, static_cast<size_t>(cr - at));
    if constexpr (kRule.type == Type::kWord) {
      if (!IsWord(text)) {
        return false;
      }
      values_[kIndex] = text;
    } else {
      static_assert(kRule.type == Type::kForceEdges);
      force_edges_ = ParseEdges(text);
      if (force_edges_ == 0) {
        return false;
      }
    }
  }
  if (end - cr < 2 || cr[0] != '\r' || cr[1] != '\n') {
    return false;
  }
  *seen |= 1u << kIndex;
  key_line_[kIndex] = line_ + 2 + (*lines)++;
  next = cr + 2;
  return true;
}

template <const auto& kKeys, const Literal& kHeader>
const char* DescriptionReader::Impl::FastSection(Kind kind, const char* at, const char* end) {
  if (!kHeader.At(at)) {
    return nullptr;
  }
  // [Kind_n], numbered as the next of its kind.
  const size_t which = CountedIndex(kind);
  int64_t number = 0;
  const char* const close = FastDigits(at + kHeader.size(), &number);
  if (close == nullptr || end - close < 3 || std::memcmp(close, "]\r\n", 3) != 0 ||
      number != sections_[which] + 1) {
    return nullptr;
  }
  // The header is sound: the section before has ended.
  EndSection();
  ResetKeys();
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
  // As BeginSection would start it, for a section numbered as the next of its kind; its title
  // is made only if a finding needs it.
  ++line_;
  title_.clear();
  section_line_ = line_;
  kind_ = kind;
  number_ = number;
  ++sections_[which];
  seen_ = seen;
  line_ += lines + 1;  // the keys' lines and the empty line
  after_empty_ = true;
  // Ended as EndSection ends a section that has all its keys, sound.
  if (kind == Kind::kTile) {
    EndTile();
  } else {
    EndPlacement();
  }
  kind_ = Kind::kNone;
  return next + 2;
}

size_t DescriptionReader::Impl::FastSections(std::string_view bytes) {
  const char* const end = bytes.data() + bytes.size();
  const char* at = bytes.data();
  while (end - at > kSlack) {
    const char* const next =
        at[1] == 'E' ? FastSection<kTileKeys, kTileHeader>(Kind::kTile, at, end)
                     : FastSection<kPlacementKeys, kPlacementHeader>(Kind::kPlacement, at, end);
    if (next == nullptr) {
      break;
    }
    at = next;
  }
  return static_cast<size_t>(at - bytes.data());
}

void DescriptionReader::Impl::KeyValue(std::string_view line) {
  // The keys mostly come in the order of their rules, as terraindesc writes them: try the one
  // after the last first, which also finds the equals sign without a search.
  const Rules rules = RulesOf(kind_);
  if (next_key_ < rules.count && any_section_ && !after_empty_) {
    const size_t i = next_key_;
    const std::string_view name = rules.keys[i].name;
    if (line.size() > name.size() && line[name.size()] == '=' &&
        std::memcmp(line.data(), name.data(), name.size()) == 0 && (seen_ & (1u << i)) == 0) {
      seen_ |= 1u << i;
      key_line_[i] = line_;
      next_key_ = i + 1;
      if (!Value(rules.keys[i], i, line.substr(name.size() + 1))) {
        section_ok_ = false;
      }
      return;
    }
  }
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    Add(line_, Holds(line, '\r') ? "a carriage return inside the line"
                                 : "not a key=value line: " + Printable(line));
    return;
  }
  if (!any_section_) {
    Add(line_, "a line before the first section");
    return;
  }
  if (after_empty_) {
    Add(line_, "an empty line inside a section");
  }
  if (kind_ == Kind::kIgnored) {
    return;
  }
  const std::string_view key = line.substr(0, equals);
  const std::string_view value = line.substr(equals + 1);
  for (size_t i = 0; i < rules.count; ++i) {
    if (rules.keys[i].name == key) {
      if ((seen_ & (1u << i)) != 0) {
        Add(line_, std::string(key) + " given twice in " + Title());
        return;
      }
      seen_ |= 1u << i;
      key_line_[i] = line_;
      next_key_ = i + 1;
      if (!Value(rules.keys[i], i, value)) {
        section_ok_ = false;
      }
      return;
    }
  }
  if (kind_ == Kind::kPalette && key.substr(0, 8) == "FileSet_") {
    FileSetKey(key, value);
    return;
  }
  Add(line_, Title() + " has an unknown key: " + Printable(key));
}

void DescriptionReader::Impl::FileSetKey(std::string_view key, std::string_view value) {
  int64_t number = 0;
  const int64_t expected = file_sets_ + 1;
  ++file_sets_;
  if (ParseInt(key.substr(8), &number) != Number::kOk || number != expected) {
    if (file_sets_in_order_) {
      Add(line_, Printable(key) + " stands where FileSet_" + std::to_string(expected) + " should");
    }
    file_sets_in_order_ = false;
    section_ok_ = false;
    return;
  }
  if (Value({key, Type::kName}, kMostKeys, value) && listener_ != nullptr) {
    listener_->FileSet({line_, number, value});
  }
}

bool DescriptionReader::Impl::Value(const KeyRule& rule, size_t index, std::string_view value,
                                    bool report) {
  const auto fail = [&](std::string_view what) {
    if (report) {
      Add(line_, std::string(rule.name) + std::string(what) + Printable(value));
    }
    return false;
  };
  switch (rule.type) {
    case Type::kCount:
    case Type::kPositive:
    case Type::kInteger: {
      int64_t number = 0;
      switch (ParseInt(value, &number)) {
        case Number::kOk:
          break;
        case Number::kTooLarge:
          return fail(" is too large: ");
        case Number::kTooSmall:
          return fail(" is too small: ");
        case Number::kNotPlain:
          return fail(" is not a plain whole number: ");
      }
      if (const char* fault = RangeFault(rule.type, number)) {
        return fail(fault);
      }
      ints_[index] = number;
      return true;
    }
    case Type::kFraction:
      switch (ParseFraction(value, &fractions_[index])) {
        case Number::kOk:
          if (rule.keep_text) {
            values_[index] = texts_[index].assign(value);
          }
          return true;
        case Number::kTooLarge:
          return fail(" is too large: ");
        case Number::kTooSmall:
          return fail(" is too small: ");
        case Number::kNotPlain:
          return fail(" is not written as digits, a point and digits: ");
      }
      return false;
    case Type::kName:
      for (const char c : value) {
        if (c == '\r' || c == '\0') {
          if (Holds(value, '\r')) {
            if (report) {
              Add(line_, "a carriage return inside the line");
            }
            return false;
          }
          return fail(" holds a NUL byte: ");
        }
      }
      if (index < kMostKeys) {
        values_[index] = texts_[index].assign(value);
      }
      return true;
    case Type::kWord:
      if (!IsWord(value)) {
        return fail(" is not a word of capital letters: ");
      }
      values_[index] = texts_[index].assign(value);
      return true;
    case Type::kTerrainType:
      if (value != "BAJA" && value != "NATIONAL") {
        return fail(" is neither BAJA nor NATIONAL: ");
      }
      values_[index] = texts_[index].assign(value);
      return true;
    case Type::kForceEdges:
      force_edges_ = ParseEdges(value);
      if (force_edges_ == 0) {
        return fail(" is not a set of the letters N, S, E and W, each at most once: ");
      }
      return true;
  }
  return false;
}

// Names each required key that the section lacks; true when it lacks one.
bool DescriptionReader::Impl::MissingKeys() {
  const Rules rules = RulesOf(kind_);
  if ((seen_ & rules.required) == rules.required) {
    return false;
  }
  bool missing = false;
  for (size_t i = 0; i < rules.count; ++i) {
    if ((seen_ & (1u << i)) == 0 && !rules.keys[i].optional) {
      Add(section_line_, Title() + " has no " + std::string(rules.keys[i].name));
      missing = true;
    }
  }
  return missing;
}

void DescriptionReader::Impl::EndSection() {
  if (kind_ == Kind::kNone || kind_ == Kind::kIgnored) {
    return;
  }
  const bool whole = !MissingKeys() && section_ok_;
  switch (kind_) {
    case Kind::kHeader:
      if (whole) {
        EndHeader();
      }
      break;
    case Kind::kPalette:
      if ((seen_ & (1u << kFileSetsKey)) != 0 && file_sets_in_order_ &&
          ints_[kFileSetsKey] != file_sets_) {
        Add(key_line_[kFileSetsKey], "TotalFileSets is " + std::to_string(ints_[kFileSetsKey]) +
                                         " but the palette lists " + std::to_string(file_sets_) +
                                         (file_sets_ == 1 ? " file set" : " file sets"));
      }
      break;
    case Kind::kMap:
      if (whole) {
        if (number_ <= kTrackedMaps) {
          coverage_[number_] = ints_[kCoverageKey];
          for (const Extreme& extreme : reach_[number_]) {  // placements that came first
            if (extreme.any) {
              CheckPlacementReach(number_, ints_[kCoverageKey], extreme.x, extreme.y, extreme.line,
                                  extreme.number);
            }
          }
        }
        if (listener_ != nullptr) {
          listener_->Map({section_line_, number_, values_[kMapNameKey], ints_[kCoverageKey]});
        }
      }
      break;
    case Kind::kPlacement:
      if (whole) {
        EndPlacement();
      }
      break;
    case Kind::kTile:
      if (whole) {
        EndTile();
      } else {
        cover_ok_ = false;
      }
      break;
    default:
      break;
  }
  kind_ = Kind::kNone;
}

void DescriptionReader::Impl::EndHeader() {
  header_ok_ = true;
  side_x_ = ints_[kWidthKey];
  side_y_ = ints_[kBreadthKey];
  for (size_t i = 0; i < 3; ++i) {
    const size_t key = kElevationFilesKey + i;
    count_line_[i] = key_line_[key];
    declared_[i] = ints_[key];
  }
  cover_.emplace(side_x_, side_y_, key_line_[kWidthKey]);
  if (listener_ != nullptr) {
    listener_->Header({section_line_, values_[kTerrainTypeKey], side_x_, side_y_,
                       ints_[kElevationFilesKey], ints_[kTextureMapsKey], ints_[kPlacementsKey],
                       values_[kElevationPathKey], values_[kTextureMapPathKey]});
  }
}

void DescriptionReader::Impl::CheckPlacementReach(int64_t map, int64_t coverage, int64_t x,
                                                  int64_t y, uint64_t line, int64_t number) {
  if (!header_ok_ || (x >= 0 && y >= 0 && x + coverage <= side_x_ && y + coverage <= side_y_)) {
    return;
  }
  Add(line, "[TexturePlacement_" + std::to_string(number) +
                "] reaches outside the terrain: texture map " + std::to_string(map) + " covers " +
                std::to_string(coverage) + " cells from " + std::to_string(x) + "," +
                std::to_string(y));
}

void DescriptionReader::Impl::EndPlacement() {
  const int64_t map = ints_[kMapIdKey];
  const int64_t x = ints_[kXIndexKey], y = ints_[kYIndexKey];
  if (map > highest_map_) {
    highest_map_ = map;
    highest_map_line_ = key_line_[kMapIdKey];
  }
  if (map <= kTrackedMaps && coverage_[map] > 0) {
    CheckPlacementReach(map, coverage_[map], x, y, section_line_, number_);
  } else if (map <= kTrackedMaps) {
    // Its map comes later: keep the placements that reach furthest each way.
    Reach& reach = reach_[map];
    const bool further[] = {x<reach[0].x, y<reach[1].y, x> reach[2].x, y> reach[3].y};
    for (size_t way = 0; way < 4; ++way) {
      if (!reach[way].any || further[way]) {
        reach[way] = {x, y, section_line_, number_, true};
      }
    }
  }
  if (listener_ != nullptr) {
    listener_->Placement({section_line_, number_, map, x, y});
  }
}

void DescriptionReader::Impl::EndTile() {
  const int64_t x = ints_[kBaseXKey], y = ints_[kBaseYKey];
  const int64_t width = ints_[kTileWidthKey], breadth = ints_[kTileBreadthKey];
  if (header_ok_ && (x < 0 || y < 0 || x + width > side_x_ || y + breadth > side_y_)) {
    Add(section_line_, Title() + " lies outside the terrain");
    cover_ok_ = false;
    return;
  }
  if (cover_ && cover_ok_) {
    cover_->Add(x, y, width, breadth, section_line_, number_);
  }
  if (listener_ != nullptr) {
    listener_->Tile({section_line_, number_, x, y, width, breadth, values_[kTileNameKey],
                     values_[kMultiplierKey], fractions_[kMultiplierKey],
                     (seen_ & (1u << kForceEdgesKey)) != 0 ? force_edges_ : 0});
  }
}

void DescriptionReader::Impl::Finish() {
  if (stopped_) {
    return;
  }
  if (too_long_) {
    Add(line_ + 1, "the line is longer than 16 MiB");
  } else if (!pending_.empty()) {
    Line(pending_, false);
    pending_.clear();
  }
  EndSection();
  if (line_ == 0 && !too_long_) {
    Add(1, "the description is empty");
  }
  if (!any_section_) {
    Add(1, "the first section is not [ElevationData]");
    return;
  }
  if (after_empty_) {
    Add(line_, "an empty line at the end");
  }
  if (!palette_seen_) {
    Add(header_seen_ ? header_line_ : 1, "the description has no [TerrainPalette]");
  }
  if (!header_ok_) {
    return;  // its findings are made; the counts and the square are not known
  }
  for (size_t i = 0; i < 3; ++i) {
    if (declared_[i] != sections_[i]) {
      Add(count_line_[i], std::string(kHeaderKeys[kElevationFilesKey + i].name) + " is " +
                              std::to_string(declared_[i]) + " but there are " +
                              std::to_string(sections_[i]) + " [" +
                              std::string(KindName(kCounted[i])) + "_n] sections");
    }
  }
  if (highest_map_ > sections_[1]) {
    Add(highest_map_line_, "MapId " + std::to_string(highest_map_) +
                               " names no texture map: there are " + std::to_string(sections_[1]));
  }
  if (cover_ok_ && cover_) {
    cover_->Finish(findings_);
  }
}

DescriptionReader::DescriptionReader(Listener* listener, ReaderOptions options)
    : findings_(options.max_findings) {
  impl_ = std::make_unique<Impl>(listener, options, &findings_);
}

DescriptionReader::~DescriptionReader() = default;

void DescriptionReader::Feed(std::string_view bytes) {
  impl_->Feed(bytes);
}

const Findings& DescriptionReader::Finish() {
  impl_->Finish();
  return findings_;
}

std::string CheckDescription(std::string_view text, Listener* listener, ReaderOptions options) {
  DescriptionReader reader(listener, options);
  reader.Feed(text);
  return reader.Finish().Report();
}

}  // namespace terrainmap
