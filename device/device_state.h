// Everything known about the connected instrument and the exchange in progress. One instance
// for the process. The window writes steering fields only while CommandSlot.busy is 0 and
// before raising it; the worker writes results only while busy is 1 (release/acquire on busy
// orders the hand-over, so the fields themselves are plain data).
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

  // Decoded data and identity.
  std::vector<SampleRecord> receivedRecords;
  std::string lastCommand;
  std::string deviceId;

  // Record counts of the instrument's memory.
  int32_t deviceCount = 0;
  int32_t knownCount = 0;

  // Steering flags (0/1) and their texts.
  bool whitePending = false;
  bool darkPending = false;
  bool whiteSaveAs = false;
  bool darkSaveAs = false;
  std::string whiteSaveAsPath;
  std::string darkSaveAsPath;
  bool uploadManual = false;
  bool uploadCopy = false;
  bool countOnly = false;
  bool countKnown = false;
  bool framRead = false;
  bool whiteReceived = false;
  bool darkReceived = false;
};

}  // namespace orvane
