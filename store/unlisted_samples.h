// Sample files of DataBase that its DataList.csv does not name: a program killed between writing a
// sample file and its index line leaves a whole sample that no list would show again. They are
// found from the listing the start-up read and added back at the end of the list.
#pragma once

#include <string>
#include <vector>

#include "foundation/operator_prompt.h"
#include "store/sample_library.h"

namespace orvane {

constexpr const char* kUnlistedSamplesNotAddedText =
    "データ一覧(DataList.csv)を書き込めなかったため、データは追加されていません。";

// "DataBaseフォルダに、一覧にないデータがN件あります。..." with Yes (add them) and No.
std::string UnlistedSamplesQuestion(size_t count);

// The file names of lists.unlistedDataBaseNames (noted by LoadDataBaseNames) that are sample
// files, in date-time order (then by name): files whose date-time and name lines give exactly
// their file name. Reads the head of each such file only.
std::vector<std::string> FindUnlistedSamples(SampleLists& lists);

// Adds the files (FindUnlistedSamples) as the last rows, unchecked, in the order given, and
// their lines at the end of DataBase/DataList.csv (appended in one write to a long index that is
// known to be unchanged, else rewritten through a temporary file). Observers hear SamplesAdded.
// Returns 0, or kErrorNotCp932 or an errno value when the index could not be written: the lists
// are then as before.
int AddUnlistedSamples(SampleLists& lists, const std::vector<std::string>& files);

// The start-up's offer: when unlisted samples exist, asks once how many and adds them on Yes
// (a failure is told with its reason). Returns how many were added.
size_t OfferUnlistedSamples(SampleLists& lists, OperatorPrompt& prompt);

}  // namespace orvane
