// What the picture's tests share: a description drawn as SVG, as a scene and as a PNG read back,
// and the parts of an SVG's text they look at.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "support/description.h"
#include "support/png_decoder.h"
#include "terrainmap/picture/picture.h"
#include "terrainmap/picture/png/png_writer.h"
#include "terrainmap/picture/scene.h"
#include "terrainmap/reader/description_reader.h"

namespace terrainmap::picture_test {

using scene::Paint;
using scene::Rgb;
using test_support::Image;

// The SVG of a whole description read from source.
inline std::string Draw(const std::string& document, const std::string& source = "doc.txt") {
  const Names names;
  terrainmap::Picture picture(names);
  EXPECT_EQ(CheckDescription(document, &picture), "");
  return picture.Svg(source);
}

// A number's text padded with zeros to digits characters, as a description may write it.
inline std::string Padded(const std::string& number, size_t digits) {
  return number + std::string(digits > number.size() ? digits - number.size() : 0, '0');
}

// The part of svg inside <g id="id">.
inline std::string Group(const std::string& svg, const std::string& id) {
  const size_t start = svg.find("<g id=\"" + id + "\"");
  return start == std::string::npos ? "" : svg.substr(start, svg.find("</g>", start) - start);
}

// The numbers of the attributes named in an element's text, in the order asked.
inline std::vector<double> Attributes(const std::string& element,
                                      const std::vector<std::string>& names) {
  std::vector<double> values;
  for (const std::string& name : names) {
    std::smatch match;
    const std::regex attribute(" " + name + "=\"(-?[0-9.]+)\"");
    values.push_back(std::regex_search(element, match, attribute) ? std::stod(match[1]) : -1);
  }
  return values;
}

// The bounds of the rectangles of a group, in pixels: west, north, east, south.
inline std::vector<double> Bounds(const std::string& group) {
  const std::regex rect("x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\"");
  std::vector<double> bounds = {1e9, 1e9, -1e9, -1e9};
  for (std::sregex_iterator at(group.begin(), group.end(), rect), end; at != end; ++at) {
    const double x = std::stod((*at)[1]), y = std::stod((*at)[2]);
    bounds = {std::min(bounds[0], x), std::min(bounds[1], y),
              std::max(bounds[2], x + std::stod((*at)[3])),
              std::max(bounds[3], y + std::stod((*at)[4]))};
  }
  return bounds;
}

inline const Rgb kWhite{255, 255, 255};

// The scene of a whole description.
inline scene::Scene SceneOfDocument(const std::string& document,
                                    const std::string& source = "t.txt") {
  const Names names;
  Picture picture(names);
  EXPECT_EQ(CheckDescription(document, &picture), "");
  return scene::SceneOf(picture.Data(), source);
}

// A white scene of width by height pixels with the picture's styles and hatch, holding items.
inline scene::Scene Blank(int width, int height, std::vector<scene::Item> items) {
  scene::Scene scene = SceneOfDocument(test_support::DocumentOf("4"));
  scene.width = width * 10;
  scene.height = height * 10;
  scene.items = std::move(items);
  return scene;
}

// The PNG of scene, decoded.
inline Image Painted(const scene::Scene& scene) {
  std::string error;
  Image image = test_support::DecodePng(png::PngOf(scene), &error);
  EXPECT_EQ(error, "");
  return image;
}

inline int Distance(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace terrainmap::picture_test
