#include "device/connection_sequence.h"

#include "spectral/wavelength_tables.h"

namespace orvane {

int RunConnectionSequence(DeviceLink& link, DeviceState& state,
                          const std::filesystem::path& programFolder, SpectralSetup& setup,
                          const IdleWait& waitIdle) {
  // The worker is finishing its "ssid"; the flags are written once it is idle.
  if (!waitIdle()) return -1;
  state.framRead = false;
  state.whiteReceived = false;
  state.darkReceived = false;
  state.countKnown = false;

  auto run = [&](const char* text) { return link.PlaceCommand(text) && waitIdle(); };
  if (!state.framRead && !run("fram 1 0")) return -1;
  if (!state.whiteReceived && !run("upld 0 1")) return -1;
  if (!state.darkReceived && !run("upld 0 2")) return -1;
  if (!state.countKnown) {
    state.countOnly = true;
    if (!run("dcnt")) return -1;
  }

  WriteWavelengthFile(programFolder, kNirChannelName, state.deviceId, state.nirWavelengths);
  WriteWavelengthFile(programFolder, kVisChannelName, state.deviceId, state.visWavelengths);
  RefreshSpectralSetup(setup, programFolder, state.nirWavelengths, state.visWavelengths);
  state.visJoinIndex = setup.visJoinIndex;
  state.nirJoinIndex = setup.nirJoinIndex;
  return 0;
}

void UseSpectralSetup(DeviceState& state, const SpectralSetup& setup) {
  state.nirWavelengths = setup.nirWavelengths;
  state.visWavelengths = setup.visWavelengths;
  state.visJoinIndex = setup.visJoinIndex;
  state.nirJoinIndex = setup.nirJoinIndex;
}

}  // namespace orvane
