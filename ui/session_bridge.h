// The Qt side of a session: the owner queue (posts from any thread delivered on this object's
// thread, in posting order) and the two timers whose ticks go into the session.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "core/owner_queue.h"
#include "core/session.h"

namespace orvane {

class SessionBridge : public QObject, public OwnerQueue {
 public:
  explicit SessionBridge(QObject* parent = nullptr);

  // Set once the session exists; the timers tick into it.
  void SetSession(Session* session) { session_ = session; }

  void Post(std::function<void()> task) override;
  void Arm(SessionTimer timer, std::chrono::milliseconds interval);
  void Stop(SessionTimer timer);
  bool active(SessionTimer timer) const;

 private:
  QTimer& TimerOf(SessionTimer timer);
  const QTimer& TimerOf(SessionTimer timer) const { return const_cast<SessionBridge*>(this)->TimerOf(timer); }

  Session* session_ = nullptr;
  QTimer poll_;
  QTimer autoMeasure_;
  QTimer notice_;
};

}  // namespace orvane
