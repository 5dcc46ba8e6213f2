// Renaming a DataBase sample by editing its name in the list, and deleting the checked
// samples. Both keep the lists, the sample files and DataBase/DataList.csv in step and tell the
// library's observers.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/operator_prompt.h"
#include "store/sample_folders.h"
#include "store/sample_name.h"

namespace orvane {

constexpr const char* kNameTakenText =
    "同じ日時に測定された同じ名称のデータが既に存在します。\n別の名称を入力してください。";
constexpr const char* kRenameWriteFailedText =
    "新しい名称でデータを保存できませんでした。\n名称は変更されていません。";
constexpr const char* kDeleteIndexFailedText =
    "データ一覧(DataList.csv)を書き込めなかったため、データは削除されていません。";
constexpr const char* kOldFileNotRemovedText = "変更前のファイルを削除できませんでした。\n";  // + file name
constexpr const char* kNothingToDeleteText =
    "削除するデータが選択されていません。\n削除するデータを選択してください。";
constexpr const char* kConfirmDeleteText =
    "選択されたデータを削除します。\nデータは削除され元に戻すことは出来ません。\n削除を実行してもよろしいですか？";

enum class RenameOutcome {
  Unchanged,  // empty text (edit cancelled) or no such row
  Refused,    // a name CheckSampleName refuses (the message names the character), or another sample's file name
  Failed,     // the new file or the index could not be written; everything is as before
  Renamed,
};

// Renames the sample of row to editedText with its look-alikes converted (CheckSampleName: the
// name stored and shown is the converted one). The new file and the index are written before the
// old file is removed; a failure undoes the rename and tells the operator which file was not
// written and why. A new file name
// that another file of DataBase already has is refused, never overwritten.
RenameOutcome RenameSample(int row, const std::string& editedText, SampleLists& lists, OperatorPrompt& prompt);

// Asks, then removes the checked rows' samples, files and index lines. The index is
// rewritten whatever the answer (but not when no row is checked), and before any file is
// removed: when it cannot be written nothing is removed and the operator is told why.
// Returns the number of samples removed.
int DeleteCheckedSamples(SampleLists& lists, OperatorPrompt& prompt);

}  // namespace orvane
