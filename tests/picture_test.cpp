// terrainmap's picture of whole descriptions: each tile while they are large enough, a grid
// without holes beyond, a legend for every colour drawn, and a size bound for any description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "picture_helpers.h"
#include "support/description.h"
#include "support/in_process.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/picture/text/typesetter.h"
#include "terrainmap/reader/description_reader.h"

namespace terrainmap {
namespace {

using namespace picture_test;

using test_support::DescriptionOf;
using test_support::DocumentOf;
using test_support::Maps;
using test_support::Occurrences;
using test_support::Rewritten;

// text with the first what in it, which there must be, replaced by with.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

TEST(Picture, EachTileWhileTheyAreLargeEnough) {
  struct Row {
    std::string width;
    bool national;
    size_t tiles, placements, edges;  // edges: tiles with a ForceEdges line
  };
  const Row rows[] = {
      {"2", false, 16, 4, 0},   {"3", false, 33, 9, 9}, {"3", true, 33, 1, 9},
      {"4", false, 52, 16, 20}, {"4", true, 52, 1, 20}, {"100", false, 11188, 0, 10388},
  };
  for (const Row& row : rows) {
    const std::string svg = Draw(DocumentOf(row.width, row.national));
    EXPECT_EQ(Occurrences(svg, "<title>[ElevationFile_"), row.tiles) << row.width;
    EXPECT_EQ(Occurrences(svg, "<title>[TexturePlacement_"), row.placements) << row.width;
    EXPECT_EQ(Occurrences(Group(svg, "edges"), "class=\"f\""), row.edges) << row.width;
    EXPECT_EQ(Occurrences(svg, "id=\"centre\""), row.width == "2" ? 0u : 1u);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_LT(svg.size(), size_t{5} << 20) << row.width;
  }
}

// The horizontal lines of the edges' group within x0..x1, as the y each lies at: a path's
// segments "Mx yHx" and a rectangle's top and bottom.
std::vector<double> Horizontals(const std::string& edges, double x0, double x1) {
  std::vector<double> lines;
  for (size_t at = edges.find('M'); at != std::string::npos; at = edges.find('M', at + 1)) {
    char* end = nullptr;
    const double from = std::strtod(edges.c_str() + at + 1, &end);
    const double y = std::strtod(end, &end);
    if (*end == 'H' && from >= x0 && std::strtod(end + 1, nullptr) <= x1) {
      lines.push_back(y);
    }
  }
  for (size_t at = edges.find("<rect "); at != std::string::npos;
       at = edges.find("<rect ", at + 1)) {
    const std::vector<double> box =
        Attributes(edges.substr(at, edges.find('>', at) - at), {"x", "y", "width", "height"});
    if (box[0] >= x0 && box[0] + box[2] <= x1) {
      lines.push_back(box[1]);
      lines.push_back(box[1] + box[3]);
    }
  }
  return lines;
}

TEST(Picture, ForceEdgesInsideTheForcingTileAndSeen) {
  // The south strip's tiles at 256,128 and 384,128 force their north edges; the interior tile
  // above them all four. Each line lies inside its own tile, a pixel wide or more so that it
  // shows at 1:1, and the two sides' lines lie apart by more than a line's width; on a tile
  // under 16 pixels they run along the middle half of the edge, so that the shading shows.
  struct Row {
    std::string width;
    bool whole;  // lines the tiles' whole length
  };
  for (const Row& row : {Row{"3", true}, Row{"40", true}, Row{"101", false}}) {
    const std::string svg = Draw(DocumentOf(row.width)), edges = Group(svg, "edges");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(svg, match, std::regex("\\.f\\{[^}]*stroke-width:([0-9.]+)")));
    const double line = std::stod(match[1]);
    EXPECT_GE(line, 1) << row.width;
    // The interior tile's column lies at x = 88 + (256..512) × 800 / cells; the common edge at
    // y = 72 + (cells - 256) × 800 / cells.
    const double cells = std::stod(row.width) * 256, scale = 800 / cells;
    const double common = 72 + (cells - 256) * scale;
    double strip = HUGE_VAL, interior = -HUGE_VAL;
    for (const double y : Horizontals(edges, 88 + 256 * scale, 88 + 512 * scale)) {
      if (y > common) {
        strip = std::min(strip, y);
      } else {
        interior = std::max(interior, y);
      }
    }
    EXPECT_GT(strip - line / 2, common) << row.width;
    EXPECT_LT(interior + line / 2, common) << row.width;
    EXPECT_GT(strip - interior, 2 * line) << row.width;
    EXPECT_EQ(Occurrences(edges, "<rect ") > 0, row.whole) << row.width;
  }
}

// The area of the rectangles of a group, in square pixels.
double Area(const std::string& group) {
  const std::regex rect("width=\"([0-9.]+)\" height=\"([0-9.]+)\"");
  double area = 0;
  for (std::sregex_iterator at(group.begin(), group.end(), rect), end; at != end; ++at) {
    area += std::stod((*at)[1]) * std::stod((*at)[2]);
  }
  return area;
}

TEST(Picture, NoHolesAtAnyWidth) {
  // Whether drawn tile by tile or averaged onto a grid (beyond width 101), the terrain's 800 by
  // 800 pixels are covered whole; the rings too thin for the grid are drawn as bands.
  for (const char* width : {"101", "150", "199"}) {
    const std::string svg = Draw(DocumentOf(width));
    const bool grid = Occurrences(svg, "<title>[ElevationFile_") == 0;
    EXPECT_EQ(grid, std::string(width) != "101") << width;
    EXPECT_GE(Area(Group(svg, "tiles")) + Area(Group(svg, "grid")), 0.999 * 800 * 800) << width;
    // ... and nothing past them: the grid's squares, each drawn a little larger than it is so
    // that no seam shows, stop at the terrain's edges on every side.
    const std::vector<double> bounds = Bounds(Group(svg, grid ? "grid" : "tiles"));
    EXPECT_EQ(bounds[2] - bounds[0], 800) << width;
    EXPECT_EQ(bounds[3] - bounds[1], 800) << width;
    if (grid) {
      EXPECT_NE(svg.find("<title>border ring, south: terF.asc"), std::string::npos) << width;
      EXPECT_NE(svg.find("<title>inner ring, north: terN.asc"), std::string::npos) << width;
    }
    EXPECT_NE(svg.find("id=\"centre\""), std::string::npos);
    EXPECT_LT(svg.size(), size_t{5} << 20);
  }
}

TEST(Picture, CaptionScaleAndLegend) {
  const std::string svg = Draw(DocumentOf("4", true), "maps/width4.txt");
  for (const char* part :
       {">maps/width4.txt</text>",
        ">TerrainType NATIONAL; 4 by 4 blocks, 1024 by 1024 cells; texture maps: 1 pal.tga, 2 "
        "tile.tga</text>",
        ">terF.asc: 28 tiles<", ">terSW.asc: 1 tile<", ">terS.asc: 4 tiles<",
        ">ter.asc: 4 tiles: 3 shaded by their multiplier and the centre tile<",
        "text-anchor=\"middle\">1000</text>", "font-weight=\"bold\">N</text>",
        ">map 1, pal.tga: 1 placement, 256 cells a side</text>",
        ">map 2, tile.tga: 0 placements</text>",
        ">the centre tile, its multiplier fixed at 1.0</text>",
        // The shading spans the three random multipliers only, labelled as written.
        ">-0.399249</text>", ">-0.061849</text>"}) {
    EXPECT_NE(svg.find(part), std::string::npos) << part;
  }
  // The lowest multiplier's tile has the darkest shade, the highest the lightest.
  EXPECT_NE(svg.find("fill=\"#404040\"><title>[ElevationFile_50] line"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#d0d0d0\"><title>[ElevationFile_51] line"), std::string::npos);
  // The one placement of the NATIONAL layout is drawn, and labelled.
  EXPECT_NE(Group(svg, "placements").find(">map 1</text>"), std::string::npos);
}

// A NATIONAL description blocks wide of five tiles: the centre tile and four around it, the
// western one forcing its four edges, with the one placement of map 1 on the centre block.
std::string NationalOf(int64_t blocks) {
  const int64_t side = blocks * 256, centre = (blocks - 1) / 2 * 256, far = centre + 256;
  const std::string text = DescriptionOf(side,
                                         {{centre, centre, 256, "t1.asc", "1.0", "NSEW"},
                                          {0, 0, side, "t2.asc", "1.5", "", centre},
                                          {0, far, side, "t3.asc", "1.5", "", side - far},
                                          {0, centre, centre, "t4.asc", "1.5", "NSEW", 256},
                                          {far, centre, side - far, "t5.asc", "1.5", "", 256}},
                                         {{centre, centre}}, 256);
  return Rewritten(text, "TerrainType", [](const std::string&) { return "NATIONAL"; });
}

TEST(Picture, TheNationalPlacementIsSeenAroundTheCentreRing) {
  // However small the centre block is drawn, the one placement's mark is at least 6 pixels a
  // side and lies around the centre tile's ring (its radius, and half its 2.5-pixel stroke).
  struct Row {
    std::string what, document;
  };
  const Row rows[] = {{"width 4", DocumentOf("4", true)},
                      {"width 100", DocumentOf("100", true)},
                      {"width 150", DocumentOf("150", true)},
                      {"width 2000", NationalOf(2000)}};
  for (const Row& row : rows) {
    const std::string svg = Draw(row.document), placements = Group(svg, "placements");
    ASSERT_EQ(Occurrences(placements, "class=\"p\""), 1u) << row.what;
    const std::vector<double> mark = Attributes(placements, {"x", "y", "width", "height"});
    const std::vector<double> ring = Attributes(Group(svg, "centre"), {"cx", "cy", "r"});
    const double reach = ring[2] + 1.25;
    EXPECT_GE(std::min(mark[2], mark[3]), 6) << row.what;
    EXPECT_LE(mark[0], ring[0] - reach) << row.what;
    EXPECT_LE(mark[1], ring[1] - reach) << row.what;
    EXPECT_GE(mark[0] + mark[2], ring[0] + reach) << row.what;
    EXPECT_GE(mark[1] + mark[3], ring[1] + reach) << row.what;
    // Drawn over the ring, not under it.
    EXPECT_LT(svg.find("id=\"centre\""), svg.find("id=\"placements\"")) << row.what;
  }
}

TEST(Picture, APlacementAwayFromTheCentreIsDrawnWhereItLies) {
  // Grown to 6 pixels where it lies, at the south-west corner, and not around the centre ring.
  std::string document = NationalOf(2000);
  for (const char* key : {"XIndex", "YIndex"}) {
    document = Rewritten(document, key, [](const std::string&) { return "0"; });
  }
  const std::string svg = Draw(document);
  const std::vector<double> mark = Attributes(Group(svg, "placements"), {"x", "width", "height"});
  const std::vector<double> ring = Attributes(Group(svg, "centre"), {"cx", "r"});
  EXPECT_EQ(mark[1], 6);
  EXPECT_EQ(mark[2], 6);
  EXPECT_LT(mark[0] + mark[1], ring[0] - ring[1]);
}

TEST(Picture, PlacementsOneByOneWhereTheyDoNotCoverTheTerrain) {
  // A map's placements are drawn each while there are few, or while each is 32 pixels or more
  // (width 25: 32 pixels); otherwise together as one outline, which the legend says.
  struct Row {
    std::string width;
    size_t each, outlines;
  };
  const Row rows[] = {{"4", 16, 0}, {"25", 625, 0}, {"26", 0, 1}, {"101", 0, 1}};
  for (const Row& row : rows) {
    const std::string svg = Draw(DocumentOf(row.width)), placements = Group(svg, "placements");
    EXPECT_EQ(Occurrences(placements, "<title>[TexturePlacement_"), row.each) << row.width;
    EXPECT_EQ(Occurrences(placements, "placements, outlined together</title>"), row.outlines)
        << row.width;
    EXPECT_EQ(Occurrences(Group(svg, "legend"), "256 cells a side, outlined together</text>"),
              row.outlines)
        << row.width;
  }
}

TEST(Picture, EachTextureMapIsLabelledOnThePicture) {
  // Inside its placements where "map k" fits, else its number beside the first, where no other
  // map's label lies; the maps beyond the first 64 together as "more maps". A map's placements
  // are drawn one by one while it has 64 or fewer, however many there are in all; one too
  // small to see is drawn 6 pixels large.
  std::vector<std::pair<int64_t, int64_t>> blocks, scattered, one_place(30, {512, 512}), twice;
  for (int64_t k = 0; k < 200; ++k) {
    if (k < 30) {
      blocks.emplace_back(k % 6 * 256, k / 6 * 256);
      scattered.emplace_back(k * 37 % 100 * 2560, k * 53 % 100 * 2560);
    }
    twice.emplace_back(k * 37 % 100 * 2560, k * 53 % 97 * 2560);
  }
  struct Row {
    std::string what, document;
    int labelled;  // maps labelled by number
    bool inside;
    size_t each;  // placements drawn one by one
    bool more;    // "more maps", inside their outline
    int others;   // maps the caption counts but does not name
  };
  const Row rows[] = {
      {"a block each", Maps(1536, 256, 30, blocks), 30, true, 30, false, 26},
      {"scattered", Maps(256000, 256, 30, scattered), 30, false, 30, false, 26},
      {"all in one place", Maps(256000, 256, 30, one_place), 30, false, 30, false, 26},
      {"100 maps placed twice each", Maps(256000, 256, 100, twice), 64, false, 128, true, 96}};
  for (const Row& row : rows) {
    const std::string svg = Draw(row.document), placements = Group(svg, "placements");
    for (int k = 1; k <= 100; ++k) {
      const std::string label = row.inside ? "map " + std::to_string(k) : std::to_string(k);
      EXPECT_EQ(Occurrences(placements, "class=\"m\">" + label + "</text>"),
                k <= row.labelled ? 1u : 0u)
          << row.what << ": " << k;
    }
    // The caption names the first four maps and counts the others.
    const std::regex caption("texture maps: 1 [^,]+, 2 [^,]+, 3 [^,]+, 4 [^,]+ and ([0-9]+) more<");
    std::smatch counted;
    EXPECT_TRUE(std::regex_search(svg, counted, caption)) << row.what;
    EXPECT_EQ(counted.size() > 1 ? counted[1].str() : "", std::to_string(row.others)) << row.what;
    EXPECT_EQ(Occurrences(placements, "<title>[TexturePlacement_"), row.each) << row.what;
    EXPECT_EQ(Occurrences(placements, "class=\"m\">more maps</text>"), row.more ? 1u : 0u)
        << row.what;
    // Each placement's mark is at least 6 pixels a side, however small its map.
    const std::regex mark("<rect [^>]*class=\"p\">");
    for (std::sregex_iterator at(placements.begin(), placements.end(), mark), end; at != end;
         ++at) {
      const std::vector<double> size = Attributes(at->str(), {"width", "height"});
      EXPECT_GE(std::min(size[0], size[1]), 6) << row.what << ": " << at->str();
    }
    // The labels beside their boxes lie apart.
    const std::string beside = placements.substr(placements.find("id=\"map-labels\""));
    std::vector<std::vector<double>> grounds;
    const std::regex ground("<rect [^>]*fill-opacity[^>]*>");
    for (std::sregex_iterator at(beside.begin(), beside.end(), ground), end; at != end; ++at) {
      grounds.push_back(Attributes(at->str(), {"x", "y", "width", "height"}));
    }
    EXPECT_EQ(grounds.size(), row.inside ? 0u : static_cast<size_t>(row.labelled)) << row.what;
    for (size_t i = 0; i < grounds.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        const auto& a = grounds[i];
        const auto& b = grounds[j];
        EXPECT_TRUE(a[0] + a[2] <= b[0] || b[0] + b[2] <= a[0] || a[1] + a[3] <= b[1] ||
                    b[1] + b[3] <= a[1])
            << row.what << ": " << i << " and " << j;
      }
    }
  }
}

// A square side cells wide of 1-cell tiles, each with a file of its own and a placement of its
// own: twenty files have colours of their own and the rest share the hatch.
std::string OwnFiles(int64_t side) {
  std::vector<test_support::PlacedTile> tiles;
  std::vector<std::pair<int64_t, int64_t>> placements;
  for (int64_t y = 0; y < side; ++y) {
    for (int64_t x = 0; x < side; ++x) {
      tiles.push_back({x, y, 1, std::to_string(y * side + x).append(".asc"), "1.5", ""});
      placements.emplace_back(x, y);
    }
  }
  return DescriptionOf(side, tiles, placements, 1);
}

TEST(Picture, TheLegendLiesInsideThePicture) {
  // However many rows it has: the picture is as tall as the legend where the legend is the taller.
  std::vector<std::pair<int64_t, int64_t>> places;
  for (int64_t k = 0; k < 30; ++k) {
    places.emplace_back(k % 6 * 256, k / 6 * 256);
  }
  struct Row {
    std::string what, document;
  };
  const Row rows[] = {{"width 4", DocumentOf("4", true)},
                      {"30 texture maps", Maps(1536, 256, 30, places)},
                      {"width 2000", NationalOf(2000)}};
  const std::regex y(" y=\"([0-9.]+)\"");
  for (const Row& row : rows) {
    const std::string svg = Draw(row.document), legend = Group(svg, "legend");
    const double height = Attributes(svg.substr(svg.find("<svg ")), {"height"})[0];
    double lowest = 0;
    for (std::sregex_iterator at(legend.begin(), legend.end(), y), end; at != end; ++at) {
      lowest = std::max(lowest, std::stod((*at)[1]));
    }
    EXPECT_GT(lowest, 0) << row.what;
    EXPECT_LE(lowest, height) << row.what;
  }
}

// The fills in svg's groups named, greys as "grey": the shading's, which the legend gives as a
// scale; white and "none" aside.
std::set<std::string> Fills(const std::string& svg, const std::vector<std::string>& groups) {
  const std::regex fill("fill=\"([^\"]+)\"");
  std::set<std::string> fills;
  for (const std::string& id : groups) {
    const std::string group = Group(svg, id);
    for (std::sregex_iterator at(group.begin(), group.end(), fill), end; at != end; ++at) {
      const std::string colour = (*at)[1];
      const bool grey = colour.size() == 7 && colour.substr(1, 2) == colour.substr(3, 2) &&
                        colour.substr(1, 2) == colour.substr(5, 2);
      fills.insert(grey && colour != "#ffffff" ? "grey" : colour);
    }
  }
  fills.erase("none");
  return fills;
}

TEST(Picture, TheLegendSpeaksOfWhatIsDrawnAndOfNothingElse) {
  // Every fill the tiles, the grid and the rings are drawn in has its swatch in the legend, and
  // the legend has no swatch of a fill drawn nowhere: the centre tile's white where the grid
  // hides it, a file's colour where no square shows it. What it says is whole, and speaks of
  // no ring, shade or centre tile that is not there; a ring's side is drawn as a band only when
  // its tiles are of one file and cover it.
  const std::string wide =
      Rewritten(Rewritten(DescriptionOf(1, {{0, 0, 1, "a.asc", "1.5", ""}}, {{0, 0}}, 1),
                          "TotalTargetWidth", [](const std::string&) { return "2147483647"; }),
                "Width", [](const std::string&) { return "2147483647"; });
  struct Row {
    std::string what, document;
    size_t fills;  // drawn
    std::vector<std::string> said, unsaid;
  };
  const Row rows[] = {
      {"width 8",
       DocumentOf("8"),
       11,
       {">ter.asc: 36 tiles: 35 shaded by their multiplier and the centre tile</text>",
        "class=\"t\" fill=\"#ffffff\"/>"},
       {}},
      {"width 150",
       DocumentOf("150"),
       11,
       {">ter.asc: 21904 tiles: 21903 shaded by their multiplier and the centre tile</text>",
        ">map 1, pal.tga: 22500 placements, 256 cells a side, outlined together</text>",
        ">the rings drawn as bands of 3 px, not to scale</text>",
        "<title>inner ring, west: terW.asc, 296 tiles of 128 cells, ForceEdges E</title>",
        "<title>inner ring, north-east corner: terNE.asc, 1 tile of 128 cells</title>"},
       {"extent of each map's"}},
      {"width 2000 of four tiles about the centre tile, one square of the grid",
       NationalOf(2000),
       1,
       {">t1.asc: 1 tile: the centre tile</text>",
        ">t2.asc: 1 tile, not seen on the grid's squares</text>",
        ">t4.asc: 1 tile: 1 shaded by its multiplier, not seen on the grid's squares</text>",
        ">map 1, pal.tga: 1 placement, 256 cells a side"},
       {"#ffffff", "grey", "the rings", "border ring"}},
      {"width 150, a tile of the south border of a file of its own",
       Replaced(DocumentOf("150"), "BaseX=1024\r\nBaseY=0\r\nName=terF.asc",
                "BaseX=1024\r\nBaseY=0\r\nName=terG.asc"),
       11,
       {">terG.asc: 1 tile, not seen on the grid's squares</text>",
        "<title>border ring, north: terF.asc, 298 tiles of 128 cells</title>",
        "<title>inner ring, south: terS.asc, 296 tiles of 128 cells, ForceEdges N</title>"},
       {"border ring, south:"}},
      {"173 files",
       OwnFiles(173),
       21,
       {">0.asc: 1 tile</text>", ">other files: 29909 tiles</text>", ">squares of 1 cell a side<"},
       {"the rings", "border ring"}},
      {"2147483647 by 1",
       wide,
       1,
       {"2147483647 by 1 cell; texture maps: 1 pal.tga<", ">a.asc: 1 tile</text>"},
       {"the rings", "border ring", "ForceEdges"}},
  };
  for (const Row& row : rows) {
    const std::string svg = Draw(row.document);
    EXPECT_LT(svg.size(), size_t{5} << 20) << row.what;
    const std::string legend = Group(svg, "legend"), rings = Group(svg, "rings");
    const std::set<std::string> drawn = Fills(svg, {"tiles", "grid", "rings"});
    EXPECT_EQ(drawn.size(), row.fills) << row.what;
    EXPECT_EQ(Fills(svg, {"legend"}), drawn) << row.what;
    for (const std::string& said : row.said) {
      EXPECT_NE(svg.find(said), std::string::npos) << row.what << ": " << said;
    }
    for (const std::string& unsaid : row.unsaid) {
      EXPECT_EQ((legend + rings).find(unsaid), std::string::npos) << row.what << ": " << unsaid;
    }
  }
}

TEST(Picture, NotesUnderTheirOwnHeadingAndAThinTerrainSeen) {
  // The notes on averaged tiles and bands stand under a heading of their own after the texture
  // maps', not under it.
  const std::string svg = Draw(DocumentOf("150")), legend = Group(svg, "legend");
  const size_t maps = legend.find(">Texture maps</text>"),
               notes = legend.find(">At this scale</text>");
  EXPECT_NE(maps, std::string::npos);
  EXPECT_NE(notes, std::string::npos);
  EXPECT_LT(maps, notes);
  EXPECT_LT(notes, legend.find(">tiles too many to draw one by one"));
  EXPECT_EQ(Draw(DocumentOf("4")).find(">At this scale</text>"), std::string::npos);
  // A terrain 2147483647 cells long and one broad: its one file's colour, which the legend
  // shows, is drawn a pixel broad at least.
  const std::string thin =
      Draw(Rewritten(Rewritten(DescriptionOf(1, {{0, 0, 1, "a.asc", "1.5", ""}}, {{0, 0}}, 1),
                               "TotalTargetWidth", [](const std::string&) { return "2147483647"; }),
                     "Width", [](const std::string&) { return "2147483647"; }));
  const std::vector<double> bounds = Bounds(Group(thin, "grid"));
  EXPECT_GE(bounds[3] - bounds[1], 1);
  EXPECT_EQ(bounds[2] - bounds[0], 800);
}

// The svg's width, from its viewBox.
double Width(const std::string& svg) {
  std::smatch match;
  const std::regex box("viewBox=\"0 0 ([0-9.]+) ");
  return std::regex_search(svg, match, box) ? std::stod(match[1]) : 0;
}

TEST(Picture, LongNumbersAndNamesAreShortenedAndTheSizeBounded) {
  // Numbers of thousands of digits and names of 100 000 bytes are drawn as short, marked texts:
  // the picture is the size it is with short ones, give or take the bytes of a shortened text
  // (60 characters for a name) in each title, and about as wide.
  const std::string width4 = DocumentOf("4"), width60 = DocumentOf("60");
  const auto every = [](size_t digits) {
    return [digits](const std::string& number) { return Padded(number, digits); };
  };
  // Every name 100 000 bytes, alike for their first 99 990 and of one length, so that only
  // their hashes tell them apart.
  const auto long_name = [](const std::string& name) {
    return std::string(100000 - name.size(), 'x') + name;
  };
  struct Row {
    std::string what, document, short_document;
    size_t longer_title;  // at most this many bytes more in each title
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {"multipliers of 100 000 digits",
       Rewritten(width4, "VerticalMultiplier", every(100000)),
       width4,
       20,
       {">-0.39924900\xE2\x80\xA6"
        "0000</text>",
        ">-0.06184900\xE2\x80\xA6"
        "0000</text>",
        "its multiplier fixed at 1.000000000\xE2\x80\xA6"
        "0000<",
        ", multiplier 1.500000000\xE2\x80\xA6"
        "0000, ForceEdges N</title>"}},
      {"multipliers of 1000 digits at width 60, tile by tile",
       Rewritten(width60, "VerticalMultiplier", every(1000)),
       width60,
       20,
       {}},
      {"names of 100 000 bytes",
       Rewritten(width4, "Name", long_name),
       width4,
       70,
       {": 28 tiles<", ": 4 tiles: 3 shaded", ">xxxxxxxx"}},
  };
  for (const Row& row : rows) {
    const std::string svg = Draw(row.document), short_svg = Draw(row.short_document);
    EXPECT_LT(svg.size(), short_svg.size() + row.longer_title * Occurrences(short_svg, "<title>"))
        << row.what;
    EXPECT_LT(Width(svg), 2000) << row.what;
    EXPECT_EQ(Occurrences(svg, "<title>[ElevationFile_"),
              Occurrences(short_svg, "<title>[ElevationFile_"))
        << row.what;
    for (const std::string& part : row.shown) {
      EXPECT_NE(svg.find(part), std::string::npos) << row.what << ": " << part;
    }
  }
}

TEST(Picture, TheShadingsLabelsLieApart) {
  // The lowest multiplier's label ends before the highest's starts, however long they are
  // written, as wide as the typesetter sets them.
  text::Faces faces;
  text::Typesetter typesetter(&faces);
  for (const size_t digits : {size_t{0}, size_t{12}, size_t{100000}}) {
    const std::string svg =
        Draw(Rewritten(DocumentOf("4"), "VerticalMultiplier",
                       [&](const std::string& number) { return Padded(number, digits); }));
    const std::regex label(
        "<text x=\"([0-9.]+)\" y=\"[0-9.]+\"( "
        "text-anchor=\"end\")?>(-[0-9.]+(\xE2\x80\xA6[0-9]+)?)</text>");
    std::vector<std::pair<double, double>> spans;  // from, to
    const std::string legend = Group(svg, "legend");
    for (std::sregex_iterator at(legend.begin(), legend.end(), label), end; at != end; ++at) {
      const double x = std::stod((*at)[1]);
      const double width = typesetter.Width((*at)[3].str(), 13, false);
      spans.emplace_back((*at)[2].matched ? x - width : x, (*at)[2].matched ? x : x + width);
    }
    ASSERT_EQ(spans.size(), 2u) << digits;
    EXPECT_LE(spans[0].second, spans[1].first) << digits;
  }
}

TEST(Picture, NamesAreTextInXml) {
  const std::string document =
      test_support::RunInProcess({"terraindesc", "2", "&pal'.tga", "a'b&d\x7f\xe9.asc"}).out;
  const std::string svg = Draw(document, "x<c>\x1b.txt");
  EXPECT_NE(svg.find("a'b&amp;d\\x7f\xc3\xa9"
                     "F.asc: 12 tiles"),
            std::string::npos);
  EXPECT_NE(svg.find(">x&lt;c&gt;\\x1b.txt</text>"), std::string::npos);
  EXPECT_EQ(svg.find("<c>"), std::string::npos);
  EXPECT_EQ(svg.find('\x7f'), std::string::npos);
}

}  // namespace
}  // namespace terrainmap
