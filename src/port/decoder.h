// Text of a code page decoded one character at a time, by the platform's own converter: iconv on
// POSIX, MultiByteToWideChar on Windows. Implemented in decoder_posix.cpp and
// decoder_windows.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace port {

class Decoder {
 public:
  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder();

  // Opens the converter for encoding: a code page number ("1251"), or a name the platform's
  // converter knows ("CP932", "windows-1252", "UTF-8"); "" for the platform's own encoding of
  // names, which only Windows has (its ANSI code page): elsewhere "" opens nothing, and is_open()
  // stays false. Returns false with the cause in *error when the platform does not know the
  // encoding.
  bool Open(std::string_view encoding, std::string* error);
  bool is_open() const { return iconv_ != nullptr || code_page_ != 0; }

  // The character at the start of bytes (not empty): its length in bytes with its code point in
  // *c, or 0 when the bytes there are no character of the encoding. Requires an open converter.
  size_t Next(std::string_view bytes, char32_t* c) const;

 private:
  void* iconv_ = nullptr;   // POSIX: the iconv_t
  unsigned code_page_ = 0;  // Windows
};

}  // namespace port
