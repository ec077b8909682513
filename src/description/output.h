// The document stream: a sink for its bytes, a buffer in front of it, and the line conventions
// every section writer follows (CR LF line ends, one empty line before each later section).
#pragma once

#include <cassert>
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

// A non-negative number kept as decimal text, for a number that is written into every section of
// a long run and changes by small steps from one section to the next: the section number, or a
// position along a row of tiles. Stepping up touches only the digits that change, which costs far
// less than writing the number anew.
class DecimalText {
 public:
  static constexpr size_t kMaxLength = 10;  // 4294967295

  DecimalText() { Reset(0); }

  // Makes the text that of value: by adding to it when value is a little above the last value,
  // otherwise anew.
  void Set(uint32_t value) {
    const uint32_t step = value - value_;
    if (value >= value_ && step < kMaxStep) {
      Add(step);
    } else {
      Reset(value);
    }
    value_ = value;
  }
  uint32_t value() const { return value_; }

  std::string_view view() const {
    return {text_ + start_, static_cast<size_t>(kMaxLength - start_)};
  }
  // The text's first byte, followed by at least kMaxLength readable bytes (the text, then slack),
  // so that the text can be copied by a fixed-size copy.
  const char* data() const { return text_ + start_; }

 private:
  // Below this step, adding digit by digit is cheaper than writing the number anew; the steps
  // the writers take (1, 128, 256) are far below it.
  static constexpr uint32_t kMaxStep = 1000;

  void Reset(uint32_t value) {
    size_t at = kMaxLength;
    do {
      text_[--at] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    start_ = at;
  }

  // Adds step as on paper, from the last digit up while there is a carry.
  void Add(uint32_t step) {
    size_t at = kMaxLength;
    while (step != 0) {
      --at;
      if (at < start_) {
        text_[at] = '0';
        start_ = at;
      }
      uint32_t digit = static_cast<uint32_t>(text_[at] - '0') + step % 10;
      step /= 10;
      if (digit >= 10) {
        digit -= 10;
        ++step;
      }
      text_[at] = static_cast<char>('0' + digit);
    }
  }

  char text_[2 * kMaxLength] = {};  // the digits end at kMaxLength; slack after them
  size_t start_ = 0;
  uint32_t value_ = 0;
};

// Appends to room that an Output has set aside, with the document's line conventions: lines end
// in CR LF, written explicitly, so the bytes are the same on every platform. The caller reserves
// room for everything it appends, adding up the Room functions below for the lines it writes;
// debug and sanitizer builds check each append against the room. What it appended becomes part
// of the document when it goes out of scope; the Output must not be used before then.
class LineWriter {
 public:
  // The longest int32_t in decimal, "-2147483648".
  static constexpr size_t kMaxIntLength = 11;

  // The room each kind of append below takes at the most, for adding up a section's budget.
  // value_room is the value's own: its length, kMaxIntLength or DecimalText::kMaxLength.
  static constexpr size_t LineRoom(std::string_view text) { return text.size() + 2; }
  static constexpr size_t LineRoom(std::string_view key, size_t value_room) {
    return key.size() + value_room + 2;
  }
  // An empty line, then [name] or [name_number]: "\r\n[", the name, "_", the number, "]\r\n".
  static constexpr size_t SectionRoom(std::string_view name) { return name.size() + 6; }
  static constexpr size_t SectionRoom(std::string_view name, size_t number_room) {
    return name.size() + number_room + 7;
  }

  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  ~LineWriter() { *end_ = next_; }

  // Appends text as it is.
  void Put(std::string_view text) {
    assert(text.size() <= static_cast<size_t>(limit_ - next_));
    std::memcpy(next_, text.data(), text.size());
    next_ += text.size();
  }
  // Appends value in plain decimal: a minus sign when negative, no leading zeros.
  void PutInt(int32_t value) {
    assert(kMaxIntLength <= static_cast<size_t>(limit_ - next_));
    next_ = std::to_chars(next_, next_ + kMaxIntLength, value).ptr;
  }

