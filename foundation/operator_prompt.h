// Message boxes with fixed texts, behind an interface so the logic that asks the operator
// runs in tests and in the command-line tool without a display.
#pragma once

#include <string_view>

namespace orvane {

enum class PromptButtons { Ok, OkCancel, YesNo };
enum class PromptAnswer { Ok, Cancel, Yes, No };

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
  PromptAnswer Ask(std::string_view, PromptButtons buttons) override {
    return buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
  }
};

}  // namespace orvane
