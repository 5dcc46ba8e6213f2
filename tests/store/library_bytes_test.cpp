// The files the sample library writes stay byte for byte what they were: a fixed scenario
// (three stores, a rename, a delete, the three export formats) is run and every file it leaves
// is compared with tests/data/library_bytes/. ORVANE_MAKE_FIXTURES=<folder> writes the files
// there instead (how the fixtures were made).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "store/store.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class ScriptedExportUi : public ExportUi {
 public:
  std::optional<ExportSettings> ChooseExportSettings(bool) override { return settings; }
  std::optional<fs::path> ChooseExportFile() override { return file; }
  void OpenFolder(const fs::path&) override {}
  ExportSettings settings;
  fs::path file;
};

// A record as received from the instrument (signals, references, joined spectrum).
SampleRecord Received(int k) {
  SampleRecord full = testing::MakeSample("", "2023/02/03 04:05:06");
  SampleRecord r = full;
  for (int i = 0; i < PixelCount; ++i) {
    r.vis.signal[i] += 13 * k;
    r.nir.signal[i] += 7 * k;
  }
  r.temperature = 20.0f + static_cast<float>(k);
  r.humidity = 40.0f + static_cast<float>(k);
  return r;
}

// Runs the scenario in program and returns every file it left (relative path -> bytes).
std::map<std::string, std::string> RunScenario(const fs::path& program) {
  const SpectralSetup setup = LoadSpectralSetup(program);  // no wavelength files: the defaults
  SampleLibrary lists(program);
  int second = 0;
  const auto clock = [&second] { return FormatC("2024/05/01 09:08:%02d", second++); };
  lists.Load();
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(StoreSample(Received(k), SampleFolder::DataBase, setup, lists, clock).stored());
  EXPECT_TRUE(StoreSample(Received(9), SampleFolder::BackUp, setup, lists, clock).stored());
  testing::ScriptedPrompt prompt;
  EXPECT_EQ(lists.Rename(1, "試料・赤", prompt), RenameOutcome::Renamed);
  lists.SetChecked(2, true);
  EXPECT_EQ(lists.DeleteChecked(prompt), 1);

  ExportContext context;
  context.programFolder = program;
  context.setup = setup;
  context.setup.visJoinIndex = 182;
  context.setup.nirJoinIndex = 49;
  ScriptedExportUi ui;
  testing::SetAllChecked(lists, true);
  ui.settings = {ExportFormat::RawPerSample, true};
  ExportSamples(lists, context, ui, prompt);
  ui.settings = {ExportFormat::ReflectanceList, false};
  ui.file = program / "reflectance.csv";
  ExportSamples(lists, context, ui, prompt);
  ui.settings = {ExportFormat::ReflectanceList, true};
  ui.file = program / "reflectance_equal.csv";
  ExportSamples(lists, context, ui, prompt);
  ui.settings = {ExportFormat::LabList, false};
  ui.file = program / "lab.csv";
  ExportSamples(lists, context, ui, prompt);

  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(program))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), program).generic_string()] = testing::ReadBytes(entry.path());
  return files;
}

TEST(LibraryBytes, StoreRenameDeleteAndExportWriteTheSameBytesAsBefore) {
  TempFolder temp;
  const std::map<std::string, std::string> files = RunScenario(temp.path());
  if (const char* out = std::getenv("ORVANE_MAKE_FIXTURES")) {
    for (const auto& [name, bytes] : files) {
      fs::create_directories((fs::path(out) / name).parent_path());
      testing::WriteBytes(fs::path(out) / name, bytes);
    }
    GTEST_SKIP() << "fixtures written to " << out;
  }
  const fs::path fixtures = ORVANE_SOURCE_DIR "/tests/data/library_bytes";
  std::map<std::string, std::string> expected;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fixtures))
    if (entry.is_regular_file())
      expected[fs::relative(entry.path(), fixtures).generic_string()] = testing::ReadBytes(entry.path());
  ASSERT_EQ(files.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    ASSERT_TRUE(files.count(name)) << name;
    EXPECT_TRUE(files.at(name) == bytes) << name << " differs";
  }
}

}  // namespace
}  // namespace orvane
