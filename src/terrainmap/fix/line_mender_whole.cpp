// The mender's part of the fast path (fast_path.h): [ElevationFile_n] and [TexturePlacement_n]
// sections written as terraindesc writes them but for their numbers, taken whole from the bytes;
// and the runs of those that need no mend at all, which the first reading records and the second
// writes as they stand.
#include <string>

#include "terrainmap/fix/line_mender.h"
#include "terrainmap/names/names.h"
#include "terrainmap/reader/fast_path.h"
#include "terrainmap/reader/line_source.h"

namespace terrainmap {

size_t LineMender::WholeSections(uint64_t number, std::string_view bytes, uint64_t offset,
                                 bool recordable, uint64_t* lines) {
  *lines = 0;
  if (!started_ || empty_lines_.empties() != 1 || empty_lines_.blank()) {
    return 0;
  }
  const char* const end = bytes.data() + bytes.size();
  const char* at = bytes.data();
  // Placements are taken whole unless a MapId among them may follow a map renumbered.
  const bool placements = !writing_ || !learned_->maps.renumbered();
  while (end - at > kSlack) {
    const char* next = nullptr;
    const uint64_t before = *lines;
    SectionKind kind = SectionKind::kTile;
    bool recorded = false;
    if (kHeaderLiteral<SectionKind::kTile>.At(at)) {
      next =
          WholeSection<kTileKeys, SectionKind::kTile>(number + *lines, at, end, lines, &recorded);
    } else if (placements && kHeaderLiteral<SectionKind::kPlacement>.At(at)) {
      kind = SectionKind::kPlacement;
      next = WholeSection<kPlacementKeys, SectionKind::kPlacement>(number + *lines, at, end, lines,
                                                                   &recorded);
    }
    if (next == nullptr) {
      break;
    }
    const uint64_t begin = offset + static_cast<uint64_t>(at - bytes.data());
    if (!writing_ && recordable && recorded && begin >= kUtf16Sample) {
      Record(begin, offset + static_cast<uint64_t>(next - bytes.data()), *lines - before, kind);
    }
    at = next;
  }
  return static_cast<size_t>(at - bytes.data());
}

template <const auto& kKeys, SectionKind kKind>
const char* LineMender::WholeSection(uint64_t number, const char* at, const char* end,
                                     uint64_t* lines, bool* recorded) {
  constexpr size_t kMapId = FindKey(kPlacementKeys, "MapId");
  int64_t written = 0, map = 0;
  uint64_t key_lines = 0;
  const char* header_end = nullptr;  // the header's ]
  const char* const next = FastSection<kKeys, kKind>(
      at, end, &key_lines,
      [&](int64_t n, const char* close) {
        written = n;
        header_end = close;
        return true;
      },
      // Each value as it stands, with no blank around it that a line-by-line reading might drop.
      [&]<size_t kIndex>(const char* value, const char* value_end, uint64_t) -> const char* {
        const char* const cr = CrLfEnd(value, value_end);
        if (cr == nullptr || cr == value || IsBlank(*value) || IsBlank(cr[-1])) {
          return nullptr;
        }
        if constexpr (kKind == SectionKind::kPlacement && kIndex == kMapId) {
          if (ParseWhole(std::string_view(value, static_cast<size_t>(cr - value)), &map) !=
                  Number::kOk ||
              map < 1) {
            map = 0;
          }
        }
        return cr;
      });
  if (next == nullptr) {
    return nullptr;
  }
  const SectionRule& rule = RuleOf(kKind);
  // The section before has ended, and the one empty line before this one stands.
  EndSection();
  Put("\r\n");
  const int64_t position = ++learning_.counts[static_cast<size_t>(rule.kind)];
  renumbered_ = written != position;
  if (map > 0) {
    learning_.maps.Refer(map, number + 1);
  }
  // A run holds only MapIds of maps read before it, which a reading that passes it on unread
  // needs not be told of.
  *recorded = !renumbered_ && (kKind == SectionKind::kTile || learning_.maps.Written(map));
  const char* const last = next - 2;  // the end of the last key's line
  if (writing_ && renumbered_) {
    const std::string header = NumberedHeader(rule, position);
    const std::string_view before(at, static_cast<size_t>(header_end + 1 - at));
    group_.assign("renumbered ").append(rule.name).append(" ");
    group_.append(std::to_string(written - position));
    Log(number, group_,
        [&] { return ShowAscii(before) + " -> " + header + ", numbered in the order they stand"; });
    Put(header);
    Put(std::string_view(header_end + 1, static_cast<size_t>(last - header_end - 1)));
  } else {
    Put(std::string_view(at, static_cast<size_t>(last - at)));
  }
  ready_ = out_.size();
  const uint64_t empty = number + key_lines + 1;
  learning_.lines = empty;
  empty_lines_.TakenWhole(empty);
  *lines += key_lines + 2;
  return next;
}

void LineMender::Record(uint64_t begin, uint64_t end, uint64_t lines, SectionKind kind) {
  std::vector<Learned::Run>& runs = learning_.runs;
  if (runs.empty() || runs.back().end != begin) {
    if (runs.size() == Learned::kMostRuns) {
      return;
    }
    runs.push_back({begin, begin, 0, 0, 0});
  }
  Learned::Run& run = runs.back();
  run.end = end;
  run.lines += lines;
  ++(kind == SectionKind::kTile ? run.tiles : run.placements);
}

bool LineMender::EnterRun() {
  if (!started_ || empty_lines_.empties() != 1 || empty_lines_.blank()) {
    return false;
  }
  EndSection();
  Put("\r\n");
  ready_ = out_.size();
  return true;
}

void LineMender::LeaveRun(const Learned::Run& run) {
  learning_.counts[static_cast<size_t>(SectionKind::kTile)] += run.tiles;
  learning_.counts[static_cast<size_t>(SectionKind::kPlacement)] += run.placements;
  learning_.lines += run.lines;
  empty_lines_.TakenWhole(learning_.lines);
}

}  // namespace terrainmap
