// libFuzzer target for terrainmap: reads the input as a terrain description and, when it is found
// whole, draws it. Checks that every finding names a line of the input and says something, and
// that a picture is well-formed text: an XML prolog, no control characters but line feeds, and
// the closing tag at its end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terrainmap/description_reader.h"
#include "terrainmap/svg.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  terrainmap::Description description;
  const auto findings = terrainmap::ReadDescription(text, &description);
  for (const terrainmap::Finding& finding : findings) {
    Check(finding.line >= 1 && finding.line <= lines, "a finding names a line of the input");
    Check(!finding.what.empty(), "a finding says what is wrong");
  }
  if (findings.empty()) {
    const std::string svg = terrainmap::DrawSvg(description);
    Check(svg.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<svg ", 0) == 0, "prolog");
    Check(svg.ends_with("</svg>\n"), "closing tag");
    Check(std::none_of(svg.begin(), svg.end(),
                       [](char c) {
                         return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
                       }),
          "no control characters");
  }
  return 0;
}
