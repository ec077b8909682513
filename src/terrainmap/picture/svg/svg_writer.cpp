// The scene as SVG text: each item an element, its style a class of the style sheet, its colours
// in hexadecimal, the hatch a pattern, its texts with their markup characters as entities.
#include "terrainmap/picture/svg/svg_writer.h"

#include <string_view>

namespace terrainmap::svg {

using scene::Tenths;

namespace {

// The hatch pattern's id.
constexpr std::string_view kHatchId = "other";

// A paint as SVG names it: "none", "#3cb44b", "url(#other)".
std::string PaintText(const scene::Paint& paint) {
  // Each paint becomes an SVG paint value: none, a reference to the hatch pattern that Pattern
  // defines under the same id, or a six-digit hex colour.
  if (paint.kind == scene::Paint::Kind::kNone) {
    return "none";
  }
  if (paint.kind == scene::Paint::Kind::kHatch) {
    return "url(#" + std::string(kHatchId) + ")";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "#";
  // Each 8-bit channel is written as two hex digits, high nibble first: a red of 0x3c gives '3'
  // then 'c'.
  for (const uint8_t channel : {paint.rgb.r, paint.rgb.g, paint.rgb.b}) {
    text += kHex[channel >> 4];
    text += kHex[channel & 0xF];
  }
  return text;
}

// An opacity in percent as a fraction: "0.8", "0.85", "1".
std::string Fraction(int percent) {
  // The percent is written as a decimal fraction: 85 gives "0.85", 80 gives "0.8", 5 gives "0.05",
  // and 100 or more gives "1".
  if (percent >= 100) {
    return "1";
  }
  std::string text = "0." + std::to_string(percent / 10);
  if (percent % 10 != 0) {
    text += static_cast<char>('0' + percent % 10);
  }
  return text;
}

// The value is written exactly as given, with no entities, so only values without quotes or markup
// characters belong here.
void Attribute(std::string_view name, std::string_view value, std::string* svg) {
  *svg += ' ';
  *svg += name;
  *svg += "=\"";
  *svg += value;
  *svg += '"';
}

// A style of kNone adds no class. Any other style adds its name from kStyleNames, picked by the
// enum's value, which StyleSheet defines as a class.
void StyleAttribute(scene::StyleName style, std::string* svg) {
  if (style != scene::StyleName::kNone) {
    Attribute("class", scene::kStyleNames[static_cast<size_t>(style)], svg);
  }
}

// Closes an element: with its title as its content, or empty.
void Close(std::string_view element, const std::string& title, bool line_end, std::string* svg) {
  // An element without a title is closed as an empty element. One with a title gets the title,
  // escaped, as its only child, so it can be shown as a tooltip.
  if (title.empty()) {
    *svg += "/>";
  } else {
    *svg += "><title>";
    *svg += Xml(title);
    *svg += "</title></";
    *svg += element;
    *svg += '>';
  }
  if (line_end) {
    *svg += '\n';
  }
}

// The group is left open. A later End item closes it with </g>, so items must pair each Group with
// an End, in nesting order.
void Append(const scene::Group& group, std::string* svg) {
  *svg += "<g";
  Attribute("id", group.id, svg);
  if (group.stroke) {
    Attribute("stroke", PaintText(*group.stroke), svg);
  }
  *svg += '>';
  if (!group.title.empty()) {
    *svg += "<title>" + Xml(group.title) + "</title>";
  }
  if (group.line_end) {
    *svg += '\n';
  }
}

void Append(const scene::End&, std::string* svg) {
  *svg += "</g>\n";
}

// Coordinates are written in tenths through Coordinate. When fill or fill_opacity is absent, no
// attribute is written, so the class or the enclosing group decides.
void Append(const scene::Rect& rect, std::string* svg) {
  *svg += "<rect";
  Attribute("x", Coordinate(rect.x), svg);
  Attribute("y", Coordinate(rect.y), svg);
  Attribute("width", Coordinate(rect.width), svg);
  Attribute("height", Coordinate(rect.height), svg);
  StyleAttribute(rect.style, svg);
  if (rect.fill) {
    Attribute("fill", PaintText(*rect.fill), svg);
  }
  if (rect.fill_opacity) {
    Attribute("fill-opacity", Fraction(*rect.fill_opacity), svg);
  }
  Close("rect", rect.title, rect.line_end, svg);
}

// The path's data: a line along x or y as H or V, any other as L.
std::string PathData(const std::vector<scene::Step>& steps) {
  // x and y hold the previous step's point, starting at 0,0. A line compares against it to choose
  // the shorter H or V command.
  std::string d;
  Tenths x = 0, y = 0;
  for (const scene::Step& step : steps) {
    switch (step.kind) {
      case scene::Step::Kind::kMove:
        d += 'M' + Coordinate(step.x) + " " + Coordinate(step.y);
        break;
      case scene::Step::Kind::kLine:
        // Moving from 10,5 in tenths to a line ending at 30,5 gives "M1 0.5H3". The command
        // letters separate the numbers, so no space is needed between commands. When both x and y
        // are unchanged, H is chosen.
        d += step.y == y   ? 'H' + Coordinate(step.x)
             : step.x == x ? 'V' + Coordinate(step.y)
                           : 'L' + Coordinate(step.x) + " " + Coordinate(step.y);
        break;
      case scene::Step::Kind::kClose:
        d += 'z';
        // continue skips the update below, so a close step leaves the tracked point at the last
        // drawn step.
        continue;
    }
    x = step.x;
    y = step.y;
  }
  return d;
}

void Append(const scene::Path& path, std::string* svg) {
  *svg += "<path";
  StyleAttribute(path.style, svg);
  if (path.stroke_width) {
    // A style attribute, which takes precedence over the class's width as a plain one would not.
    Attribute("style", "stroke-width:" + Coordinate(*path.stroke_width), svg);
  }
  Attribute("d", PathData(path.steps), svg);
  if (path.fill) {
    Attribute("fill", PaintText(*path.fill), svg);
  }
  Close("path", "", path.line_end, svg);
}

// Fill and stroke are always written, so a circle never takes its paints from a class.
void Append(const scene::Circle& circle, std::string* svg) {
  *svg += "<circle";
  Attribute("cx", Coordinate(circle.cx), svg);
  Attribute("cy", Coordinate(circle.cy), svg);
  Attribute("r", Coordinate(circle.r), svg);
  Attribute("fill", PaintText(circle.fill), svg);
  Attribute("stroke", PaintText(circle.stroke), svg);
  Attribute("stroke-width", Coordinate(circle.stroke_width), svg);
  Close("circle", circle.title, circle.line_end, svg);
}

void Append(const scene::Text& text, std::string* svg) {
  *svg += "<text";
  Attribute("x", Coordinate(text.x), svg);
  Attribute("y", Coordinate(text.y), svg);
  StyleAttribute(text.style, svg);
  // An unstroked text gets stroke none. This overrides any stroke the text inherits from an
  // enclosing group.
  if (text.unstroked) {
    Attribute("stroke", "none", svg);
  }
  // The start anchor is SVG's default, so only middle and end are written.
  if (text.anchor != scene::Anchor::kStart) {
    Attribute("text-anchor", text.anchor == scene::Anchor::kMiddle ? "middle" : "end", svg);
  }
  if (text.bold) {
    Attribute("font-weight", "bold", svg);
  }
  *svg += '>';
  *svg += Xml(text.text);
  *svg += "</text>\n";
}

// The style sheet: the texts' font, then each style's class.
std::string StyleSheet(const scene::Scene& scene) {
  std::string sheet = "<style>text{font-family:'DejaVu Sans',sans-serif;font-size:" +
                      std::to_string(scene.text_size) + "px}";
  // The loop starts at index 1 and takes the styles in the same order as kStyleNames. A style that
  // sets nothing still gets an empty rule, such as ".name{}".
  for (size_t i = 1; i < scene::kStyleNames.size(); ++i) {
    const scene::Style& style = scene.styles[i];
    std::string rules;
    // The lambda joins the rules with semicolons and puts none before the first.
    const auto rule = [&](std::string_view name, const std::string& value) {
      if (!rules.empty()) {
        rules += ';';
      }
      rules += name;
      rules += ':';
      rules += value;
    };
    if (style.fill) {
      rule("fill", PaintText(*style.fill));
    }
    if (style.stroke) {
      rule("stroke", PaintText(*style.stroke));
    }
    if (style.stroke_opacity) {
      rule("stroke-opacity", Fraction(*style.stroke_opacity));
    }
    if (style.stroke_width) {
      rule("stroke-width", Coordinate(*style.stroke_width));
    }
    if (style.dash) {
      rule("stroke-dasharray", Coordinate((*style.dash)[0]) + " " + Coordinate((*style.dash)[1]));
    }
    if (style.font_size) {
      rule("font-size", std::to_string(*style.font_size) + "px");
    }
    if (style.bold) {
      rule("font-weight", "bold");
    }
    sheet += std::string(".") + scene::kStyleNames[i] + "{" + rules + "}";
  }
  return sheet + "</style>\n";
}

// The pattern is one square side units wide in user space. It has the ground colour as its fill
// and a diagonal line from its bottom-left to its top-right corner, so tiled copies join into
// continuous slanted stripes.
std::string Pattern(const scene::Hatch& hatch) {
  const std::string side = Coordinate(hatch.side);
  return "<defs><pattern id=\"" + std::string(kHatchId) + "\" width=\"" + side + "\" height=\"" +
         side + "\" patternUnits=\"userSpaceOnUse\"><rect width=\"" + side + "\" height=\"" + side +
         "\" fill=\"" + PaintText(hatch.ground) + "\"/><path d=\"M0 " + side + "L" + side +
         " 0\" stroke=\"" + PaintText(hatch.line) + "\" stroke-width=\"" +
         Coordinate(hatch.line_width) + "\"/></pattern></defs>\n";
}

// bytes in base64, as a data URL holds them.
std::string Base64(std::string_view bytes) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Up to three bytes are packed high first into 24 bits. The bytes after the end count as zero.
    uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) {
      group |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    }
    if (i + 2 < bytes.size()) {
      group |= static_cast<uint8_t>(bytes[i + 2]);
    }
    const size_t present = std::min<size_t>(3, bytes.size() - i);  // bytes of this group
    for (size_t k = 0; k < 4; ++k) {
      // With n bytes present, n+1 six-bit digits are written and '=' pads the rest. The single
      // byte 0x4D gives digits 19 and 16, written as "TQ==".
      text += k <= present ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return text;
}

// Width and height are whole numbers, not tenths. A missing PNG gives an empty data URL.
void Append(const scene::Image& image, std::string* svg) {
  *svg += "<image";
  Attribute("x", Coordinate(image.x), svg);
  Attribute("y", Coordinate(image.y), svg);
  Attribute("width", std::to_string(image.width), svg);
  Attribute("height", std::to_string(image.height), svg);
  Attribute("image-rendering", "pixelated", svg);
  Attribute("href", "data:image/png;base64," + Base64(image.png ? *image.png : std::string()), svg);
  *svg += "/>\n";
}

}  // namespace

// Only &, < and > are replaced. The reserve is a lower bound, and each replacement grows the
// string.
std::string Xml(std::string_view text) {
  std::string xml;
  xml.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      default:
        xml += c;
    }
  }
  return xml;
}

