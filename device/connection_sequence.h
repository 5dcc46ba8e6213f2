// What runs when the link has come up (DeviceMessage::Connected): the calibration read, the
// instrument's stored white and dark references, the count-only "dcnt", then the wavelength
// files and the spectral set-up refreshed from them. Used by the window and by orvane-cli.
#pragma once

#include <filesystem>
#include <functional>

#include "device/device_link.h"
#include "spectral/spectral_setup.h"

namespace orvane {

// Blocks until the slot is idle; false when the worker ended with the slot still busy. The GUI
// passes a wait that keeps serving the worker's requests; others pass link.WaitIdle().
using IdleWait = std::function<bool()>;

// Runs the sequence on the calling (window) thread. At its end setup holds the calibrated
// tables and the band pixels and tables of the VIS file as written, and the state's joining
// indices are the setup's. Returns 0 when it ran to the end, -1 when the worker ended on the
// way (the queued LinkLost restarts it; nothing further is placed, setup is unchanged).
int RunConnectionSequence(DeviceLink& link, DeviceState& state,
                          const std::filesystem::path& programFolder, SpectralSetup& setup,
                          const IdleWait& waitIdle);

// The tables and joining indices the worker's decoder reads, taken from setup (at start,
// before any connection).
void UseSpectralSetup(DeviceState& state, const SpectralSetup& setup);

}  // namespace orvane
