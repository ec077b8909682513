// Chunks into lines.
#include "terrainmap/reader/line_source.h"

#include <algorithm>
#include <cstring>

namespace terrainmap {
namespace {

// These texts are shared by Group and Regroup, so a reworded finding keeps its opening words.
constexpr std::string_view kWritesCrLf = "writes CR LF";
constexpr std::string_view kCrAlone = "the line ends in a carriage return alone, not in CR LF";
constexpr std::string_view kCrCrLf = "the line ends in CR CR LF, not in CR LF";

}  // namespace

bool IsUtf16(std::string_view bytes) {
  // A byte-order mark of FF FE or FE FF settles it at once.
  if (bytes.size() >= 2 &&
      ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
    return true;
  }
  const size_t sample = std::min<size_t>(bytes.size(), kUtf16Sample);
  size_t even_nuls = 0, odd_nuls = 0;
  for (size_t i = 0; i < sample; ++i) {
    if (bytes[i] == '\0') {
      // NULs are counted separately at even and at odd offsets of the sample.
      ++(i % 2 == 0 ? even_nuls : odd_nuls);
    }
  }
  // every_other is the number of even offsets in the sample; for 5 bytes, that is 3. NULs must
  // fall on one parity only, and either fill at least a third of a sample of 8 or more bytes, or
  // fill every odd or every even offset: "A\0B\0" has 2 odd NULs, which is 4/2, so it counts as
  // UTF-16.
  const size_t most = std::max(even_nuls, odd_nuls), every_other = (sample + 1) / 2;
  return sample >= 2 && std::min(even_nuls, odd_nuls) == 0 &&
         ((sample >= 8 && most * 3 >= sample) || odd_nuls == sample / 2 ||
          even_nuls == every_other);
}

LineSource::LineSource(LineSink& sink, Findings* findings, bool strict_line_ends,
                       const TextEncoding* utf16)
    : sink_(sink), findings_(findings), strict_(strict_line_ends), encoding_(utf16) {}

void LineSource::Feed(std::string_view bytes) {
  // Once reading has stopped, later bytes are ignored.
  if (stopped_ || bytes.empty()) {
    return;
  }
  if (!started_) {
    // Whether it is UTF-16 is decided on the first kUtf16Sample bytes, however they come.
    head_.append(bytes);
    if (head_.size() >= kUtf16Sample) {
      Start();
    }
  } else if (utf16_) {
    Utf16(bytes);
  } else {
    Text(bytes);
  }
}

void LineSource::Start() {
  started_ = true;
  // After the move, the clear leaves head_ empty, since a moved-from string need not be.
  const std::string head = std::move(head_);
  head_.clear();
  if (IsUtf16(head)) {
    utf16_.emplace(Utf16Text::BigEndian(head), encoding_);
    Utf16(head);
    return;
  }
  std::string_view text = head;
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
    // offset_ counts the mark, so the offsets handed to the sink stay positions in the
    // description's own bytes.
    offset_ = kByteOrderMark.size();
    marked_ = true;
    if (findings_ != nullptr) {
      findings_->AddMended(1,
                           "the description starts with a UTF-8 byte-order mark; the reading "
                           "program expects [ElevationData] as its first bytes",
                           "drops it");
    }
  }
  Text(text);
}

void LineSource::Utf16(std::string_view bytes) {
  decoded_.clear();
  Utf16Fault fault;
  // Without encoding_, the UTF-16 is only checked and no lines are handed on.
  if (!utf16_->Feed(bytes, &decoded_, &fault)) {
    Utf16Stop(fault);
  } else if (encoding_ != nullptr) {
    Text(decoded_);
  }
}

void LineSource::Utf16Stop(const Utf16Fault& fault) {
  stopped_ = true;
  fault_ = "line " + std::to_string(fault.line) + " " + fault.what;
  if (findings_ != nullptr) {
    findings_->Add(1, "the description is UTF-16, not 8-bit text");
    findings_->Add(fault.line, "the line " + fault.what + "; it was not read further");
  }
}

