// The size of the whole document, added up from what each section takes as its writer says (its
// lines beside it), with the digits of the numbers in a run of sections counted a power of ten
// at a time.
#include <algorithm>

#include "description/description.h"
#include "format/facts.h"

namespace terraindesc {
namespace {

// The digits of value in decimal (0 has one).
size_t Digits(uint64_t value) {
  size_t digits = 1;
  for (; value >= 10; value /= 10) {
    ++digits;
  }
  return digits;
}

// The digits of step × i for every i in from..to, added up: the i of each count of digits at
// once.
uint64_t DigitsOfMultiples(uint64_t step, uint64_t from, uint64_t to) {
  uint64_t sum = 0;
  for (uint64_t i = from; i <= to;) {
    const size_t digits = Digits(step * i);
    uint64_t power = 1;
    for (size_t d = 0; d < digits; ++d) {
      power *= 10;
    }
    const uint64_t last = std::min(to, (power - 1) / step);  // the last i of as many digits
    sum += digits * (last - i + 1);
    i = last + 1;
  }
  return sum;
}

// The texture placements: the centre block's for NATIONAL, every block's for BAJA, each column's
// x with every row's y. A section's size grows by a byte with each digit of its numbers.
uint64_t Placements(const RunParams& params, uint64_t placements) {
  const uint64_t w = static_cast<uint64_t>(params.width);
  const uint64_t block = terrain::kBlockCells;
  if (params.national) {
    const uint64_t centre = block * static_cast<uint64_t>(terrain::CentreBlock(params.width));
    return PlacementSectionBytes(1, Digits(centre), Digits(centre));
  }
  return placements * PlacementSectionBytes(0, 0, 0) + DigitsOfMultiples(1, 1, placements) +
         2 * w * DigitsOfMultiples(block, 0, w - 1);
}

// The elevation tiles, in the groups their writer lays them: the border ring, the inner ring's
// corners and strips, the interior. Each group's sections besides the digits of their numbers
// and positions, then those digits.
uint64_t Tiles(const RunParams& params, uint64_t files, uint64_t negative_multipliers) {
  const TileNames names(params);
  const uint64_t w = static_cast<uint64_t>(params.width);
  const uint64_t ring = terrain::kRingTileCells, block = terrain::kBlockCells;
  const uint64_t last = 2 * w - 1, inner = 2 * w - 2;
  const size_t small = Digits(ring), large = Digits(block);
  const size_t ring_multiplier = std::string_view("1.5").size();
  const auto group = [](size_t side, const std::string& name, size_t multiplier, size_t edges) {
    return uint64_t{TileSectionBytes(0, side, 0, 0, name.size(), multiplier, edges)};
  };
  uint64_t size = DigitsOfMultiples(1, 1, files);
  // The border ring: the south and north rows, then the west and east columns between them.
  size += 4 * last * group(small, names.border, ring_multiplier, 0) +
          2 * DigitsOfMultiples(ring, 0, last) + (last + 1) * (1 + Digits(ring * last)) +
          2 * DigitsOfMultiples(ring, 1, last - 1) + (last - 1) * (1 + Digits(ring * last));
  // The inner ring's corners, of names as long as one another, each at two of its positions.
  size += 4 * group(small, names.south_west, ring_multiplier, 0) +
          4 * (Digits(ring) + Digits(ring * inner));
  // Its strips, each along one side, naming one edge.
  const uint64_t strip = inner - 2;
  size += 4 * strip * group(small, names.south, ring_multiplier, 1) +
          4 * DigitsOfMultiples(ring, 2, inner - 1) +
          2 * strip * (Digits(ring) + Digits(ring * inner));
  // The interior, which forces every edge, each row's x with every column's y. The centre tile's
  // multiplier is "1.0"; the others' are "0.xxxxxx", or "-0.xxxxxx" when negative.
  const uint64_t side = w - 2, interior = side * side;
  if (interior > 0) {
    const size_t edges = terrain::EdgeLetters(terrain::kAllEdges).size();
    size +=
        group(large, names.interior, std::string_view("1.0").size(), edges) +
        (interior - 1) * group(large, names.interior, std::string_view("0.123456").size(), edges) +
        negative_multipliers + 2 * side * DigitsOfMultiples(block, 1, w - 2);
  }
  return size;
}

}  // namespace

uint64_t DocumentSize(const RunParams& params, uint64_t negative_multipliers) {
  const uint64_t w = static_cast<uint64_t>(params.width);
  const uint64_t placements = params.national ? 1 : w * w;
  const uint64_t files = static_cast<uint64_t>(ElevationFileCount(params.width));
  return HeaderAndMapsBytes(params) + Placements(params, placements) +
         Tiles(params, files, negative_multipliers);
}

namespace {

// The draws the interior tiles take: one each but the centre tile's.
uint64_t InteriorDraws(const RunParams& params) {
  const uint64_t side = static_cast<uint64_t>(params.width) - 2;
  return side * side == 0 ? 0 : side * side - 1;
}

}  // namespace

uint64_t ExpectedDocumentSize(const RunParams& params) {
  // Over the sequence's whole period each draw 0..32767 comes as often; 0..21844 give a
  // negative multiplier.
  return DocumentSize(params, InteriorDraws(params) * 21845 / 32768);
}

uint64_t ExactDocumentSize(const RunParams& params) {
  return DocumentSize(params, NegativeDraws(InteriorDraws(params)));
}

}  // namespace terraindesc
