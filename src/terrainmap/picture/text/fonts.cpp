// The faces' files, compressed at build time into the build folder's fonts/ (TERRAINMAP_FONTS_DIR)
// and embedded here by the assembler, and their inflation with zlib.
#include "terrainmap/picture/text/fonts.h"

#include <zlib.h>

#include <cstdlib>
#include <new>

#define TERRAINMAP_TEXT(x) #x
#define TERRAINMAP_SYMBOL_PREFIX(x) TERRAINMAP_TEXT(x)
// The symbol of a C name as the assembler knows it (with a leading underscore on 32-bit Windows).
#define TERRAINMAP_SYMBOL(name) TERRAINMAP_SYMBOL_PREFIX(__USER_LABEL_PREFIX__) #name
#define TERRAINMAP_EMBED(name, file)                                   \
  ".balign 4\n.globl " TERRAINMAP_SYMBOL(name) "\n" TERRAINMAP_SYMBOL( \
      name) ":\n.incbin \"" TERRAINMAP_FONTS_DIR "/" file              \
            "\"\n.globl " TERRAINMAP_SYMBOL(name##_end) "\n" TERRAINMAP_SYMBOL(name##_end) ":\n"

asm(".section .rodata\n" TERRAINMAP_EMBED(terrainmap_sans, "DejaVuSans.ttf.gz")
        TERRAINMAP_EMBED(terrainmap_sans_bold, "DejaVuSans-Bold.ttf.gz")
            TERRAINMAP_EMBED(terrainmap_fallback, "DroidSansFallback.ttf.gz") ".text\n");

extern "C" const unsigned char terrainmap_sans[], terrainmap_sans_end[];
extern "C" const unsigned char terrainmap_sans_bold[], terrainmap_sans_bold_end[];
extern "C" const unsigned char terrainmap_fallback[], terrainmap_fallback_end[];

namespace terrainmap::text {

std::string_view CompressedFace(Face face) {
  const unsigned char* const ranges[kFaces][2] = {{terrainmap_sans, terrainmap_sans_end},
                                                  {terrainmap_sans_bold, terrainmap_sans_bold_end},
                                                  {terrainmap_fallback, terrainmap_fallback_end}};
  const auto& range = ranges[static_cast<size_t>(face)];
  return {reinterpret_cast<const char*>(range[0]), static_cast<size_t>(range[1] - range[0])};
}

const std::vector<unsigned char>& Faces::Data(Face face) {
  const size_t index = static_cast<size_t>(face);
  std::vector<unsigned char>& data = data_[index];
  if (inflated_[index]) {
    return data;
  }
  // gzip's last four bytes hold the file's size, little-endian.
  const std::string_view compressed = CompressedFace(face);
  const auto byte = [&](size_t from_end) {
    return static_cast<uint32_t>(
        static_cast<unsigned char>(compressed[compressed.size() - from_end]));
  };
  data.resize(byte(4) | byte(3) << 8 | byte(2) << 16 | byte(1) << 24);
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    throw std::bad_alloc();
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = data.data();
  stream.avail_out = static_cast<uInt>(data.size());
  const int status = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  if (status == Z_MEM_ERROR) {
    throw std::bad_alloc();
  }
  if (status != Z_STREAM_END || stream.avail_out != 0) {
    std::abort();  // the executable's own bytes are not what its build put there
  }
  inflated_[index] = true;
  return data;
}

}  // namespace terrainmap::text
