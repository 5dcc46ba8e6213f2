#include "store/sample_name.h"

#include "foundation/text_io.h"

namespace orvane {
namespace {

constexpr std::string_view kForbiddenNameCharacters = "\\/:*?\"<>|";

// The length of the UTF-8 character text starts with; 1 for a byte that starts none.
size_t CharacterLength(std::string_view text) {
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  return length;
}

// The code point of a whole UTF-8 character, or -1 for a lone byte that starts none.
long CodePoint(std::string_view character) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(character[i]); };
  switch (character.size()) {
    case 1: return byte(0) < 0x80 ? byte(0) : -1;
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: return long{byte(0) & 0x07} << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
  }
}

// A line end or other control character in a name would split the name line of the sample file
// and the index line of DataList.csv, and every line after it would be read out of place.
bool IsControlCharacter(std::string_view character) {
  const long code = CodePoint(character);
  return (code >= 0 && code < 0x20) || code == 0x7F;
}

bool IsStorable(std::string_view character) {
  return !IsControlCharacter(character) && IsCp932Representable(character);
}

}  // namespace

SampleNameCheck CheckSampleName(std::string_view typed) {
  SampleNameCheck check;
  check.name = ReplaceCp932LookAlikes(typed);
  const std::string_view name = check.name;
  if (const size_t at = name.find_first_of(kForbiddenNameCharacters); at != std::string_view::npos) {
    check.problem = NameProblem::Forbidden;
    check.character = name.substr(at, 1);
    return check;
  }
  // Code page 932 keeps no state between characters, so a name is storable when each is.
  for (size_t at = 0; at < name.size();) {
    const std::string_view character = name.substr(at, CharacterLength(name.substr(at)));
    if (!IsStorable(character)) {
      check.problem = NameProblem::NotStorable;
      check.character = character;
      return check;
    }
    at += character.size();
  }
  return check;
}

std::string NameRefusalText(const SampleNameCheck& check) {
  std::string text = check.problem == NameProblem::Forbidden ? kForbiddenNameText : kNameNotCp932Text;
  return text.append("\n").append(kOffendingCharacterText).append(CharacterForOperator(check.character));
}

std::string CharacterForOperator(std::string_view character) {
  const long code = CodePoint(character);
  if (code < 0) return FormatC("0x%02X", static_cast<unsigned char>(character[0]));
  const std::string codeText = FormatC("U+%04lX", code);
  if (IsControlCharacter(character)) return codeText;
  return "「" + std::string(character) + "」(" + codeText + ")";
}

}  // namespace orvane
