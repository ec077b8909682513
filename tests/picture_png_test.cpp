// terrainmap's picture as PNG, read back pixel by pixel against the scene it paints: fills in
// the SVG's very colours, a line's width, dashes, the hatch, a ring's radius, each text's ink in
// the face that has its characters; and the interior's small tiles, whose ForceEdges are a dot
// in both pictures, left grey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "picture_helpers.h"
#include "support/description.h"
#include "support/png_decoder.h"
#include "support/temp_dir.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/picture/png/png_writer.h"
#include "terrainmap/picture/png/text.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/picture/svg/svg_writer.h"
#include "terrainmap/picture/text/typesetter.h"
#include "terrainmap/reader/description_reader.h"

namespace terrainmap {
namespace {

using namespace picture_test;

using test_support::DecodePng;
using test_support::DocumentOf;
using test_support::Occurrences;

// What a pixel left white and one painted with c at alpha (0 to 255) become.
Rgb Blended(Rgb c, int alpha) {
  const auto channel = [&](int v) {
    return static_cast<uint8_t>((v * alpha + 255 * (255 - alpha) + 127) / 255);
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

// A box in pixels, and whether it holds x, y.
struct Box {
  double left, top, right, bottom;
  bool Holds(double x, double y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

// Where an item may paint, a pixel or more beyond its shape for its smoothed edges: a filled
// rectangle's box, an unfilled one's four sides, each line of a path, a circle's box, and
// about where a text goes.
std::vector<Box> Reach(const scene::Scene& scene, const scene::Item& item) {
  const auto px = [](scene::Tenths t) { return static_cast<double>(t) / 10; };
  if (const auto* rect = std::get_if<scene::Rect>(&item)) {
    const scene::Style& style = scene.StyleOf(rect->style);
    const double x0 = px(rect->x), y0 = px(rect->y), x1 = px(rect->x + rect->width),
                 y1 = px(rect->y + rect->height);
    const scene::Paint fill = rect->fill ? *rect->fill : style.fill.value_or(Paint::None());
    if (fill.kind != Paint::Kind::kNone) {
      return {{x0 - 1.5, y0 - 1.5, x1 + 1.5, y1 + 1.5}};
    }
    return {{x0 - 2, y0 - 2, x1 + 2, y0 + 2},
            {x0 - 2, y1 - 2, x1 + 2, y1 + 2},
            {x0 - 2, y0 - 2, x0 + 2, y1 + 2},
            {x1 - 2, y0 - 2, x1 + 2, y1 + 2}};
  }
  if (const auto* circle = std::get_if<scene::Circle>(&item)) {
    const double r = px(circle->r + circle->stroke_width) + 1;
    return {{px(circle->cx) - r, px(circle->cy) - r, px(circle->cx) + r, px(circle->cy) + r}};
  }
  if (const auto* path = std::get_if<scene::Path>(&item)) {
    std::vector<Box> lines;
    double x = 0, y = 0, start_x = 0, start_y = 0;
    for (const scene::Step& step : path->steps) {
      const double from_x = x, from_y = y;
      const bool close = step.kind == scene::Step::Kind::kClose;
      x = close ? start_x : px(step.x);
      y = close ? start_y : px(step.y);
      if (step.kind == scene::Step::Kind::kMove) {
        start_x = x;
        start_y = y;
      } else {
        lines.push_back({std::min(from_x, x) - 3, std::min(from_y, y) - 3, std::max(from_x, x) + 3,
                         std::max(from_y, y) + 3});
      }
    }
    return lines;
  }
  if (const auto* text = std::get_if<scene::Text>(&item)) {
    const double reach = 9.0 * static_cast<double>(text->text.size());
    return {{px(text->x) - reach, px(text->y) - 16, px(text->x) + reach, px(text->y) + 5}};
  }
  return {};
}

TEST(PicturePng, FillsAreTheSvgsOwnColours) {
  // The middle of every filled rectangle of the tiles, the grid and the rings that nothing
  // drawn later reaches is exactly the rectangle's colour: the twenty files' colours, the
  // shades, white; and the hatch's white or grey.
  struct Row {
    std::string what, document;
  };
  const Row rows[] = {{"width 4", DocumentOf("4")},
                      {"width 9 NATIONAL", DocumentOf("9", true)},
                      {"width 150, on the grid", DocumentOf("150")}};
  for (const Row& row : rows) {
    const scene::Scene scene = SceneOfDocument(row.document);
    const Image image = Painted(scene);
    EXPECT_EQ(image.width, (scene.width + 9) / 10) << row.what;
    EXPECT_EQ(image.height, (scene.height + 9) / 10) << row.what;
    // Which item reaches each pixel last.
    std::vector<size_t> last(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t i = 0; i < scene.items.size(); ++i) {
      for (const Box& box : Reach(scene, scene.items[i])) {
        for (int y = std::max(0, static_cast<int>(box.top));
             y < std::min(image.height, static_cast<int>(box.bottom) + 1); ++y) {
          for (int x = std::max(0, static_cast<int>(box.left));
               x < std::min(image.width, static_cast<int>(box.right) + 1); ++x) {
            last[static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                 static_cast<size_t>(x)] = i;
          }
        }
      }
    }
    size_t checked = 0;
    std::string group;
    for (size_t i = 0; i < scene.items.size(); ++i) {
      if (const auto* open = std::get_if<scene::Group>(&scene.items[i])) {
        group = open->id;
      }
      const auto* rect = std::get_if<scene::Rect>(&scene.items[i]);
      if (rect == nullptr || (group != "tiles" && group != "grid" && group != "rings") ||
          rect->width < 20 || rect->height < 20 || rect->fill->kind != Paint::Kind::kColour) {
        continue;
      }
      const int x = static_cast<int>(rect->x + rect->width / 2) / 10;
      const int y = static_cast<int>(rect->y + rect->height / 2) / 10;
      if (last[static_cast<size_t>(y) * static_cast<size_t>(image.width) +
               static_cast<size_t>(x)] == i) {
        EXPECT_EQ(image.At(x, y), rect->fill->rgb) << row.what << " at " << x << "," << y;
        ++checked;
      }
    }
    EXPECT_GT(checked, 10u) << row.what;
  }
}

TEST(PicturePng, ALineOnePixelWideAndItsEnds) {
  // A line 1 pixel wide between whole pixels is one row of its colour exactly, cut square at its
  // ends; one on the line between two rows is half in each.
  const Rgb grey{0x33, 0x33, 0x33};
  const Image image =
      Painted(Blank(60, 40,
                    {scene::Group{"g", Paint::Colour(0x333333), "", true},
                     scene::Path{scene::StyleName::kNone,
                                 std::nullopt,
                                 {scene::Step::Move(100, 105), scene::Step::Line(500, 105),
                                  scene::Step::Move(100, 300), scene::Step::Line(500, 300)},
                                 std::nullopt,
                                 true},
                     scene::End{}}));
  for (int x = 10; x < 50; ++x) {
    EXPECT_EQ(image.At(x, 10), grey) << x;
    EXPECT_EQ(image.At(x, 9), kWhite) << x;
    EXPECT_EQ(image.At(x, 11), kWhite) << x;
    EXPECT_LE(Distance(image.At(x, 29), Blended(grey, 128)), 1) << x;
    EXPECT_LE(Distance(image.At(x, 30), Blended(grey, 128)), 1) << x;
    EXPECT_EQ(image.At(x, 28), kWhite) << x;
    EXPECT_EQ(image.At(x, 31), kWhite) << x;
  }
  EXPECT_EQ(image.At(9, 10), kWhite);
  EXPECT_EQ(image.At(50, 10), kWhite);
}

TEST(PicturePng, APlacementIsDashedAsTheSvgDashesIt) {
  // Six pixels drawn, three left out, from the rectangle's north-west corner along its north
  // edge, in the placements' blue, 1.5 pixels wide about the edge; a dash that reaches a corner
  // turns it.
  const Rgb blue{0x1d, 0x4e, 0xd8};
  // From 10, 10.3, 93.3 by 45 pixels: its north edge covers the row from 10 to 11 whole, its
  // east edge the column from 103 to 104.
  const Image image = Painted(Blank(120, 80,
                                    {scene::Rect{100, 103, 933, 450, scene::StyleName::kPlacement,
                                                 std::nullopt, std::nullopt, "", true}}));
  for (int x = 10; x < 104; ++x) {
    EXPECT_EQ(image.At(x, 10), (x - 10) % 9 < 6 ? blue : kWhite) << x;
  }
  // The dash from 90 to 96 along the edge turns the corner at 93.3 and goes on down the east
  // edge to 13, where a gap follows.
  for (int y = 11; y < 40; ++y) {
    EXPECT_EQ(image.At(103, y), (y + 83) % 9 < 6 ? blue : kWhite) << y;
  }
  // Outside the corner, the square its mitre fills: as much of the row above as a dash covers.
  EXPECT_NE(image.At(50, 9), kWhite);
  EXPECT_EQ(image.At(103, 9), image.At(50, 9));
  EXPECT_EQ(image.At(50, 30), kWhite);  // no fill
}

TEST(PicturePng, TheHatchIsTiledFromTheOrigin) {
  // The other files' hatch: white squares of 6 pixels from the picture's origin, each crossed by
  // a grey line from its south-west corner to its north-east one; the same in every square.
  const scene::Scene scene = Blank(80, 80,
                                   {scene::Rect{120, 120, 480, 480, scene::StyleName::kNone,
                                                Paint::Hatch(), std::nullopt, "", true}});
  const Image image = Painted(scene);
  const Rgb line = scene.hatch.line.rgb;
  for (int y = 12; y < 54; ++y) {
    for (int x = 12; x < 54; ++x) {
      EXPECT_EQ(image.At(x, y), image.At(x + 6, y)) << x << "," << y;
      EXPECT_EQ(image.At(x, y), image.At(x, y + 6)) << x << "," << y;
      const int sum = (x + y) % 6;  // 5 on the line, 1 to 3 well off it
      if (sum == 5) {
        EXPECT_LE(Distance(image.At(x, y), line), 0x50) << x << "," << y;
      } else if (sum >= 1 && sum <= 3) {
        EXPECT_EQ(image.At(x, y), kWhite) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(image.At(11, 20), kWhite);  // outside the rectangle
}

TEST(PicturePng, ARingOfItsRadius) {
  // The centre tile's ring: its ink lies about the radius, as wide as its stroke.
  for (const scene::Tenths radius : {40, 90}) {
    const Image image = Painted(Blank(
        60, 60,
        {scene::Circle{300, 300, radius, Paint::None(), Paint::Colour(0x111111), 25, "", true}}));
    double ink = 0, weighted = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) {
        const double darkness = 255 - image.At(x, y).r;
        const double distance = std::hypot(x + 0.5 - 30, y + 0.5 - 30);
        ink += darkness;
        weighted += darkness * distance;
        if (std::abs(distance - static_cast<double>(radius) / 10) > 2.5) {
          EXPECT_EQ(image.At(x, y), kWhite) << radius << ": " << x << "," << y;
        }
      }
    }
    // An annulus of radius r and width w has its mean distance from the centre at
    // r + w² / 12 r.
    const double r = static_cast<double>(radius) / 10;
    EXPECT_NEAR(weighted / ink, r + 2.5 * 2.5 / (12 * r), 0.02) << radius;
    // Its halves mirror each other, left and right, top and bottom.
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 30; ++x) {
        EXPECT_LE(Distance(image.At(x, y), image.At(59 - x, y)), 1) << x << "," << y;
        EXPECT_LE(Distance(image.At(y, x), image.At(y, 59 - x)), 1) << y << "," << x;
      }
    }
    // The ring's area: 2 pi r times its width, in pixels covered whole.
    EXPECT_NEAR(ink / (255 - 0x11), 2 * std::numbers::pi * static_cast<double>(radius) / 10 * 2.5,
                1.5)
        << radius;
  }
}

TEST(PicturePng, AShapeAcrossThePicturesEdgeIsPaintedAsFarAsItGoes) {
  // A disc and a wedge that start west of the picture, and the same 40 pixels east, inside it:
  // the parts in the picture are the same, the wedge's shallow edge crossing the edge within a
  // row of pixels.
  const auto wedge = [](scene::Tenths x) {
    return scene::Path{scene::StyleName::kNone,
                       std::nullopt,
                       {scene::Step::Move(x - 200, 385), scene::Step::Line(x + 200, 465),
                        scene::Step::Line(x - 200, 560), scene::Step::Close()},
                       Paint::Colour(0x000000),
                       true};
  };
  const Image image = Painted(
      Blank(60, 60,
            {scene::Circle{-40, 200, 90, Paint::Colour(0x000000), Paint::None(), 10, "", true},
             scene::Circle{360, 200, 90, Paint::Colour(0x000000), Paint::None(), 10, "", true},
             wedge(0), wedge(400)}));
  for (int y = 8; y < 60; ++y) {
    for (int x = 0; x < 20; ++x) {
      EXPECT_LE(Distance(image.At(x, y), image.At(x + 40, y)), 1) << x << "," << y;
    }
  }
  EXPECT_EQ(image.At(0, 20), Rgb{});
  EXPECT_EQ(image.At(0, 45), Rgb{});
}

// How dark a pixel is: 0 for white.
int Darkness(Rgb pixel) {
  return 255 - std::min({pixel.r, pixel.g, pixel.b});
}

TEST(PicturePng, EachTextIsInkedWhereItIsSet) {
  // Every text of the picture, whatever script its names are in, has ink of its colour where it
  // is set: from its start, by its anchor, to its advance, from its size above its baseline to
  // a third of it below; a dark pixel at least for each of its characters.
  for (const std::string base : {"ter.asc", "высота.asc", "ύψος.asc", "標高データ.asc"}) {
    const scene::Scene scene = SceneOfDocument(DocumentOf("9", true, base), "地形 " + base);
    const Image image = Painted(scene);
    text::Faces faces;
    text::Typesetter typesetter(&faces);
    size_t texts = 0;
    for (const scene::Item& item : scene.items) {
      const auto* text = std::get_if<scene::Text>(&item);
      if (text == nullptr) {
        continue;
      }
      const scene::Style& style = scene.StyleOf(text->style);
      const int size = style.font_size.value_or(scene.text_size);
      const std::string& plain = text->text;
      const int64_t advance =
          png::SetText(&typesetter, plain, size, text->bold || style.bold).advance;
      const double start =
          static_cast<double>(text->x) / 10 -
          static_cast<double>(text->anchor == scene::Anchor::kEnd      ? advance
                              : text->anchor == scene::Anchor::kMiddle ? advance / 2
                                                                       : 0) /
              png::kOne;
      const Rgb colour = style.fill ? style.fill->rgb : Rgb{};
      const int baseline = static_cast<int>(text->y / 10);
      size_t ink = 0;
      for (int y = std::max(0, baseline - size); y <= baseline + size / 3; ++y) {
        for (int x = std::max(0, static_cast<int>(start) - 1);
             x <= std::min(image.width - 1,
                           static_cast<int>(start) + static_cast<int>(advance / png::kOne) + 1);
             ++x) {
          ink += Distance(image.At(x, y), colour) <= 0x50 ? 1u : 0u;
        }
      }
      const size_t characters = static_cast<size_t>(std::count_if(
          plain.begin(), plain.end(), [](char c) { return c != ' ' && (c & 0xC0) != 0x80; }));
      EXPECT_GE(ink, characters) << base << ": " << plain;
      ++texts;
    }
    EXPECT_GT(texts, 30u) << base;
  }
}

TEST(PicturePng, EachCharacterFromTheFirstFaceThatHasIt) {
  // Latin, Greek and Cyrillic from DejaVu Sans (its Bold for bold text), Chinese, Japanese and
  // Korean from Droid Sans Fallback, in bold text too, and a character neither has as a box.
  using From = text::From;
  struct Row {
    char32_t code;
    bool bold;
    From from;
  };
  const Row rows[] = {{U'A', false, From::kSans},          {U'A', true, From::kSansBold},
                      {U'Ж', false, From::kSans},          {U'λ', true, From::kSansBold},
                      {U'…', false, From::kSans},          {U'地', false, From::kFallback},
                      {U'地', true, From::kFallback},      {U'か', false, From::kFallback},
                      {U'ㄱ', false, From::kFallback},     {U'한', false, From::kFallback},
                      {U'\uD7A3', false, From::kFallback},  // the last Hangul syllable
                      {U'\U0010FFFD', false, From::kBox},  {U'\U0001D11E', true, From::kBox}};
  text::Faces faces;
  text::Typesetter typesetter(&faces);
  for (const Row& row : rows) {
    EXPECT_EQ(typesetter.FaceOf(row.code, row.bold), row.from) << static_cast<uint32_t>(row.code);
  }
}

TEST(PicturePng, TheFallbackFaceIsInflatedOnlyForTheTextsThatNeedIt) {
  text::Faces faces;
  png::Paint(SceneOfDocument(DocumentOf("4")), &faces);
  EXPECT_TRUE(faces.Inflated(text::Face::kSans));
  EXPECT_TRUE(faces.Inflated(text::Face::kSansBold));
  EXPECT_FALSE(faces.Inflated(text::Face::kFallback));
  png::Paint(SceneOfDocument(DocumentOf("4", false, "標高.asc")), &faces);
  EXPECT_TRUE(faces.Inflated(text::Face::kFallback));
}

// A scene of one line of text, at 10, 30, 13 pixels, bold or not.
scene::Scene OneText(const std::string& text, bool bold = false) {
  return Blank(
      300, 40,
      {scene::Text{100, 300, scene::StyleName::kNone, false, scene::Anchor::kStart, bold, text}});
}

TEST(PicturePng, ACharacterNoFaceHasIsABox) {
  // Where it is set: a box 0.4 of the em wide and 0.7 high, its outline inked and its inside
  // left white.
  text::Faces faces;
  text::Typesetter typesetter(&faces);
  const double pen =
      10 + static_cast<double>(png::SetText(&typesetter, "a", 13, false).advance) / png::kOne;
  const Image image =
      Painted(OneText("a\xF4\x8F\xBF\xBD"
                      "b"));  // U+10FFFD
  const double left = pen + 1.3, right = left + 5.2, top = 30 - 9.1;
  EXPECT_EQ(image.At(static_cast<int>((left + right) / 2), static_cast<int>(top + 4.5)), kWhite);
  for (int y = static_cast<int>(top) + 2; y < 28; ++y) {
    for (const double edge : {left, right}) {
      const int x = static_cast<int>(edge);
      EXPECT_GE(std::max(Darkness(image.At(x - 1, y)), Darkness(image.At(x, y))), 100)
          << edge << "," << y;
    }
  }
}

TEST(PicturePng, BoldTextIsDrawnInTheBoldFace) {
  const auto ink = [](const Image& image) {
    long sum = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        sum += Darkness(image.At(x, y));
      }
    }
    return sum;
  };
  const long regular = ink(Painted(OneText("Elevation files"))),
             bold = ink(Painted(OneText("Elevation files", true)));
  EXPECT_GT(regular, 0);
  EXPECT_GT(bold * 10, regular * 13);
}

TEST(PicturePng, ASmallTileForcingAllFourEdgesIsADot) {
  // Under 16 pixels a side (from width 51 on), the interior's tiles, which force all four edges,
  // are each a dot as wide as a line at their middle, rather than four lines that would tint the
  // whole interior red; larger ones are outlined, and strips keep their line.
  struct Row {
    std::string width;
    size_t dots, outlines;
  };
  for (const Row& row : {Row{"50", 0, 48u * 48}, Row{"51", 49u * 49, 0}, Row{"101", 99u * 99, 0}}) {
    const std::string svg = svg::SvgOf(SceneOfDocument(DocumentOf(row.width)));
    const size_t group = svg.find("<g id=\"edges\">");
    const std::string edges = svg.substr(group, svg.find("</g>", group) - group);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(svg, match, std::regex("\\.f\\{[^}]*stroke-width:([0-9.]+)")));
    const double line = std::stod(match[1]);
    const std::regex path("<path class=\"f\" d=\"M([0-9.]+) ([0-9.]+)H([0-9.]+)\"/>");
    size_t dots = 0;
    for (std::sregex_iterator at(edges.begin(), edges.end(), path), end; at != end; ++at) {
      dots += std::abs(std::stod((*at)[3]) - std::stod((*at)[1]) - line) < 0.15 ? 1u : 0u;
    }
    EXPECT_EQ(dots, row.dots) << row.width;
    EXPECT_EQ(Occurrences(edges, "<rect "), row.outlines) << row.width;
    // Each strip tile's one line: 4 strips of 2 × (width - 2) tiles.
    EXPECT_EQ(Occurrences(edges, "<path ") - dots, 8 * (std::stoul(row.width) - 2)) << row.width;
  }
}

TEST(PicturePng, TheInteriorsShadingStaysGrey) {
  // Where its tiles are too small for lines (widths 51 to 114; ForceEdges were 4 lines on each,
  // 20 to 30 levels more red than green), what the interior's shades and ForceEdges add up to
  // has as much red as green, give or take a few levels.
  for (const char* width : {"51", "60", "101", "114"}) {
    const scene::Scene scene = SceneOfDocument(DocumentOf(width));
    const Image image = Painted(scene);
    // The interior: the box of the tiles shaded grey.
    Box interior{1e9, 1e9, -1e9, -1e9};
    for (const scene::Item& item : scene.items) {
      const auto* rect = std::get_if<scene::Rect>(&item);
      if (rect != nullptr && rect->style == scene::StyleName::kTile && rect->fill &&
          rect->fill->rgb.r == rect->fill->rgb.g && rect->fill->rgb.g == rect->fill->rgb.b &&
          rect->fill->rgb != kWhite && rect->width < 1000) {
        const Box box = Reach(scene, item).front();
        interior = {std::min(interior.left, box.left + 2), std::min(interior.top, box.top + 2),
                    std::max(interior.right, box.right - 2),
                    std::max(interior.bottom, box.bottom - 2)};
      }
    }
    double red = 0, green = 0;
    for (int y = static_cast<int>(interior.top) + 1; y < static_cast<int>(interior.bottom); ++y) {
      for (int x = static_cast<int>(interior.left) + 1; x < static_cast<int>(interior.right); ++x) {
        red += image.At(x, y).r;
        green += image.At(x, y).g;
      }
    }
    EXPECT_LT(interior.left + 300, interior.right) << width;
    EXPECT_LT((red - green) / ((interior.right - interior.left) * (interior.bottom - interior.top)),
              4)
        << width;
  }
}

TEST(PicturePng, TheFileIsOfTheSvgsSizeAndBounded) {
  // The heaviest pictures: tiles one by one at width 101, many small ones at 114, the grid and
  // bands at 150, names of 100 000 bytes.
  std::string long_names = DocumentOf("4");
  for (size_t at = 0; (at = long_names.find("\nName=", at)) != std::string::npos; at += 7) {
    long_names.insert(at + 6, std::string(100000, 'x'));
  }
  for (const std::string& document :
       {DocumentOf("101"), DocumentOf("114"), DocumentOf("150", true), long_names}) {
    const scene::Scene scene = SceneOfDocument(document);
    const std::string file = png::PngOf(scene);
    std::string error;
    const Image image = DecodePng(file, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(image.width, (scene.width + 9) / 10);
    EXPECT_EQ(image.height, (scene.height + 9) / 10);
    EXPECT_LT(file.size(), size_t{5} << 20);
  }
}

}  // namespace
}  // namespace terrainmap
