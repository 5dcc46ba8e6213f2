// The worker against orvane-sim for a bounded time while faults (dropped links, error replies,
// closes in mid-reply, garbage, silence) and reply timing (delays, late line ends, replies in
// random pieces, late answers) are armed at random: records keep arriving on the instrument and
// are taken over, measurements and references are requested, copies run and commands are
// stopped while under way. It passes only when the link came back after every fault, every
// stop ended the worker (hang guard only; the longest is reported), every record handed over
// is stored exactly once with the content the instrument holds, and memory stayed flat.
//
// ORVANE_SOAK_SECONDS sets the run per link (default 30), ORVANE_SOAK_SEED the seed (default
// from the clock; printed so that a failing run can be repeated).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/text_io.h"
#include "spectral/reference_file.h"
#include "store/store.h"
#include "tests/device/worker_rig.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRecordsPerRound = 6;         // instrument records between two content checks
// Every armed fault is used up by at most one failed connection, and a round arms a handful:
// this many failures in a row mean the link does not come back.
constexpr int kConnectTries = 30;
constexpr auto kHangGuard = std::chrono::seconds(60);  // no command of this soak waits longer
constexpr auto kStopGuard = std::chrono::seconds(1);   // a stop is due within 100 ms
constexpr long kRssGrowthBoundKb = 20 * 1024;
constexpr int kLateMs = 1300;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryIsMeaningful = false;  // the sanitizers' quarantine grows by design
#else
constexpr bool kMemoryIsMeaningful = true;
#endif

int SoakSeconds() {
  const char* text = std::getenv("ORVANE_SOAK_SECONDS");
  return text ? std::max(1, std::atoi(text)) : 30;
}

uint32_t SoakSeed() {
  const char* text = std::getenv("ORVANE_SOAK_SEED");
  if (text) return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
  return static_cast<uint32_t>(Clock::now().time_since_epoch().count());
}

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  }
  return 0;
}

std::string Values(const PixelInts& values) {
  std::string text;
  for (int32_t v : values) text += std::to_string(v) + ",";
  return text;
}

// What the instrument measured: conditions and both signals. (A sample stored into DataBase is
// dated when it is stored, so the record's own date is not part of it.)
std::string MeasuredText(const SampleRecord& r) {
  return FormatC("%.2f %.2f ", r.temperature, r.humidity) + Values(r.nir.signal) +
         Values(r.vis.signal);
}

// What a sample file holds besides the names and the derived colour values.
std::string StoredText(const SampleRecord& r) {
  return r.dateTime + " " + MeasuredText(r) + Values(r.nir.white) + Values(r.nir.dark) + Values(r.vis.white) +
         Values(r.vis.dark);
}

struct Stored {
  SampleFolder folder;
  std::string file;
  SampleRecord record;
};

struct Figures {
  int faultsArmed = 0;
  int timingChanges = 0;
  int linksLost = 0;
  int reconnections = 0;
  int takenOver = 0;
  int takeOversFailed = 0;
  int measured = 0;
  int references = 0;
  int copies = 0;
  int recordsChecked = 0;
  int stops = 0;
  int rounds = 0;
  double longestStopMs = 0;
  long rssWarmKb = 0;
  long rssEndKb = 0;
  std::map<std::string, int> armed;  // "fault KIND" / "timing KIND" -> times
};

class Soak {
 public:
  Soak(LinkKind kind, uint32_t seed)
      : rig_(kind, [this](SampleFolder folder, const std::string& file, const SampleRecord& r) {
          stored_.push_back({folder, file, r});
        }),
        random_(seed) {}

  // Runs rounds until the time is up; false when the link did not come back.
  bool Run(Clock::duration length) {
    if (!rig_.StartSim({"--seed", std::to_string(random_() % 1000 + 1)})) return false;
    if (!Reconnect()) return false;
    const auto end = Clock::now() + length;
    while (Clock::now() < end && !linkGone_) {
      while (count_ < kRecordsPerRound && Clock::now() < end && !linkGone_) {
        Step();
        if (::testing::Test::HasFatalFailure()) return false;
      }
      if (linkGone_) break;
      CheckRound();
      if (::testing::Test::HasFatalFailure()) return false;
      if (figures.rounds == 1) figures.rssWarmKb = StatusKb("VmRSS:");
    }
    figures.rssEndKb = StatusKb("VmRSS:");
    if (figures.rssWarmKb == 0) figures.rssWarmKb = figures.rssEndKb;
    return !linkGone_;
  }

