// The scene written as an SVG document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terrainmap/picture/scene.h"

namespace terrainmap::svg {

// Text (UTF-8) as the content of an XML element: & < > written as entities.
std::string Xml(std::string_view text);

// A coordinate with one decimal, none when it is a whole number: "12.5", "800", "-3.2".
std::string Coordinate(scene::Tenths tenths);

// The SVG document of scene, UTF-8: its prolog (size, title, style sheet, the hatch's pattern,
// the background), then each item in turn.
std::string SvgOf(const scene::Scene& scene);

// Appends the SVG text of one item to svg.
void AppendItem(const scene::Item& item, std::string* svg);

}  // namespace terrainmap::svg
