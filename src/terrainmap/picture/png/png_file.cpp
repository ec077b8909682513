// The PNG format: its signature, and chunks (IHDR, the image data in IDAT, IEND) each with its
// length and CRC; the image's rows filtered (none, Sub, Up, Average or Paeth, per row) and
// deflated.
#include "terrainmap/picture/png/png_file.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <new>
#include <string_view>

namespace terrainmap::png {

namespace {

constexpr size_t kPixel = 3;
// The image data's chunks are at most this long.
constexpr size_t kChunk = size_t{1} << 16;

void BigEndian(uint32_t value, std::string* out) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    *out += static_cast<char>(value >> shift & 0xFF);
  }
}

void Chunk(std::string_view type, std::string_view data, std::string* png) {
  BigEndian(static_cast<uint32_t>(data.size()), png);
  const size_t start = png->size();
  *png += type;
  *png += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(png->data() + start);
  BigEndian(static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(png->size() - start))), png);
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// row filtered with filter (0 to 4) against previous (zeros above the first row), after the
// filter's byte.
void Filter(int filter, const uint8_t* row, const uint8_t* previous, size_t length,
            std::vector<uint8_t>* out) {
  out->resize(length + 1);
  (*out)[0] = static_cast<uint8_t>(filter);
  for (size_t i = 0; i < length; ++i) {
    const int a = i >= kPixel ? row[i - kPixel] : 0, b = previous[i];
    const int c = i >= kPixel ? previous[i - kPixel] : 0;
    const int predicted = filter == 1   ? a
                          : filter == 2 ? b
                          : filter == 3 ? (a + b) / 2
                          : filter == 4 ? Paeth(a, b, c)
                                        : 0;
    (*out)[i + 1] = static_cast<uint8_t>(row[i] - predicted);
  }
}

// The sum of a filtered row's bytes read as signed: the smaller, the better it compresses.
uint64_t Cost(const std::vector<uint8_t>& filtered) {
  uint64_t cost = 0;
  for (size_t i = 1; i < filtered.size(); ++i) {
    cost += filtered[i] < 128 ? filtered[i] : 256u - filtered[i];
  }
  return cost;
}

// Deflates what is given to stream, appending the output to data; finish ends the stream.
void Deflate(z_stream* stream, const std::vector<uint8_t>& in, bool finish, std::string* data) {
  stream->next_in = const_cast<Bytef*>(in.data());
  stream->avail_in = static_cast<uInt>(in.size());
  std::array<Bytef, kChunk> buffer;
  int status;
  do {
    stream->next_out = buffer.data();
    stream->avail_out = static_cast<uInt>(buffer.size());
    status = deflate(stream, finish ? Z_FINISH : Z_NO_FLUSH);
    if (status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
      throw std::bad_alloc();
    }
    data->append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream->avail_out);
  } while (stream->avail_out == 0 || (finish && status != Z_STREAM_END));
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb, Effort effort) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  BigEndian(static_cast<uint32_t>(width), &header);
  BigEndian(static_cast<uint32_t>(height), &header);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, filters, no interlace
  Chunk("IHDR", header, &png);

  z_stream stream{};
  const int status = effort == Effort::kFast
                         ? deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE)
                         : deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  if (status != Z_OK) {
    throw std::bad_alloc();
  }
  const size_t length = static_cast<size_t>(width) * kPixel;
  const std::vector<uint8_t> zeros(length, 0);
  std::vector<uint8_t> best, trial;
  std::string data;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgb.data() + static_cast<size_t>(y) * length;
    const uint8_t* previous = y == 0 ? zeros.data() : row - length;
    uint64_t least = UINT64_MAX;
    for (int filter = 0; filter <= 4; ++filter) {
      Filter(filter, row, previous, length, &trial);
      const uint64_t cost = Cost(trial);
      if (cost < least) {
        least = cost;
        best.swap(trial);
      }
    }
    Deflate(&stream, best, false, &data);
  }
  Deflate(&stream, {}, true, &data);
  deflateEnd(&stream);
  for (size_t at = 0; at < data.size(); at += kChunk) {
    Chunk("IDAT", std::string_view(data).substr(at, kChunk), &png);
  }
  Chunk("IEND", "", &png);
  return png;
}

}  // namespace terrainmap::png
