// Storing records received from the instrument: completing each with wavelengths, reflectances,
// band and colour values, and adding it to the library (SampleLibrary::Add names it and writes
// its sample file and the folder's index); what became of a run of them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "spectral/sample_record.h"
#include "spectral/spectral_setup.h"
#include "store/sample_library.h"

namespace orvane {

// For the caller's message when a sample could not be stored.
constexpr const char* kSampleNotSavedText = "測定データをファイルに保存できませんでした。";

// A sample file the store could not write: its folder-relative name and the errno value or
// kErrorNotCp932.
struct UnstoredSample {
  std::string file;  // e.g. "DataBase/Sample12.csv"
  int error = 0;
  size_t place = 0;  // which of the records handed to the store it was (0 = first)
};

// What became of received records: the files stored ("DataBase/Sample3.csv") and those that
// could not be.
struct StoreReport {
  std::vector<std::string> stored;
  std::vector<UnstoredSample> unstored;
};

// The operator's message for samples that could not be stored: head, then each file's name
// without its folder on a line of its own.
std::string UnstoredSamplesText(std::string_view head, const std::vector<UnstoredSample>& unstored);

// Where a batch stands in a longer run of records: a copy or move is stored in batches, so that
// memory holds one batch whatever the instrument's count. total 0: the batch is the whole run.
struct StoreBatch {
  size_t before = 0;  // records of the run stored (or tried) before this batch
  size_t total = 0;
};

// The local time as a DataBase sample gets it: "%04d/%02d/%02d %02d:%02d:%02d".
std::string LocalDateTimeNow();

// A received record completed with the set-up as it would be stored (wavelengths, pixel and
// band values, colour, the time below).
SampleRecord CompleteSample(const SampleRecord& incoming, SampleFolder folder, const SpectralSetup& setup,
                            const std::function<std::string()>& now = LocalDateTimeNow);
// Completes incoming with the set-up and adds it to the library's folder. DataBase samples get
// the time now gives, BackUp samples keep the instrument's time stamp.
StoredSample StoreSample(const SampleRecord& incoming, SampleFolder folder, const SpectralSetup& setup,
                         SampleLibrary& library, const std::function<std::string()>& now = LocalDateTimeNow);

}  // namespace orvane
