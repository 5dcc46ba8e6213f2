// The name an operator types for a sample: which characters a name may hold, the look-alikes
// taken instead of characters that code page 932 cannot keep, and the refusal that names the
// offending character.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

constexpr const char* kForbiddenNameText = "名称に禁止されている文字(\\/:*?\"<>|)が入力されています";
constexpr const char* kNameNotCp932Text =
    "名称にファイルへ保存できない文字が含まれています。\n別の名称を入力してください。";
// Followed by the offending character as CharacterForOperator gives it.
constexpr const char* kOffendingCharacterText = "該当する文字: ";

enum class NameProblem {
  None,
  Forbidden,    // one of \ / : * ? " < > |
  NotStorable,  // a control character, or no code page 932 form that reads back the same
};

// A typed name as it would be stored.
struct SampleNameCheck {
  std::string name;       // the typed text, look-alikes converted (ReplaceCp932LookAlikes)
  NameProblem problem = NameProblem::None;
  std::string character;  // the first character that is the problem (UTF-8), when there is one
};

// Converts the look-alikes of the typed text, then checks it. An empty text is no problem (the
// caller treats it as a cancelled edit).
SampleNameCheck CheckSampleName(std::string_view typed);

// The operator's message for a refused name: the fixed text of its problem, then a line naming
// the character.
std::string NameRefusalText(const SampleNameCheck& check);

// A character as the operator's message shows it: 「?」 (U+003F); a control character by its code
// alone; a byte that starts no UTF-8 character as 0xNN.
std::string CharacterForOperator(std::string_view character);

}  // namespace orvane
