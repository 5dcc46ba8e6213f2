/*
 * Carries records that missed the sample store through a file and back. A spool is either named
 * from the start or named only once records are left over; both ways blank the stored records and
 * leave the rest under a time-stamped name. Later the files are found by that name, counted,
 * offered to the operator and stored record by record, each one blanked as soon as it is stored. A
 * file goes away when nothing in it is left to store, so an interrupted run can simply be
 * repeated.
 */
#include "device/kept_records.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>

#include "device/protocol.h"
#include "device/reply_shape.h"
#include "foundation/text_io.h"
#include "spectral/record_decoding.h"
#include "store/write_failure.h"

namespace orvane {
namespace {

// Names tried when several kept files fall in the same second.
constexpr int kNameAttempts = 100;

std::string KeptFileName(const std::tm& at, int attempt) {
  std::string name = FormatC("%.*s%04d%02d%02d-%02d%02d%02d", static_cast<int>(kKeptRecordsPrefix.size()),
                             kKeptRecordsPrefix.data(), at.tm_year + 1900, at.tm_mon + 1, at.tm_mday, at.tm_hour,
                             at.tm_min, at.tm_sec);
  // The first name has no number and the second try gets 2: attempt 1 gives "-2", attempt 2 gives
  // "-3".
  if (attempt > 0) AppendFormatC(name, "-%d", attempt + 1);
  return name.append(kKeptRecordsExtension);
}

bool IsKeptFileName(std::string_view name) {
  // Strictly longer than prefix and extension together, so the two can't overlap and something
  // must stand between them.
  return name.size() > kKeptRecordsPrefix.size() + kKeptRecordsExtension.size() &&
         name.substr(0, kKeptRecordsPrefix.size()) == kKeptRecordsPrefix &&
         name.substr(name.size() - kKeptRecordsExtension.size()) == kKeptRecordsExtension;
}

size_t CountUnstored(const std::vector<bool>& stored, size_t records) {
  size_t count = 0;
  // An index past the end of the flags counts as not stored: with 3 records and flags {true}, the
  // count is 2.
  for (size_t i = 0; i < records; ++i) count += i >= stored.size() || !stored[i];
  return count;
}

// One kept record decoded as the record of a memory upload it was; false for anything else.
bool DecodeKeptRecord(std::string_view text, const SpectralSetup& setup, std::vector<SampleRecord>& decoded) {
  static const DeviceReference kNoReference{};  // the records carry their own white and dark
  decoded.clear();
  // The shape is checked before decoding, and the decoder must report 0 and yield exactly one
  // sample, because the caller stores only the first.
  return IsRecordSequence(text, 1, kMeasurementBlocks) &&
         DecodeMeasurementReply(text, {setup, kNoReference}, decoded) == 0 && decoded.size() == 1;
}

void StoreKeptFile(const std::filesystem::path& file, const SpectralSetup& setup, SampleLibrary& library,
                   std::recursive_mutex* guard, StoreReport& report) {
  RecordSpool spool;
  if (int error = spool.OpenKept(file); error != 0) {
    // EWOULDBLOCK means another holder has the file, so it is passed over without a report; any
    // other error is reported under the file's name.
    if (error != EWOULDBLOCK) report.unstored.push_back({file.filename().string(), error});
    return;  // (a move under way holds its file)
  }
  std::string text;
  std::vector<SampleRecord> decoded;
  // Counts the records that must survive in the file; only zero at the end allows its removal.
  size_t left = 0;
  for (size_t i = 0; i < spool.size(); ++i) {
    // The length is checked first, so an oversized record is refused without being read into
    // memory.
    int error = spool.length(i) > kUploadBytesPerRecord ? EIO : spool.Read(i, text);
    if (error == 0 && !DecodeKeptRecord(text, setup, decoded)) error = EIO;
    if (error != 0) {
      report.unstored.push_back({FormatC("%s (%zu件目)", file.filename().c_str(), i + 1), error});
      // No whole record (a run killed while writing it leaves its start): told once, then gone.
      if (error != EIO || spool.Forget(i) != 0) ++left;
      continue;
    }
    StoredSample stored;
    {
      // Taken anew for each record, so other users of the library get a turn between two records
      // and none waits for file reading or decoding. Without a guard the lock is empty and owns
      // nothing.
      const auto lock = guard ? std::unique_lock(*guard) : std::unique_lock<std::recursive_mutex>();
      stored = StoreSample(decoded.front(), SampleFolder::BackUp, setup, library);
    }
    if (!stored.stored()) {
      report.unstored.push_back({stored.FolderFile(), stored.error});
      ++left;
      continue;
    }
    report.stored.push_back(stored.FolderFile());
    // Should the blanking fail, the record would be stored again next time: it stays counted.
    if (spool.Forget(i) != 0) ++left;
  }
  if (left == 0) spool.RemoveKept();
}

// Tries the names of now until name takes one that no file has (EEXIST: try the next).
int TakeNewKeptName(const std::filesystem::path& programFolder,
                    const std::function<int(const std::filesystem::path&)>& name) {
  const std::time_t now = std::time(nullptr);
  std::tm at{};
  localtime_r(&now, &at);
  int error = EEXIST;
  // Only EEXIST leads to another name; success or any other error ends the loop at once. When all
  // the names are taken, the caller gets EEXIST.
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
    error = name(programFolder / KeptFileName(at, attempt));
  }
  return error;
}

// A spool named from the start: its stored records forgotten (should that fail, a record would
// be stored a second time, never lost), the file removed when none is left.
KeptRecords KeepNamedSpool(RecordSpool& spool, const std::vector<bool>& stored) {
  KeptRecords kept;
  // Counted from the flags rather than from what the blanking achieved, so a failed Forget doesn't
  // change the number reported.
  kept.count = CountUnstored(stored, spool.size());
  for (size_t i = 0; i < spool.size() && i < stored.size(); ++i) {
    if (stored[i]) spool.Forget(i);
  }
  if (kept.count == 0) {
    spool.RemoveKept();
    return kept;
  }
  // The path is copied before the spool is closed.
  kept.file = spool.keptFile();
  spool.Close();
  return kept;
}

}  // namespace