  Figures figures;

 private:
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

  // One random action, sometimes after arming a fault or changing the reply timing.
  void Step() {
    if (Pick(100) < 45) ArmFault();
    if (Pick(100) < 15) ChangeTiming();
    const int action = Pick(100);
    if (action < 40) {
      TakeOver();
    } else if (action < 60) {
      Measure();
    } else if (action < 75) {
      Reference(Pick(2) == 0);
    } else if (action < 88) {
      Copy();
    } else {
      StopUnderWay();
    }
  }

  void ArmFault() {
    // Garbage and silence cost a time-out each: drawn half as often as the others.
    static const char* const kKinds[] = {"error", "drop", "cut", "error", "drop", "cut",
                                         "garbage", "silent"};
    // Garbage and silence end by the reply's time-out: aimed at commands whose time-out is
    // short, never at a copy (minutes).
    static const char* const kAnyTargets[] = {"next", "meas", "upld", "dcnt", "sht", "ssid", "fram"};
    static const char* const kShortTargets[] = {"meas", "upld 0 0", "sht", "ssid", "fram", "dcnt"};
    const std::string kind = kKinds[Pick(8)];
    const bool waits = kind == "garbage" || kind == "silent";
    const std::string target = waits ? kShortTargets[Pick(6)] : kAnyTargets[Pick(7)];
    const std::string answer = rig_.sim->Control("fault " + target + " " + kind);
    EXPECT_EQ(answer.rfind("ok fault", 0), 0u) << answer;
    ++figures.faultsArmed;
    ++figures.armed["fault " + kind];
  }

  void ChangeTiming() {
    static const char* const kLateTargets[] = {"meas", "dcnt", "sht", "upld 0 0", "fram"};
    std::string line;
    std::string kind;
    switch (Pick(5)) {
      case 0:
        kind = "delay";
        line = FormatC("timing delay %d", Pick(40));
        break;
      case 1:
        kind = "lineend";
        line = FormatC("timing lineend %d", 10 + Pick(50));
        break;
      case 2:
        kind = "pieces";
        line = FormatC("timing pieces %d %d", 1 + Pick(25), 1 + Pick(1000));
        break;
      case 3:
        kind = "late";
        line = FormatC("timing late %s %d", kLateTargets[Pick(5)], kLateMs);
        break;
      default:
        kind = "off";
        line = "timing off";
    }
    const std::string answer = rig_.sim->Control(line);
    EXPECT_EQ(answer.rfind("ok timing", 0), 0u) << line << ": " << answer;
    ++figures.timingChanges;
    ++figures.armed["timing " + kind];
  }

