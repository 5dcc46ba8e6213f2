// Check marks belong to the library: they are set through it, reported to its observers, and
// stay one per row through stores and deletes.
#include "store/sample_library.h"

#include <gtest/gtest.h>

#include "store/sample_edit.h"
#include "store/store_sample.h"
#include "tests/common/library_observer.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"

namespace orvane {
namespace {

std::vector<bool> Marks(const SampleLibrary& library) {
  std::vector<bool> marks;
  for (size_t row = 0; row < library.rowCount(); ++row) marks.push_back(library.IsChecked(row));
  return marks;
}

TEST(SampleLibraryChecks, MarksAreSetThroughTheLibraryReportedAndKeptOnePerRow) {
  TempFolder temp;
  SampleLibrary library(temp.path());
  library.Load();
  testing::RecordingLibraryObserver observer(library);
  const SpectralSetup setup = LoadSpectralSetup(temp.path());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(StoreSample(testing::MakeSample(), SampleFolder::DataBase, setup, library).stored());

  library.SetChecked(1, true);
  library.SetChecked(3, true);  // no such row: nothing changes, nothing is reported
  EXPECT_EQ(Marks(library), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(observer.checkedRows, std::vector<int>{1});

  // Select all checks every row while one is unchecked, then unchecks them all.
  library.ToggleAllChecked();
  EXPECT_EQ(Marks(library), (std::vector<bool>{true, true, true}));
  library.ToggleAllChecked();
  EXPECT_FALSE(library.AnyChecked());
  EXPECT_EQ(observer.checkedRows, (std::vector<int>{1, -1, -1}));

  // A stored sample joins unchecked; a delete takes the checked rows and leaves none checked.
  library.SetChecked(0, true);
  ASSERT_TRUE(StoreSample(testing::MakeSample(), SampleFolder::DataBase, setup, library).stored());
  EXPECT_EQ(Marks(library), (std::vector<bool>{true, false, false, false}));
  ASSERT_EQ(library.CheckedSamples().size(), 1u);
  EXPECT_EQ(library.CheckedSamples()[0]->name, "Sample1");
  testing::ScriptedPrompt prompt;
  EXPECT_EQ(library.DeleteChecked(prompt), 1);
  EXPECT_EQ(Marks(library), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(library.LabelAt(0).name, "Sample2");
}

}  // namespace
}  // namespace orvane