std::string Coordinate(Tenths tenths) {
  // The negation is done in unsigned arithmetic, so even the most negative value has its magnitude
  // without signed overflow.
  const uint64_t magnitude =
      tenths < 0 ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
  std::string number = tenths < 0 ? "-" : "";
  // 125 tenths gives "12.5", -32 gives "-3.2", and 8000 gives "800" with no decimal.
  number += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) {
    number += '.';
    number += static_cast<char>('0' + magnitude % 10);
  }
  return number;
}

void AppendItem(const scene::Item& item, std::string* svg) {
  // std::visit calls the Append overload for the item's held alternative. Each alternative of
  // scene::Item needs an overload here, or this does not compile.
  std::visit([svg](const auto& each) { Append(each, svg); }, item);
}

std::string SvgOf(const scene::Scene& scene) {
  // The viewBox and the size are written with the same numbers, so one user unit is one pixel.
  const std::string width = Coordinate(scene.width), height = Coordinate(scene.height);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + width + " " + height +
         "\" width=\"" + width + "\" height=\"" + height + "\">\n";
  svg += "<title>" + Xml(scene.title) + "</title>\n";
  svg += StyleSheet(scene);
  svg += Pattern(scene.hatch);
  // The background rectangle comes before every item. SVG paints in document order, so each item
  // is drawn over the background and over the items before it.
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + PaintText(scene.background) + "\"/>\n";
  for (const scene::Item& item : scene.items) {
    AppendItem(item, &svg);
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace terrainmap::svg