  // Connects a new worker until the connection sequence has run; false after kConnectTries.
  bool Reconnect() {
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
      if (rig_.Connect()) {
        ++figures.reconnections;
        return true;
      }
      ++figures.linksLost;
    }
    ADD_FAILURE() << "the link did not come back after " << kConnectTries << " connections";
    linkGone_ = true;
    return false;
  }

  // Places one request and waits for it; a lost link is rebuilt. True when it succeeded.
  bool RunRequest(const DeviceRequest& request) {
    const std::string_view text = PlanFor(request.kind).command;
    EXPECT_TRUE(rig_.workspace.Submit(request)) << text;
    const bool done = rig_.workspace.WaitIdle(std::chrono::duration_cast<milliseconds>(kHangGuard));
    if (!done && rig_.workspace.running()) ADD_FAILURE() << text << " still runs after its time-out";
    if (!done) {
      ++figures.linksLost;
      Reconnect();
    }
    return done;
  }

  std::vector<Stored> StoredSince(size_t before) const {
    return {stored_.begin() + static_cast<long>(before), stored_.end()};
  }

  int InstrumentCount() {
    const std::string answer = rig_.sim->Control("count");
    EXPECT_EQ(answer.rfind("ok count ", 0), 0u) << answer;
    return std::atoi(answer.c_str() + 9);
  }

  // A record measured with the instrument's own button is taken over as the newest record.
  void TakeOver() {
    const std::string answer = rig_.sim->Control("add");
    ASSERT_EQ(answer.rfind("ok count ", 0), 0u) << answer;
    count_ = std::atoi(answer.c_str() + 9);
    const size_t before = stored_.size();
    if (!RunRequest({RequestKind::Poll})) {
      ++figures.takeOversFailed;
      EXPECT_EQ(stored_.size(), before) << "a failed take-over stored a sample";
      return;
    }
    ASSERT_EQ(stored_.size(), before + 1) << "record " << count_ << " was not taken over";
    EXPECT_EQ(stored_.back().folder, SampleFolder::DataBase);
    takenOver_.push_back({count_ - 1, before});
    ++figures.takenOver;
  }

  void Measure() {
    const size_t before = stored_.size();
    const bool done = RunRequest({RequestKind::Measure});
    EXPECT_EQ(stored_.size(), before + (done ? 1 : 0)) << "meas " << (done ? "done" : "failed");
    figures.measured += done ? 1 : 0;
  }

  void Reference(bool white) {
    const bool done = RunRequest({white ? RequestKind::MeasureWhite : RequestKind::MeasureDark});
    if (!done) return;
    PixelInts nir{}, vis{};
    ReadReferenceFile(rig_.folder.path() / (white ? kWhiteReferenceFileName : kDarkReferenceFileName),
                      nir, vis);
    EXPECT_EQ(nir, white ? rig_.state.reference.nirWhite : rig_.state.reference.nirDark);
    EXPECT_EQ(vis, white ? rig_.state.reference.visWhite : rig_.state.reference.visDark);
    ++figures.references;
  }

  void Copy() {
    const int count = InstrumentCount();
    const size_t before = stored_.size();
    const bool done = RunRequest({RequestKind::CopyAll});
    NoteCopy(done, count, before);
  }

  void NoteCopy(bool done, int count, size_t before) {
    const size_t added = stored_.size() - before;
    if (!done || count == 0) {
      EXPECT_EQ(added, 0u) << "a copy that " << (done ? "found nothing" : "failed") << " stored";
      return;
    }
    ASSERT_EQ(added, static_cast<size_t>(count)) << "a copy stored another number of records";
    copies_.push_back({before, count});
    ++figures.copies;
  }

  // A measurement or a copy is stopped at a random moment; the stop must end the worker.
  void StopUnderWay() {
    const bool copy = Pick(2) == 0;
    const int count = InstrumentCount();
    const size_t before = stored_.size();
    ASSERT_TRUE(rig_.workspace.Submit({copy ? RequestKind::CopyAll : RequestKind::Measure}));
    std::this_thread::sleep_for(milliseconds(Pick(150)));
    const auto start = Clock::now();
    rig_.workspace.Disconnect();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    figures.longestStopMs = std::max(figures.longestStopMs, ms);
    ++figures.stops;
    EXPECT_LT(Clock::now() - start, kStopGuard) << "stop took " << ms << " ms";
    EXPECT_FALSE(rig_.workspace.running());
    // A measurement stopped before or after its store: all of it or nothing. A copy stopped
    // while its records came stores those received, the oldest of the memory, in order.
    const size_t added = stored_.size() - before;
    if (copy) {
      EXPECT_LE(added, static_cast<size_t>(count));
      if (added != 0) NoteCopy(true, static_cast<int>(added), before);
    } else {
      EXPECT_LE(added, 1u);
    }
    Reconnect();
  }

  // Without faults and timing, copies the instrument's memory, compares every record handed
  // over in this round with it and every sample file with what was stored, then clears the
  // memory and deletes the round's samples (so that the lists stay bounded).
  void CheckRound() {
    ASSERT_EQ(rig_.sim->Control("clear-fault"), "ok faults cleared");
    ASSERT_EQ(rig_.sim->Control("timing off").rfind("ok timing", 0), 0u);
    if (takenOver_.empty()) TakeOver();  // every round compares at least one take-over
    const int count = InstrumentCount();
    size_t reference = 0;
    bool copied = false;
    for (int attempt = 0; attempt < 3 && !copied && !linkGone_; ++attempt) {
      reference = stored_.size();
      copied = RunRequest({RequestKind::CopyAll});
    }
    ASSERT_TRUE(copied) << "the copy without faults failed three times";
    ASSERT_EQ(stored_.size() - reference, static_cast<size_t>(count));
    auto held = [&](int index) { return MeasuredText(stored_[reference + index].record); };
    for (const auto& [index, at] : takenOver_) {
      ASSERT_LT(index, count);
      EXPECT_EQ(MeasuredText(stored_[at].record), held(index)) << "taken-over record " << index;
      ++figures.recordsChecked;
    }
    for (const auto& [at, records] : copies_) {
      ASSERT_LE(records, count);
      for (int i = 0; i < records; ++i) {
        EXPECT_EQ(MeasuredText(stored_[at + i].record), held(i)) << "copied record " << i;
        ++figures.recordsChecked;
      }
    }
    CheckFiles();
    bool cleared = false;
    for (int attempt = 0; attempt < 3 && !cleared && !linkGone_; ++attempt) cleared = RunRequest({RequestKind::ClearMemory});
    ASSERT_TRUE(cleared) << "clearing the memory without faults failed three times";
    EXPECT_EQ(InstrumentCount(), 0);
    for (size_t row = 0; row < rig_.workspace.sampleCount(); ++row) rig_.workspace.SetChecked(row, true);
    EXPECT_EQ(rig_.workspace.DeleteCheckedSamples(rig_.prompt),
              static_cast<int>(dataBaseNames_));
    stored_.clear();
    takenOver_.clear();
    copies_.clear();
    count_ = 0;
    ++figures.rounds;
  }

  // Every stored sample is in its folder once, under the name it was stored with, with the
  // content it was stored with; DataBase holds nothing else and its index names exactly those.
  void CheckFiles() {
    std::multiset<std::string> dataBase;
    for (const Stored& s : stored_) {
      const fs::path folder = s.folder == SampleFolder::DataBase ? rig_.DataBase() : rig_.BackUp();
      if (s.folder == SampleFolder::DataBase) dataBase.insert(s.file);
      SampleRecord record;
      if (!ReadSampleFile(record, folder / s.file)) {
        ADD_FAILURE() << "missing or unreadable: " << (folder / s.file);
        continue;
      }
      EXPECT_EQ(StoredText(record), StoredText(s.record)) << s.file;
    }
    std::multiset<std::string> onDisk;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(rig_.DataBase(), ec)) {
      if (entry.path().filename() != kDataListFileName) onDisk.insert(entry.path().filename());
    }
    EXPECT_EQ(onDisk, dataBase);
    const std::multiset<std::string> listed(rig_.lists.files(SampleFolder::DataBase).begin(),
                                            rig_.lists.files(SampleFolder::DataBase).end());
    EXPECT_EQ(listed, dataBase);
    dataBaseNames_ = dataBase.size();
  }

  std::vector<Stored> stored_;  // filled by the worker; read while the slot is idle
  testing::WorkerRig rig_;
  std::mt19937 random_;
  int count_ = 0;                                  // records on the instrument in this round
  std::vector<std::pair<int, size_t>> takenOver_;  // memory index, position in stored_
  std::vector<std::pair<size_t, int>> copies_;     // each copy: position in stored_, records
  size_t dataBaseNames_ = 0;
  bool linkGone_ = false;
};

