// make_tables: writes, from the ICU of the machine that builds terrainmap, the Unicode tables its
// text layout reads (unicode_tables.h, to the file its argument names): each character's
// bidirectional class, mirrored glyph and paired bracket; its Arabic joining type; the presentation
// form each Arabic letter (and lam with alef) takes isolated, final, initial and medial; and the
// canonical compositions of two characters. Built and run on the building machine, for every build.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <vector>

namespace {

constexpr UChar32 kLast = 0x10FFFF;

// Writes the runs of a property as {first, value} where its value changes.
template <typename Value>
void Runs(const char* name, Value value) {
  std::printf("inline constexpr Run k%s[] = {\n", name);
  int last = -1;
  for (UChar32 c = 0; c <= kLast; ++c) {
    const int v = value(c);
    if (v != last) {
      std::printf("    {0x%X, %d},\n", static_cast<unsigned>(c), v);
      last = v;
    }
  }
  std::printf("};\n");
}

// The code points of a decomposition, from its UTF-16.
std::vector<UChar32> CodePoints(const UChar* text, int32_t length) {
  std::vector<UChar32> points;
  for (int32_t at = 0; at < length;) {
    UChar32 c;
    U16_NEXT(text, at, length, c);
    points.push_back(c);
  }
  return points;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::freopen(argv[1], "w", stdout) == nullptr) {
    std::fputs("usage: make_tables FILE\n", stderr);
    return 1;
  }
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "make_tables: ICU has no normalization data: %s\n", u_errorName(status));
    return 1;
  }
  std::printf("// Made by make_tables from ICU %s (Unicode %s); not to be edited.\n", U_ICU_VERSION,
              U_UNICODE_VERSION);
  Runs("BidiClasses", [](UChar32 c) { return static_cast<int>(u_charDirection(c)); });
  Runs("JoiningTypes",
       [](UChar32 c) { return static_cast<int>(u_getIntPropertyValue(c, UCHAR_JOINING_TYPE)); });
  std::printf("inline constexpr Pair kMirrors[] = {\n");
  for (UChar32 c = 0; c <= kLast; ++c) {
    if (u_isMirrored(c) && u_charMirror(c) != c) {
      std::printf("    {0x%X, 0x%X},\n", static_cast<unsigned>(c),
                  static_cast<unsigned>(u_charMirror(c)));
    }
  }
  std::printf(
      "};\n// Each opening bracket and its closing one.\ninline constexpr Pair kBrackets[] = {\n");
  for (UChar32 c = 0; c <= kLast; ++c) {
    if (u_getIntPropertyValue(c, UCHAR_BIDI_PAIRED_BRACKET_TYPE) == U_BPT_OPEN) {
      std::printf("    {0x%X, 0x%X},\n", static_cast<unsigned>(c),
                  static_cast<unsigned>(u_getBidiPairedBracket(c)));
    }
  }
  // Arabic presentation forms: {letter, second letter or 0, form, the form's code point}, form
  // 0 isolated, 1 final, 2 initial, 3 medial.
  std::printf("};\ninline constexpr FormEntry kForms[] = {\n");
  for (UChar32 c = 0xFB50; c <= 0xFEFF; ++c) {
    const int type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
    const int form = type == U_DT_ISOLATED  ? 0
                     : type == U_DT_FINAL   ? 1
                     : type == U_DT_INITIAL ? 2
                     : type == U_DT_MEDIAL  ? 3
                                            : -1;
    UChar raw[8];
    status = U_ZERO_ERROR;
    const int32_t length = unorm2_getRawDecomposition(nfkc, c, raw, 8, &status);
    const std::vector<UChar32> points =
        U_SUCCESS(status) && length > 0 ? CodePoints(raw, length) : std::vector<UChar32>();
    if (form >= 0 && (points.size() == 1 || points.size() == 2) && points[0] >= 0x600 &&
        points[0] < 0x800) {
      std::printf("    {0x%X, 0x%X, %d, 0x%X},\n", static_cast<unsigned>(points[0]),
                  static_cast<unsigned>(points.size() == 2 ? points[1] : 0), form,
                  static_cast<unsigned>(c));
    }
  }
  // Canonical compositions of two characters: {first, second, composed}.
  std::printf("};\ninline constexpr Composition kCompositions[] = {\n");
  for (UChar32 c = 0; c <= kLast; ++c) {
    UChar raw[8];
    status = U_ZERO_ERROR;
    const int32_t length = unorm2_getRawDecomposition(nfc, c, raw, 8, &status);
    if (U_FAILURE(status) || length <= 0 || (c >= 0xAC00 && c <= 0xD7A3)) {
      continue;
    }
    const std::vector<UChar32> points = CodePoints(raw, length);
    if (points.size() == 2 && unorm2_composePair(nfc, points[0], points[1]) == c) {
      std::printf("    {0x%X, 0x%X, 0x%X},\n", static_cast<unsigned>(points[0]),
                  static_cast<unsigned>(points[1]), static_cast<unsigned>(c));
    }
  }
  std::printf("};\n");
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
