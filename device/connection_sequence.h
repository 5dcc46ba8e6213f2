// What runs when the link has come up (DeviceMessage::Connected): the calibration read, the
// instrument's stored white and dark references, the count-only record count, then the
// wavelength files and a new spectral set-up made from them. Run as a whole by a waiting owner
// (orvane-cli, the tests); the window's session places its requests one by one.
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

// Runs the sequence on the calling (owner's) thread. At its end setup holds a new set-up: the
// calibrated tables, their joining pixels, and the band pixels and tables of the VIS file as
// written. Returns 0 when it ran to the end, -1 when the worker ended on the way (the queued
// LinkLost restarts it; nothing further is placed, setup is unchanged).
int RunConnectionSequence(DeviceLink& link, const DeviceState& state,
                          const std::filesystem::path& programFolder, SharedSpectralSetup& setup,
                          const IdleWait& waitIdle);

// The end of the sequence once its requests have run, with the calibration its first request
// read: the wavelength files written and the new set-up in place. -1 (nothing changed) without
// a calibration.
int FinishConnectionSequence(const DeviceState& state, const std::filesystem::path& programFolder,
                             SharedSpectralSetup& setup, const std::optional<WavelengthCalibration>& calibration);

}  // namespace orvane
