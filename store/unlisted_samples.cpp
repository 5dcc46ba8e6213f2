#include "store/unlisted_samples.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "foundation/text_io.h"
#include "store/database_index.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"
#include "store/write_failure.h"

namespace orvane {

std::string UnlistedSamplesQuestion(size_t count) {
  return FormatC("DataBaseフォルダに、データ一覧(DataList.csv)にないデータが%zu件あります。\n"
                 "測定日時の順に一覧の最後に追加しますか？",
                 count);
}

std::vector<std::string> FindUnlistedSamples(SampleLists& lists) {
  // Since the load, the lists gained only files the listing had not seen (a store takes a number
  // no file blocks, a rename refuses a name a file has), so no noted name has become listed.
  const std::filesystem::path folder = SampleFolderPath(lists.programFolder, kDataBaseFolder);
  struct Found {
    std::string dateTime;
    std::string file;
  };
  std::vector<Found> found;
  for (const std::string& name : lists.unlistedDataBaseNames) {
    SampleLabel label = ReadSampleLabel(folder / name);
    if (!label.dateTime.empty() && SampleFileName(label.dateTime, label.name) == name)
      found.push_back({std::move(label.dateTime), name});
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return std::tie(a.dateTime, a.file) < std::tie(b.dateTime, b.file); });
  std::vector<std::string> files;
  files.reserve(found.size());
  for (Found& f : found) files.push_back(std::move(f.file));
  return files;
}

int AddUnlistedSamples(SampleLists& lists, const std::vector<std::string>& files) {
  if (files.empty()) return 0;
  std::vector<std::string>& rows = lists.dataBaseFiles;
  const size_t first = rows.size();
  rows.insert(rows.end(), files.begin(), files.end());
  if (int error = WriteIndexAfterAdding(lists, kDataBaseFolder, files.size()); error != 0) {
    rows.resize(first);
    return error;
  }
  lists.checked.resize(rows.size(), false);
  const std::unordered_set<std::string> added(files.begin(), files.end());
  std::erase_if(lists.unlistedDataBaseNames, [&](const std::string& name) { return added.count(name) != 0; });
  for (SampleLibraryObserver* observer : lists.observers)
    observer->SamplesAdded(static_cast<int>(first), static_cast<int>(files.size()));
  return 0;
}

size_t OfferUnlistedSamples(SampleLists& lists, OperatorPrompt& prompt) {
  const std::vector<std::string> files = FindUnlistedSamples(lists);
  if (files.empty() || prompt.Ask(UnlistedSamplesQuestion(files.size()), PromptButtons::YesNo) != PromptAnswer::Yes)
    return 0;
  if (int error = AddUnlistedSamples(lists, files); error != 0) {
    prompt.Ask(std::string(kUnlistedSamplesNotAddedText) + "\n" + WriteFailureReason(error), PromptButtons::Ok);
    return 0;
  }
  return files.size();
}

}  // namespace orvane
