// What runs when the link has come up (DeviceMessage::Connected): the calibration read, the
// instrument's stored white and dark references, the count-only "dcnt", then the wavelength
// files and the spectral set-up refreshed from them. Run as a whole by orvane-cli and the
// tests; the window's session places its requests one by one.
#pragma once

#include <filesystem>
#include <functional>

#include "device/device_link.h"
#include "spectral/spectral_setup.h"

namespace orvane {

// Blocks until the slot is idle; false when the worker ended with the slot still busy. The GUI
// passes a wait that keeps serving the worker's requests; others pass link.WaitIdle().
using IdleWait = std::function<bool()>;

// The requests of the sequence, in order.
constexpr RequestKind kConnectionSequence[] = {RequestKind::ReadCalibration, RequestKind::TakeWhite,
                                               RequestKind::TakeDark, RequestKind::ReadCount};

// Runs the sequence on the calling (window) thread. At its end setup holds the calibrated
// tables and the band pixels and tables of the VIS file as written, and the state's joining
// indices are the setup's. Returns 0 when it ran to the end, -1 when the worker ended on the
// way (the queued LinkLost restarts it; nothing further is placed, setup is unchanged).
int RunConnectionSequence(DeviceLink& link, DeviceState& state,
                          const std::filesystem::path& programFolder, SpectralSetup& setup,
                          const IdleWait& waitIdle);

// The end of the sequence once its requests have run (slot idle): the wavelength files written,
// setup refreshed from them and the state's joining indices taken from it.
void FinishConnectionSequence(DeviceState& state, const std::filesystem::path& programFolder,
                              SpectralSetup& setup);

// The tables and joining indices the worker's decoder reads, taken from setup (at start,
// before any connection).
void UseSpectralSetup(DeviceState& state, const SpectralSetup& setup);

}  // namespace orvane
