// How work reaches the owner's thread (the window's, or a test's): the worker and the link hand
// the core their news through this queue, and the core handles it where its state lives.
#pragma once

#include <functional>

namespace orvane {

class OwnerQueue {
 public:
  virtual ~OwnerQueue() = default;
  // Any thread: task runs later on the owner's thread, in posting order. Never waits.
  virtual void Post(std::function<void()> task) = 0;
};

}  // namespace orvane