void LineSource::Text(std::string_view bytes) {
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  // offset is where this chunk starts; offset_ moves past the whole chunk at once.
  const uint64_t offset = offset_;
  offset_ += bytes.size();
  while (at < end && !stopped_) {
    // CRs held back from the last chunk are settled first, since the next byte decides what they
    // are.
    if (crs_ > 0) {
      at = AfterCrs(at, end);
      continue;
    }
    // The sink's fast path is offered bytes only when no part of a line is held back, as
    // WholeLines requires. If it does not take everything, one line is read here and the rest is
    // offered again.
    if (pending_.empty()) {
      uint64_t lines = 0;
      at += sink_.WholeLines(line_ + 1, std::string_view(at, static_cast<size_t>(end - at)),
                             offset + static_cast<uint64_t>(at - bytes.data()), &lines);
      line_ += lines;
      whole_lines_ += lines;
      if (at == end) {
        return;
      }
    }
    at = NextLine(at, end);
  }
}

const char* LineSource::NextLine(const char* at, const char* end) {
  const char* cr = FindLineEnd(at, end);
  const char* after = cr;  // after the CRs at cr
  // CRs followed by a NUL end no line, so the search goes on past the NUL: "a\r\0b\n" is one line,
  // "a\r\0b", ending in LF.
  while (cr < end && *cr == '\r') {
    after = std::find_if(cr, end, [](char c) { return c != '\r'; });
    if (after == end || *after != '\0') {
      break;
    }
    cr = after = FindLineEnd(after, end);  // CRs before a NUL end no line
  }
  const size_t length = static_cast<size_t>(cr - at);
  // The length includes the start held back from earlier chunks.
  if (pending_.size() + length > kMaxLine) {
    TooLong();
    return end;
  }
  std::string_view text(at, length);
  // The text is copied into pending_ only when part of it is already held there, or when the line
  // may go on in the next chunk; otherwise it is a view into bytes.
  if (!pending_.empty() || after == end) {
    pending_.append(text);  // the start of a line, held back, or with the start held back
    text = pending_;
  }
  if (cr == end) {
    return end;
  }
  if (*cr == '\n') {
    End(text, LineEnd::kLf);
    return cr + 1;
  }
  // crs is the number of CRs before the next byte: "\r\r\n" gives 2, a CR CR LF end.
  const auto crs = static_cast<size_t>(after - cr);
  // CRs at the end of a chunk are held, since the next chunk decides whether they end a line.
  if (after == end) {
    crs_ = crs;  // a LF, more CRs or a NUL may follow
    return end;
  }
  EndAtCrs(text, crs, *after == '\n');
  return *after == '\n' ? after + 1 : after;
}

const char* LineSource::AfterCrs(const char* at, const char* end) {
  // The CR count carries on across chunks.
  while (at < end && *at == '\r') {
    ++crs_;
    ++at;
  }
  if (at == end) {
    return end;
  }
  const size_t crs = crs_;
  crs_ = 0;
  // A NUL after the CRs makes them part of the line, which goes on in pending_.
  if (*at == '\0') {
    // The CRs end no line: they are of its text.
    if (pending_.size() + crs > kMaxLine) {
      TooLong();
      return end;
    }
    pending_.append(crs, '\r');
    return at;
  }
  EndAtCrs(pending_, crs, *at == '\n');
  return *at == '\n' ? at + 1 : at;
}

void LineSource::EndAtCrs(std::string_view text, size_t crs, bool feed) {
  if (feed) {
    // One CR then a LF is CR LF; two or more CRs then a LF is CR CR LF.
    End(text, crs == 1 ? LineEnd::kCrLf : LineEnd::kCrCrLf);
    return;
  }
  End(text, LineEnd::kCr);
  // Each further CR ends an empty line of its own: "a\r\r\rb" gives "a" and then two empty lines,
  // all ending in CR alone.
  for (size_t i = 1; i < crs && !stopped_; ++i) {
    Deliver({}, LineEnd::kCr);
  }
}

void LineSource::TooLong() {
  // The line that is too long gets the next number, which fault_ and the finding name.
  ++line_;
  stopped_ = true;
  pending_.clear();
  fault_ = "line " + std::to_string(line_) + " is longer than 1 MiB";
  if (findings_ != nullptr) {
    findings_->Add(line_, "the line is longer than 1 MiB; the description was not read further");
  }
}

