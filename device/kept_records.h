// Records of a copy or move that could not be stored into BackUp (a full disk, a folder that
// cannot be written): the instrument may no longer hold them (a move empties its memory while it
// sends), so they are kept in the program folder as "BackUp-unstored-YYYYMMDD-hhmmss.records"
// (a RecordSpool file) until the next start or orvane-cli repair stores them into BackUp.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "device/record_spool.h"
#include "foundation/operator_prompt.h"
#include "spectral/spectral_setup.h"
#include "store/sample_library.h"
#include "store/store_sample.h"

namespace orvane {

constexpr std::string_view kKeptRecordsPrefix = "BackUp-unstored-";
constexpr std::string_view kKeptRecordsExtension = ".records";

struct KeptRecords {
  std::filesystem::path file;  // empty when nothing was kept
  size_t count = 0;            // records in it (or that could not be kept)
  int error = 0;               // 0, or errno of the failed keeping
};

// A move's spool: emptied, its file a new kept file of programFolder (the same file again when
// the spool holds one: a retried upload). Returns 0 or errno.
int StartKeptSpool(RecordSpool& spool, const std::filesystem::path& programFolder);

// Forgets the spool's stored records and keeps the others (stored[i]: record i is in BackUp;
// records beyond its end were not stored): a nameless file under a new name in programFolder, a
// named one where it is. The spool is closed. Nothing is kept, and a named file is removed, when
// every record was stored.
KeptRecords KeepUnstoredRecords(RecordSpool& spool, const std::vector<bool>& stored,
                                const std::filesystem::path& programFolder);

// The kept files of programFolder, oldest first.
std::vector<std::filesystem::path> FindKeptRecordFiles(const std::filesystem::path& programFolder);
// How many records the files hold.
size_t CountKeptRecords(const std::vector<std::filesystem::path>& files);

// Stores the files' records into BackUp, in their order, as a copy would have (the instrument's
// time stamps). Each record stored is forgotten in its file, and a file left empty is removed, so
// storing again never adds one twice. A record that does not decode as a record of the
// instrument's memory is not stored and stays. guard, when given, is held while the library
// changes.
StoreReport StoreKeptRecords(const std::vector<std::filesystem::path>& files, const SpectralSetup& setup,
                             SampleLibrary& library, std::recursive_mutex* guard = nullptr);

// The operator's texts.
// "BackUpに保存できなかった本体のデータが N件あります。..." with Yes (store them) and No.
std::string KeptRecordsQuestion(size_t count);
// What became of a copy's records that could not be stored: kept in a named file, or not even that.
std::string KeptRecordsText(const KeptRecords& kept);

// The start-up's offer: when kept files exist, asks once and stores them on Yes (what could not
// be stored is told, and stays kept). Returns how many were stored.
size_t OfferKeptRecords(const std::filesystem::path& programFolder, const SpectralSetup& setup,
                        SampleLibrary& library, OperatorPrompt& prompt, std::recursive_mutex* guard = nullptr);

}  // namespace orvane
