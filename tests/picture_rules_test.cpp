// The rules the pictures promise, held where they could be broken: the PNG as the SVG renderer
// shows the SVG, no text at a picture's edge, ForceEdges on the side they name, a grid square
// shaded when half covered, a map with only some placements kept outlined, a box that stays
// within its advance, the last dash of a line, and blocks only where both sides are whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "picture_helpers.h"
#include "support/description.h"
#include "support/png_decoder.h"
#include "support/temp_dir.h"
#include "terrainmap/picture/budget.h"
#include "terrainmap/picture/png/outlines.h"
#include "terrainmap/picture/png/text.h"
#include "terrainmap/picture/svg/svg_writer.h"
#include "terrainmap/picture/text/typesetter.h"

namespace terrainmap {
namespace {

using namespace picture_test;
using test_support::DescriptionOf;
using test_support::DocumentOf;
using test_support::Maps;
using test_support::Occurrences;
using test_support::Rewritten;

// The share of 4 by 4 blocks of two images of one size whose mean in every channel lies within
// 24 levels, and where the first block that does not lies.
struct Alike {
  double share = 0;
  int x = -1, y = -1;
};
Alike BlocksAlike(const Image& a, const Image& b, int side = 4) {
  size_t alike = 0, blocks = 0;
  Alike result;
  for (int by = 0; by + side <= a.height; by += side) {
    for (int bx = 0; bx + side <= a.width; bx += side) {
      int sums[2][3] = {};
      for (int y = by; y < by + side; ++y) {
        for (int x = bx; x < bx + side; ++x) {
          for (const auto& [k, image] : {std::pair{0, &a}, std::pair{1, &b}}) {
            const Rgb pixel = image->At(x, y);
            sums[k][0] += pixel.r;
            sums[k][1] += pixel.g;
            sums[k][2] += pixel.b;
          }
        }
      }
      bool close = true;
      for (int c = 0; c < 3; ++c) {
        close = close && std::abs(sums[0][c] - sums[1][c]) <= 24 * side * side;
      }
      if (!close && result.x < 0) {
        result.x = bx;
        result.y = by;
      }
      alike += close ? 1 : 0;
      ++blocks;
    }
  }
  result.share = blocks == 0 ? 0 : static_cast<double>(alike) / static_cast<double>(blocks);
  return result;
}

TEST(PicturePng, ThePngShowsWhatTheSvgRendererShows) {
  // Where rsvg-convert is there: the PNG and the SVG as it renders them alike in every 4 by 4
  // block but one in 5000, for pictures of names in every script the fonts have, right-to-left and
  // mixed ones too, and for the shapes the pictures are made of: outlines, dashes, opacities,
  // closed figures, rings.
  if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no rsvg-convert (librsvg2-bin) here";
  }
  const scene::Scene shapes =
      Blank(200, 120,
            {scene::Rect{100, 100, 933, 450, scene::StyleName::kPlacement, std::nullopt,
                         std::nullopt, "", true},
             scene::Rect{1200, 100, 600, 450, scene::StyleName::kTile, Paint::Colour(0x3cb44b),
                         std::nullopt, "", true},
             scene::Rect{1300, 200, 400, 250, scene::StyleName::kEdge, std::nullopt, std::nullopt,
                         "", true},
             scene::Rect{100, 700, 500, 300, scene::StyleName::kNone, Paint::Colour(0xffffff), 85,
                         "", true},
             scene::Path{scene::StyleName::kEdge,
                         std::nullopt,
                         {scene::Step::Move(700, 700), scene::Step::Line(1100, 700),
                          scene::Step::Move(700, 800), scene::Step::Line(700, 1100)},
                         std::nullopt,
                         true},
             scene::Group{"g", Paint::Colour(0x333333), "", true},
             scene::Path{scene::StyleName::kNone,
                         std::nullopt,
                         {scene::Step::Move(1500, 600), scene::Step::Line(1300, 1100),
                          scene::Step::Line(1700, 1100), scene::Step::Close()},
                         Paint::Colour(0x333333),
                         true},
             scene::End{},
             scene::Circle{1850, 900, 90, Paint::None(), Paint::Colour(0x111111), 25, "", true}});
  // Each row with the share of single pixels within 24 levels that it must reach: the shapes'
  // nearly all, so that an opacity or a side of a figure drawn otherwise shows; the glyphs of a
  // text, whose edges the two rasterize apart by a level or two more, a little fewer.
  struct Row {
    std::string what;
    scene::Scene scene;
    double pixels;
  };
  const Row rows[] = {
      {"shapes", shapes, 0.9993},
      {"width 4", SceneOfDocument(DocumentOf("4")), 0.9975},
      {"width 9 NATIONAL", SceneOfDocument(DocumentOf("9", true)), 0.9975},
      {"Cyrillic and Greek", SceneOfDocument(DocumentOf("4", false, "высота ύψος.asc")), 0.9975},
      {"Japanese", SceneOfDocument(DocumentOf("4", true, "標高データ.asc")), 0.9975},
      {"Arabic", SceneOfDocument(DocumentOf("4", false, "ارتفاع بلاط.asc")), 0.9975},
      {"Hebrew", SceneOfDocument(DocumentOf("4", false, "גובה.asc")), 0.9975},
      {"mixed", SceneOfDocument(DocumentOf("4", false, "x שלום 12 (abc) خريطة 3.asc")), 0.9975},
  };
  const test_support::TempDir dir;
  for (const Row& row : rows) {
    test_support::WriteFile(dir.path() / "p.svg", svg::SvgOf(row.scene));
    ASSERT_EQ(std::system(("rsvg-convert '" + (dir.path() / "p.svg").string() + "' -o '" +
                           (dir.path() / "p.png").string() + "'")
                              .c_str()),
              0);
    std::string error;
    const Image rendered =
        test_support::DecodeRendered(test_support::ReadFile(dir.path() / "p.png"), &error);
    ASSERT_EQ(error, "") << row.what;
    const Image painted = Painted(row.scene);
    ASSERT_EQ(painted.width, rendered.width) << row.what;
    ASSERT_EQ(painted.height, rendered.height) << row.what;
    const Alike alike = BlocksAlike(painted, rendered);
    EXPECT_GE(alike.share, 0.9998) << row.what << ": first apart at " << alike.x << "," << alike.y;
    const Alike pixels = BlocksAlike(painted, rendered, 1);
    EXPECT_GE(pixels.share, row.pixels)
        << row.what << ": first apart at " << pixels.x << "," << pixels.y;
  }
}

// A whole description of a square side cells wide of one tile, with one placement.
std::string Square(int64_t side) {
  return test_support::DescriptionOf(side, {{0, 0, side, "a.asc", "1.5", ""}}, {{0, 0}}, 1);
}

TEST(PicturePng, NoTextReachesThePicturesEdge) {
  // Each text, set as the typesetter sets it from where its anchor puts it, lies a few pixels
  // inside the picture: the caption with a long description's name and four maps of 60-character
  // names, the legend with names of 60 wide letters, Chinese characters, Hangul syllables or
  // Arabic letters, and the scale of a terrain 2147483647 cells a side.
  std::string han, hangul, arabic;
  for (int i = 0; i < 30; ++i) {
    han += "標高";
    hangul += "높이";
    arabic += "بلا";
  }
  const std::string long_source = std::string(200, 'W');
  std::vector<std::pair<int64_t, int64_t>> places;
  for (int64_t k = 0; k < 4; ++k) {
    places.emplace_back(k * 256, 0);
  }
  struct Row {
    std::string what, document, source;
  };
  std::vector<Row> rows = {
      {"long names of wide letters", DocumentOf("4", true, std::string(60, 'M') + ".asc"), "t.txt"},
      {"Chinese", DocumentOf("4", true, han + ".asc"), "t.txt"},
      {"Hangul", DocumentOf("4", true, hangul + ".asc"), "t.txt"},
      {"Arabic", DocumentOf("4", true, arabic + ".asc"), "t.txt"},
      {"a long description's name", DocumentOf("2"), long_source},
      {"four maps of long names",
       test_support::Rewritten(test_support::Maps(1024, 256, 4, places), "Name",
                               [](const std::string& name) { return std::string(56, 'M') + name; }),
       "t.txt"},
      {"2147483647 cells a side", Square(2147483647), "t.txt"},
  };
  for (const Row& row : rows) {
    const scene::Scene scene = SceneOfDocument(row.document, row.source);
    text::Faces faces;
    text::Typesetter typesetter(&faces);
    size_t texts = 0;
    for (const scene::Item& item : scene.items) {
      const auto* text = std::get_if<scene::Text>(&item);
      if (text == nullptr) {
        continue;
      }
      const scene::Style& style = scene.StyleOf(text->style);
      const double width = typesetter.Width(text->text, style.font_size.value_or(scene.text_size),
                                            text->bold || style.bold);
      const double x = static_cast<double>(text->x) / 10;
      const double start = text->anchor == scene::Anchor::kStart    ? x
                           : text->anchor == scene::Anchor::kMiddle ? x - width / 2
                                                                    : x - width;
      EXPECT_GE(start, 4) << row.what << ": " << text->text;
      EXPECT_LE(start + width, static_cast<double>(scene.width) / 10 - 4)
          << row.what << ": " << text->text;
      EXPECT_GE(static_cast<double>(text->y) / 10, 16) << row.what << ": " << text->text;
      EXPECT_LE(static_cast<double>(text->y) / 10, static_cast<double>(scene.height) / 10 - 8)
          << row.what << ": " << text->text;
      ++texts;
    }
    EXPECT_GT(texts, 10u) << row.what;
  }
}

TEST(PictureRules, ForceEdgesOnTheSideTheyName) {
  // Four tiles of 256 cells, each forcing one edge: its line lies along that side of the tile,
  // within a tenth of the tile's side of it, and runs along it.
  const std::string svg = Draw(DescriptionOf(512,
                                             {{0, 0, 256, "a.asc", "1.5", "N"},
                                              {256, 0, 256, "a.asc", "1.5", "S"},
                                              {0, 256, 256, "a.asc", "1.5", "E"},
                                              {256, 256, 256, "a.asc", "1.5", "W"}},
                                             {{0, 0}}, 256));
  const std::string edges = Group(svg, "edges");
  const std::regex line("d=\"M([0-9.]+) ([0-9.]+)([HV])([0-9.]+)\"");
  struct Side {
    int64_t x, y;  // the tile's corner, in cells
    char edge;
  };
  const Side sides[] = {{0, 0, 'N'}, {256, 0, 'S'}, {0, 256, 'E'}, {256, 256, 'W'}};
  std::sregex_iterator at(edges.begin(), edges.end(), line), end;
  const double scale = 800.0 / 512, side = 256 * scale;
  for (const Side& expected : sides) {
    ASSERT_NE(at, end) << expected.edge;
    const double x = std::stod((*at)[1]), y = std::stod((*at)[2]), to = std::stod((*at)[4]);
    const bool along_x = (*at)[3] == "H";
    const double left = 88 + static_cast<double>(expected.x) * scale;
    const double top = 72 + static_cast<double>(512 - expected.y - 256) * scale;
    const double mx = along_x ? (x + to) / 2 : x, my = along_x ? y : (y + to) / 2;
    const double apart = expected.edge == 'N'   ? my - top
                         : expected.edge == 'S' ? top + side - my
                         : expected.edge == 'W' ? mx - left
                                                : left + side - mx;
    EXPECT_GE(apart, 0) << expected.edge;
    EXPECT_LT(apart, side / 10) << expected.edge;
    EXPECT_EQ(along_x, expected.edge == 'N' || expected.edge == 'S') << expected.edge;
    ++at;
  }
}

TEST(PictureRules, AGridSquareHalfCoveredByShadedTilesIsShaded) {
  // 256 by 256 tiles of a cell, averaged on squares of 2 cells: the south-west square with two
  // of its four tiles shaded (forcing all four edges) is grey; the one east of it, with one, is
  // the file's colour.
  std::vector<test_support::PlacedTile> tiles;
  for (int64_t y = 0; y < 256; ++y) {
    for (int64_t x = 0; x < 256; ++x) {
      const bool shaded = y == 0 && (x <= 1 || x == 2);
      tiles.push_back({x, y, 1, "b.asc", shaded ? "0.5" : "1.5", shaded ? "NSEW" : ""});
    }
  }
  const std::string svg = Draw(DescriptionOf(256, tiles, {{0, 0}}, 1));
  ASSERT_NE(svg.find("<title>tiles averaged on squares of 2 cells a side</title>"),
            std::string::npos);
  const std::string grid = Group(svg, "grid");
  // The squares of the south row are the first drawn: the first two rectangles.
  std::vector<std::string> fills;
  const std::regex fill("<rect [^>]*fill=\"(#[0-9a-f]{6})\"");
  for (std::sregex_iterator at(grid.begin(), grid.end(), fill), end; at != end; ++at) {
    fills.push_back((*at)[1]);
  }
  ASSERT_GE(fills.size(), 2u);
  const std::string south_west = fills[0], rest = fills[1];
  EXPECT_TRUE(south_west.substr(1, 2) == south_west.substr(3, 2) &&
              south_west.substr(3, 2) == south_west.substr(5, 2))
      << south_west;
  EXPECT_EQ(rest, "#3cb44b");
}

TEST(PictureRules, AMapWithSomePlacementsKeptIsOutlined) {
  // Map 1's 20 000 placements spend the budget; map 2's first 64 are kept, as a map with few
  // is, but not its 100: it is outlined as a whole, none of its placements drawn by itself.
  std::vector<std::pair<int64_t, int64_t>> places(20100, {0, 0});
  int k = 0;
  const std::string document =
      Rewritten(test_support::Maps(1024, 1024, 2, places), "MapId",
                [&](const std::string&) { return k++ < 20000 ? "1" : "2"; });
  const std::string svg = Draw(document), placements = Group(svg, "placements");
  EXPECT_EQ(Occurrences(placements, ": texture map 2 at "), 0u);
  EXPECT_EQ(Occurrences(placements,
                        "<title>texture map 2 (map2.tga): 100 placements, outlined "
                        "together</title>"),
            1u);
  EXPECT_NE(
      Group(svg, "legend")
          .find(">map 2, map2.tga: 100 placements, 1024 cells a side, outlined together</text>"),
      std::string::npos);
}

TEST(PictureRules, ABoxStaysWithinItsAdvance) {
  // A character no face has is a box, which ends before the next character starts, at every
  // size.
  text::Faces faces;
  text::Typesetter typesetter(&faces);
  for (const int size : {7, 11, 13, 40}) {
    const png::SetLine line = png::SetText(&typesetter, "\xF4\x8F\xBF\xBD", size, false);
    ASSERT_FALSE(line.shape.empty());
    for (const png::Contour& contour : line.shape) {
      for (const png::Point& point : contour) {
        EXPECT_GE(point.x, 0) << size;
        EXPECT_LE(point.x, line.advance) << size;
      }
    }
  }
}

TEST(PictureRules, TheLastDashOfALine) {
  // Six on, three off: a line 20 long ends with a dash from 18 to 20; around a square of side
  // 10, the dash that runs past the last corner goes on into the first.
  using png::Point;
  constexpr int64_t k = png::kOne;
  const auto dashes = png::Dashes({{0, 0}, {20 * k, 0}}, false, 6 * k, 3 * k);
  ASSERT_EQ(dashes.size(), 3u);
  EXPECT_EQ(dashes.back(), (std::vector<Point>{{18 * k, 0}, {20 * k, 0}}));
  const auto around =
      png::Dashes({{0, 0}, {10 * k, 0}, {10 * k, 10 * k}, {0, 10 * k}}, true, 6 * k, 3 * k);
  ASSERT_EQ(around.size(), 4u);
  EXPECT_EQ(around.front(), (std::vector<Point>{{0, 4 * k}, {0, 0}, {6 * k, 0}}));
}

TEST(PictureRules, BlocksOnlyWhereBothSidesAreWhole) {
  // A terrain 512 cells wide and 300 broad is no whole number of blocks: the caption gives its
  // cells alone; 512 by 512 is 2 by 2 blocks.
  const auto caption = [](int64_t width, int64_t breadth) {
    std::string text =
        DescriptionOf(width, {{0, 0, width, "a.asc", "1.5", "", breadth}}, {{0, 0}}, 1);
    text = Rewritten(text, "TotalTargetBreadth",
                     [&](const std::string&) { return std::to_string(breadth); });
    return Group(Draw(text), "caption");
  };
  EXPECT_NE(caption(512, 300).find("; 512 by 300 cells;"), std::string::npos);
  EXPECT_NE(caption(512, 512).find("; 2 by 2 blocks, 512 by 512 cells;"), std::string::npos);
}

TEST(PictureRules, ADescriptionNotWholeIsDrawnWithItsFindingsMarked) {
  // A tile moved over another, and one left out: what could be read is drawn, each finding of
  // the cover marked by a box about the cells it names, one on a tile's line about the tile (the
  // section after the one left out, numbered wrong), the legend counting them; a finding that
  // lies nowhere on the terrain (a count) is counted, not marked.
  const std::string whole = DocumentOf("4");
  std::string moved = whole;
  const size_t section = moved.find("[ElevationFile_40]"), base = moved.find("BaseX=", section);
  moved.replace(base, moved.find('\r', base) - base, "BaseX=0");
  std::string left_out = whole;
  const size_t from = left_out.find("[ElevationFile_30]");
  left_out.erase(from, left_out.find("[ElevationFile_31]") - from);
  struct Row {
    std::string what, document;
    size_t findings, marked;
    std::string box;  // the title of one mark
  };
  const Row rows[] = {
      {"moved", moved, 2, 2, "<title>line 482: cells 0..127 by 768..895 are covered twice"},
      {"left out", left_out, 3, 2,
       "<title>line 178: cells 768..895 by 128..255 are covered by no tile"},
  };
  for (const Row& row : rows) {
    const Names names;
    Picture picture(names);
    Findings findings;
    TextSource source(row.document);
    std::string error;
    ASSERT_TRUE(Check(source, &picture, {}, &findings, &error)) << error;
    ASSERT_EQ(findings.kept().size(), row.findings) << row.what << "\n" << findings.Report();
    const std::string svg = svg::SvgOf(scene::SceneOf(picture.Data(), "d.txt", &findings));
    const std::string marks = Group(svg, "findings");
    EXPECT_EQ(Occurrences(marks, "class=\"x\""), row.marked) << row.what;
    EXPECT_NE(marks.find(row.box), std::string::npos) << row.what << "\n" << marks;
    EXPECT_NE(Group(svg, "legend")
                  .find(">Not whole: " + std::to_string(row.findings) + " findings</text>"),
              std::string::npos)
        << row.what;
    // The box lies about the cells it names: for "moved", 0..127 by 768..895, at the terrain's
    // west edge, 100 pixels wide.
    if (row.what == "moved") {
      const std::vector<double> box =
          Attributes(marks.substr(marks.find("<rect ")), {"x", "y", "width", "height"});
      EXPECT_EQ(box[0], 88);
      EXPECT_EQ(box[2], 100);
      EXPECT_EQ(box[1], 72 + 800 - 896 * 800.0 / 1024);
    }
  }
  // A whole description has no findings to mark.
  EXPECT_EQ(Draw(whole).find("<g id=\"findings\""), std::string::npos);
}

// What the budget says each tile and placement of a description takes.
struct Spent : Listener {
  const Names names;
  size_t tiles = 0, placements = 0;
  void Tile(const TileInfo& tile) override {
    tiles += budget::TileBytes(tile, names.ShowEnds(tile.name, Picture::kShownName),
                               ShownNumber(tile.multiplier));
  }
  void Placement(const PlacementInfo& placement) override {
    placements += budget::PlacementBytes(placement);
  }
};

TEST(PictureRules, TheBudgetHoldsWhatTheSvgTakes) {
  // The layers drawn one by one take no more of the SVG than the budget spent on them, with
  // names full of markup characters, long multipliers and every tile forcing its edges.
  const auto markup = [](const std::string& name) { return "&&&" + name + "&&&&"; };
  const auto edges = [](const std::string&) { return std::string("NSEW"); };
  struct Row {
    std::string what, document;
  };
  const Row rows[] = {
      {"width 4", DocumentOf("4")},
      {"width 25, each placement labelled", DocumentOf("25")},
      {"width 40, names of markup", Rewritten(DocumentOf("40"), "Name", markup)},
      {"width 40, long multipliers",
       Rewritten(DocumentOf("40"), "VerticalMultiplier",
                 [](const std::string& number) { return Padded(number, 100); })},
      {"width 12, every edge forced", Rewritten(DocumentOf("12"), "ForceEdges", edges)},
  };
  for (const Row& row : rows) {
    const std::string svg = Draw(row.document);
    Spent spent;
    EXPECT_EQ(CheckDescription(row.document, &spent), "");
    ASSERT_GT(Occurrences(svg, "<title>[ElevationFile_"), 0u) << row.what;
    EXPECT_LE(Group(svg, "tiles").size() + Group(svg, "edges").size(), spent.tiles) << row.what;
    EXPECT_LE(Group(svg, "placements").size(), spent.placements) << row.what;
  }
}

TEST(PictureRules, LabelsOfMapsAtOnePlaceLieApart) {
  // Maps placed at one place, large enough to be labelled inside: each label on its own row, no
  // two overprinting; two maps, and eight.
  for (const int count : {2, 8}) {
    const std::vector<std::pair<int64_t, int64_t>> places(static_cast<size_t>(count), {0, 0});
    const std::string svg = Draw(Maps(1024, 512, count, places));
    const std::string placements = Group(svg, "placements");
    std::vector<std::vector<double>> grounds;
    const std::regex ground("<rect [^>]*fill-opacity[^>]*>");
    for (std::sregex_iterator at(placements.begin(), placements.end(), ground), end; at != end;
         ++at) {
      grounds.push_back(Attributes(at->str(), {"x", "y", "width", "height"}));
    }
    ASSERT_EQ(grounds.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < grounds.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        const auto& a = grounds[i];
        const auto& b = grounds[j];
        EXPECT_TRUE(a[0] + a[2] <= b[0] || b[0] + b[2] <= a[0] || a[1] + a[3] <= b[1] ||
                    b[1] + b[3] <= a[1])
            << count << ": " << i << " and " << j;
      }
    }
    for (int k = 1; k <= count; ++k) {
      EXPECT_EQ(Occurrences(placements, ">map " + std::to_string(k) + "</text>"), 1u) << k;
    }
  }
}

}  // namespace
}  // namespace terrainmap