int StartKeptSpool(RecordSpool& spool, const std::filesystem::path& programFolder) {
  // A spool that already has a name restarts on it, so a retried upload doesn't leave a second
  // file behind.
  if (!spool.keptFile().empty()) return spool.RestartKept(spool.keptFile());
  return TakeNewKeptName(programFolder, [&spool](const std::filesystem::path& file) { return spool.RestartKept(file); });
}

KeptRecords KeepUnstoredRecords(RecordSpool& spool, const std::vector<bool>& stored,
                                const std::filesystem::path& programFolder) {
  if (!spool.keptFile().empty()) return KeepNamedSpool(spool, stored);
  KeptRecords kept;
  kept.count = CountUnstored(stored, spool.size());
  if (kept.count == 0) {
    spool.Close();
    return kept;
  }
  // Stored records are blanked before the file gets its name, so a later run can't find them in it
  // and store them twice. The first failure stops the loop and also skips the naming.
  for (size_t i = 0; i < spool.size() && kept.error == 0; ++i) {
    if (i < stored.size() && stored[i]) kept.error = spool.Forget(i);
  }
  if (kept.error == 0) {
    kept.error = TakeNewKeptName(programFolder, [&](const std::filesystem::path& file) {
      const int error = spool.KeepAs(file);
      // Set only on success: after a failure the path stays empty, while error and count still
      // tell how many records were affected.
      if (error == 0) kept.file = file;
      return error;
    });
  }
  spool.Close();
  return kept;
}

std::vector<std::filesystem::path> FindKeptRecordFiles(const std::filesystem::path& programFolder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable folder from throwing; the search then
  // ends with the files found so far.
  for (std::filesystem::directory_iterator it(programFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (IsKeptFileName(it->path().filename().string()) && it->is_regular_file(ec)) files.push_back(it->path());
  }
  // The time stamp runs from year to second in fixed-width fields, so sorting by name also sorts
  // by time from one second to the next.
  std::sort(files.begin(), files.end());
  return files;
}

size_t CountKeptRecords(const std::vector<std::filesystem::path>& files) {
  size_t count = 0;
  for (const std::filesystem::path& file : files) {
    RecordSpool spool;
    // A file that can't be opened adds nothing, so the count covers only the records within reach
    // now.
    if (spool.OpenKept(file) == 0) count += spool.size();
  }
  return count;
}

StoreReport StoreKeptRecords(const std::vector<std::filesystem::path>& files, const SpectralSetup& setup,
                             SampleLibrary& library, std::recursive_mutex* guard) {
  StoreReport report;
  for (const std::filesystem::path& file : files) StoreKeptFile(file, setup, library, guard, report);
  return report;
}

std::string KeptRecordsQuestion(size_t count) {
  return FormatC("前回BackUpに保存できなかった本体のデータが%zu件、プログラムフォルダに残っています。\n"
                 "BackUpに保存しますか？",
                 count);
}

std::string KeptRecordsText(const KeptRecords& kept) {
  if (kept.error != 0) {
    return FormatC("BackUpに保存できなかった本体のデータ%zu件は、ファイルにも残せませんでした。\n",
                   kept.count) +
           WriteFailureReason(kept.error);
  }
  return FormatC("BackUpに保存できなかった本体のデータ%zu件は、次のファイルに残しました：\n%s\n"
                 "次の起動時、または orvane-cli repair でBackUpに保存できます。",
                 kept.count, kept.file.c_str());
}

size_t OfferKeptRecords(const std::filesystem::path& programFolder, const SpectralSetup& setup,
                        SampleLibrary& library, OperatorPrompt& prompt, std::recursive_mutex* guard) {
  const std::vector<std::filesystem::path> files = FindKeptRecordFiles(programFolder);
  const size_t count = CountKeptRecords(files);
  // With a count of zero the operator isn't asked at all. Any answer but Yes leaves the files
  // untouched, so the next call finds them again.
  if (count == 0 || prompt.Ask(KeptRecordsQuestion(count), PromptButtons::YesNo) != PromptAnswer::Yes) return 0;
  const StoreReport report = StoreKeptRecords(files, setup, library, guard);
  // This second prompt only informs; its answer is ignored.
  if (!report.unstored.empty()) prompt.Ask(UnstoredSamplesText(kSampleNotSavedText, report.unstored), PromptButtons::Ok);
  return report.stored.size();
}

}  // namespace orvane
