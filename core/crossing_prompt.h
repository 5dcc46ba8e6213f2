// The operator's questions asked by the worker: the question goes to the owner's thread, and the
// worker (only it) waits for the answer. This is the one place where a thread waits for the
// owner's: an operator must answer. A stop request ends the wait with Cancel (No for Yes/No),
// so a program that is ending never hangs on a question nobody will see.
#pragma once

#include <atomic>
#include <thread>

#include "core/owner_queue.h"
#include "foundation/operator_prompt.h"

namespace orvane {

class CrossingPrompt : public OperatorPrompt {
 public:
  // owner answers on the owner's thread; stop is the link's stop request.
  CrossingPrompt(OwnerQueue& queue, OperatorPrompt& owner, const std::atomic<bool>& stop);
  // Asked on the owner's thread itself, the question goes to owner at once.
  PromptAnswer Ask(std::string_view text, PromptButtons buttons) override;

 private:
  OwnerQueue& queue_;
  OperatorPrompt& owner_;
  const std::atomic<bool>& stop_;
  std::thread::id ownerThread_;
};

}  // namespace orvane
