#include "device/connection_sequence.h"

#include "spectral/wavelength_tables.h"

namespace orvane {

int RunConnectionSequence(DeviceLink& link, DeviceState& state,
                          const std::filesystem::path& programFolder, SpectralSetup& setup,
                          const IdleWait& waitIdle) {
  // The worker is finishing its "ssid"; the sequence starts once it is idle.
  if (!waitIdle()) return -1;
  for (RequestKind kind : kConnectionSequence) {
    if (!link.Submit({kind}) || !waitIdle()) return -1;
  }
  FinishConnectionSequence(state, programFolder, setup);
  return 0;
}

void FinishConnectionSequence(DeviceState& state, const std::filesystem::path& programFolder,
                              SpectralSetup& setup) {
  WriteWavelengthFile(programFolder, kNirChannelName, state.deviceId, state.nirWavelengths);
  WriteWavelengthFile(programFolder, kVisChannelName, state.deviceId, state.visWavelengths);
  RefreshSpectralSetup(setup, programFolder, state.nirWavelengths, state.visWavelengths);
  state.visJoinIndex = setup.visJoinIndex;
  state.nirJoinIndex = setup.nirJoinIndex;
}

void UseSpectralSetup(DeviceState& state, const SpectralSetup& setup) {
  state.nirWavelengths = setup.nirWavelengths;
  state.visWavelengths = setup.visWavelengths;
  state.visJoinIndex = setup.visJoinIndex;
  state.nirJoinIndex = setup.nirJoinIndex;
}

}  // namespace orvane
