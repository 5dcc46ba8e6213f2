// What runs when the link has come up (DeviceMessage::Connected): the calibration read, the
// instrument's stored white and dark references, the count-only "dcnt", then the wavelength
// files, the joining indices and the band pixels. Used by the window and by orvane-cli.
#pragma once

#include <filesystem>
#include <functional>

#include "device/device_link.h"
#include "spectral/sample_record.h"

namespace orvane {

// Blocks until the slot is idle; false when the worker ended with the slot still busy. The GUI
// passes a wait that keeps serving the worker's requests; others pass link.WaitIdle().
using IdleWait = std::function<bool()>;

// Runs the sequence on the calling (window) thread. Returns 0 when it ran to the end, -1 when
// the worker ended on the way (the queued LinkLost restarts it; nothing further is placed).
int RunConnectionSequence(DeviceLink& link, DeviceState& state,
                          const std::filesystem::path& programFolder, BandInts& bandPixel,
                          const IdleWait& waitIdle);

}  // namespace orvane
