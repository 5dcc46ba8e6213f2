// Renaming a DataBase sample by editing its name in the list, and deleting the checked samples
// (SampleLibrary::Rename and SampleLibrary::DeleteChecked): the names they accept and what they
// tell the operator.
#pragma once

#include <string_view>

#include "store/sample_library.h"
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

}  // namespace orvane
