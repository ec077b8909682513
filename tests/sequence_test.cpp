#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sequence/multiplier_sequence.h"

namespace terraindesc {
namespace {

TEST(MultiplierSequence, FirstDrawsAndTheirMultipliers) {
  struct Row {
    int draw;
    const char* multiplier;
  };
  const Row rows[] = {
      {41, "-0.399249"},
      {18467, "-0.061849"},
      {6334, "-0.284017"},
      {26500, "0.085244"},
      {19169, "-0.048994"},
  };
  MultiplierSequence sequence;
  for (const Row& row : rows) {
    const int draw = sequence.NextDraw();
    EXPECT_EQ(draw, row.draw);
    EXPECT_EQ(MultiplierText(MultiplierFromDraw(draw)).view(), row.multiplier);
  }
}

TEST(MultiplierSequence, EndsOfTheRange) {
  struct Row {
    int draw;
    const char* multiplier;
  };
  const Row rows[] = {
      {0, "-0.400000"},
      {21844, "-0.000012"},
      {21845, "0.000006"},
      {kMaxDraw, "0.200000"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MultiplierText(MultiplierFromDraw(row.draw)).view(), row.multiplier) << row.draw;
  }
}

TEST(MultiplierSequence, EveryDrawPrintsAsPrintfWould) {
  for (int draw = 0; draw <= kMaxDraw; ++draw) {
    const double value = MultiplierFromDraw(draw);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", value);
    ASSERT_EQ(MultiplierText(value).view(), expected) << "draw " << draw;
  }
}

TEST(MultiplierSequence, OtherValuesPrintAsPrintfWould) {
  const double values[] = {0.0,         -0.0,       0.5,         -0.5,      1e-7,      -1e-7,
                           0.0000005,   -0.0000005, 0.0000015,   2.5e-6,    123.456789, -999.9999995,
                           1234567.125, 0.1234565,  -0.1234575, 99999999.0};
  for (double value : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", value);
    EXPECT_EQ(MultiplierText(value).view(), expected) << value;
  }
}

TEST(MultiplierSequence, RepeatsFromTheStartInEveryRun) {
  MultiplierSequence first, second;
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(first.NextDraw(), second.NextDraw());
  }
}

}  // namespace
}  // namespace terraindesc
