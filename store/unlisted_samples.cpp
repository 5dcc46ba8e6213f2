#include "store/unlisted_samples.h"

#include <algorithm>
#include <tuple>

#include "foundation/text_io.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"
#include "store/write_failure.h"

namespace orvane {

std::string UnlistedSamplesQuestion(size_t count) {
  return FormatC("DataBaseフォルダに、データ一覧(DataList.csv)にないデータが%zu件あります。\n"
                 "測定日時の順に一覧の最後に追加しますか？",
                 count);
}

std::vector<std::string> FindUnlistedSamples(const SampleLibrary& library) {
  // Since the load, the library gained only files the listing had not seen (a store takes a
  // number no file blocks, a rename refuses a name a file has), so no noted name has become listed.
  const std::filesystem::path folder = library.FolderPath(SampleFolder::DataBase);
  struct Found {
    std::string dateTime;
    std::string file;
  };
  std::vector<Found> found;
  for (const std::string& name : library.unlistedFiles()) {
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

int AddUnlistedSamples(SampleLibrary& library, const std::vector<std::string>& files) {
  return library.AddListedAtEnd(files);
}

size_t OfferUnlistedSamples(SampleLibrary& library, OperatorPrompt& prompt, std::recursive_mutex* guard) {
  const auto locked = [guard] { return guard ? std::unique_lock(*guard) : std::unique_lock<std::recursive_mutex>(); };
  std::vector<std::string> files;
  {
    const auto lock = locked();
    files = FindUnlistedSamples(library);
  }
  if (files.empty() || prompt.Ask(UnlistedSamplesQuestion(files.size()), PromptButtons::YesNo) != PromptAnswer::Yes)
    return 0;
  // Stores meanwhile took numbers no file blocks: none of them is one of these files.
  int error = 0;
  {
    const auto lock = locked();
    error = AddUnlistedSamples(library, files);
  }
  if (error != 0) {
    prompt.Ask(std::string(kUnlistedSamplesNotAddedText) + "\n" + WriteFailureReason(error), PromptButtons::Ok);
    return 0;
  }
  return files.size();
}

}  // namespace orvane
