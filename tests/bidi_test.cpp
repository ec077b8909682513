// The picture's text layout against the library its tables come from: random lines drawn in the
// order ICU's own algorithm (ubidi) gives, each Arabic letter in the form ICU's shaping
// (u_shapeArabic) gives; and the order some lines are drawn in.
#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/ushape.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "terrainmap/picture/text/bidi.h"
#include "terrainmap/picture/text/shaping.h"
#include "terrainmap/picture/text/unicode.h"

namespace terrainmap::text {
namespace {

// Whether the comparisons with ICU leave c out: a character X9 removes, which is not drawn, and a
// combining mark, which ICU leaves before its letter in a right-to-left run (L3 is optional).
bool LeftOut(char32_t c) {
  const Bidi t = BidiClass(c);
  return t == Bidi::kBN || t == Bidi::kLRE || t == Bidi::kRLE || t == Bidi::kLRO ||
         t == Bidi::kRLO || t == Bidi::kPDF || t == Bidi::kNSM;
}

// The characters of a line of a left-to-right paragraph from left to right as ICU orders them,
// and as ours does, those left out aside.
std::u32string IcuDrawn(const std::u32string& line) {
  const std::u16string units(line.begin(), line.end());  // the pool is in the BMP
  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_open();
  ubidi_setPara(bidi, units.data(), static_cast<int32_t>(units.size()), 0, nullptr, &status);
  std::vector<int32_t> map(units.size());
  ubidi_getVisualMap(bidi, map.data(), &status);
  ubidi_close(bidi);
  std::u32string drawn;
  for (const int32_t i : map) {
    if (U_SUCCESS(status) && !LeftOut(line[static_cast<size_t>(i)])) {
      drawn += line[static_cast<size_t>(i)];
    }
  }
  return drawn;
}
std::u32string OurDrawn(const std::u32string& line) {
  std::u32string drawn;
  for (const size_t i : VisualOrder(line, Levels(line))) {
    if (!LeftOut(line[i])) {
      drawn += line[i];
    }
  }
  return drawn;
}

// Code points and numbers as hexadecimal and decimal text, for a failure to show.
template <typename Each>
std::string Shown(const Each& each) {
  std::string text;
  for (const auto c : each) {
    char number[16];
    std::snprintf(number, sizeof number, sizeof(c) == 1 ? " %u" : " %X", static_cast<unsigned>(c));
    text += number;
  }
  return text;
}

TEST(Bidi, LinesInTheOrderIcuDrawsThem) {
  // Letters of each direction, numbers of both kinds, their separators and terminators, blanks,
  // brackets, marks, and every control of embedding, override and isolation.
  const std::u32string pool =
      U"aZ\u05D0\u05D1\u0628\u0644\u06F1"
      U"19\u0663 .,:/-+$%#()[]{}\u0300\u064E\t\u200D\u200E\u200F\u061C"
      U"\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069";
  std::mt19937 random(37);
  for (int line = 0; line < 20000; ++line) {
    std::u32string text;
    const size_t length = 1 + random() % 24;
    for (size_t i = 0; i < length; ++i) {
      text += pool[random() % pool.size()];
    }
    // ICU leaves a mark after a bracket that N0 resolves to N1, where UAX #9 has it take the
    // bracket's direction, which can start or end a run: such lines are not compared.
    bool mark_after_bracket = false;
    for (size_t i = 1; i < text.size(); ++i) {
      mark_after_bracket =
          mark_after_bracket || (BidiClass(text[i]) == Bidi::kNSM && OpeningOf(text[i - 1]) != 0);
    }
    if (mark_after_bracket) {
      continue;
    }
    ASSERT_TRUE(OurDrawn(text) == IcuDrawn(text))
        << Shown(text) << "\nours:" << Shown(OurDrawn(text)) << "\nICU's:" << Shown(IcuDrawn(text))
        << "\nlevels:" << Shown(Levels(text));
  }
}

TEST(Bidi, TheOrderLinesAreDrawnIn) {
  struct Row {
    std::u32string text;
    std::u32string drawn;  // from left to right
  };
  const Row rows[] = {
      {U"abc", U"abc"},
      {U"\u05D0\u05D1\u05D2", U"\u05D2\u05D1\u05D0"},
      // A right-to-left name with its extension and numbers, in a left-to-right line.
      {U"\u05D0\u05D1 12 x", U"12 \u05D1\u05D0 x"},
      {U"\u0628\u0644 (1).tga", U"(1) \u0644\u0628.tga"},
      // A mark stays after the letter it marks.
      {U"\u0628\u064E\u0644", U"\u0644\u0628\u064E"},
  };
  for (const Row& row : rows) {
    std::u32string drawn;
    const std::vector<uint8_t> levels = Levels(row.text);
    for (const size_t i : VisualOrder(row.text, levels)) {
      drawn += levels[i] % 2 == 1 ? Mirrored(row.text[i]) : row.text[i];
    }
    EXPECT_TRUE(drawn == row.drawn) << Shown(row.text) << " drawn" << Shown(drawn);
  }
}

TEST(Shaping, ArabicFormsAsIcuShapesThem) {
  // Each word's letters in the forms ICU gives them, lam and alef as one.
  const std::u16string words[] = {u"\u0628\u0644\u0627\u0637",
                                  u"\u0627\u0631\u062A\u0641\u0627\u0639",
                                  u"\u0645\u062D\u0645\u062F",
                                  u"\u0644\u0627",
                                  u"\u0628 \u0628",
                                  u"\u0628\u064E\u0628",
                                  u"\u0639\u0640\u0639"};
  for (const std::u16string& word : words) {
    std::u16string icu(word.size() * 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_shapeArabic(
        word.data(), static_cast<int32_t>(word.size()), icu.data(),
        static_cast<int32_t>(icu.size()),
        U_SHAPE_LETTERS_SHAPE | U_SHAPE_LENGTH_GROW_SHRINK | U_SHAPE_TEXT_DIRECTION_LOGICAL,
        &status);
    ASSERT_TRUE(U_SUCCESS(status));
    icu.resize(static_cast<size_t>(length));
    const Shaped shaped =
        Shape(std::u32string(word.begin(), word.end()), [](char32_t) { return true; });
    // The marks aside, which ICU gives forms of their own and a shaping renderer does not.
    const auto mark = [](char32_t c) {
      return BidiClass(c) == Bidi::kNSM || (c >= 0xFE70 && c <= 0xFE7F);
    };
    std::erase_if(icu, mark);
    std::u16string ours;
    for (size_t i = 0; i < shaped.shown.size(); ++i) {
      if (!shaped.dropped[i] && !mark(shaped.shown[i])) {
        ours += static_cast<char16_t>(shaped.shown[i]);
      }
    }
    EXPECT_TRUE(ours == icu) << Shown(word) << ": ours" << Shown(ours) << ", ICU's" << Shown(icu);
  }
}

}  // namespace
}  // namespace terrainmap::text
