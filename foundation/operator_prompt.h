// Message boxes with fixed texts, behind an interface so the logic that asks the operator
// runs in tests and in the command-line tool without a display.
#pragma once

#include <string_view>

namespace orvane {

// The DefaultCancel and DefaultNo sets ask before something that cannot be undone (a delete,
// clearing the instrument's memory): a stray Enter declines.
enum class PromptButtons { Ok, OkCancel, YesNo, OkCancelDefaultCancel, YesNoDefaultNo };
enum class PromptAnswer { Ok, Cancel, Yes, No };

constexpr bool IsYesNo(PromptButtons buttons) {
  return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoDefaultNo;
}
// The answer of an operator who goes ahead: Yes for the Yes/No sets, OK for the others.
constexpr PromptAnswer GoAheadAnswer(PromptButtons buttons) {
  return IsYesNo(buttons) ? PromptAnswer::Yes : PromptAnswer::Ok;
}

class OperatorPrompt {
 public:
  virtual ~OperatorPrompt() = default;
  // Shows text with the given buttons and returns the operator's answer. Implementations
  // may be called from the worker thread; the GUI one serves the call on its own thread.
  virtual PromptAnswer Ask(std::string_view text, PromptButtons buttons) = 0;
};

// Answers every question with OK / Yes (the command-line tool; tests that need no choice).
class AcceptingPrompt : public OperatorPrompt {
 public:
  PromptAnswer Ask(std::string_view, PromptButtons buttons) override { return GoAheadAnswer(buttons); }
};

}  // namespace orvane
