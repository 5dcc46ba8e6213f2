// What runs when the link has come up (DeviceMessage::Connected): the calibration read, the
// instrument's stored white and dark references, the count-only record count, then the
// wavelength files and a new spectral set-up made from them. Used by the workspace.
#pragma once

#include <filesystem>
#include <functional>

#include "device/device_link.h"
#include "spectral/spectral_setup.h"

namespace orvane {

// Blocks until the slot is idle; false when the worker ended with the slot still busy. The GUI
// passes a wait that keeps serving the worker's requests; others pass link.WaitIdle().
using IdleWait = std::function<bool()>;

// Runs the sequence on the calling (owner's) thread. At its end setup holds a new set-up: the
// calibrated tables, their joining pixels, and the band pixels and tables of the VIS file as
// written. Returns 0 when it ran to the end, -1 when the worker ended on the way (the queued
// LinkLost restarts it; nothing further is placed, setup is unchanged).
int RunConnectionSequence(DeviceLink& link, const DeviceState& state,
                          const std::filesystem::path& programFolder, SharedSpectralSetup& setup,
                          const IdleWait& waitIdle);

}  // namespace orvane
