// Storing one record received from the instrument: completing it with wavelengths,
// reflectances, band and colour values, naming it, writing its sample file and the folder's
// index, adding it to the lists and telling the library's observers.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "spectral/sample_record.h"
#include "spectral/spectral_setup.h"
#include "store/sample_folders.h"

namespace orvane {

// For the caller's message when StoreSample returns false.
constexpr const char* kSampleNotSavedText = "測定データをファイルに保存できませんでした。";

// What StoreSample reads and changes. Not locked: the caller runs it where the lists and the
// current sample are used (the GUI thread, or the command-line tool directly).
struct StoreContext {
  std::filesystem::path programFolder;
  const SpectralSetup& setup;         // wavelength tables, band pixels and band tables
  SampleLists& lists;
  SampleRecord& currentSample;        // left holding the stored sample
  std::function<std::string()> now = LocalDateTimeNow;  // "%04d/%02d/%02d %02d:%02d:%02d"
  // Why the last StoreSample that returned false failed: kErrorNotCp932 or an errno value.
  int lastWriteError = 0;

  static std::string LocalDateTimeNow();
};

// Completes incoming into context.currentSample and stores it into folderName (kDataBaseFolder
// or kBackUpFolder). DataBase samples get the local time, BackUp samples keep the
// instrument's time stamp. The sample file is written before the index line that names it.
// Observers hear of every stored sample (SampleStored). Returns false when either could not be
// written: nothing is added to the lists or the index then and no observer is told, and a sample file already written stays on disk (SampleFileName of
// context.currentSample names it, measured data is never deleted).
bool StoreSample(const SampleRecord& incoming, std::string_view folderName, StoreContext& context);

}  // namespace orvane