class SoakTest : public ::testing::TestWithParam<LinkKind> {};

TEST_P(SoakTest, LinkComesBackAndEveryRecordHandedOverIsStoredOnce) {
  const uint32_t seed = SoakSeed();
  const int seconds = SoakSeconds();
  std::printf("soak seed %u, %d s (repeat with ORVANE_SOAK_SEED=%u)\n", seed, seconds, seed);
  Soak soak(GetParam(), seed);
  const bool linkStayed = soak.Run(std::chrono::seconds(seconds));
  const Figures& f = soak.figures;
  std::printf(
      "soak: %d rounds, %d faults armed, %d timing changes, %d links lost, %d reconnections, "
      "%d records taken over (%d take-overs failed), %d measured, %d references, %d copies, "
      "%d records checked against the instrument, %d stops (longest %.1f ms), "
      "RSS %ld kB after the first round, %ld kB at the end, peak %ld kB\n",
      f.rounds, f.faultsArmed, f.timingChanges, f.linksLost, f.reconnections, f.takenOver,
      f.takeOversFailed, f.measured, f.references, f.copies, f.recordsChecked, f.stops,
      f.longestStopMs, f.rssWarmKb, f.rssEndKb, StatusKb("VmHWM:"));
  for (const auto& [what, times] : f.armed) std::printf("  %s: %d\n", what.c_str(), times);
  std::fflush(stdout);
  EXPECT_TRUE(linkStayed) << "seed " << seed;
  EXPECT_GT(f.takenOver, 0);
  if (kMemoryIsMeaningful) {
    EXPECT_LT(f.rssEndKb - f.rssWarmKb, kRssGrowthBoundKb) << "seed " << seed;
  }
  if (HasFailure()) std::printf("soak failed; seed %u\n", seed);
}

INSTANTIATE_TEST_SUITE_P(Links, SoakTest, ::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const auto& info) {
                           return info.param == LinkKind::Tcp ? std::string("Tcp")
                                                              : std::string("Serial");
                         });

}  // namespace
}  // namespace orvane
