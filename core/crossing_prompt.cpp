/*
 * Carries a question from the worker to the owner's thread by a posted task and brings the answer
 * back through a small shared record. The asking thread sleeps on that record in short turns,
 * looking at the stop flag between them.
 */
#include "core/crossing_prompt.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace orvane {

namespace {

constexpr std::chrono::milliseconds kStopCheck{50};

struct PendingAnswer {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  PromptAnswer answer = PromptAnswer::Cancel;
};

}  // namespace

// Must be constructed on the owner's thread, whose id is taken here.
CrossingPrompt::CrossingPrompt(OwnerQueue& queue, OperatorPrompt& owner, const std::atomic<bool>& stop)
    : queue_(queue), owner_(owner), stop_(stop), ownerThread_(std::this_thread::get_id()) {}

PromptAnswer CrossingPrompt::Ask(std::string_view text, PromptButtons buttons) {
  if (std::this_thread::get_id() == ownerThread_) return owner_.Ask(text, buttons);
  const PromptAnswer declined = IsYesNo(buttons) ? PromptAnswer::No : PromptAnswer::Cancel;
  // Shared with the task, which may still run and write its answer after a stop has made Ask
  // return.
  auto pending = std::make_shared<PendingAnswer>();
  queue_.Post([pending, question = std::string(text), buttons, &owner = owner_] {
    // Asked before locking, so the waiting worker can still wake and see a stop.
    const PromptAnswer answer = owner.Ask(question, buttons);
    std::lock_guard lock(pending->mutex);
    pending->answer = answer;
    pending->done = true;
    pending->answered.notify_all();
  });
  std::unique_lock lock(pending->mutex);
  while (!pending->done) {
    if (stop_.load(std::memory_order_acquire)) return declined;
    pending->answered.wait_for(lock, kStopCheck);
  }
  return pending->answer;
}

}  // namespace orvane
