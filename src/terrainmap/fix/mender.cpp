// A description's bytes into lines, each ended in CR LF, for the LineMender.
#include "terrainmap/fix/mender.h"

#include <algorithm>
#include <cstring>

#include "terrainmap/reader/line_source.h"

namespace terrainmap {
namespace {

// The most a line may hold before its line feed: the longest line, and the CR of its CR LF.
constexpr size_t kMaxWithCr = LineSource::kMaxLine + 1;

}  // namespace

Mender::Mender(const Learned* learned, MendLog* log, TextEncoding encoding, bool whole_sections)
    : lines_(learned, log),
      log_(learned != nullptr ? log : nullptr),
      encoding_(std::move(encoding)),
      whole_sections_(whole_sections) {}

bool Mender::Feed(std::string_view bytes, std::string* error) {
  if (!started_) {
    head_.append(bytes);
    return head_.size() < kUtf16Sample || Start(error);
  }
  if (!utf16_) {
    return Text(bytes, error);
  }
  decoded_.clear();
  return utf16_->Feed(bytes, &decoded_, error) && Text(decoded_, error);
}

bool Mender::Start(std::string* error) {
  started_ = true;
  std::string_view head = head_;
  if (IsUtf16(head)) {
    utf16_.emplace(Utf16Text::BigEndian(head), encoding_.encode, encoding_.name);
    if (log_ != nullptr) {
      log_->Add(1, "UTF-16", [&] { return "UTF-16 -> " + encoding_.name + ", 8-bit text"; });
    }
    decoded_.clear();
    return utf16_->Feed(head, &decoded_, error) && Text(decoded_, error);
  }
  if (head.starts_with(kByteOrderMark)) {
    head.remove_prefix(kByteOrderMark.size());
    offset_ = kByteOrderMark.size();
    if (log_ != nullptr) {
      log_->Add(1, "mark", [] { return std::string("the UTF-8 byte-order mark dropped"); });
    }
  }
  return Text(head, error);
}

void Mender::LineEndsOf(std::string_view first) {
  ends_known_ = true;
  cr_alone_ = HoldsLoneCarriageReturn(first.substr(0, LineSource::kMaxLine));
}

bool Mender::TooLong(std::string* error) {
  *error = "line " + std::to_string(line_ + 1) + " is longer than 1 MiB";
  return false;
}

bool Mender::EnterRun(std::string* error) {
  if (!started_ && !Start(error)) {
    return false;
  }
  return !utf16_ && !cr_alone_ && pending_.empty() && lines_.EnterRun();
}

void Mender::LeaveRun(const Learned::Run& run) {
  line_ += run.lines;
  offset_ += run.end - run.begin;
  lines_.LeaveRun(run);
}

bool Mender::Text(std::string_view bytes, std::string* error) {
  const uint64_t offset = offset_;
  offset_ += bytes.size();
  if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size()); nul != nullptr) {
    const auto before = static_cast<const char*>(nul) - bytes.data();
    const auto feeds = std::count(bytes.begin(), bytes.begin() + before, '\n') +
                       (cr_alone_ ? std::count(bytes.begin(), bytes.begin() + before, '\r') : 0);
    *error =
        "line " + std::to_string(line_ + 1 + static_cast<uint64_t>(feeds)) + " holds a NUL byte";
    return false;
  }
  if (!ends_known_) {
    const char* feed = FindLineFeed(bytes.data(), bytes.data() + bytes.size());
    if (feed == bytes.data() + bytes.size() && pending_.size() + bytes.size() <= kMaxWithCr) {
      pending_.append(bytes);
      return true;
    }
    std::string first = pending_;
    first.append(bytes.data(), feed);
    LineEndsOf(first);
    if (cr_alone_) {
      first = std::move(pending_);
      pending_.clear();
      first.append(bytes);
      return SplitAtCarriageReturns(first, error);
    }
  }
  if (cr_alone_) {
    return SplitAtCarriageReturns(bytes, error);
  }
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at < end) {
    const char* const feed = FindLineFeed(at, end);
    if (feed == end) {
      pending_.append(at, end);
      return pending_.size() <= kMaxWithCr || TooLong(error);
    }
    std::string_view line(at, static_cast<size_t>(feed - at));
    if (!pending_.empty()) {
      pending_.append(line);
      line = pending_;
    }
    const bool crlf = !line.empty() && line.back() == '\r';
    if (line.size() - (crlf ? 1 : 0) > LineSource::kMaxLine) {
      return TooLong(error);
    }
    if (!Deliver(crlf ? line.substr(0, line.size() - 1) : line, crlf ? End::kCrLf : End::kLf,
                 error)) {
      return false;
    }
    pending_.clear();
    at = feed + 1;
    if (whole_sections_ && crlf && line.size() == 1 && at < end && *at == '[') {
      // An empty line, then a section header: sections that need no mending are taken whole.
      uint64_t lines = 0;
      at += lines_.WholeSections(line_ + 1, std::string_view(at, static_cast<size_t>(end - at)),
                                 offset + static_cast<uint64_t>(at - bytes.data()), &lines);
      line_ += lines;
    }
  }
  return true;
}

