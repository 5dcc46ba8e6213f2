// A storing process killed (SIGKILL) at random moments during stores, copies into a long BackUp,
// renames, deletes, reference and wavelength writes, then started again: no index line names
// a missing or cut file, no file is cut short under its real name, the temporary files of
// the killed runs are gone after the start (nothing else is removed), and the samples a kill left
// out of DataBase's index are taken back by the start's repair (itself killed at times).
// ORVANE_KILL_ITERATIONS (default 100) and ORVANE_KILL_SEED choose the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <thread>

#include "spectral/reference_file.h"
#include "spectral/wavelength_tables.h"
#include "store/database_index.h"
#include "store/sample_edit.h"
#include "store/sample_file.h"
#include "store/store_sample.h"
#include "store/unlisted_samples.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

struct Program {
  SampleLibrary lists;
  SpectralSetup setup;

  // The start-up steps of the window (they remove what killed runs left).
  explicit Program(const std::filesystem::path& folder) : lists(folder), setup(LoadSpectralSetup(folder)) {
    lists.Load();
  }
};

// The child: works on the folder until it is killed.
[[noreturn]] void StoreForever(const std::filesystem::path& folder, unsigned seed) {
  Program p(folder);
  AddUnlistedSamples(p.lists, FindUnlistedSamples(p.lists));  // what "はい" at the start does
  testing::ScriptedPrompt prompt;
  std::mt19937 random(seed);
  const SampleRecord sample = testing::MakeSample();
  for (int step = 0;; ++step) {
    switch (random() % 6) {
      case 0:
        StoreSample(sample, SampleFolder::DataBase, p.setup, p.lists);
        break;
      case 1:
        StoreSample(sample, SampleFolder::BackUp, p.setup, p.lists);  // what a copy out of the instrument does
        break;
      case 2:
        if (static_cast<int>(p.lists.rowCount()) > 0)
          p.lists.Rename(static_cast<int>(random() % static_cast<int>(p.lists.rowCount())), "R" + std::to_string(random() % 1000), prompt);
        break;
      case 3:
        if (static_cast<int>(p.lists.rowCount()) > 4) {
          for (size_t r = 2; r < p.lists.rowCount(); ++r) p.lists.SetChecked(r, true);
          p.lists.DeleteChecked(prompt);
        }
        break;
      case 4:
        WriteReferenceFile(folder / (step % 2 ? kWhiteReferenceFileName : kDarkReferenceFileName),
                           "2024/05/01 09:00:00", 20, 40, step % 2 ? kWhiteReferenceHeader : kDarkReferenceHeader,
                           sample.nir.white, sample.vis.white);
        break;
      case 5:
        WriteWavelengthFile(folder, step % 2 ? kVisChannelName : kNirChannelName, "ID",
                            step % 2 ? DefaultVisWavelengths() : DefaultNirWavelengths());
        break;
    }
  }
}

size_t LineCount(const std::filesystem::path& path) {
  const std::string bytes = testing::ReadBytes(path);
  if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") return 0;  // cut inside a line
  return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

std::set<std::string> IndexLines(const std::filesystem::path& folder) {
  std::set<std::string> names;
  const std::string bytes = testing::ReadBytes(folder / "DataList.csv");
  for (std::string_view line : SplitLines(bytes)) names.emplace(Cp932ToUtf8(line));
  return names;
}

struct Findings {
  int temporaryLeft = 0;                // by killed runs, before the next start
  int backUpAppends = 0;                // killed runs that appended to BackUp's index
  std::set<std::string> unlisted;       // sample files on disk that their index does not name
};

// BackUp as a long copy leaves it: from kAppendIndexFromEntries entries on a store appends its
// index line instead of rewriting the file, so kills land inside appends too. The entries are
// links to one whole sample file, which Check does not read again for each.
constexpr std::string_view kSeedPrefix = "20240501000000_Seed";

void SeedLongBackUp(const std::filesystem::path& folder) {
  const std::filesystem::path dir = SampleFolderPath(folder, SampleFolder::BackUp);
  std::filesystem::remove_all(dir);
  const SampleRecord seed = testing::MakeSample("Seed", "2024/05/01 00:00:00");
  ASSERT_EQ(WriteSampleFile(seed, dir), 0);
  const std::filesystem::path original = dir / SampleFileName(seed);
  std::vector<std::string> names;
  for (size_t n = 1; n <= kAppendIndexFromEntries; ++n) {
    names.push_back(std::string(kSeedPrefix) + std::to_string(n) + ".csv");
    ASSERT_EQ(::link(original.c_str(), (dir / names.back()).c_str()), 0);
  }
  std::filesystem::remove(original);
  ASSERT_EQ(testing::WriteDataList(folder, SampleFolder::BackUp, names), 0);
}

bool IsSeed(const std::string& name) { return name.rfind(kSeedPrefix, 0) == 0; }

// Everything that must hold after a restart; adds to the findings.
void Check(const std::filesystem::path& folder, const std::vector<std::string>& decoys, Findings& findings) {
  const size_t sampleLines = kSampleFileFixedLines + testing::MakeSample().joinedWavelength.size();
  for (SampleFolder sampleFolder : {SampleFolder::DataBase, SampleFolder::BackUp}) {
    const char* sub = FolderName(sampleFolder);
    const std::filesystem::path dir = folder / sub;
    if (!std::filesystem::exists(dir)) continue;
    const std::set<std::string> listed = IndexLines(dir);
    for (const std::string& name : listed) {
      ASSERT_TRUE(std::filesystem::is_regular_file(dir / name)) << sub << "/" << name << " is listed but missing";
      if (IsSeed(name)) continue;
      EXPECT_EQ(LineCount(dir / name), sampleLines) << sub << "/" << name << " is listed but cut";
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(IsTemporaryFileName(name)) << name << " left after the start";
      const std::string relative = std::string(sub) + "/" + name;
      if (name == "DataList.csv" || IsTemporaryFileName(name) || IsSeed(name) ||
          std::find(decoys.begin(), decoys.end(), relative) != decoys.end())
        continue;
      EXPECT_EQ(LineCount(entry.path()), sampleLines) << relative << " is cut";
      if (listed.count(name) == 0) findings.unlisted.insert(relative);
    }
  }
  for (const auto& [file, lines] : {std::pair{folder / kWhiteReferenceFileName, 260u},
                                    std::pair{folder / kDarkReferenceFileName, 260u},
                                    std::pair{WavelengthFilePath(folder, kVisChannelName), 257u},
                                    std::pair{WavelengthFilePath(folder, kNirChannelName), 257u}}) {
    if (std::filesystem::exists(file)) {
      EXPECT_EQ(LineCount(file), lines) << file << " is cut";
    }
  }
  for (const auto& dir : {folder, folder / "nm"}) {
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string())) << entry.path();
  }
  for (const std::string& decoy : decoys) EXPECT_TRUE(std::filesystem::exists(folder / decoy)) << decoy;
}

