// png_compare A.png B.png: whether two PNG files show the same picture, each channel of each
// pixel within one level; says how far apart they are. Exit status 0 when they are, 1 when not,
// 2 when a file cannot be read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/png_decoder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: png_compare A.png B.png\n", stderr);
    return 2;
  }
  test_support::Image images[2];
  for (int i = 0; i < 2; ++i) {
    std::ifstream in(argv[i + 1], std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    images[i] = test_support::DecodePng(png, &error);
    if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", argv[i + 1], error.c_str());
      return 2;
    }
  }
  if (images[0].width != images[1].width || images[0].height != images[1].height) {
    std::printf("%dx%d against %dx%d\n", images[0].width, images[0].height, images[1].width,
                images[1].height);
    return 1;
  }
  int most = 0;
  size_t apart = 0;
  for (size_t i = 0; i < images[0].rgb.size(); ++i) {
    const int difference = std::abs(images[0].rgb[i] - images[1].rgb[i]);
    most = std::max(most, difference);
    apart += difference > 0 ? 1 : 0;
  }
  std::printf("%zu channels apart, by at most %d\n", apart, most);
  return most <= 1 ? 0 : 1;
}