bool Mender::SplitAtCarriageReturns(std::string_view bytes, std::string* error) {
  if (pending_cr_ && !bytes.empty()) {
    pending_cr_ = false;
    const bool feed = bytes[0] == '\n';
    bytes.remove_prefix(feed ? 1 : 0);
    if (!Deliver(pending_, feed ? End::kCrLf : End::kCr, error)) {
      return false;
    }
    pending_.clear();
  }
  while (!bytes.empty()) {
    const size_t at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos) {
      pending_.append(bytes);
      return pending_.size() <= LineSource::kMaxLine || TooLong(error);
    }
    pending_.append(bytes.substr(0, at));
    if (pending_.size() > LineSource::kMaxLine) {
      return TooLong(error);
    }
    if (bytes[at] == '\r' && at + 1 == bytes.size()) {
      pending_cr_ = true;  // a LF may follow in the next bytes
      return true;
    }
    const End end = bytes[at] == '\n' ? End::kLf : bytes[at + 1] == '\n' ? End::kCrLf : End::kCr;
    bytes.remove_prefix(at + (end == End::kCrLf ? 2 : 1));
    if (!Deliver(pending_, end, error)) {
      return false;
    }
    pending_.clear();
  }
  return true;
}

bool Mender::Deliver(std::string_view line, End end, std::string* error) {
  ++line_;
  if (end == End::kLf) {
    lf_first_ = lf_++ == 0 ? line_ : lf_first_;
    lf_last_ = line_;
  } else if (end == End::kCr) {
    cr_first_ = cr_++ == 0 ? line_ : cr_first_;
    cr_last_ = line_;
  } else if (end == End::kNone && log_ != nullptr) {
    log_->Add(line_, "no line end", [] { return std::string("the last line ended with CR LF"); });
  }
  return lines_.Line(line_, line, error);
}

bool Mender::Finish(std::string* error) {
  if (!started_ && !Start(error)) {
    return false;
  }
  if (utf16_) {
    if (!utf16_->Finish(error)) {
      return false;
    }
  }
  if (!ends_known_) {
    LineEndsOf(pending_);
    if (cr_alone_) {
      std::string all = std::move(pending_);
      pending_.clear();
      if (!SplitAtCarriageReturns(all, error)) {
        return false;
      }
    }
  }
  if (pending_.size() > LineSource::kMaxLine) {
    return TooLong(error);  // the last line, without its line end
  }
  if (pending_cr_ || !pending_.empty()) {
    if (!Deliver(pending_, pending_cr_ ? End::kCr : End::kNone, error)) {
      return false;
    }
    pending_.clear();
    pending_cr_ = false;
  }
  if (line_ == 0) {
    *error = "it is empty";
    return false;
  }
  if (!lines_.started()) {
    *error = "not a terrain description: it holds no section header";
    return false;
  }
  lines_.Finish();
  if (utf16_) {
    lines_.ForgetRuns();
  }
  if (log_ != nullptr && lf_ > 0) {
    log_->Add(
        lf_first_, "LF", [] { return std::string("LF -> CR LF at the end of the line"); }, lf_,
        lf_last_);
  }
  if (log_ != nullptr && cr_ > 0) {
    log_->Add(
        cr_first_, "CR", [] { return std::string("CR -> CR LF at the end of the line"); }, cr_,
        cr_last_);
  }
  return true;
}

}  // namespace terrainmap
