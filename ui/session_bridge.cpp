#include "ui/session_bridge.h"

namespace orvane {

SessionBridge::SessionBridge(QObject* parent) : QObject(parent) {
  poll_.setTimerType(Qt::CoarseTimer);
  connect(&poll_, &QTimer::timeout, this, [this] {
    if (session_) session_->Tick(SessionTimer::Poll);
  });
  connect(&autoMeasure_, &QTimer::timeout, this, [this] {
    if (session_) session_->Tick(SessionTimer::AutoMeasure);
  });
  connect(&notice_, &QTimer::timeout, this, [this] {
    if (session_) session_->Tick(SessionTimer::Notice);
  });
}

QTimer& SessionBridge::TimerOf(SessionTimer timer) {
  switch (timer) {
    case SessionTimer::Poll: return poll_;
    case SessionTimer::AutoMeasure: return autoMeasure_;
    case SessionTimer::Notice: break;
  }
  return notice_;
}

void SessionBridge::Post(std::function<void()> task) {
  // Queued calls from one thread to one receiver are delivered in the order they were made;
  // those still queued when this object goes are dropped.
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void SessionBridge::Arm(SessionTimer timer, std::chrono::milliseconds interval) {
  TimerOf(timer).start(static_cast<int>(interval.count()));
}

void SessionBridge::Stop(SessionTimer timer) { TimerOf(timer).stop(); }

bool SessionBridge::active(SessionTimer timer) const { return TimerOf(timer).isActive(); }

}  // namespace orvane
