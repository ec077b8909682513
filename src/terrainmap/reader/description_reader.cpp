// The reader's layers put together, and the readings again that name where a cover goes wrong.
#include "terrainmap/reader/description_reader.h"

#include <functional>
#include <utility>

#include "terrainmap/reader/cover_faults.h"

namespace terrainmap {

DescriptionReader::DescriptionReader(Listener* listener, ReaderOptions options)
    : findings_(options.max_findings),
      checks_(listener, findings_, options.check_cover),
      sections_(checks_, findings_, options.names != nullptr ? *options.names : default_names_,
                options.fast_sections),
      lines_(sections_, &findings_, options.strict_line_ends) {}

void DescriptionReader::Feed(std::string_view bytes) {
  lines_.Feed(bytes);
}

Findings& DescriptionReader::Finish() {
  lines_.Finish();
  if (!lines_.stopped()) {
    sections_.Finish(lines_.lines());
  }
  checks_.End();
  return findings_;
}

namespace {

// Feeds the whole of source to reader; the bytes read in *size.
bool ReadAll(Source& source, DescriptionReader& reader, uint64_t* size, std::string* error) {
  *size = 0;
  for (std::string_view chunk;;) {
    if (!source.Next(&chunk, error)) {
      return false;
    }
    if (chunk.empty()) {
      return true;
    }
    *size += chunk.size();
    reader.Feed(chunk);
    if (reader.stopped()) {
      return true;  // what follows, which may never end (/dev/zero), is not read
    }
  }
}

// Hands visit each tile that the cover check was given: each handed on after the header (the
// reading found the others inside the terrain, or the check would not have been made).
class TileVisitor : public Listener {
 public:
  explicit TileVisitor(const std::function<void(const CoverTile&)>& visit) : visit_(visit) {}
  void Header(const HeaderInfo&) override { header_ = true; }
  void Tile(const TileInfo& tile) override {
    if (header_) {
      visit_({tile.x, tile.y, tile.width, tile.breadth, tile.line});
    }
  }

 private:
  const std::function<void(const CoverTile&)>& visit_;
  bool header_ = false;
};

}  // namespace

bool Check(Source& source, Listener* listener, const ReaderOptions& options, Findings* findings,
           std::string* error) {
  DescriptionReader reader(listener, options);
  uint64_t size = 0;
  if (!ReadAll(source, reader, &size, error)) {
    return false;
  }
  *findings = reader.Finish();
  const CoverCheck* cover = reader.wrong_cover();
  if (cover == nullptr) {
    return true;
  }
  // Each reading again hands on the same tiles the cover check was given, or fails: the tiles it
  // reads must come to the very sums the first reading did, or what was found wrong is no longer
  // what is there. The first failure is the one told.
  bool failed = false;
  const auto fail = [&](std::string cause) {
    if (!failed) {
      *error = std::move(cause);
    }
    failed = true;
    return false;
  };
  const TileScan scan = [&](const std::function<void(const CoverTile&)>& visit) {
    std::string cause;
    if (source.Rewind(&cause) != Rewound::kToStart) {
      return fail(cause);
    }
    CoverCheck again_cover = cover->Again();
    const std::function<void(const CoverTile&)> both = [&](const CoverTile& tile) {
      again_cover.Add(tile.x, tile.y, tile.width, tile.breadth);
      visit(tile);
    };
    TileVisitor tiles(both);
    ReaderOptions again = options;
    again.check_cover = false;
    DescriptionReader reading(&tiles, again);
    uint64_t again_size = 0;
    if (!ReadAll(source, reading, &again_size, &cause)) {
      return fail(cause);
    }
    reading.Finish();
    again_cover.Finish();
    if (again_size != size || !again_cover.SameSums(*cover)) {
      return fail("it changed between readings");
    }
    return true;
  };
  std::string cause;
  const Rewound probe = source.Rewind(&cause);
  if (probe == Rewound::kFailed) {
    fail(cause);
  }
  ReportCoverFaults(*cover, reader.size_lines(), probe != Rewound::kCannot ? &scan : nullptr,
                    *findings);
  return !failed;
}

bool TextSource::Next(std::string_view* chunk, std::string*) {
  *chunk = done_ ? std::string_view() : text_;
  done_ = true;
  return true;
}

Rewound TextSource::Rewind(std::string*) {
  done_ = false;
  return Rewound::kToStart;
}

std::string CheckDescription(std::string_view text, Listener* listener, ReaderOptions options) {
  TextSource source(text);
  Findings findings(options.max_findings);
  std::string error;
  Check(source, listener, options, &findings, &error);
  return findings.Report();
}

}  // namespace terrainmap
