// The worker against orvane-sim under each reply timing the simulator offers: a delay before
// every reply, the final line end of each reply sent late, replies in random pieces with random
// gaps, and one answer sent after its exchange gave up. Over TCP and over the pseudo-terminal,
// the connection sequence, measurements, white and dark references, the automatic take-over,
// copy, move, clear and count run as an operator would run them: a command whose link was lost
// is placed again once the window has reconnected. What the program folder then holds must be
// exactly what the same commands store without the timing, so a run that failed stored nothing
// wrong; with the delay and the late line end alone no run fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text_io.h"
#include "spectral/reference_file.h"
#include "tests/device/worker_rig.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::WorkerRig;

const std::vector<std::string> kSimOptions = {"--records", "3", "--seed", "5", "--clock",
                                              "2024/05/17 13:45:00"};
constexpr int kTries = 4;

struct Timing {
  const char* name;
  std::vector<std::string> controls;  // sent before the first connection
  const char* beforeWhite;            // sent before the white reference, or nullptr
  bool everyRunSucceeds;
};

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Values(const PixelInts& values) {
  std::string text;
  for (int32_t v : values) text += std::to_string(v) + ",";
  return text;
}

std::string RecordText(const SampleRecord& r) {
  return Values(r.nir.signal) + Values(r.nir.white) + Values(r.nir.dark) + Values(r.vis.signal) +
         Values(r.vis.white) + Values(r.vis.dark) +
         FormatC("%.2f %.2f %.5f %.5f %.5f", r.temperature, r.humidity, r.lStar, r.aStar, r.bStar);
}

// What a run leaves behind, without what depends on the wall clock (file dates, names).
std::vector<std::string> WhatIsStored(WorkerRig& rig) {
  std::vector<std::string> items;
  for (const char* name : {"nm/nir.nm", "nm/vis.nm"}) {
    items.push_back(std::string(name) + " " + FileText(rig.folder.path() / name));
  }
  for (std::string_view name : {kWhiteReferenceFileName, kDarkReferenceFileName}) {
    PixelInts nir{}, vis{};
    ReadReferenceFile(rig.folder.path() / name, nir, vis);
    items.push_back(std::string(name) + " " + Values(nir) + Values(vis));
  }
  for (size_t row = 0; row < rig.lists.rowCount(); ++row) {
    items.push_back("DataBase " + RecordText(*rig.lists.SampleAt(row)));
  }
  std::vector<std::string> backUp;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(rig.BackUp(), ec)) {
    if (entry.path().filename() == "DataList.csv") continue;
    SampleRecord record;
    EXPECT_TRUE(ReadSampleFile(record, entry.path())) << entry.path();
    backUp.push_back("BackUp " + RecordText(record));
  }
  std::sort(backUp.begin(), backUp.end());
  items.insert(items.end(), backUp.begin(), backUp.end());
  for (const std::string& message : rig.prompt.Texts()) items.push_back("message " + message);
  items.push_back("known count " + std::to_string(rig.state.knownCount));
  items.push_back("instrument " + rig.sim->Control("count"));
  return items;
}

// Runs every command family; returns how many times the link was lost on the way.
int RunCommands(WorkerRig& rig, const Timing& timing) {
  int losses = 0;
  auto connect = [&] {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      if (rig.Connect()) return true;
      ++losses;
    }
    return false;
  };
  auto run = [&](RequestKind kind) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      if (rig.Run(kind)) return;
      ++losses;
      if (!connect()) break;
    }
    ADD_FAILURE() << PlanFor(kind).command << " never succeeded";
  };
  for (const std::string& control : timing.controls) {
    EXPECT_EQ(rig.sim->Control(control).rfind("ok timing", 0), 0u) << control;
  }
  if (!connect()) {
    ADD_FAILURE() << "never connected";
    return losses;
  }
  run(RequestKind::Measure);
  run(RequestKind::Measure);
  if (timing.beforeWhite) {
    EXPECT_EQ(rig.sim->Control(timing.beforeWhite).rfind("ok timing", 0), 0u);
  }
  run(RequestKind::MeasureWhite);
  run(RequestKind::MeasureDark);
  EXPECT_EQ(rig.sim->Control("add 1"), "ok count 4");
  run(RequestKind::Poll);  // the new record is taken over
  run(RequestKind::CopyAll);
  run(RequestKind::MoveAll);
  EXPECT_EQ(rig.sim->Control("add 2"), "ok count 2");
  run(RequestKind::ClearMemory);
  run(RequestKind::Poll);
  return losses;
}

class TimingTest : public ::testing::TestWithParam<LinkKind> {};

TEST_P(TimingTest, EveryRunStoresWhatARunWithoutTheTimingStoresOrNothing) {
  std::vector<std::string> expected;
  {
    WorkerRig rig(GetParam());
    ASSERT_TRUE(rig.StartSim(kSimOptions));
    EXPECT_EQ(RunCommands(rig, {"none", {}, nullptr, true}), 0);
    expected = WhatIsStored(rig);
  }
  const Timing timings[] = {
      {"delay", {"timing delay 20"}, nullptr, true},
      {"late line end", {"timing lineend 45"}, nullptr, true},
      {"random pieces", {"timing pieces 20 11"}, nullptr, false},
      {"late answer", {"timing late fram 1 5 1300"}, "timing late sht 1300", false},
  };
  for (const Timing& timing : timings) {
    SCOPED_TRACE(timing.name);
    WorkerRig rig(GetParam());
    ASSERT_TRUE(rig.StartSim(kSimOptions));
    const int losses = RunCommands(rig, timing);
    if (timing.everyRunSucceeds) {
      EXPECT_EQ(losses, 0);
    }
    const std::vector<std::string> stored = WhatIsStored(rig);
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < stored.size(); ++i) {
      EXPECT_TRUE(stored[i] == expected[i])
          << "item " << i << ": " << stored[i].substr(0, 80) << " / " << expected[i].substr(0, 80);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Links, TimingTest, ::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const auto& info) {
                           return info.param == LinkKind::Tcp ? std::string("Tcp")
                                                              : std::string("Serial");
                         });

}  // namespace
}  // namespace orvane
