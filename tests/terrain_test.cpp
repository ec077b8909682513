// --terrain's parts on their own: the rule a grid's value is read by, the grid read as a stream,
// the seams held to every pair of tiles measured point by point, and the hillshade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/description.h"
#include "terrainmap/terrain/grid_number.h"
#include "terrainmap/terrain/grid_reader.h"
#include "terrainmap/terrain/heights.h"
#include "terrainmap/terrain/seams.h"
#include "terrainmap/terrain/shade.h"

namespace terrainmap::surface {
namespace {

TEST(Terrain, GridNumbersByOneRule) {
  struct Row {
    const char* text;
    NumberKind kind;
    double value;
  };
  const Row rows[] = {
      {"12", NumberKind::kNumber, 12},
      {"-3.5", NumberKind::kNumber, -3.5},
      {"+0.25", NumberKind::kNumber, 0.25},
      {"7.", NumberKind::kNumber, 7},
      {".5", NumberKind::kNumber, 0.5},
      {"-0", NumberKind::kNumber, 0},
      {"0.20833332836627960205", NumberKind::kNumber, 0.20833332836627960205},
      {"nan", NumberKind::kNotANumber, 0},
      {"-NaN", NumberKind::kNotANumber, 0},
      {"inf", NumberKind::kNotANumber, 0},
      {"1,5", NumberKind::kComma, 0},
      {"1e3", NumberKind::kExponent, 0},
      {"2.5E-2", NumberKind::kExponent, 0},
      {"abc", NumberKind::kOther, 0},
      {"1.2.3", NumberKind::kOther, 0},
      {"-", NumberKind::kOther, 0},
      {".", NumberKind::kOther, 0},
      {"12a", NumberKind::kOther, 0},
      {"--1", NumberKind::kOther, 0},
  };
  for (const Row& row : rows) {
    double value = -99;
    EXPECT_EQ(ReadNumber(row.text, &value), row.kind) << row.text;
    if (row.kind == NumberKind::kNumber) {
      EXPECT_EQ(value, row.value) << row.text;
    }
  }
}

// Blocks of a point each, or of two points a side from the north-west corner.
GridLayout Whole(int64_t, int64_t) {
  return {};
}
GridLayout Halves(int64_t, int64_t) {
  GridLayout layout;
  layout.size_x = layout.size_y = 2;
  return layout;
}

// The grid read from text fed in chunks of `chunk` bytes.
GridSummary Read(std::string_view text, size_t chunk, GridReader::LayoutFor layout = Whole) {
  GridReader reader(std::move(layout));
  for (size_t at = 0; at < text.size(); at += chunk) {
    reader.Feed(text.substr(at, chunk));
  }
  return reader.Finish();
}

constexpr std::string_view kGrid =
    "ncols 3\r\nNROWS 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 3\r\nNODATA_value -9999\r\n"
    " 1 2 3\r\n 4 -9999 6\r\n 7 8.5 1,5\r\n";

TEST(Terrain, GridReadAsAStreamCutAnywhere) {
  const GridSummary whole = Read(kGrid, kGrid.size());
  EXPECT_EQ(whole.columns, 3);
  EXPECT_EQ(whole.rows, 3);
  EXPECT_EQ(whole.values, 9u);
  EXPECT_EQ(whole.nodata_count, 1u);
  EXPECT_EQ(whole.first_nodata.row, 1);
  EXPECT_EQ(whole.first_nodata.column, 1);
  EXPECT_EQ(whole.first_nodata.line, 8u);
  ASSERT_EQ(whole.bad.size(), 1u);
  EXPECT_EQ(whole.bad[0].text, "1,5");
  EXPECT_EQ(whole.bad[0].place.line, 9u);
  EXPECT_EQ(whole.bad[0].place.column, 2);
  EXPECT_EQ(whole.lowest, 1);
  EXPECT_EQ(whole.highest, 8.5);
  EXPECT_EQ(whole.edges[kNorthEdge], (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(whole.edges[kWestEdge], (std::vector<float>{1, 4, 7}));
  EXPECT_EQ(whole.edges[kSouthEdge][1], 8.5f);
  EXPECT_TRUE(std::isnan(whole.edges[kEastEdge][2]));
  EXPECT_EQ(whole.fault, "");
  for (size_t chunk = 1; chunk < kGrid.size(); ++chunk) {
    const GridSummary cut = Read(kGrid, chunk);
    EXPECT_EQ(cut.values, whole.values) << chunk;
    EXPECT_EQ(cut.nodata_count, whole.nodata_count) << chunk;
    EXPECT_EQ(cut.bad.size(), whole.bad.size()) << chunk;
    EXPECT_EQ(cut.bad[0].text, whole.bad[0].text) << chunk;
    EXPECT_EQ(cut.highest, whole.highest) << chunk;
    EXPECT_EQ(cut.edges[kSouthEdge][1], 8.5f) << chunk;
  }
  // In blocks of two: the averages of what has a height, and the holes of what has none, each
  // block from its summed-area table's four corners.
  const GridSummary blocks = Read(kGrid, kGrid.size(), Halves);
  ASSERT_EQ(blocks.block_columns, 2);
  ASSERT_EQ(blocks.made_rows, 2);
  const auto block = [&](const auto& table, size_t i) {
    const size_t c = i % 2, r = i / 2;
    return static_cast<double>(table[(r + 1) * 3 + c + 1]) - table[r * 3 + c + 1] -
           table[(r + 1) * 3 + c] + table[r * 3 + c];
  };
  const auto average = [&](size_t i) { return block(blocks.sums, i) / block(blocks.areas, i); };
  EXPECT_DOUBLE_EQ(average(0), 7.0 / 3);  // 1, 2, 4, and NODATA a hole
  EXPECT_DOUBLE_EQ(average(1), 4.5);      // 3, 6
  EXPECT_DOUBLE_EQ(average(2), 7.75);     // 7, 8.5
  EXPECT_EQ(block(blocks.areas, 3), 0);   // 1,5 alone: a hole
  for (const auto& [i, hole] : {std::pair{0, 1}, {1, 0}, {2, 0}, {3, 1}}) {
    EXPECT_EQ(block(blocks.holes, static_cast<size_t>(i)) > 0, hole != 0) << i;
  }
}

TEST(Terrain, GridShapeFaults) {
  const std::string head = "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n";
  struct Row {
    std::string text;
    std::string fault;
  };
  const Row rows[] = {
      {head + "1 2 3 4\n", ""},
      {head + "1 2 3\n", "it ends after 3 of its 2x2 values (row 1, column 1 is missing)"},
      {head + "1 2 3 4 5\n", "it holds 1 values more than its ncols x nrows (2x2)"},
      {"ncols 1\nnrows 2\ncellsize 1\n1 2\n",
       "a grid of fewer than 2 points a side has no edges to tile by"},
      {"cellsize 1\n1 2\n", "its header names no ncols and nrows"},
      {"ncols x\nnrows 2\n1 2\n", "ncols is not a count of points from 1 to 16777216"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Read(row.text, 5).fault, row.fault) << row.text;
  }
}

// A grid of points a side whose edges hold the values given by value(edge, k), and nothing
// inside that matters.
GridSummary EdgesGrid(int64_t points, const std::function<float(int, size_t)>& value) {
  GridSummary grid;
  grid.columns = grid.rows = points;
  for (int edge = 0; edge < 4; ++edge) {
    for (size_t k = 0; k < static_cast<size_t>(points); ++k) {
      grid.edges[static_cast<size_t>(edge)].push_back(value(edge, k));
    }
  }
  grid.layout.size_x = grid.layout.size_y = static_cast<double>(points);
  grid.block_columns = grid.block_rows = grid.made_rows = 1;
  grid.sums = {0, 0, 0, 0};
  grid.areas = {0, 0, 0, 1};
  grid.holes = {0, 0, 0, 0};
  return grid;
}

// The worst step between two tiles that share an edge, measured at every point of both tiles'
// grids on it, one by one; -1 when they share none.
double BruteStep(const TerrainTile& a, const GridSummary& ga, const TerrainTile& b,
                 const GridSummary& gb) {
  double worst = -1;
  const auto measure = [&](bool vertical, int64_t from, int64_t to, const TerrainTile& first,
                           const GridSummary& gf, const TerrainTile& second,
                           const GridSummary& gs) {
    const Edge ef = vertical ? kEastEdge : kNorthEdge, es = vertical ? kWestEdge : kSouthEdge;
    for (const auto& [tile, grid, edge] :
         {std::tuple{&first, &gf, ef}, std::tuple{&second, &gs, es}}) {
      const int64_t start = vertical ? tile->y : tile->x;
      const int64_t length = vertical ? tile->breadth : tile->width;
      const size_t points = grid->edges[static_cast<size_t>(edge)].size();
      for (size_t k = 0; k < points; ++k) {
        const double at = static_cast<double>(start) + static_cast<double>(k) *
                                                           static_cast<double>(length) /
                                                           static_cast<double>(points - 1);
        if (at < static_cast<double>(from) || at > static_cast<double>(to)) {
          continue;
        }
        const double hf =
            EdgeHeight(first, gf, ef, at - static_cast<double>(vertical ? first.y : first.x));
        const double hs =
            EdgeHeight(second, gs, es, at - static_cast<double>(vertical ? second.y : second.x));
        worst = std::max(worst, std::abs(hf - hs));
      }
    }
  };
  for (const auto& [w, gw, e, ge] : {std::tuple{&a, &ga, &b, &gb}, std::tuple{&b, &gb, &a, &ga}}) {
    if (w->x + w->width == e->x) {
      const int64_t from = std::max(w->y, e->y),
                    to = std::min(w->y + w->breadth, e->y + e->breadth);
      if (from < to) {
        measure(true, from, to, *w, *gw, *e, *ge);
      }
    }
    if (w->y + w->breadth == e->y) {
      const int64_t from = std::max(w->x, e->x), to = std::min(w->x + w->width, e->x + e->width);
      if (from < to) {
        measure(false, from, to, *w, *gw, *e, *ge);
      }
    }
  }
  return worst;
}

// Holds the seam finder, fed tiles in their order and shuffled, to every pair of them measured
// point by point; ordered: whether the waiting edges went into the ordered map.
void ExpectSeamsAsMeasured(const std::vector<TerrainTile>& tiles,
                           const std::vector<GridSummary>& grids, int64_t side, bool ordered,
                           const std::string& label) {
  std::vector<const GridSummary*> pointers;
  for (const GridSummary& grid : grids) {
    pointers.push_back(&grid);
  }
  SeamOptions options;
  options.width = options.breadth = side;
  std::mt19937 random(11);
  for (const bool shuffled : {false, true}) {
    std::map<std::pair<uint64_t, uint64_t>, double> measured;
    SeamFinder finder(pointers, options, [&](const Seam& s) {
      measured[{s.first.line, s.second.line}] = s.step;
    });
    std::vector<TerrainTile> order = tiles;
    if (shuffled) {
      std::shuffle(order.begin(), order.end(), random);
    }
    for (const TerrainTile& tile : order) {
      finder.Add(tile);
    }
    finder.Finish();
    EXPECT_EQ(finder.unmatched_cells(), 0u) << label;
    EXPECT_EQ(finder.ordered(), ordered) << label;
    size_t pairs = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
      for (size_t j = 0; j < tiles.size(); ++j) {
        const bool first = tiles[i].x + tiles[i].width == tiles[j].x ||
                           tiles[i].y + tiles[i].breadth == tiles[j].y;
        if (i == j || !first) {
          continue;
        }
        const double brute =
            BruteStep(tiles[i], grids[tiles[i].file], tiles[j], grids[tiles[j].file]);
        if (brute < 0) {
          continue;  // no point of it with a height in both
        }
        ++pairs;
        const auto found = measured.find({tiles[i].line, tiles[j].line});
        ASSERT_NE(found, measured.end())
            << label << ": lines " << tiles[i].line << ", " << tiles[j].line;
        EXPECT_NEAR(found->second, brute, 1e-9) << label << ": lines " << tiles[i].line;
      }
    }
    EXPECT_EQ(measured.size(), pairs) << label;
    EXPECT_EQ(finder.seams(), pairs) << label;
  }
}

TEST(Terrain, SeamsAgreeWithEveryPairMeasured) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(0, 10);
  const auto step = [&] { return std::round(value(random) * 4) / 4; };  // some steps are 0
  for (const char* width : {"4", "7"}) {
    test_support::Recorder recorder;
    ASSERT_EQ(test_support::CheckDocument(test_support::DocumentOf(width), &recorder), "");
    // Each file's grid with random edges: steps everywhere, of every size; 17 points for the
    // ring's tiles, 33 for the interior's, as the model wants.
    std::map<std::string, uint32_t> files;
    std::vector<GridSummary> grids;
    std::vector<TerrainTile> tiles;
    for (const test_support::RecordedTile& t : recorder.tiles) {
      const auto [at, added] = files.emplace(t.name, static_cast<uint32_t>(grids.size()));
      if (added) {
        grids.push_back(EdgesGrid(t.width == 128 ? 17 : 33, [&](int, size_t) { return step(); }));
      }
      tiles.push_back({t.line, t.x, t.y, t.width, t.breadth, at->second, 15.0,
                       std::stod(t.multiplier), t.force_edges});
    }
    ExpectSeamsAsMeasured(tiles, grids, 256 * std::stoll(width), false, width);
  }
  // Edges that start together but end apart, in an order that holds one outside the table when
  // the other comes: the east edge of the tile before, and the north edges of the row before.
  const auto layout = [&](std::vector<std::array<int64_t, 3>> squares) {
    std::vector<TerrainTile> tiles;
    std::vector<GridSummary> grids;
    for (const auto& [x, y, side] : squares) {
      grids.push_back(EdgesGrid(side + 1, [&](int, size_t) { return step(); }));
      tiles.push_back(
          {tiles.size() + 1, x, y, side, side, static_cast<uint32_t>(grids.size() - 1), 0, 1, 0});
    }
    return std::pair{tiles, grids};
  };
  for (const auto& [squares, side] :
       {std::pair{std::vector<std::array<int64_t, 3>>{
                      {0, 0, 8}, {8, 0, 16}, {0, 8, 8}, {0, 16, 8}, {8, 16, 8}, {16, 16, 8}},
                  int64_t{24}},
        std::pair{std::vector<std::array<int64_t, 3>>{{0, 0, 8},
                                                      {8, 0, 8},
                                                      {0, 8, 16},
                                                      {16, 0, 16},
                                                      {16, 16, 16},
                                                      {0, 24, 8},
                                                      {8, 24, 8}},
                  int64_t{32}}}) {
    const auto [tiles, grids] = layout(squares);
    ExpectSeamsAsMeasured(tiles, grids, side, false, "held, " + std::to_string(side));
  }
  // Squares of 1 to 128 cells, split at random from a 256-cell square, each with a grid of its
  // own of 2 to 6 points a side, some of them NODATA: the lattice of one cell under sides of 128
  // moves the waiting edges into the ordered map.
  std::vector<TerrainTile> tiles;
  std::vector<GridSummary> grids;
  std::uniform_int_distribution<int> points(2, 6), split(0, 2);
  const std::function<void(int64_t, int64_t, int64_t)> square = [&](int64_t x, int64_t y,
                                                                    int64_t side) {
    if (side > 1 && (side == 256 || (x == 0 && y == 0) || split(random) != 0)) {
      for (const int64_t dx : {int64_t{0}, side / 2}) {
        for (const int64_t dy : {int64_t{0}, side / 2}) {
          square(x + dx, y + dy, side / 2);
        }
      }
      return;
    }
    grids.push_back(EdgesGrid(points(random), [&](int, size_t) {
      return split(random) == 0 && value(random) < 2 ? std::nanf("") : step();
    }));
    tiles.push_back({tiles.size() + 1, x, y, side, side, static_cast<uint32_t>(grids.size() - 1),
                     15.0, value(random) < 5 ? -0.5 : 1.5, 0});
  };
  square(0, 0, 256);
  ExpectSeamsAsMeasured(tiles, grids, 256, true, "squares");
}

TEST(Terrain, SeamsToleranceAndTheTableBound) {
  // Two tiles side by side whose shared edge steps exactly 0.25 ft at its worst.
  const GridSummary low = EdgesGrid(3, [](int, size_t) { return 0.0f; });
  const GridSummary high = EdgesGrid(3, [](int, size_t k) { return k == 1 ? 0.25f : 0.0f; });
  const TerrainTile west{10, 0, 0, 8, 8, 0, 0, 1, 0};
  const TerrainTile east{20, 8, 0, 8, 8, 1, 0, 1, 0};
  struct Row {
    double tolerance;
    unsigned force_west;
    size_t groups;
  };
  for (const Row& row : {Row{0.25, 0, 0}, Row{0.2499, 0, 1}, Row{0.2499, terrain::kEast, 1}}) {
    SeamOptions options;
    options.tolerance = row.tolerance;
    options.width = 16;
    options.breadth = 8;
    SeamFinder finder({&low, &high}, options);
    TerrainTile forced = west;
    forced.force_edges = row.force_west;
    finder.Add(forced);
    finder.Add(east);
    finder.Finish();
    const std::vector<SeamGroup> groups = finder.Groups();
    ASSERT_EQ(groups.size(), row.groups) << row.tolerance;
    if (!groups.empty()) {
      EXPECT_EQ(groups[0].worst.step, 0.25);
      EXPECT_EQ(groups[0].worst.at_y, 4);
      EXPECT_EQ(groups[0].worst.forced, row.force_west != 0);
    }
  }
  // A table of one edge: the second tile's west edge finds no room, and the third's east edge,
  // which it would have met, waits to the end; each side of the seam is told unmatched.
  SeamOptions tight;
  tight.width = 24;
  tight.breadth = 8;
  tight.most_open = 1;
  SeamFinder finder({&low, &low}, tight);
  finder.Add({1, 0, 0, 8, 8, 0, 0, 1, 0});
  finder.Add({2, 16, 0, 8, 8, 0, 0, 1, 0});
  finder.Add({3, 8, 0, 8, 8, 1, 0, 1, 0});
  finder.Finish();
  EXPECT_EQ(finder.seams(), 1u);
  EXPECT_EQ(finder.unmatched_cells(), 16u);
}

// A grid's text, points × points values from value(column, row), row 0 the north; NaN as NODATA.
std::string GridText(int64_t points, const std::function<double(int64_t, int64_t)>& value) {
  std::string text = "ncols " + std::to_string(points) + "\nnrows " + std::to_string(points) +
                     "\nxllcorner 0\nyllcorner 0\ncellsize 3\nNODATA_value -9999\n";
  for (int64_t r = 0; r < points; ++r) {
    for (int64_t c = 0; c < points; ++c) {
      const double v = value(c, r);
      text += (std::isnan(v) ? std::string("-9999") : std::to_string(v)) + " ";
    }
    text += "\n";
  }
  return text;
}

TEST(Terrain, PicturePointsAverageTheirFootprints) {
  // A square of tiles a side, each of `tile` cells and a grid of a point a cell, drawn a point
  // every `step` cells: each point the average of the grid points under its footprint, each grid
  // point standing for the square around it, halved where two tiles share it and carried out
  // past the terrain's border, worked out here by sampling each footprint finely. One file for
  // all the tiles, whose edges then do not meet, or a file of its own for each cut from one
  // surface; the blocks are laid for the first tile, the others lying elsewhere on the steps.
  struct Row {
    int64_t across, tile, step;
    bool shared;
  };
  for (const Row& row :
       {Row{1, 8, 2, false}, Row{2, 4, 2, false}, Row{2, 4, 2, true}, Row{3, 4, 3, true},
        Row{4, 3, 2, false}, Row{3, 4, 4, true}, Row{8, 2, 3, true}, Row{6, 3, 6, false}}) {
    const int64_t side = row.across * row.tile;
    View view;
    view.x1 = view.y1 = side;
    view.step = row.step;
    view.columns = view.rows = side / row.step + 1;
    // Values of whole 64ths, which the grid's text holds exactly.
    const auto surface = [](double x, double y) {
      return std::round(64 * (0.37 * x * x - 1.3 * x * y + 2.1 * y)) / 64;
    };
    // The shared grid's point (1, 2) is NODATA: every point whose footprint holds it is NODATA.
    const auto value = [&](const TerrainTile& t, int64_t c, int64_t r) {
      if (row.shared) {
        return c == 1 && r == 2 ? std::nan("")
                                : surface(static_cast<double>(c), 0.5 * static_cast<double>(r));
      }
      return surface(static_cast<double>(t.x + c), static_cast<double>(t.y + t.breadth - r));
    };
    std::vector<TerrainTile> tiles;
    for (int64_t j = 0; j < row.across; ++j) {
      for (int64_t i = 0; i < row.across; ++i) {
        const auto n = static_cast<uint32_t>(tiles.size());
        tiles.push_back({n + 1, i * row.tile, j * row.tile, row.tile, row.tile, row.shared ? 0 : n,
                         0.5 * n, 1 + 0.25 * n, 0});
      }
    }
    std::vector<GridSummary> grids;
    for (const TerrainTile& t : tiles) {
      if (row.shared && !grids.empty()) {
        continue;
      }
      grids.push_back(
          Read(GridText(row.tile + 1, [&](int64_t c, int64_t r) { return value(t, c, r); }), 64,
               [&](int64_t columns, int64_t rows) {
                 return LayoutFor(view, t, columns, rows, side, side, FineBlock(view, row.tile));
               }));
    }
    HeightRaster raster(view, side, side);
    for (const TerrainTile& t : tiles) {
      raster.Add(t, &grids[t.file]);
    }
    // Each footprint sampled at the centres of squares of an eighth of a cell.
    const std::string label = std::to_string(row.across) + "x" + std::to_string(row.tile) +
                              " step " + std::to_string(row.step) + (row.shared ? " shared" : "");
    int holes = 0;
    for (int64_t r = 0; r < view.rows; ++r) {
      for (int64_t c = 0; c < view.columns; ++c) {
        const auto px = static_cast<double>(c * row.step);
        const auto py = static_cast<double>(side - r * row.step);
        double sum = 0;
        int samples = 0;
        bool hole = false;
        const int64_t across = 8 * row.step;
        const auto half = static_cast<double>(row.step) / 2, end = static_cast<double>(side);
        for (int64_t a = 0; a < across; ++a) {
          for (int64_t b = 0; b < across; ++b) {
            const double x = std::clamp(px - half + (static_cast<double>(a) + 0.5) / 8, 0.0, end);
            const double y = std::clamp(py - half + (static_cast<double>(b) + 0.5) / 8, 0.0, end);
            const TerrainTile& t = tiles[static_cast<size_t>(
                std::min(row.across - 1, static_cast<int64_t>(y) / row.tile) * row.across +
                std::min(row.across - 1, static_cast<int64_t>(x) / row.tile))];
            const auto nearest = [&](double at, int64_t from) {
              return std::clamp<int64_t>(std::llround(at - static_cast<double>(from)), 0, row.tile);
            };
            const double v = value(t, nearest(x, t.x), row.tile - nearest(y, t.y));
            hole = hole || std::isnan(v);
            sum += t.base + t.multiplier * v;
            ++samples;
          }
        }
        if (hole) {
          EXPECT_EQ(raster.KindAt(c, r), PointKind::kNoData) << label << " at " << c << "," << r;
          ++holes;
          continue;
        }
        ASSERT_EQ(raster.KindAt(c, r), PointKind::kHeight) << label << " at " << c << "," << r;
        EXPECT_NEAR(raster.HeightAt(c, r), sum / samples, 1e-6) << label << " at " << c << "," << r;
      }
    }
    EXPECT_EQ(holes > 0, row.shared) << label;
  }
}

TEST(Terrain, HillshadeAsGdaldemShadesAPlane) {
  // A plane rising 3 ft a point to the east, 3 ft apart: it faces west, toward the light from the
  // north-west, and is lit more than flat ground (181). gdaldem's gradient over 8 spacings is
  // x = (west − east) / 8 / spacing = −1 and y = 0, so its shade is
  // 1 + 254 (sin 45° − x sin 315° cos 45°) / √(1 + x²). At the four corners, where gdaldem's
  // first and last rows take the edge's own column for the one beyond, x is −1/2.
  View view;
  view.x1 = view.y1 = 4;
  view.columns = view.rows = 5;
  HeightRaster raster(view, 4, 4);
  // Read as --terrain reads a grid for a pixel a point: each point its block, the edge points'
  // squares ending on them (the border's beyond comes from the edges).
  std::string text = "ncols 5\nnrows 5\nxllcorner 0\nyllcorner 0\ncellsize 3\n";
  for (int r = 0; r < 5; ++r) {
    text += "0 1 2 3 4\n";
  }
  const GridSummary grid = Read(text, 7, [](int64_t, int64_t) {
    GridLayout layout;
    layout.reach = {0, 0, 0, 0};
    return layout;
  });
  raster.Add({1, 0, 0, 4, 4, 0, 0, 3, 0}, &grid);
  const std::vector<uint8_t> shade = Hillshade(raster, 3);
  const auto byte = [](double x) {
    const double cang = 254 * (0.70710678118654752 - x * 0.5) / std::sqrt(1 + x * x);
    return static_cast<uint8_t>(std::floor(1 + cang + 0.5));
  };
  ASSERT_EQ(shade.size(), 25u);
  for (size_t i = 0; i < shade.size(); ++i) {
    const bool corner = i == 0 || i == 4 || i == 20 || i == 24;
    EXPECT_EQ(shade[i], byte(corner ? -0.5 : -1.0)) << i;
  }
  EXPECT_EQ(byte(-1.0), 218);
  EXPECT_EQ(byte(0), 181);
}

}  // namespace
}  // namespace terrainmap::surface
