// Text of a code page decoded by iconv, as the C library of a POSIX system has it.
#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <string>

#include "port/decoder.h"

namespace port {

Decoder::~Decoder() {
  if (iconv_ != nullptr) {
    iconv_close(static_cast<iconv_t>(iconv_));
  }
}

bool Decoder::Open(std::string_view encoding, std::string* error) {
  if (encoding.empty()) {
    return true;  // names are bytes here: there is no encoding of the platform's own
  }
  // A code page number is a name iconv knows as CP and the number.
  const bool number = encoding.find_first_not_of("0123456789") == std::string_view::npos;
  const std::string name = (number ? "CP" : "") + std::string(encoding);
  const iconv_t converter = iconv_open("WCHAR_T", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    *error = "the encoding " + std::string(encoding) + " is not one this system can convert";
    return false;
  }
  iconv_ = converter;
  name_ = number ? "code page " + std::string(encoding) : std::string(encoding);
  return true;
}

bool Decoder::IsPlatformEncoding() const {
  return false;
}

std::string Decoder::Encode(const NativeName& name) const {
  return name;
}

size_t Decoder::Next(std::string_view bytes, char32_t* c) const {
  const iconv_t converter = static_cast<iconv_t>(iconv_);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // from the initial state
  // No character of any code page takes more than eight bytes; room for one character out.
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size() < 8 ? bytes.size() : 8;
  wchar_t out_char = 0;
  char* out = reinterpret_cast<char*>(&out_char);
  size_t out_left = sizeof out_char;
  iconv(converter, &in, &in_left, &out, &out_left);
  if (out_left != 0) {
    return 0;
  }
  *c = static_cast<char32_t>(out_char);
  return static_cast<size_t>(in - bytes.data());
}

}  // namespace port
