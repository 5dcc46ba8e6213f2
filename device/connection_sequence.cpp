#include "device/connection_sequence.h"

#include "spectral/reflectance.h"
#include "spectral/wavelength_tables.h"

namespace orvane {

int RunConnectionSequence(DeviceLink& link, DeviceState& state,
                          const std::filesystem::path& programFolder, BandInts& bandPixel,
                          const IdleWait& waitIdle) {
  // The worker is finishing its "ssid"; the sequence starts once it is idle.
  if (!waitIdle()) return -1;
  for (RequestKind kind : {RequestKind::ReadCalibration, RequestKind::TakeWhite,
                           RequestKind::TakeDark, RequestKind::ReadCount}) {
    if (!link.Submit({kind}) || !waitIdle()) return -1;
  }

  WriteWavelengthFile(programFolder, kNirChannelName, state.deviceId, state.nirWavelengths);
  WriteWavelengthFile(programFolder, kVisChannelName, state.deviceId, state.visWavelengths);
  ChooseJoinIndices(state.nirWavelengths, state.visWavelengths, state.visJoinIndex,
                    state.nirJoinIndex);
  bandPixel = ComputeBandPixels(programFolder);
  return 0;
}

}  // namespace orvane