void LineSource::End(std::string_view text, LineEnd end) {
  Deliver(text, end);
  // pending_ is cleared only after Deliver, since text may be a view into it.
  pending_.clear();
}

void LineSource::Deliver(std::string_view text, LineEnd end) {
  if (stopped_) {
    return;
  }
  // IsUtf16 is run only on a line holding a NUL or starting with a byte of 0xFE or more. line_ is
  // not yet counted, so the fault names line_ + 1.
  if (!utf16_ && !text.empty() &&
      (std::memchr(text.data(), '\0', text.size()) != nullptr ||
       static_cast<unsigned char>(text[0]) >= 0xFE) &&
      IsUtf16(text)) {
    // Text in UTF-16 after 8-bit text, as when sections are appended by another program.
    stopped_ = true;
    fault_ = "line " + std::to_string(line_ + 1) + " goes on in UTF-16 text, not 8-bit text";
    if (findings_ != nullptr) {
      findings_->Add(line_ + 1,
                     "the description goes on in UTF-16 text, not 8-bit text; it was not read "
                     "further");
    }
    return;
  }
  ++line_;
  // CR LF is the end expected; every other end may give a finding.
  if (findings_ != nullptr && end != LineEnd::kCrLf) {
    LineEndFinding(end);
  }
  // A sink that wants no more lines stops reading and leaves fault_ empty.
  if (!sink_.Line(line_, text, end)) {
    stopped_ = true;
  }
}

void LineSource::LineEndFinding(LineEnd end) {
  switch (end) {
    case LineEnd::kLf:
      if (strict_) {
        findings_->AddMended(line_, "the line ends in LF alone, not CR LF", kWritesCrLf);
      }
      break;
    case LineEnd::kCr:
      Group(cr_, kCrAlone);
      break;
    case LineEnd::kCrCrLf:
      Group(cr_cr_lf_, kCrCrLf);
      break;
    case LineEnd::kNone:
      findings_->AddMended(line_, "the last line has no line end", kWritesCrLf);
      break;
    case LineEnd::kCrLf:
      break;
  }
}

void LineSource::Group(EndGroup& group, std::string_view what) {
  // One finding for all the lines that end so, on the first: it says how many at the end.
  if (group.count++ == 0) {
    group.first = line_;
    group.finding = findings_->AddMended(line_, std::string(what), kWritesCrLf);
  }
  group.last = line_;
}

void LineSource::Regroup(const EndGroup& group, std::string_view what) {
  if (group.count > 1) {
    findings_->Reword(group.finding,
                      std::string(what) + "; and " + std::to_string(group.count - 1) +
                          " more alike, to line " + std::to_string(group.last),
                      kWritesCrLf);
  }
}

void LineSource::Skip(uint64_t size, uint64_t lines) {
  offset_ += size;
  // The counters move as if the lines had been read; the caller must be AtLineStart.
  line_ += lines;
  whole_lines_ += lines;
}

void LineSource::Finish() {
  if (!started_) {
    // A description shorter than kUtf16Sample bytes is decided here.
    Start();
  }
  if (utf16_ && !stopped_) {
    Utf16Fault fault;
    if (!utf16_->Finish(&fault)) {
      Utf16Stop(fault);
    } else if (encoding_ == nullptr) {
      stopped_ = true;
      if (findings_ != nullptr) {
        findings_->AddMended(1, "the description is UTF-16, not 8-bit text",
                             "writes it as 8-bit text");
      }
    }
  }
  if (stopped_) {
    return;
  }
  // No LF can follow CRs held at the end, so each of them ends a line alone.
  if (crs_ > 0) {
    const size_t crs = crs_;
    crs_ = 0;
    EndAtCrs(pending_, crs, false);
  } else if (!pending_.empty()) {
    // Text held at the end is the last line, which has no line end.
    End(pending_, LineEnd::kNone);
  }
  if (findings_ != nullptr) {
    Regroup(cr_, kCrAlone);
    Regroup(cr_cr_lf_, kCrCrLf);
    // A description with no lines, even one that was only a byte-order mark, is empty unless
    // reading stopped on a fault.
    if (line_ == 0 && !stopped_) {
      findings_->Add(1, "the description is empty");
    }
  }
}

}  // namespace terrainmap
