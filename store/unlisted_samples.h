// Sample files of DataBase that its DataList.csv does not name: a program killed between writing a
// sample file and its index line leaves a whole sample that no list would show again. They are
// found from the listing the start-up read and added back at the end of the list.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "foundation/operator_prompt.h"
#include "store/sample_library.h"

namespace orvane {

constexpr const char* kUnlistedSamplesNotAddedText =
    "データ一覧(DataList.csv)を書き込めなかったため、データは追加されていません。";

// "DataBaseフォルダに、一覧にないデータがN件あります。..." with Yes (add them) and No.
std::string UnlistedSamplesQuestion(size_t count);

// The library's unlisted files (noted by its start-up listing) that are sample files, in
// date-time order (then by name): files whose date-time and name lines give exactly their file
// name. Reads the head of each such file only.
std::vector<std::string> FindUnlistedSamples(const SampleLibrary& library);

// Adds the files (FindUnlistedSamples) as the last rows (SampleLibrary::AddListedAtEnd).
// Returns 0, or kErrorNotCp932 or an errno value when the index could not be written: the
// library is then as before.
int AddUnlistedSamples(SampleLibrary& library, const std::vector<std::string>& files);

// The start-up's offer: when unlisted samples exist, asks once how many and adds them on Yes
// (a failure is told with its reason). Returns how many were added.
// guard, when given, is held while the library is read or changed and released while the
// operator answers, so that another thread storing into the library meanwhile does not wait.
size_t OfferUnlistedSamples(SampleLibrary& library, OperatorPrompt& prompt, std::recursive_mutex* guard = nullptr);

}  // namespace orvane
