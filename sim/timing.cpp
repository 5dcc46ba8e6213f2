/*
 * Turns a reply into pieces with a pause before each, and works out the wait before the reply as a
 * whole. Random cuts are made first and the line end is split off afterwards, from whatever piece
 * came last. The random draws share one generator, so repeatable cuts need the same seed and the
 * same sequence of replies. The slow pacing uses none of this state.
 */
#include "sim/timing.h"

#include <algorithm>

#include "sim/faults.h"

namespace orvane::sim {
namespace {

constexpr int kFewestRandomCuts = 1;
constexpr int kMostRandomCuts = 3;
constexpr std::string_view kLineEnd = "\r\n";

// Cuts the reply at `cuts` distinct random positions inside it.
std::vector<TimedPiece> RandomPieces(const std::string& bytes, int gapMaxMs, std::mt19937_64& random) {
  // A reply this short has no position inside it, and the range 1 to size - 1 below would be
  // invalid.
  if (bytes.size() < 2) return {{bytes, 0}};
  const int cuts = std::uniform_int_distribution<int>(kFewestRandomCuts, kMostRandomCuts)(random);
  std::uniform_int_distribution<size_t> position(1, bytes.size() - 1);
  std::vector<size_t> at;
  for (int i = 0; i < cuts; ++i) at.push_back(position(random));
  std::sort(at.begin(), at.end());
  // Equal positions would make empty pieces. Cuts 5, 5 and 9 in a 12-byte reply leave pieces of 5,
  // 4 and 3 bytes.
  at.erase(std::unique(at.begin(), at.end()), at.end());
  std::uniform_int_distribution<int> gap(0, gapMaxMs);
  std::vector<TimedPiece> pieces;
  size_t from = 0;
  for (size_t cut : at) {
    pieces.push_back({bytes.substr(from, cut - from), pieces.empty() ? 0 : gap(random)});
    from = cut;
  }
  pieces.push_back({bytes.substr(from), gap(random)});
  return pieces;
}

// Moves a final CR LF (or the part of it in the last piece) into a piece of its own.
void SplitFinalLineEnd(std::vector<TimedPiece>& pieces, int gapMs) {
  std::string& last = pieces.back().bytes;
  if (last.size() < kLineEnd.size() || last.compare(last.size() - 2, 2, kLineEnd) != 0) return;
  // Splitting would leave an empty piece, so only the pause is raised: a random gap of 5 and a
  // line end gap of 20 give 20.
  if (last.size() == kLineEnd.size()) {
    pieces.back().gapMs = std::max(pieces.back().gapMs, gapMs);
    return;
  }
  // Shorten before appending: push_back may move the elements and leave the reference dangling.
  last.resize(last.size() - kLineEnd.size());
  pieces.push_back({std::string(kLineEnd), gapMs});
}

}  // namespace

void ReplyTiming::Set(const TimingSettings& settings) {
  settings_ = settings;
  // Reseeding restarts the sequence of cuts and gaps, even when the settings are unchanged.
  random_.seed(settings.pieceSeed);
}

int ReplyTiming::DelayFor(const std::string& command) {
  int delay = settings_.replyDelayMs;
  if (!settings_.lateTarget.empty() && FaultMatches(settings_.lateTarget, command)) {
    delay += settings_.lateMs;
    // Clearing the target makes the lateness happen once: with a delay of 100 and lateMs 1500, the
    // first match waits 1600 and later ones 100.
    settings_.lateTarget.clear();
  }
  return delay;
}

std::vector<TimedPiece> ReplyTiming::Pieces(const std::string& bytes) {
  std::vector<TimedPiece> pieces = settings_.pieceGapMaxMs > 0
                                       ? RandomPieces(bytes, settings_.pieceGapMaxMs, random_)
                                       : std::vector<TimedPiece>{{bytes, 0}};
  if (settings_.lineEndGapMs > 0) SplitFinalLineEnd(pieces, settings_.lineEndGapMs);
  return pieces;
}

std::vector<TimedPiece> SlowPieces(const std::string& bytes, const SlowPacing& pacing) {
  // A step of zero would never advance the loop below, so the size is at least one byte.
  const size_t size = static_cast<size_t>(std::max(1, pacing.pieceBytes));
  std::vector<TimedPiece> pieces;
  // 600 bytes at 256 per piece give 256, 256 and 88; an empty reply gives no pieces at all.
  for (size_t at = 0; at < bytes.size(); at += size) {
    pieces.push_back({bytes.substr(at, size), at > 0 ? pacing.gapMs : 0});
  }
  return pieces;
}

}  // namespace orvane::sim
