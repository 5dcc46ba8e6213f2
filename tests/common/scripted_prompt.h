// The one fake OperatorPrompt: keeps every text and its buttons, answers from a queue of
// scripted answers, then as an operator who goes ahead (OK, Yes for the Yes/No sets). The worker
// asks on its own thread while the test reads on its own, hence the lock.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/operator_prompt.h"

namespace orvane::testing {

class ScriptedPrompt : public OperatorPrompt {
 public:
  PromptAnswer Ask(std::string_view text, PromptButtons buttons) override {
    if (beforeAnswer) beforeAnswer(text);
    std::lock_guard lock(mutex_);
    texts_.emplace_back(text);
    buttons_.push_back(buttons);
    if (!script_.empty()) {
      const PromptAnswer answer = script_.front();
      script_.pop_front();
      return answer;
    }
    if (IsYesNo(buttons)) return PromptAnswer::Yes;
    return buttons == PromptButtons::Ok ? PromptAnswer::Ok : okCancelDefault_;
  }

  // Called with each question before it is answered (on the asking thread): what the operator
  // does meanwhile. Set before anything may ask.
  std::function<void(std::string_view)> beforeAnswer;

  // The next questions get these answers, in order, whatever their buttons.
  void Script(std::vector<PromptAnswer> answers) {
    std::lock_guard lock(mutex_);
    script_.assign(answers.begin(), answers.end());
  }
  // The answer to OkCancel questions once the script is used up (OK unless set).
  void AnswerOkCancelWith(PromptAnswer answer) {
    std::lock_guard lock(mutex_);
    okCancelDefault_ = answer;
  }

  std::vector<std::string> Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  std::vector<PromptButtons> Buttons() const {
    std::lock_guard lock(mutex_);
    return buttons_;
  }
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return texts_.size();
  }
  // Forgets what was shown (the script stays).
  void ClearShown() {
    std::lock_guard lock(mutex_);
    texts_.clear();
    buttons_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
  std::vector<PromptButtons> buttons_;
  std::deque<PromptAnswer> script_;
  PromptAnswer okCancelDefault_ = PromptAnswer::Ok;
};

}  // namespace orvane::testing
