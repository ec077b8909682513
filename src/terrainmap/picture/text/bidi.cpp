// The Unicode Bidirectional Algorithm for one line of a left-to-right paragraph, its rules named
// as UAX #9 names them.
#include "terrainmap/picture/text/bidi.h"

#include <algorithm>
#include <optional>

#include "terrainmap/picture/text/unicode.h"

namespace terrainmap::text {
namespace {

constexpr uint8_t kMaxDepth = 125;

bool IsIsolateInitiator(Bidi t) {
  return t == Bidi::kLRI || t == Bidi::kRLI || t == Bidi::kFSI;
}
// Removed by X9: embeddings' and overrides' controls, and boundary neutrals.
bool IsRemoved(Bidi t) {
  return t == Bidi::kRLE || t == Bidi::kLRE || t == Bidi::kRLO || t == Bidi::kLRO ||
         t == Bidi::kPDF || t == Bidi::kBN;
}
// A neutral or an isolate's control, for N1 and N2.
bool IsNeutral(Bidi t) {
  return t == Bidi::kB || t == Bidi::kS || t == Bidi::kWS || t == Bidi::kON ||
         IsIsolateInitiator(t) || t == Bidi::kPDI;
}
// L or R, numbers counting as R (N0, N1).
std::optional<Bidi> Strong(Bidi t) {
  if (t == Bidi::kL) {
    return Bidi::kL;
  }
  if (t == Bidi::kR || t == Bidi::kAL || t == Bidi::kEN || t == Bidi::kAN) {
    return Bidi::kR;
  }
  return std::nullopt;
}
Bidi Direction(int level) {
  return level % 2 == 0 ? Bidi::kL : Bidi::kR;
}

// The line being resolved: its characters' original classes, their types as the rules change
// them, and their levels.
struct Line {
  std::u32string_view text;
  std::vector<Bidi> original, types;
  std::vector<uint8_t> levels;
  std::vector<size_t> matching_pdi;  // of each isolate initiator; text.size() for none (BD9)
};

// BD9: each isolate initiator's matching PDI.
void MatchIsolates(Line* line) {
  const size_t n = line->text.size();
  line->matching_pdi.assign(n, n);
  std::vector<size_t> open;
  for (size_t i = 0; i < n; ++i) {
    if (IsIsolateInitiator(line->original[i])) {
      open.push_back(i);
    } else if (line->original[i] == Bidi::kPDI && !open.empty()) {
      line->matching_pdi[open.back()] = i;
      open.pop_back();
    } else if (line->original[i] == Bidi::kB) {
      open.clear();
    }
  }
}

// P2, P3 for FSI: whether the text from i + 1 to its matching PDI starts right to left.
bool StartsRightToLeft(const Line& line, size_t i) {
  for (size_t j = i + 1; j < line.matching_pdi[i] && j < line.text.size(); ++j) {
    const Bidi t = line.original[j];
    if (IsIsolateInitiator(t)) {
      j = line.matching_pdi[j];
    } else if (t == Bidi::kL || t == Bidi::kR || t == Bidi::kAL) {
      return t != Bidi::kL;
    }
  }
  return false;
}

// X1 to X8: the explicit levels, and the overrides' types.
void Explicit(Line* line) {
  struct Entry {
    uint8_t level;
    std::optional<Bidi> override_type;
    bool isolate;
  };
  std::vector<Entry> stack{{0, std::nullopt, false}};
  int overflow_isolates = 0, overflow_embeddings = 0, valid_isolates = 0;
  for (size_t i = 0; i < line->text.size(); ++i) {
    const Bidi t = line->original[i];
    const bool rtl = t == Bidi::kRLE || t == Bidi::kRLO || t == Bidi::kRLI ||
                     (t == Bidi::kFSI && StartsRightToLeft(*line, i));
    const uint8_t level = stack.back().level;
    const auto next = static_cast<uint8_t>(rtl ? (level + 1) | 1 : (level + 2) & ~1);
    const bool fits = next <= kMaxDepth && overflow_isolates == 0 && overflow_embeddings == 0;
    line->levels[i] = level;
    if (stack.back().override_type && !IsRemoved(t) && t != Bidi::kPDI && t != Bidi::kB) {
      line->types[i] = *stack.back().override_type;
    }
    if (IsIsolateInitiator(t)) {
      if (fits) {
        ++valid_isolates;
        stack.push_back({next, std::nullopt, true});
      } else {
        ++overflow_isolates;
      }
    } else if (t == Bidi::kRLE || t == Bidi::kLRE || t == Bidi::kRLO || t == Bidi::kLRO) {
      if (fits) {
        const bool override = t == Bidi::kRLO || t == Bidi::kLRO;
        stack.push_back({next, override ? std::optional(Direction(next)) : std::nullopt, false});
      } else if (overflow_isolates == 0) {
        ++overflow_embeddings;
      }
    } else if (t == Bidi::kPDI) {
      if (overflow_isolates > 0) {
        --overflow_isolates;
      } else if (valid_isolates > 0) {
        overflow_embeddings = 0;
        while (!stack.back().isolate) {
          stack.pop_back();
        }
        stack.pop_back();
        --valid_isolates;
      }
      line->levels[i] = stack.back().level;
      if (stack.back().override_type) {
        line->types[i] = *stack.back().override_type;
      }
    } else if (t == Bidi::kPDF) {
      if (overflow_isolates == 0 && overflow_embeddings > 0) {
        --overflow_embeddings;
      } else if (overflow_isolates == 0 && !stack.back().isolate && stack.size() >= 2) {
        stack.pop_back();
      }
    } else if (t == Bidi::kB) {
      line->levels[i] = 0;
    }
  }
}

// X10: the isolating run sequences, each the indices of its characters in order, X9's removed
// characters left out.
std::vector<std::vector<size_t>> Sequences(const Line& line) {
  std::vector<std::vector<size_t>> runs;
  for (size_t i = 0; i < line.text.size(); ++i) {
    if (IsRemoved(line.original[i])) {
      continue;
    }
    if (runs.empty() || line.levels[runs.back().back()] != line.levels[i]) {
      runs.emplace_back();
    }
    runs.back().push_back(i);
  }
  std::vector<std::vector<size_t>> sequences;
  std::vector<size_t> sequence_of_pdi(line.text.size(), SIZE_MAX);
  for (const std::vector<size_t>& run : runs) {
    const size_t first = run.front(), last = run.back();
    size_t at = sequence_of_pdi[first];
    if (at == SIZE_MAX) {
      at = sequences.size();
      sequences.emplace_back();
    }
    sequences[at].insert(sequences[at].end(), run.begin(), run.end());
    if (IsIsolateInitiator(line.original[last]) && line.matching_pdi[last] < line.text.size()) {
      sequence_of_pdi[line.matching_pdi[last]] = at;
    }
  }
  return sequences;
}

// One isolating run sequence being resolved: its characters, and the types before and after it.
struct Sequence {
  Line& line;
  const std::vector<size_t>& at;
  Bidi sos, eos;
  Bidi& Type(size_t k) { return line.types[at[k]]; }
  int Level() const { return line.levels[at.front()]; }
};

// The level of the character before i that X9 keeps, or the paragraph's.
int LevelBefore(const Line& line, size_t i) {
  while (i-- > 0) {
    if (!IsRemoved(line.original[i])) {
      return line.levels[i];
    }
  }
  return 0;
}
int LevelAfter(const Line& line, size_t i) {
  while (++i < line.text.size()) {
    if (!IsRemoved(line.original[i])) {
      return line.levels[i];
    }
  }
  return 0;
}

// The strong type (L, R or AL) before k in the sequence, or sos.
Bidi StrongBefore(Sequence& s, size_t k) {
  while (k-- > 0) {
    const Bidi t = s.Type(k);
    if (t == Bidi::kL || t == Bidi::kR || t == Bidi::kAL) {
      return t;
    }
  }
  return s.sos;
}

// W1 to W7.
void Weak(Sequence& s) {
  const size_t n = s.at.size();
  for (size_t k = 0; k < n; ++k) {  // W1
    if (s.Type(k) == Bidi::kNSM) {
      const Bidi before = k == 0 ? s.sos : s.Type(k - 1);
      s.Type(k) = IsIsolateInitiator(before) || before == Bidi::kPDI ? Bidi::kON : before;
    }
  }
  for (size_t k = 0; k < n; ++k) {  // W2
    if (s.Type(k) == Bidi::kEN && StrongBefore(s, k) == Bidi::kAL) {
      s.Type(k) = Bidi::kAN;
    }
  }
  for (size_t k = 0; k < n; ++k) {  // W3
    s.Type(k) = s.Type(k) == Bidi::kAL ? Bidi::kR : s.Type(k);
  }
  for (size_t k = 1; k + 1 < n; ++k) {  // W4
    const Bidi before = s.Type(k - 1), after = s.Type(k + 1), t = s.Type(k);
    if (before == Bidi::kEN && after == Bidi::kEN && (t == Bidi::kES || t == Bidi::kCS)) {
      s.Type(k) = Bidi::kEN;
    } else if (before == Bidi::kAN && after == Bidi::kAN && t == Bidi::kCS) {
      s.Type(k) = Bidi::kAN;
    }
  }
  for (size_t k = 0; k < n;) {  // W5
    size_t end = k;
    while (end < n && s.Type(end) == Bidi::kET) {
      ++end;
    }
    if (end > k &&
        ((k > 0 && s.Type(k - 1) == Bidi::kEN) || (end < n && s.Type(end) == Bidi::kEN))) {
      for (size_t j = k; j < end; ++j) {
        s.Type(j) = Bidi::kEN;
      }
    }
    k = std::max(end, k + 1);
  }
  for (size_t k = 0; k < n; ++k) {  // W6
    const Bidi t = s.Type(k);
    s.Type(k) = t == Bidi::kES || t == Bidi::kET || t == Bidi::kCS ? Bidi::kON : t;
  }
  for (size_t k = 0; k < n; ++k) {  // W7
    if (s.Type(k) == Bidi::kEN && StrongBefore(s, k) == Bidi::kL) {
      s.Type(k) = Bidi::kL;
    }
  }
}

// BD16: the sequence's bracket pairs, as positions in it, ordered by their opening brackets.
std::vector<std::pair<size_t, size_t>> BracketPairs(Sequence& s) {
  constexpr size_t kDeepest = 63;
  std::vector<std::pair<size_t, char32_t>> open;  // position, the closing bracket it wants
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t k = 0; k < s.at.size(); ++k) {
    if (s.Type(k) != Bidi::kON) {
      continue;
    }
    const char32_t c = s.line.text[s.at[k]];
    if (const char32_t closing = ClosingOf(c); closing != 0) {
      if (open.size() == kDeepest) {
        break;
      }
      open.emplace_back(k, closing);
    } else if (OpeningOf(c) != 0) {
      for (size_t j = open.size(); j-- > 0;) {
        if (open[j].second == c) {
          pairs.emplace_back(open[j].first, k);
          open.resize(j);
          break;
        }
      }
    }
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// N0: each bracket pair takes the embedding's direction when a strong type of it lies inside,
// else the other direction when that lies inside and before the pair; combining marks after a
// bracket take its type.
void Brackets(Sequence& s) {
  const Bidi embedding = Direction(s.Level());
  for (const auto& [open, close] : BracketPairs(s)) {
    bool same = false, opposite = false;
    for (size_t k = open + 1; k < close; ++k) {
      const std::optional<Bidi> strong = Strong(s.Type(k));
      same = same || strong == embedding;
      opposite = opposite || (strong && strong != embedding);
    }
    if (!same && !opposite) {
      continue;
    }
    Bidi chosen = embedding;
    if (!same) {
      Bidi before = s.sos;
      for (size_t k = open; k-- > 0;) {
        if (const std::optional<Bidi> strong = Strong(s.Type(k))) {
          before = *strong;
          break;
        }
      }
      chosen = before != embedding ? before : embedding;
    }
    for (const size_t k : {open, close}) {
      s.Type(k) = chosen;
      for (size_t j = k + 1; j < s.at.size() && s.line.original[s.at[j]] == Bidi::kNSM; ++j) {
        s.Type(j) = chosen;
      }
    }
  }
}

// N1, N2: a run of neutrals takes the direction of the strong types about it where they agree,
// else the embedding's.
void Neutral(Sequence& s) {
  const size_t n = s.at.size();
  const Bidi embedding = Direction(s.Level());
  for (size_t k = 0; k < n;) {
    if (!IsNeutral(s.Type(k))) {
      ++k;
      continue;
    }
    size_t end = k;
    while (end < n && IsNeutral(s.Type(end))) {
      ++end;
    }
    const Bidi before = k == 0 ? s.sos : Strong(s.Type(k - 1)).value_or(embedding);
    const Bidi after = end == n ? s.eos : Strong(s.Type(end)).value_or(embedding);
    for (size_t j = k; j < end; ++j) {
      s.Type(j) = before == after ? before : embedding;
    }
    k = end;
  }
}

// I1, I2.
void Implicit(Sequence& s) {
  for (size_t k = 0; k < s.at.size(); ++k) {
    uint8_t& level = s.line.levels[s.at[k]];
    const Bidi t = s.Type(k);
    if (level % 2 == 0) {
      level = static_cast<uint8_t>(level + (t == Bidi::kR                      ? 1
                                            : t == Bidi::kAN || t == Bidi::kEN ? 2
                                                                               : 0));
    } else {
      level = static_cast<uint8_t>(level + (t == Bidi::kL || t == Bidi::kEN || t == Bidi::kAN));
    }
  }
}

// L1: X9's removed characters at the level of the one before, so that they split no run; then
// separators, and blanks before them and at the line's end, at the paragraph's level.
void LineEnd(Line* line) {
  for (size_t i = 0; i < line->text.size(); ++i) {
    if (IsRemoved(line->original[i])) {
      line->levels[i] = i == 0 ? 0 : line->levels[i - 1];
    }
  }
  bool trailing = true;
  for (size_t i = line->text.size(); i-- > 0;) {
    const Bidi t = line->original[i];
    if (t == Bidi::kS || t == Bidi::kB) {
      line->levels[i] = 0;
      trailing = true;
    } else if (trailing &&
               (t == Bidi::kWS || IsIsolateInitiator(t) || t == Bidi::kPDI || IsRemoved(t))) {
      line->levels[i] = 0;
    } else {
      trailing = false;
    }
  }
}

}  // namespace

std::vector<uint8_t> Levels(std::u32string_view text) {
  Line line{text, {}, {}, std::vector<uint8_t>(text.size(), 0), {}};
  for (const char32_t c : text) {
    line.original.push_back(BidiClass(c));
  }
  line.types = line.original;
  MatchIsolates(&line);
  Explicit(&line);
  // The sequences' sos and eos by the explicit levels, which the implicit rules then change.
  const Line explicit_levels = line;
  for (const std::vector<size_t>& at : Sequences(line)) {
    const size_t first = at.front(), last = at.back();
    const int level = line.levels[first];
    // A sequence that ends in an isolate's start (one whose end is not in the line) ends at the
    // paragraph's level.
    const bool open_isolate = IsIsolateInitiator(line.original[last]);
    Sequence s{line, at, Direction(std::max(level, LevelBefore(explicit_levels, first))),
               Direction(std::max(level, open_isolate ? 0 : LevelAfter(explicit_levels, last)))};
    Weak(s);
    Brackets(s);
    Neutral(s);
    Implicit(s);
  }
  LineEnd(&line);
  return std::move(line.levels);
}

std::vector<size_t> VisualOrder(std::u32string_view text, const std::vector<uint8_t>& levels) {
  std::vector<size_t> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  const uint8_t highest = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
  for (uint8_t level = highest; level >= 1; --level) {
    for (size_t k = 0; k < order.size();) {
      if (levels[order[k]] < level) {
        ++k;
        continue;
      }
      size_t end = k;
      while (end < order.size() && levels[order[end]] >= level) {
        ++end;
      }
      std::reverse(order.begin() + static_cast<ptrdiff_t>(k),
                   order.begin() + static_cast<ptrdiff_t>(end));
      k = end;
    }
  }
  // L3: in a right-to-left run, the marks that now stand before their character go after it.
  for (size_t k = 0; k < order.size(); ++k) {
    size_t end = k;
    while (end < order.size() && levels[order[end]] % 2 == 1 &&
           BidiClass(text[order[end]]) == Bidi::kNSM) {
      ++end;
    }
    if (end > k && end < order.size() && order[end] + (end - k) == order[k]) {
      std::rotate(order.begin() + static_cast<ptrdiff_t>(k),
                  order.begin() + static_cast<ptrdiff_t>(end),
                  order.begin() + static_cast<ptrdiff_t>(end) + 1);
    }
    k = end;
  }
  return order;
}

}  // namespace terrainmap::text
