// Chunks into lines.
#include "terrainmap/reader/line_source.h"

#include <algorithm>
#include <cstring>

#include "terrainmap/reader/mend_rules.h"

namespace terrainmap {

bool IsUtf16(std::string_view bytes) {
  if (bytes.size() >= 2 &&
      ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
    return true;
  }
  const size_t sample = std::min<size_t>(bytes.size(), kUtf16Sample);
  size_t even_nuls = 0, odd_nuls = 0;
  for (size_t i = 0; i < sample; ++i) {
    if (bytes[i] == '\0') {
      ++(i % 2 == 0 ? even_nuls : odd_nuls);
    }
  }
  const size_t most = std::max(even_nuls, odd_nuls), every_other = (sample + 1) / 2;
  return sample >= 2 && std::min(even_nuls, odd_nuls) == 0 &&
         ((sample >= 8 && most * 3 >= sample) || odd_nuls == sample / 2 ||
          even_nuls == every_other);
}

const char* FindLineFeed(const char* at, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  constexpr uint64_t kFeeds = kOnes * '\n';
  while (end - at >= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    const uint64_t x = word ^ kFeeds;
    if (((x - kOnes) & ~x & kHighs) != 0) {
      break;
    }
    at += 8;
  }
  while (at < end && *at != '\n') {
    ++at;
  }
  return at;
}

bool HoldsLoneCarriageReturn(std::string_view first) {
  const size_t cr = first.find('\r');
  return cr != std::string_view::npos && cr + 1 != first.size();
}

LineSource::LineSource(LineSink& sink, Findings& findings, bool strict_line_ends)
    : sink_(sink), findings_(findings), strict_(strict_line_ends) {}

void LineSource::Start(std::string_view* bytes) {
  if (start_ == 0 && IsUtf16(*bytes)) {
    findings_.AddMended(1, "the description is UTF-16, not 8-bit text", "writes it as 8-bit text");
    stopped_ = true;
    return;
  }
  // The mark may come split across chunks: hold its bytes back until it is whole or is not.
  while (!bytes->empty() && start_ < kByteOrderMark.size() &&
         (*bytes)[0] == kByteOrderMark[start_]) {
    ++start_;
    bytes->remove_prefix(1);
  }
  if (start_ == kByteOrderMark.size()) {
    findings_.AddMended(1,
                        "the description starts with a UTF-8 byte-order mark; the reading program "
                        "expects [ElevationData] as its first bytes",
                        "drops it");
  } else if (bytes->empty()) {
    return;  // the mark so far; more may follow
  } else {
    pending_.assign(kByteOrderMark.substr(0, start_));  // only the start of one: text
  }
  started_ = true;
}

void LineSource::Feed(std::string_view bytes) {
  if (!started_ && !stopped_ && !bytes.empty()) {
    Start(&bytes);
  }
  while (!bytes.empty() && started_ && !stopped_) {
    if (pending_.empty()) {
      uint64_t lines = 0;
      bytes.remove_prefix(sink_.WholeLines(line_ + 1, bytes, &lines));
      line_ += lines;
      whole_lines_ += lines;
      if (bytes.empty()) {
        return;
      }
    }
    const char* feed = FindLineFeed(bytes.data(), bytes.data() + bytes.size());
    const size_t length = static_cast<size_t>(feed - bytes.data());
    // A line of kMaxLine bytes may be followed by its CR, then its LF.
    if (pending_.size() + length > kMaxLine + 1) {
      pending_.append(bytes.substr(0, std::min(length, kMaxLine + 1)));
      if (EndsInCrAlone(pending_)) {
        return;
      }
      pending_.clear();
      DeliverTooLong();  // without waiting for a line end that may never come
      return;
    }
    if (feed == bytes.data() + bytes.size()) {
      pending_.append(bytes);
      return;
    }
    if (pending_.empty()) {
      Deliver(bytes.substr(0, length), true);
    } else {
      pending_.append(bytes.substr(0, length));
      Deliver(pending_, true);
      pending_.clear();
    }
    bytes.remove_prefix(length + 1);
  }
}

bool LineSource::EndsInCrAlone(std::string_view first) {
  if (line_ > 0 || !HoldsLoneCarriageReturn(first)) {
    return false;
  }
  findings_.AddMended(1,
                      "the lines end in a carriage return alone, not in CR LF; the description "
                      "was not read further",
                      "writes CR LF");
  stopped_ = true;
  return true;
}

void LineSource::DeliverTooLong() {
  ++line_;
  findings_.Add(line_, "the line is longer than 1 MiB; the description was not read further");
  stopped_ = true;
}

void LineSource::Deliver(std::string_view line, bool ended) {
  if (EndsInCrAlone(line)) {
    return;
  }
  if (!line.empty() &&
      (std::memchr(line.data(), '\0', line.size()) != nullptr ||
       static_cast<unsigned char>(line[0]) >= 0xFE) &&
      IsUtf16(line)) {
    // Text in UTF-16 after 8-bit text, as when sections are appended by another program.
    findings_.Add(line_ + 1,
                  "the description goes on in UTF-16 text, not 8-bit text; it was not read "
                  "further");
    stopped_ = true;
    return;
  }
  const bool cr_end = ended && !line.empty() && line.back() == '\r';
  if (line.size() - (cr_end ? 1 : 0) > kMaxLine) {  // kMaxLine and a byte that is no CR
    DeliverTooLong();
    return;
  }
  ++line_;
  if (!ended) {
    findings_.AddMended(line_, "the last line has no line end", "writes CR LF");
  } else if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  } else if (strict_) {
    findings_.AddMended(line_, "the line ends in LF alone, not CR LF", "writes CR LF");
  }
  sink_.Line(line_, line, true);
}

void LineSource::Finish() {
  if (stopped_) {
    return;
  }
  if (!started_ && start_ > 0) {  // the start of a mark, and nothing after it
    pending_.assign(kByteOrderMark.substr(0, start_));
  }
  if (!pending_.empty()) {
    Deliver(pending_, false);
    pending_.clear();
  }
  if (line_ == 0 && !stopped_) {
    findings_.Add(1, "the description is empty");
  }
}

}  // namespace terrainmap
