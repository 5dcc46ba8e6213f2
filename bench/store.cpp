// Sample store: the start-up load of a DataBase of 10,000 samples (time and peak memory),
// storing one more sample into it, writing and reading one sample file, and the CGATS export of
// 10,000 samples. The library at 10,000, 100,000 and 1,000,000 hard-linked samples: start-up
// (caches dropped where permitted), reading a row that was not shown yet, storing, renaming,
// deleting one checked sample and select all.
#include <chrono>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>

#include "spectral/spectral.h"
#include "store/store.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

constexpr int kDataBaseSamples = 10000;

// Peak resident memory of the process in MiB (VmHWM).
double PeakRssMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return static_cast<double>(ParseLongPrefix(line.substr(6))) / 1024.0;
  }
  return 0;
}

// A program folder whose DataBase holds kDataBaseSamples sample files and their index. The
// files are written without the per-file sync of the store, which only slows the set-up.
class LargeDataBase {
 public:
  LargeDataBase() {
    std::filesystem::path db = SampleFolderPath(folder_.path(), SampleFolder::DataBase);
    std::filesystem::create_directory(db);
    SampleRecord s = testing::MakeSample();
    std::vector<std::string> names;
    std::string bytes;
    for (int i = 1; i <= kDataBaseSamples; ++i) {
      s.name = FormatC("Sample%d", i);
      s.dateTime = FormatC("2024/05/%02d %02d:%02d:%02d", 1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60);
      FormatSampleFile(s, bytes);
      names.push_back(SampleFileName(s));
      std::ofstream(db / names.back(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    testing::WriteDataList(folder_.path(), SampleFolder::DataBase, names);
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
};

LargeDataBase& SharedDataBase() {
  static LargeDataBase db;
  return db;
}

// Runs first, so the peak memory it reports is the load's own.
void BM_LoadDataBase10000(benchmark::State& state) {
  const std::filesystem::path program = SharedDataBase().path();
  const double before = PeakRssMiB();
  size_t loaded = 0;
  for (auto _ : state) {
    SampleLibrary lists(program);
    lists.Load();
    loaded = lists.rowCount();
    benchmark::DoNotOptimize(lists.files(SampleFolder::DataBase).data());
  }
  if (loaded != kDataBaseSamples) state.SkipWithError("not every sample was loaded");
  state.counters["samples"] = static_cast<double>(loaded);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  state.counters["peak_rss_before_MiB"] = before;
}
BENCHMARK(BM_LoadDataBase10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StoreSampleInto10000(benchmark::State& state) {
  const std::filesystem::path program = SharedDataBase().path();
  SampleLibrary lists(program);
  lists.Load();
  const SpectralSetup setup = LoadSpectralSetup(program);
  const SampleRecord received = testing::MakeSample("", "2024/06/01 00:00:00");
  for (auto _ : state) {
    if (!StoreSample(received, SampleFolder::DataBase, setup, lists).stored()) state.SkipWithError("store failed");
  }
  state.counters["samples_after"] = static_cast<double>(lists.rowCount());
}
BENCHMARK(BM_StoreSampleInto10000)->Unit(benchmark::kMillisecond)->Iterations(50);

// Numbering alone: one scan of the folder of 10,000 files.
void BM_NextSampleNumber10000(benchmark::State& state) {
  const std::filesystem::path db = SampleFolderPath(SharedDataBase().path(), SampleFolder::DataBase);
  for (auto _ : state) benchmark::DoNotOptimize(testing::FreshSampleNumber(db));
}
BENCHMARK(BM_NextSampleNumber10000)->Unit(benchmark::kMillisecond);

void BM_WriteSampleFile(benchmark::State& state) {
  TempFolder folder;
  const SampleRecord sample = testing::MakeSample();
  for (auto _ : state) {
    if (WriteSampleFile(sample, folder.path()) != 0) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteSampleFile)->Unit(benchmark::kMicrosecond);

// The same on tmpfs, where the sync of the atomic write costs nothing: the program's own share.
void BM_WriteSampleFileTmpfs(benchmark::State& state) {
  std::string pattern = "/dev/shm/orvane-bench-XXXXXX";
  if (!std::filesystem::is_directory("/dev/shm") || !mkdtemp(pattern.data())) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  const std::filesystem::path folder = pattern;
  const SampleRecord sample = testing::MakeSample();
  for (auto _ : state) {
    if (WriteSampleFile(sample, folder) != 0) state.SkipWithError("write failed");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteSampleFileTmpfs)->Unit(benchmark::kMicrosecond);

void BM_ReadSampleFile(benchmark::State& state) {
  TempFolder folder;
  const SampleRecord sample = testing::MakeSample();
  WriteSampleFile(sample, folder.path());
  const std::filesystem::path file = folder.path() / SampleFileName(sample);
  std::string buffer;
  for (auto _ : state) {
    SampleRecord record;
    if (!ReadSampleFile(record, file, buffer)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(record.joinedWavelength.data());
  }
}
BENCHMARK(BM_ReadSampleFile)->Unit(benchmark::kMicrosecond);

// The two halves without the disk: building the file's bytes and parsing them.
void BM_FormatSampleFile(benchmark::State& state) {
  const SampleRecord sample = testing::MakeSample();
  std::string bytes;
  for (auto _ : state) {
    FormatSampleFile(sample, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_FormatSampleFile)->Unit(benchmark::kMicrosecond);

void BM_ParseSampleFile(benchmark::State& state) {
  std::string bytes;
  FormatSampleFile(testing::MakeSample(), bytes);
  for (auto _ : state) {
    SampleRecord record;
    ParseSampleFile(bytes, record);
    benchmark::DoNotOptimize(record.joinedWavelength.data());
  }
}
BENCHMARK(BM_ParseSampleFile)->Unit(benchmark::kMicrosecond);

// The whole .ti3 file of 10,000 samples (390-point joined spectra), formatted and written.
void BM_CgatsExport10000(benchmark::State& state) {
  TempFolder folder;
  std::vector<SampleRecord> samples(kDataBaseSamples, testing::MakeSample());
  std::vector<const SampleRecord*> pointers;
  for (int i = 0; i < kDataBaseSamples; ++i) {
    samples[i].name = FormatC("Sample%d", i + 1);
    pointers.push_back(&samples[i]);
  }
  for (auto _ : state) {
    if (WriteCgats(pointers, ExportContext{}, folder.path() / "samples.ti3") != 0) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_CgatsExport10000)->Unit(benchmark::kMillisecond)->Iterations(3);


// A program folder whose DataBase holds n names of a few real sample files (hard links; a file
// system allows only so many links to one file) and their index. Made once per size.
class HardLinkedDataBase {
 public:
  explicit HardLinkedDataBase(int n) {
    const std::filesystem::path db = SampleFolderPath(folder_.path(), SampleFolder::DataBase);
    std::filesystem::create_directory(db);
    SampleRecord s = testing::MakeSample("Sample1", "2024/05/01 00:00:00");
    std::string bytes;
    FormatSampleFile(s, bytes);
    std::string index;
    for (int i = 1; i <= n; ++i) {
      const std::filesystem::path copy = folder_.path() / FormatC("copy%d", i / 50'000);
      if (i == 1 || i % 50'000 == 0)
        std::ofstream(copy, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      const std::string name = FormatC("20240501%06d_Sample%d.csv", i % 1'000'000, i);
      if (::link(copy.c_str(), (db / name).c_str()) != 0) std::abort();
      index += name + "\r\n";
    }
    WriteFileAtomic(db / kDataListFileName, index);
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
};

HardLinkedDataBase& HardLinked(int n) {
  static std::map<int, std::unique_ptr<HardLinkedDataBase>> made;
  std::unique_ptr<HardLinkedDataBase>& db = made[n];
  if (!db) db = std::make_unique<HardLinkedDataBase>(n);
  return *db;
}

// Drops the page cache (root only); false where that is not permitted.
bool DropCaches() {
  ::sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "3\n";
  return static_cast<bool>(drop.flush());
}

// The start-up of the library and the labels of a screenful of rows at the end of the list.
void BM_LibraryStart(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::filesystem::path program = HardLinked(n).path();
  bool cold = true;
  for (auto _ : state) {
    state.PauseTiming();
    cold = DropCaches() && cold;
    state.ResumeTiming();
    SampleLibrary lists(program);
    lists.Load();
    for (size_t row = lists.rowCount() - 20; row < lists.rowCount(); ++row)
      benchmark::DoNotOptimize(lists.LabelAt(row).name.data());
    benchmark::DoNotOptimize(lists.SampleAt(0).get());
    if (lists.rowCount() != static_cast<size_t>(n)) state.SkipWithError("samples missing");
  }
  state.counters["caches_dropped"] = cold;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

// Each operation on a library loaded once per size.
struct LoadedLibrary {
  explicit LoadedLibrary(int n) : program(HardLinked(n).path()), lists(program) { lists.Load(); }
  std::filesystem::path program;
  SampleLibrary lists;
  SpectralSetup setup = LoadSpectralSetup(program);
};

// Selecting a row not read yet: its whole file read and parsed (what the window then shows).
void BM_LibrarySelectRow(benchmark::State& state) {
  LoadedLibrary library(static_cast<int>(state.range(0)));
  size_t row = 0;
  for (auto _ : state) {
    row = (row + 7919) % library.lists.rowCount();
    benchmark::DoNotOptimize(library.lists.SampleAt(row)->x);
  }
}

void BM_LibraryStore(benchmark::State& state) {
  LoadedLibrary library(static_cast<int>(state.range(0)));
  const SampleRecord received = testing::MakeSample("", "2024/06/01 00:00:00");
  for (auto _ : state)
    if (!StoreSample(received, SampleFolder::DataBase, library.setup, library.lists, [] { return "2024/06/01 00:00:00"; })
             .stored())
      state.SkipWithError("store failed");
  state.counters["appends"] = library.lists.index(SampleFolder::DataBase).matchesList;
}

// Renaming one sample and deleting one checked sample (each writes the index with its fsync);
// the counters give the mean of each in ms.
void BM_LibraryRenameAndDelete(benchmark::State& state) {
  LoadedLibrary library(static_cast<int>(state.range(0)));
  AcceptingPrompt prompt;
  int i = 0;
  double renameMs = 0, deleteMs = 0;
  for (auto _ : state) {
    const int row = static_cast<int>(library.lists.rowCount() / 2);
    const auto start = std::chrono::steady_clock::now();
    if (library.lists.Rename(row, FormatC("Leaf%d", i++), prompt) != RenameOutcome::Renamed)
      state.SkipWithError("rename failed");
    const auto renamed = std::chrono::steady_clock::now();
    library.lists.SetChecked(static_cast<size_t>(row), true);
    if (library.lists.DeleteChecked(prompt) != 1) state.SkipWithError("delete failed");
    renameMs += std::chrono::duration<double, std::milli>(renamed - start).count();
    deleteMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - renamed).count();
  }
  state.counters["rename_ms"] = renameMs / static_cast<double>(state.iterations());
  state.counters["delete_ms"] = deleteMs / static_cast<double>(state.iterations());
  state.counters["spliced"] = library.lists.index(SampleFolder::DataBase).matchesList;
}

void BM_LibrarySelectAll(benchmark::State& state) {
  LoadedLibrary library(static_cast<int>(state.range(0)));
  for (auto _ : state) library.lists.ToggleAllChecked();
}

#define LIBRARY_SIZES ->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_LibraryStart) LIBRARY_SIZES->Iterations(3);
BENCHMARK(BM_LibrarySelectRow) LIBRARY_SIZES->Iterations(200);
BENCHMARK(BM_LibraryStore) LIBRARY_SIZES->Iterations(50);
BENCHMARK(BM_LibraryRenameAndDelete) LIBRARY_SIZES->Iterations(10);
BENCHMARK(BM_LibrarySelectAll) LIBRARY_SIZES->Iterations(20);

}  // namespace
}  // namespace orvane