int TemporaryFilesUnder(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    n += IsTemporaryFileName(entry.path().filename().string());
  return n;
}

TEST(KillSafety, AKilledStoreLeavesNoCutFileAndNoIndexLineNamingOne) {
  const char* iterationsText = std::getenv("ORVANE_KILL_ITERATIONS");
  const char* seedText = std::getenv("ORVANE_KILL_SEED");
  const int iterations = iterationsText ? std::atoi(iterationsText) : 100;
  const unsigned seed = seedText ? static_cast<unsigned>(std::atol(seedText))
                                 : static_cast<unsigned>(std::random_device{}());
  SCOPED_TRACE("ORVANE_KILL_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);

  TempFolder temp;
  const std::filesystem::path folder = temp.path();
  // Files that only look like temporary files, in every folder the clean-up visits.
  const std::vector<std::string> decoys = {"notes.orvane-tmp.txt", "white.csv.tmpA1b2C3", "DataBase/x.orvane-tmp.ab",
                                           "nm/vis.nm.bak"};
  for (const char* sub : {"DataBase", "BackUp", "nm"}) std::filesystem::create_directories(folder / sub);
  for (const std::string& decoy : decoys) testing::WriteBytes(folder / decoy, "keep");
  SeedLongBackUp(folder);
  if (::testing::Test::HasFatalFailure()) return;

  Findings findings;
  int killedAt[2] = {0, 0};  // before / after the child's first write
  const std::filesystem::path backUpIndex = SampleFolderPath(folder, SampleFolder::BackUp) / kDataListFileName;
  for (int i = 0; i < iterations; ++i) {
    struct stat before {};
    ::stat(backUpIndex.c_str(), &before);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) StoreForever(folder, static_cast<unsigned>(random()));
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 40000));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the storing process ended by itself";
    struct stat after {};
    findings.backUpAppends += ::stat(backUpIndex.c_str(), &after) == 0 && after.st_ino == before.st_ino &&
                              after.st_size > before.st_size;
    const int left = TemporaryFilesUnder(folder);
    findings.temporaryLeft += left;
    ++killedAt[left > 0];

    Program restarted(folder);
    Check(folder, decoys, findings);
    if (::testing::Test::HasFatalFailure()) return;
    if (restarted.lists.files(SampleFolder::BackUp).size() > kAppendIndexFromEntries + 20) {
      std::erase_if(findings.unlisted, [](const std::string& f) { return f.rfind("BackUp/", 0) == 0; });
      SeedLongBackUp(folder);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  // The repair of a last start leaves no sample of DataBase out of its index.
  Program last(folder);
  ASSERT_EQ(AddUnlistedSamples(last.lists, FindUnlistedSamples(last.lists)), 0);
  Findings afterRepair;
  Check(folder, decoys, afterRepair);
  std::erase_if(afterRepair.unlisted, [](const std::string& f) { return f.rfind("BackUp/", 0) == 0; });
  EXPECT_TRUE(afterRepair.unlisted.empty()) << *afterRepair.unlisted.begin();
  std::cout << "kill safety: " << iterations << " kills, " << findings.temporaryLeft
            << " temporary files left by killed runs (all removed at the next start, " << killedAt[1]
            << " kills left some), " << findings.backUpAppends << " runs appended to BackUp's index, "
            << findings.unlisted.size()
            << " sample files on disk not in their index at the end (stored, killed before the index)\n";
}

}  // namespace
}  // namespace orvane
