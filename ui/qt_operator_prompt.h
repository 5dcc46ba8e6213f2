// Message boxes on the screen for the logic that asks the operator, on the GUI thread (the
// worker's questions reach it through the session's CrossingPrompt).
#pragma once

#include "foundation/operator_prompt.h"

class QWidget;

namespace orvane {

// The caption of every message box: the program's name.
constexpr const char* kProgramCaption = "ORVANE";

class QtOperatorPrompt : public OperatorPrompt {
 public:
  explicit QtOperatorPrompt(QWidget* parent = nullptr) : parent_(parent) {}
  PromptAnswer Ask(std::string_view text, PromptButtons buttons) override;

 private:
  QWidget* parent_;
};

}  // namespace orvane