  // A line: text, then CR LF.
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
  void Line(std::string_view key, int32_t value) {
    Put(key);
    PutInt(value);
    Put("\r\n");
  }

  // The document's first section header, [name], with no empty line before it.
  void FirstSection(std::string_view name) {
    Put("[");
    Put(name);
    Put("]\r\n");
  }
  // A later section header after one empty line: [name], or [name_number] for numbered ones.
  void Section(std::string_view name) {
    Put("\r\n[");
    Put(name);
    Put("]\r\n");
  }
  void Section(std::string_view name, int32_t number) {
    Put("\r\n[");
    Put(name);
    Put("_");
    PutInt(number);
    Put("]\r\n");
  }
  // The DecimalText forms: each needs DecimalText::kMaxLength bytes of room for the number, as
  // it copies that many and keeps what the text is long.
  void Put(const DecimalText& number) {
    assert(DecimalText::kMaxLength <= static_cast<size_t>(limit_ - next_));
    std::memcpy(next_, number.data(), DecimalText::kMaxLength);
    next_ += number.view().size();
  }
  void Line(std::string_view key, const DecimalText& value) {
    Put(key);
    Put(value);
    Put("\r\n");
  }
  void Section(std::string_view name, const DecimalText& number) {
    Put("\r\n[");
    Put(name);
    Put("_");
    Put(number);
    Put("]\r\n");
  }

 private:
  friend class Output;
  LineWriter(char** end, size_t room) : end_(end), next_(*end), limit_(*end + room) {}

  char** end_;
  char* next_;
  [[maybe_unused]] char* limit_;  // the end of the reserved room, for the checks of debug builds
};

// The document stream: a buffer in front of a sink. Writers ask it for room and fill that room
// through a LineWriter. After the first failed write to the sink it drops everything, and ok()
// turns false.
class Output {
 public:
  // 128 KiB: each write to the sink moves enough that its own cost vanishes, and the buffer
  // still sits in a core's L2 cache while the writers fill it.
  static constexpr size_t kCapacity = size_t{1} << 17;

  // A buffer of capacity bytes, allocated here. A caller that sizes it for the largest item it
  // will reserve makes writing allocate nothing.
  explicit Output(Sink& sink, size_t capacity = kCapacity);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Room for at least size bytes. The buffer is written out first when it has less room left;
  // an item larger than the whole buffer makes it grow, once, to that size.
  LineWriter Reserve(size_t size) {
    if (size > static_cast<size_t>(limit_ - end_)) {
      MakeRoom(size);
    }
    return LineWriter(&end_, size);
  }

  // Single lines of the document, for the parts written once: see LineWriter.
  void Line(std::string_view text) { Reserve(LineWriter::LineRoom(text)).Line(text); }
  void Line(std::string_view key, std::string_view value) {
    Reserve(LineWriter::LineRoom(key, value.size())).Line(key, value);
  }
  void Line(std::string_view key, int32_t value) {
    Reserve(LineWriter::LineRoom(key, LineWriter::kMaxIntLength)).Line(key, value);
  }
  void FirstSection(std::string_view name) {
    Reserve(LineWriter::SectionRoom(name)).FirstSection(name);
  }
  void Section(std::string_view name) { Reserve(LineWriter::SectionRoom(name)).Section(name); }
  void Section(std::string_view name, int32_t number) {
    Reserve(LineWriter::SectionRoom(name, LineWriter::kMaxIntLength)).Section(name, number);
  }

  // Writes out what is buffered. Returns false when any write failed; error() says why.
  bool Flush();
  bool ok() const { return !failed_; }
  const std::string& error() const { return error_; }
  // Bytes handed to the sink so far.
  uint64_t bytes_written() const { return written_; }
  // The buffer's size: what it was made with, unless an item larger than that made it grow.
  size_t capacity() const { return static_cast<size_t>(limit_ - buffer_.get()); }

 private:
  void MakeRoom(size_t size);

  Sink& sink_;
  std::unique_ptr<char[]> buffer_;
  char* end_;    // the end of what is buffered
  char* limit_;  // the end of the buffer
  uint64_t written_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace terraindesc
