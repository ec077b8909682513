// The multiplier sequence: its draws and their text, against printf for every draw.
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
      {41, "-0.399249"},   {18467, "-0.061849"}, {6334, "-0.284017"},
      {26500, "0.085244"}, {19169, "-0.048994"},
  };
  MultiplierSequence sequence;
  for (const Row& row : rows) {
    const int draw = sequence.NextDraw();
    EXPECT_EQ(draw, row.draw);
    EXPECT_EQ(MultiplierText(draw).view(), row.multiplier);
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
    EXPECT_EQ(MultiplierText(row.draw).view(), row.multiplier) << row.draw;
  }
}

TEST(MultiplierSequence, EveryDrawPrintsAsPrintfWould) {
  for (int draw = 0; draw <= kMaxDraw; ++draw) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", MultiplierFromDraw(draw));
    ASSERT_EQ(MultiplierText(draw).view(), expected) << "draw " << draw;
  }
}

TEST(MultiplierSequence, SkipTakesTheDrawsItSkips) {
  for (const uint64_t count : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{12345}}) {
    MultiplierSequence stepped, skipped;
    for (uint64_t i = 0; i < count; ++i) {
      stepped.NextDraw();
    }
    skipped.Skip(count);
    EXPECT_EQ(skipped.NextDraw(), stepped.NextDraw()) << count;
  }
}

TEST(MultiplierSequence, NegativeDrawsCountsThemAsTheSequenceGivesThem) {
  // At the edges of the table's first block, counted draw by draw.
  const uint64_t block = NegativeDrawBlock();
  for (const uint64_t count :
       {uint64_t{0}, uint64_t{1}, uint64_t{3}, block - 1, block, block + 1}) {
    MultiplierSequence sequence;
    uint64_t negative = 0;
    for (uint64_t i = 0; i < count; ++i) {
      negative += MultiplierText(sequence.NextDraw()).view().starts_with('-') ? 1u : 0u;
    }
    EXPECT_EQ(NegativeDraws(count), negative) << count;
  }
  // Blocks further on, each counted again from where it starts: the table's entries there.
  for (const uint64_t at : {uint64_t{1}, uint64_t{255}, uint64_t{510}}) {
    MultiplierSequence sequence;
    sequence.Skip(at * block);
    EXPECT_EQ(NegativeDraws((at + 1) * block) - NegativeDraws(at * block),
              CountNegativeDraws(sequence, block))
        << at;
  }
}

TEST(MultiplierSequence, StartsFromTheSameStateInEveryRun) {
  // The first 100,000 draws of the generator from state 1, worked out apart from this code: the
  // 10,000th, the 100,000th and their sum. A sequence seeded from anything would miss them.
  MultiplierSequence sequence;
  uint64_t sum = 0;
  int draw = 0;
  for (int i = 1; i <= 100000; ++i) {
    draw = sequence.NextDraw();
    sum += static_cast<uint64_t>(draw);
    if (i == 10000) {
      EXPECT_EQ(draw, 18796);
    }
  }
  EXPECT_EQ(draw, 1629);
  EXPECT_EQ(sum, 1643186939u);
}

}  // namespace
}  // namespace terraindesc
