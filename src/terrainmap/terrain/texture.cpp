// Decoding Targa images and laying them where their placements say.
#include "terrainmap/terrain/texture.h"

#include <algorithm>

#include "port/files.h"

namespace terrainmap::surface {
namespace {

// Reads count bytes starting at at as an unsigned little-endian integer; each byte passes through
// uint8_t so that a signed char cannot spread its sign into the high bits. The caller checks the
// bounds.
uint32_t Little(std::string_view bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// A colour of `bits` bits (8 grey, 15 or 16 five bits each, 24 or 32 blue, green, red first).
scene::Rgb ColourOf(std::string_view bytes, size_t at, int bits) {
  // Grey puts the same byte into every channel.
  if (bits == 8) {
    const auto g = static_cast<uint8_t>(bytes[at]);
    return {g, g, g};
  }
  if (bits == 15 || bits == 16) {
    const uint32_t v = Little(bytes, at, 2);
    // Each five-bit channel is widened to 0..255 by c * 255 / 31, so 31 gives 255 and 16 gives
    // 131; bit 15 of a 16-bit pixel is not read.
    const auto five = [](uint32_t c) { return static_cast<uint8_t>((c & 31) * 255 / 31); };
    return {five(v >> 10), five(v >> 5), five(v)};
  }
  // 24- and 32-bit colours are stored blue, green, red; the fourth byte of a 32-bit colour is not
  // read here.
  return {static_cast<uint8_t>(bytes[at + 2]), static_cast<uint8_t>(bytes[at + 1]),
          static_cast<uint8_t>(bytes[at])};
}

}  // namespace

std::string DecodeTarga(std::string_view bytes, int64_t every, TextureImage* image) {
  if (bytes.size() < 18) {
    return "it is shorter than a Targa header";
  }
  // The low three bits of the type give the kind (1 colour-mapped, 2 true colour, 3 grey), and the
  // value 8 marks run-length encoding; a type with any other bit set is rejected below.
  const int type = static_cast<uint8_t>(bytes[2]);
  const int kind = type & 7;
  const bool rle = (type & 8) != 0;
  const size_t map_first = Little(bytes, 3, 2), map_length = Little(bytes, 5, 2);
  const int map_bits = static_cast<uint8_t>(bytes[7]);
  const int64_t width = Little(bytes, 12, 2), height = Little(bytes, 14, 2);
  const int bits = static_cast<uint8_t>(bytes[16]);
  // Bit 0x20 of the descriptor byte means the top row comes first; otherwise rows run from the
  // bottom up.
  const bool top_first = (bytes[17] & 0x20) != 0;
  if (kind < 1 || kind > 3 || width == 0 || height == 0 || (type & ~11) != 0) {
    return "it is no Targa image that it decodes";
  }
  // The colour map is read only when byte 1 is non-zero, and each of its entries takes whole
  // bytes, so a 15-bit entry takes 2.
  const size_t map_bytes = bytes[1] != 0 ? map_length * static_cast<size_t>((map_bits + 7) / 8) : 0;
  // The pixels come after the 18-byte header, an ID field whose length is given by byte 0, and the
  // colour map.
  size_t at = 18 + static_cast<uint8_t>(bytes[0]);
  std::vector<scene::Rgb> map;
  for (size_t i = 0; i < map_length && bytes[1] != 0; ++i) {
    const size_t from = at + i * static_cast<size_t>((map_bits + 7) / 8);
    if (from + static_cast<size_t>((map_bits + 7) / 8) > bytes.size()) {
      return "its colour map is cut short";
    }
    map.push_back(ColourOf(bytes, from, map_bits == 32 ? 24 : map_bits));
  }
  at += map_bytes;
  const size_t pixel_bytes = static_cast<size_t>((bits + 7) / 8);
  // Colour-mapped pixels are accepted only as indices of one or two bytes.
  if (pixel_bytes == 0 || (kind == 1 && pixel_bytes > 2)) {
    return "its pixels are of a size it does not decode";
  }
  every = std::max<int64_t>(1, every);
  image->every = every;
  // Keeps one pixel in every `every` from the north-west, rounding up: a 1000-pixel width at every
  // 3 keeps 334 columns, at 0, 3, ..., 999.
  image->width = (width + every - 1) / every;
  image->height = (height + every - 1) / every;
  image->pixels.assign(static_cast<size_t>(image->width * image->height), scene::Rgb{});
  const auto colour = [&](size_t from) -> scene::Rgb {
    if (kind == 1) {
      // An index below map_first wraps around as a size_t, so it gives the default Rgb, just as an
      // index past the map's end does.
      const size_t index = Little(bytes, from, pixel_bytes) - map_first;
      return index < map.size() ? map[index] : scene::Rgb{};
    }
    return ColourOf(bytes, from, kind == 3 ? 8 : static_cast<int>(bits == 32 ? 24 : bits));
  };
  const int64_t total = width * height;
  int64_t done = 0, run = 0;
  bool repeat = false;
  size_t run_at = 0;
  while (done < total) {
    size_t from = at;
    // In a run-length image each packet starts with a header byte: its low seven bits plus one
    // give the pixel count, and its high bit means one stored pixel repeats that many times, while
    // otherwise that many raw pixels follow. For example, 0x83 repeats the next pixel 4 times.
    if (rle) {
      if (run == 0) {
        if (at >= bytes.size()) {
          return "its pixels are cut short";
        }
        const auto head = static_cast<uint8_t>(bytes[at++]);
        run = (head & 127) + 1;
        repeat = (head & 128) != 0;
        run_at = at;
        if (repeat) {
          at += pixel_bytes;
        }
      }
      // A repeating packet rereads its one pixel at run_at each time, while a raw packet moves at
      // past each pixel it uses.
      from = repeat ? run_at : at;
      if (!repeat) {
        at += pixel_bytes;
      }
      --run;
    } else {
      at += pixel_bytes;
    }
    // Every pixel is checked against the file's length before its colour is read, including pixels
    // that are not kept.
    if (from + pixel_bytes > bytes.size()) {
      return "its pixels are cut short";
    }
    const int64_t x = done % width, row = done / width;
    // Turns the file's row order around so that y always counts from the north.
    const int64_t y = top_first ? row : height - 1 - row;  // from the north
    // Only pixels on every `every`-th column and row, counted from the north-west, are kept.
    if (x % every == 0 && y % every == 0) {
      image->pixels[static_cast<size_t>((y / every) * image->width + x / every)] = colour(from);
    }
    ++done;
  }
  return "";
}

TextureRaster::TextureRaster(const View& view)
    : view_(view),
      colours_(static_cast<size_t>(view.columns * view.rows), scene::Rgb{}),
      placed_(colours_.size(), 0) {}

std::string TextureRaster::Load(int64_t number, const port::NativeName& path, int64_t coverage,
                                int64_t pixels_per_grid) {
  std::string bytes, error;
  uint64_t size = 0;
  // At most 64 MiB is read, and size reports the whole file, so a larger file is refused rather
  // than decoded from its start.
  if (!port::ReadStart(path, size_t{64} << 20, &bytes, &size, &error)) {
    return "it cannot be read: " + error;
  }
  if (size > bytes.size()) {
    return "it is larger than 64 MiB";
  }
  Loaded loaded;
  loaded.coverage = coverage;
  loaded.pixels_per_grid = pixels_per_grid;
  // One raster point spans view_.step cells of pixels_per_grid pixels each, so the image is
  // thinned to one pixel per point: step 4 at 8 pixels a cell keeps every 32nd pixel.
  const int64_t every = std::max<int64_t>(1, view_.step * pixels_per_grid);
  if (std::string fault = DecodeTarga(bytes, every, &loaded.image); !fault.empty()) {
    return fault;
  }
  // Loading a map number again replaces its earlier image.
  maps_[number] = std::move(loaded);
  return "";
}

void TextureRaster::Place(int64_t map, int64_t x, int64_t y) {
  const auto found = maps_.find(map);
  if (found == maps_.end() || colours_.empty()) {
    return;
  }
  const Loaded& loaded = found->second;
  const int64_t reach = loaded.coverage, step = view_.step;
  // Picks the raster columns whose x lies in [x, x + reach - 1], rounding the first up to a
  // multiple of step from x0, and the rows the same way downward from y1, all clipped to the
  // raster. For example, with x0 0, step 4, x 6 and reach 8, the columns run from 2 (cell 8) to 3
  // (cell 12).
  const int64_t first_column = std::max<int64_t>(0, (x - view_.x0 + step - 1) / step);
  const int64_t last_column = std::min(view_.columns - 1, (x + reach - 1 - view_.x0) / step);
  const int64_t first_row = std::max<int64_t>(0, (view_.y1 - (y + reach - 1) + step - 1) / step);
  const int64_t last_row = std::min(view_.rows - 1, (view_.y1 - y) / step);
  // Division truncates toward zero, so a placement just west of or north of the view could still
  // give column or row 0; this test stops it. Placements east or south of the view leave an empty
  // range, and the loops below do nothing.
  if (x + reach - 1 < view_.x0 || y > view_.y1) {
    return;
  }
  const TextureImage& image = loaded.image;
  for (int64_t row = first_row; row <= last_row; ++row) {
    const int64_t cell_y = view_.y1 - row * step;  // cells from the placement's north edge:
    // down counts cells from the placement's north edge and across counts them from its west edge;
    // each is scaled by pixels_per_grid into image pixels and by every into kept pixels, then
    // clamped to the last kept row or column.
    const int64_t down = y + reach - 1 - cell_y;
    const int64_t pixel_row =
        std::min(image.height - 1, down * loaded.pixels_per_grid / image.every);
    for (int64_t column = first_column; column <= last_column; ++column) {
      const int64_t across = view_.x0 + column * step - x;
      const int64_t pixel_column =
          std::min(image.width - 1, across * loaded.pixels_per_grid / image.every);
      const auto index = static_cast<size_t>(row * view_.columns + column);
      colours_[index] = image.pixels[static_cast<size_t>(pixel_row * image.width + pixel_column)];
      // Later placements overwrite earlier ones at the same point, and placed_ marks which points
      // any placement has covered.
      placed_[index] = 1;
      any_ = true;
    }
  }
}

}  // namespace terrainmap::surface
