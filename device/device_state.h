// Everything known about the connected instrument. The worker writes it only while a request
// runs (CommandSlot busy); others read it while the slot is idle (release/acquire on busy orders
// the hand-over, so the fields themselves are plain data). What a request wants travels in the
// request itself (device_request.h); the wavelength tables are the spectral set-up's.
#pragma once

#include <cstdint>
#include <string>

#include "spectral/record_decoding.h"

namespace orvane {

struct DeviceState {
  // The instrument's white and dark reference and the conditions of the last "sht".
  DeviceReference reference;
  float temperature = 0;
  float humidity = 0;

  std::string deviceId;

  // Record counts of the instrument's memory.
  int32_t deviceCount = 0;
  int32_t knownCount = 0;
};

}  // namespace orvane
