// Text of a code page decoded and encoded by iconv, as the C library of a POSIX system has it.
#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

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

Encoder::~Encoder() {
  if (iconv_ != nullptr) {
    iconv_close(static_cast<iconv_t>(iconv_));
  }
}

bool Encoder::Open(std::string_view encoding, std::string* error) {
  // A code page number is a name iconv knows as CP and the number; names are UTF-8 here.
  const bool number =
      !encoding.empty() && encoding.find_first_not_of("0123456789") == std::string_view::npos;
  const std::string name =
      encoding.empty() ? "UTF-8" : (number ? "CP" : "") + std::string(encoding);
  const iconv_t converter = iconv_open(name.c_str(), "WCHAR_T");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    *error = "the encoding " + std::string(encoding) + " is not one this system can convert";
    return false;
  }
  iconv_ = converter;
  name_ = name;
  return true;
}

bool Encoder::Encode(std::u32string_view text, std::string* out, size_t* unplaced) const {
  const iconv_t converter = static_cast<iconv_t>(iconv_);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::vector<wchar_t> wide(text.begin(), text.end());
  char* in = reinterpret_cast<char*>(wide.data());
  size_t in_left = wide.size() * sizeof(wchar_t);
  while (in_left > 0) {
    char room[4096];
    char* next = room;
    size_t room_left = sizeof room;
    const size_t done = iconv(converter, &in, &in_left, &next, &room_left);
    out->append(room, static_cast<size_t>(next - room));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      *unplaced = static_cast<size_t>(in - reinterpret_cast<char*>(wide.data())) / sizeof(wchar_t);
      return false;
    }
  }
  // What the state leaves to write, such as a shift back to ASCII.
  char room[64];
  char* next = room;
  size_t room_left = sizeof room;
  iconv(converter, nullptr, nullptr, &next, &room_left);
  out->append(room, static_cast<size_t>(next - room));
  return true;
}

}  // namespace port
