// Everything known about the connected instrument. The worker writes it only while a request
// runs (CommandSlot busy); others read it while the slot is idle (release/acquire on busy orders
// the hand-over, so the fields themselves are plain data). What a request wants travels in the
// request itself (device_request.h).
#pragma once

#include <string>
#include <vector>

#include "spectral/sample_record.h"

namespace orvane {

struct DeviceState {
  // Device reference and the conditions of the last "sht".
  PixelInts nirWhite{}, visWhite{};
  PixelInts nirDark{}, visDark{};
  float temperature = 0;
  float humidity = 0;

  // Wavelengths and joining.
  PixelFloats nirWavelengths{}, visWavelengths{};
  int32_t visJoinIndex = 0;
  int32_t nirJoinIndex = 0;

  // Decoded data and identity. receivedRecords holds the record of a measurement or of the
  // newest-record upload; a copy or move keeps its records in CommandContext::uploaded.
  std::vector<SampleRecord> receivedRecords;
  std::string deviceId;

  // Record counts of the instrument's memory.
  int32_t deviceCount = 0;
  int32_t knownCount = 0;
};

}  // namespace orvane
