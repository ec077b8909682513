// PNG decoding: chunks, zlib's inflate, and the five row filters undone.
#include "support/png_decoder.h"

#include <zlib.h>

#include <cstdlib>

namespace test_support {

namespace {

// Big-endian, as PNG stores lengths and CRCs: bytes 00 00 01 02 give 258, and fewer than four
// bytes give a smaller number.
uint32_t BigEndian(std::string_view bytes) {
  uint32_t value = 0;
  for (const char c : bytes.substr(0, 4)) {
    value = value << 8 | static_cast<unsigned char>(c);
  }
  return value;
}

// The nearest of a (left), b (above) and c (upper left) to a + b − c, ties going to a, then b; a =
// 10, b = 20, c = 15 gives p = 15 and picks c.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The image of png, 8-bit RGB or, where with_alpha, RGBA laid over white.
Image Decode(std::string_view png, bool with_alpha, std::string* error) {
  Image image;
  size_t channels = 3;
  if (png.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    *error = "no PNG signature";
    return {};
  }
  std::string data;
  bool ended = false;
  for (size_t at = 8; at < png.size() && !ended;) {
    // A chunk needs 12 bytes of frame (length, type, CRC) plus its body; subtracting rather than
    // adding keeps a huge stated length from wrapping around.
    if (png.size() - at < 12 || png.size() - at - 12 < BigEndian(png.substr(at))) {
      *error = "a chunk cut short at " + std::to_string(at);
      return {};
    }
    const size_t length = BigEndian(png.substr(at));
    const std::string_view type = png.substr(at + 4, 4), body = png.substr(at + 8, length);
    // The CRC covers the type and the body but not the length, hence the start at at + 4 and
    // length + 4 bytes.
    const auto* crc_bytes = reinterpret_cast<const Bytef*>(png.data() + at + 4);
    if (crc32(0, crc_bytes, static_cast<uInt>(length + 4)) !=
        BigEndian(png.substr(at + 8 + length))) {
      *error = std::string(type) + ": wrong CRC";
      return {};
    }
    if (type == "IHDR") {
      image.width = static_cast<int>(BigEndian(body));
      image.height = static_cast<int>(BigEndian(body.substr(4)));
      const bool rgba = with_alpha && body.substr(8) == std::string_view("\x08\x06\x00\x00\x00", 5);
      channels = rgba ? 4 : 3;
      if (!rgba && body.substr(8) != std::string_view("\x08\x02\x00\x00\x00", 5)) {
        *error = "not an 8-bit RGB image without interlacing";
        return {};
      }
    } else if (type == "IDAT") {
      // Compressed data may be split over several IDAT chunks, which are joined in order.
      data += body;
    }
    ended = type == "IEND";
    at += 12 + length;
  }
  // A file with no IHDR leaves width and height at 0 and fails here.
  if (!ended || image.width <= 0 || image.height <= 0) {
    *error = "no IHDR, no IEND, or an empty image";
    return {};
  }
  const size_t stride = static_cast<size_t>(image.width) * channels;
  // Each filtered row is a filter byte followed by stride bytes: a 3-pixel RGB row has a stride of
  // 9 and takes 10.
  std::vector<uint8_t> filtered(static_cast<size_t>(image.height) * (stride + 1));
  uLongf size = static_cast<uLongf>(filtered.size());
  // uncompress fails on more data than the buffer holds, and the size check catches less.
  if (uncompress(filtered.data(), &size, reinterpret_cast<const Bytef*>(data.data()),
                 static_cast<uLong>(data.size())) != Z_OK ||
      size != filtered.size()) {
    *error = "the image data does not inflate to the image's size";
    return {};
  }
  std::vector<uint8_t> rows(static_cast<size_t>(image.height) * stride);
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    const uint8_t filter = filtered[y * (stride + 1)];
    const uint8_t* in = &filtered[y * (stride + 1) + 1];
    uint8_t* row = &rows[y * stride];
    // Filters predict from the already unfiltered row above, so above points back into rows, not
    // into the filtered input.
    const uint8_t* above = y == 0 ? nullptr : row - stride;
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= channels ? row[i - channels] : 0, b = above ? above[i] : 0;
      const int c = i >= channels && above ? above[i - channels] : 0;
      const int predicted = filter == 0   ? 0
                            : filter == 1 ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                                          : Paeth(a, b, c);
      // Filter types above 4 fail at their row's first byte.
      if (filter > 4) {
        *error = "row " + std::to_string(y) + ": filter " + std::to_string(filter);
        return {};
      }
      row[i] = static_cast<uint8_t>(in[i] + predicted);
    }
  }
  if (channels == 3) {
    image.rgb = std::move(rows);
    return image;
  }
  // Laid over white with rounding: value 0 at alpha 128 gives (0 + 255·127 + 127) / 255 = 127,
  // alpha 0 gives 255, and alpha 255 leaves the value unchanged.
  for (size_t i = 0; i < rows.size(); i += 4) {
    const int alpha = rows[i + 3];
    for (size_t k = 0; k < 3; ++k) {
      image.rgb.push_back(
          static_cast<uint8_t>((rows[i + k] * alpha + 255 * (255 - alpha) + 127) / 255));
    }
  }
  return image;
}

}  // namespace

Image DecodePng(std::string_view png, std::string* error) {
  return Decode(png, false, error);
}

Image DecodeRendered(std::string_view png, std::string* error) {
  return Decode(png, true, error);
}

}  // namespace test_support
