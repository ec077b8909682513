#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace terraindesc {

// Where the document's bytes go: standard output in the tool, memory in tests.
class Sink {
 public:
  virtual ~Sink() = default;
  // Writes all size bytes in order, or returns false with the cause in *error.
  virtual bool Write(const char* data, size_t size, std::string* error) = 0;
};

// The document stream: a fixed buffer in front of a sink, with the document's line conventions.
// Lines end in CR LF, written explicitly, so the bytes are the same on every platform. After
// the first failed write the stream drops everything, and ok() turns false.
class Output {
 public:
  static constexpr size_t kCapacity = size_t{1} << 17;

  explicit Output(Sink& sink);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Appends text as it is.
  void Put(std::string_view text) {
    if (text.size() <= kCapacity - used_) {
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      PutLarge(text);
    }
  }

  // Appends value in plain decimal: a minus sign when negative, no leading zeros.
  void PutInt(int64_t value) {
    if (kCapacity - used_ < kMaxIntLength) {
      Drain();
    }
    char* start = buffer_.get() + used_;
    used_ += static_cast<size_t>(std::to_chars(start, start + kMaxIntLength, value).ptr - start);
  }

  // A line of the document: text, then CR LF.
  void Line(std::string_view text) {
    Put(text);
    Put("\r\n");
  }
  // A key=value line; key includes the equals sign.
  void Line(std::string_view key, std::string_view value) {
    Put(key);
    Put(value);
    Put("\r\n");
  }
  void Line(std::string_view key, int64_t value) {
    Put(key);
    PutInt(value);
    Put("\r\n");
  }

  // The first section header of the document: [name] with no empty line before it.
  void FirstSection(std::string_view name) {
    Put("[");
    Put(name);
    Put("]\r\n");
  }
  // A later section header, after one empty line: [name] or [name_number].
  void Section(std::string_view name) {
    Put("\r\n[");
    Put(name);
    Put("]\r\n");
  }
  void Section(std::string_view name, int64_t number) {
    Put("\r\n[");
    Put(name);
    Put("_");
    PutInt(number);
    Put("]\r\n");
  }

  // Writes out what is buffered. Returns false when any write failed; error() says why.
  bool Flush();
  bool ok() const { return !failed_; }
  const std::string& error() const { return error_; }
  // Bytes handed to the sink so far.
  uint64_t bytes_written() const { return written_; }

 private:
  static constexpr size_t kMaxIntLength = 20;  // "-9223372036854775808"

  void Drain();
  void PutLarge(std::string_view text);
  void WriteToSink(const char* data, size_t size);

  Sink& sink_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  uint64_t written_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace terraindesc
