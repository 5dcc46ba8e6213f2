#include "device/connection_sequence.h"

#include "spectral/wavelength_tables.h"

namespace orvane {

int RunConnectionSequence(DeviceLink& link, const DeviceState& state,
                          const std::filesystem::path& programFolder, SharedSpectralSetup& setup,
                          const IdleWait& waitIdle) {
  // The worker is finishing its identification; the sequence starts once it is idle.
  if (!waitIdle()) return -1;
  std::optional<WavelengthCalibration> calibration;
  for (RequestKind kind : kConnectionSequence) {
    if (!link.Submit({kind}) || !waitIdle()) return -1;
    if (kind == RequestKind::ReadCalibration) calibration = link.lastResult().calibration;
  }
  return FinishConnectionSequence(state, programFolder, setup, calibration);
}

int FinishConnectionSequence(const DeviceState& state, const std::filesystem::path& programFolder,
                             SharedSpectralSetup& setup, const std::optional<WavelengthCalibration>& calibration) {
  if (!calibration) return -1;
  WriteWavelengthFile(programFolder, kNirChannelName, state.deviceId, calibration->nir);
  WriteWavelengthFile(programFolder, kVisChannelName, state.deviceId, calibration->vis);
  setup.Replace(CalibratedSpectralSetup(programFolder, calibration->nir, calibration->vis));
  return 0;
}

}  // namespace orvane
