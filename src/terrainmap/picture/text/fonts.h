// The faces the picture's texts are drawn in, compressed into the executable when it is built
// (DejaVu Sans and DejaVu Sans Bold from Debian's fonts-dejavu-core, Droid Sans Fallback from
// fonts-droid-fallback) and inflated the first time a text needs each.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace terrainmap::text {

// DejaVu Sans (Latin, Greek, Cyrillic and more), its Bold, and Droid Sans Fallback (Chinese,
// Japanese and Korean).
enum class Face { kSans, kSansBold, kFallback };
inline constexpr size_t kFaces = 3;

// The embedded bytes of face: its TrueType file as gzip compressed it.
std::string_view CompressedFace(Face face);

// The faces, each inflated the first time it is asked for.
class Faces {
 public:
  // The TrueType file of face. Runs out of memory as an allocation does (std::bad_alloc).
  const std::vector<unsigned char>& Data(Face face);
  // Whether face has been inflated.
  bool Inflated(Face face) const { return inflated_[static_cast<size_t>(face)]; }

 private:
  std::array<std::vector<unsigned char>, kFaces> data_;
  std::array<bool, kFaces> inflated_{};
};

}  // namespace terrainmap::text
