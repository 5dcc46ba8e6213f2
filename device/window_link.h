// How the worker reaches its owner: notifications it posts (asynchronous, in posting order)
// and requests it makes on its own thread (storing received samples, repainting, the slot
// fallen idle). The workspace serves the requests there and passes news on as posts. Message
// boxes go through OperatorPrompt (foundation/operator_prompt.h).
#pragma once

#include <string>
#include <vector>

#include "device/device_request.h"
#include "spectral/sample_record.h"
#include "store/store_sample.h"

namespace orvane {

enum class DeviceMessage : unsigned {
  LinkLost = 0x8401,     // an exchange failed; the worker has ended
  CommandDone = 0x8402,  // the slot's command is finished (busy still 1)
  Connected = 0x8403,    // "ssid" succeeded on a new connection
};

class DeviceNotifier {
 public:
  virtual ~DeviceNotifier() = default;
  // Called on the worker thread. Must only queue the message (never block, never call back into
  // DeviceLink): the window handles it later on its own thread, in posting order.
  virtual void Post(DeviceMessage message) = 0;
};

class DeviceWindowRequests {
 public:
  virtual ~DeviceWindowRequests() = default;
  // Stores every record, in order, as a new sample of the folder (StoreSample), on the worker's
  // thread; returns when they are stored.
  virtual StoreReport StoreReceivedRecords(const std::vector<SampleRecord>& records,
                                           SampleFolder folder, StoreBatch batch = {}) = 0;
  // The whole window should repaint (after the requests whose plan says so).
  virtual void Invalidate() = 0;
  // The slot is idle again after a finished command: the owner re-arms its 800 ms poll.
  virtual void ArmPollTimer() = 0;
};

}  // namespace orvane
