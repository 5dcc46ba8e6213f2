// How the instrument paces its replies, chosen apart from sending them: a delay before each
// reply, the final line end sent on its own after a gap, replies split into pieces at random
// byte positions with random gaps (seeded), and one chosen command answered late, after the
// host's exchange has given up. The stream session only carries out the pieces.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orvane::sim {

struct TimingSettings {
  int replyDelayMs = 0;   // before every reply
  int lineEndGapMs = 0;   // > 0: the final CR LF of each reply follows after this gap
  int pieceGapMaxMs = 0;  // > 0: replies in 2 to 4 pieces cut at random, gaps up to this
  uint64_t pieceSeed = 1;
  std::string lateTarget;  // a command (whole text or first word) answered late, once
  int lateMs = 1500;
};

// One piece of a reply and the pause before it.
struct TimedPiece {
  std::string bytes;
  int gapMs = 0;
};

// The pacing of the "slow" fault: pieces of pieceBytes with gapMs between them.
struct SlowPacing {
  int pieceBytes = 256;
  int gapMs = 20;
};

// Not thread-safe by itself: the instrument guards it with its own lock.
class ReplyTiming {
 public:
  void Set(const TimingSettings& settings);
  const TimingSettings& settings() const { return settings_; }
  // Extra wait before the reply of this command (the delay, plus the lateness once for the
  // chosen command, which is then used up).
  int DelayFor(const std::string& command);
  // The reply cut into the pieces it is sent in.
  std::vector<TimedPiece> Pieces(const std::string& bytes);

 private:
  TimingSettings settings_;
  std::mt19937_64 random_{1};
};

// The reply in pieces of the "slow" fault.
std::vector<TimedPiece> SlowPieces(const std::string& bytes, const SlowPacing& pacing);

}  // namespace orvane::sim
