// Reading the headers of Targa images, where their pixels end, and what other kinds of file
// start as.
#include "terrainmap/files/preflight.h"

#include <algorithm>
#include <array>

namespace terrainmap {
namespace {

constexpr size_t kTargaHeader = 18;

int Byte(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

int Word(std::string_view bytes, size_t at) {
  return Byte(bytes, at) | Byte(bytes, at + 1) << 8;
}

uint64_t Long(std::string_view bytes, size_t at) {
  return static_cast<uint64_t>(Word(bytes, at)) | static_cast<uint64_t>(Word(bytes, at + 2)) << 16;
}

// The TGA 2.0 footer at a file's end: where the extension and developer areas start (0 for
// none), then its signature.
constexpr size_t kFooter = 26;
constexpr std::string_view kFooterSignature("TRUEVISION-XFILE.\0", 18);

}  // namespace

std::string_view OtherKind(std::string_view start) {
  struct Kind {
    std::string_view signature, kind;
  };
  static constexpr Kind kKinds[] = {{std::string_view("II*\0", 4), "a TIFF image"},
                                    {std::string_view("MM\0*", 4), "a TIFF image"},
                                    {std::string_view("II+\0", 4), "a TIFF image (BigTIFF)"},
                                    {std::string_view("MM\0+", 4), "a TIFF image (BigTIFF)"},
                                    {"\x89PNG\r\n\x1a\n", "a PNG image"},
                                    {"\xFF\xD8\xFF", "a JPEG image"},
                                    {"GIF87a", "a GIF image"},
                                    {"GIF89a", "a GIF image"}};
  for (const Kind& kind : kKinds) {
    if (start.starts_with(kind.signature)) {
      return kind.kind;
    }
  }
  return "";
}

std::string ReadTarga(std::string_view start, TargaHeader* header) {
  if (const std::string_view kind = OtherKind(start); !kind.empty()) {
    return std::string(kind) + ", not a Targa image";
  }
  if (start.size() < kTargaHeader) {
    return "not a Targa image: " + std::to_string(start.size()) + " bytes, less than a header";
  }
  const int map_type = Byte(start, 1);
  header->image_type = Byte(start, 2);
  const int entry_bits = Byte(start, 7);
  header->colours = Word(start, 5);
  header->width = Word(start, 12);
  header->height = Word(start, 14);
  header->bits = Byte(start, 16);
  constexpr std::array kTypes = {1, 2, 3, 9, 10, 11};
  if (map_type > 1 || std::find(kTypes.begin(), kTypes.end(), header->image_type) == kTypes.end() ||
      header->width == 0 || header->height == 0 || header->bits == 0 ||
      (map_type == 1 && entry_bits == 0)) {
    return "not a Targa image";
  }
  constexpr std::array kEntryBits = {15, 16, 24, 32};
  if (map_type == 1 &&
      std::find(kEntryBits.begin(), kEntryBits.end(), entry_bits) == kEntryBits.end()) {
    return "not a Targa image: its colour map's entries are " + std::to_string(entry_bits) +
           " bits, where a Targa image's are 15, 16, 24 or 32";
  }
  header->colour_mapped = map_type == 1 && (header->image_type == 1 || header->image_type == 9);
  header->compressed = header->image_type >= 9;
  if (map_type == 0) {
    header->colours = 0;
  }
  header->pixels_at = kTargaHeader + static_cast<uint64_t>(Byte(start, 0)) +
                      static_cast<uint64_t>(map_type == 1 ? Word(start, 5) : 0) *
                          static_cast<uint64_t>((entry_bits + 7) / 8);
  header->least_size =
      header->pixels_at + (header->compressed ? 0
                                              : static_cast<uint64_t>(header->width) *
                                                    static_cast<uint64_t>(header->height) *
                                                    static_cast<uint64_t>((header->bits + 7) / 8));
  return "";
}

namespace {

// Where the pixels of a file of size bytes must end: its end, or where its TGA 2.0 footer, or
// an area the footer points to, starts; *footer tells whether it has one. Sets *unread when
// where a footer would be cannot be read.
uint64_t PixelsEnd(uint64_t size, const ReadAt& read, bool* footer, bool* unread) {
  std::string end;
  if (size >= kTargaHeader + kFooter &&
      (!read(size - kFooter, kFooter, &end) || end.size() != kFooter)) {
    *unread = true;
  }
  *footer = end.size() == kFooter && end.ends_with(kFooterSignature);
  if (!*footer) {
    return size;
  }
  uint64_t limit = size - kFooter;
  for (const uint64_t area : {Long(end, 0), Long(end, 4)}) {
    if (area >= kTargaHeader && area < limit) {
      limit = area;
    }
  }
  return limit;
}

// How many of its pixels the run-length packets of an image hold before end: each packet a
// byte, then one pixel for as many as it says (its high bit set) or each of them. Sets *unread
// when a byte before end cannot be read, and *past when a packet runs past the last pixel.
uint64_t PixelsPacked(const TargaHeader& header, uint64_t end, const ReadAt& read, bool* unread,
                      bool* past) {
  const uint64_t pixels =
      static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
  const uint64_t pixel_bytes = static_cast<uint64_t>((header.bits + 7) / 8);
  uint64_t at = header.pixels_at, found = 0;
  std::string chunk;
  uint64_t chunk_at = 0;
  while (found < pixels && at < end) {
    if (at < chunk_at || at >= chunk_at + chunk.size()) {
      chunk_at = at;
      if (!read(at, static_cast<size_t>(std::min<uint64_t>(end - at, 1 << 16)), &chunk) ||
          chunk.empty()) {
        *unread = true;
        break;
      }
    }
    const int packet = Byte(chunk, static_cast<size_t>(at - chunk_at));
    const uint64_t count = static_cast<uint64_t>(packet & 0x7F) + 1;
    at += 1 + ((packet & 0x80) != 0 ? pixel_bytes : count * pixel_bytes);
    if (at > end) {
      break;  // the packet's pixels run past the end
    }
    found += count;
  }
  *past = found > pixels;
  return std::min(found, pixels);
}

}  // namespace

std::string TargaPixelsFault(const TargaHeader& header, uint64_t size, const ReadAt& read) {
  bool footer = false, unread = false;
  const uint64_t end = PixelsEnd(size, read, &footer, &unread);
  constexpr std::string_view kUnread =
      "it could not be read to its end: it changed while it was read, or reading it failed";
  if (unread) {
    return std::string(kUnread);
  }
  const std::string file =
      "the file is " + std::to_string(size) + " bytes" +
      (footer ? ", of which its TGA 2.0 footer and the areas it points to take " +
                    std::to_string(size - end) + ","
              : std::string(","));
  if (!header.compressed) {
    return end < header.least_size ? file + " too short for its pixels" : "";
  }
  const uint64_t pixels =
      static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height);
  bool past = false;
  const uint64_t packed = PixelsPacked(header, end, read, &unread, &past);
  if (unread) {
    return std::string(kUnread);
  }
  if (past) {
    return "its run-length packets hold more than its " + std::to_string(pixels) +
           " pixels: the last runs past its last pixel";
  }
  if (packed < pixels) {
    return file + " and its run-length packets end after " + std::to_string(packed) + " of its " +
           std::to_string(pixels) + " pixels: it is cut short";
  }
  return "";
}

std::string DescribeTarga(const TargaHeader& header) {
  std::string text = std::to_string(header.width) + "x" + std::to_string(header.height) + ", " +
                     std::to_string(header.bits) + "-bit, ";
  text += header.colour_mapped ? std::to_string(header.colours) + " colours" : "no colour map";
  return header.compressed ? text + ", compressed" : text;
}

}  // namespace terrainmap
