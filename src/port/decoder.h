// Text of a code page decoded one character at a time, and text encoded in one, by the platform's
// own converter: iconv on POSIX, MultiByteToWideChar and WideCharToMultiByte on Windows.
// Implemented in decoder_posix.cpp and decoder_windows.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "port/port.h"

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

  // The encoding as messages name it: "code page 1251" for a number, else as it was given ("" for
  // none open).
  const std::string& name() const { return name_; }

  // Whether the encoding is the one the platform names files in, so that a program here opens
  // the names as read: on Windows its ANSI code page; never elsewhere, where names are bytes.
  bool IsPlatformEncoding() const;

  // A name of this machine as the bytes that name it in the encoding, for programs to read: on
  // Windows its characters in the code page (the ANSI code page when none is open), each one the
  // code page cannot hold as \uXXXX (its UTF-16 units), never a question mark; on POSIX its
  // bytes as they are.
  std::string Encode(const NativeName& name) const;

 private:
  void* iconv_ = nullptr;   // POSIX: the iconv_t
  unsigned code_page_ = 0;  // Windows
  std::string name_;
};

class Encoder {
 public:
  Encoder() = default;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  ~Encoder();

  // Opens the converter for encoding, named as for Decoder::Open; "" for the platform's own
  // encoding of names: the ANSI code page on Windows, UTF-8 elsewhere. Returns false with the
  // cause in *error when the platform does not know the encoding.
  bool Open(std::string_view encoding, std::string* error);

  // Appends text in the encoding to *out. Returns false when a character has no place in it,
  // exactly or at all, with that character's index in *unplaced. Requires is_open().
  bool Encode(std::u32string_view text, std::string* out, size_t* unplaced) const;
  bool is_open() const { return iconv_ != nullptr || code_page_ != 0; }

  // The encoding's name for people: "UTF-8", "code page 1252".
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  void* iconv_ = nullptr;   // POSIX: the iconv_t
  unsigned code_page_ = 0;  // Windows
};

}  // namespace port
