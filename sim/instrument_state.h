// Everything the simulated instrument knows: identity, calibration memory, clock,
// environment, its own white and dark references and its memory of stored records.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/signals.h"
#include "sim/wire_format.h"

namespace orvane::sim {

struct InstrumentConfig {
  uint64_t seed = 1;
  std::string identity;  // empty: derived from the seed
  int initialRecords = 0;
  int measDelayMs = 200;
  std::optional<ClockSeconds> startClock;  // empty: the host's local wall time
};

// Conditions written into a record header.
struct Conditions {
  ClockSeconds time = 0;
  uint16_t rawTemperature = 0;
  uint16_t rawHumidity = 0;
};

struct StoredRecord {
  Conditions conditions;
  ChannelSignals nir;
  ChannelSignals vis;
};

struct StoredReference {
  Conditions conditions;
  Signal nir{};
  Signal vis{};
};

inline constexpr long kNoClaim = -1;

struct InstrumentState {
  uint64_t seed = 1;
  std::string identity;
  Calibration calibration;
  std::array<uint8_t, kCalibrationBytes> calibrationMemory{};
  ClockSeconds clockBase = 0;
  std::chrono::steady_clock::time_point clockSetAt;
  StoredReference white;
  StoredReference dark;
  uint64_t whiteGeneration = 0;
  uint64_t darkGeneration = 0;
  uint64_t samplesTaken = 0;     // numbers the samples, measured or stored
  long fixedShape = kNoClaim;    // >= 0: every sample has this sample's reflectance curve
  uint64_t environmentStep = 0;  // advances with every measurement
  std::vector<StoredRecord> memory;  // oldest first
  int measDelayMs = 0;
  // >= 0: the memory claims this many records in "dcnt" and uploads (a hostile instrument);
  // kNoClaim: the true count.
  long claimedCount = kNoClaim;
};

InstrumentState MakeInstrumentState(const InstrumentConfig& config);

ClockSeconds ClockNow(const InstrumentState& state);
void SetClock(InstrumentState& state, ClockSeconds now);

// Room temperature and humidity drift slowly from one measurement to the next.
double TemperatureNow(const InstrumentState& state);
double HumidityNow(const InstrumentState& state);
Conditions TakeConditions(InstrumentState& state);

void MeasureWhite(InstrumentState& state);
void MeasureDark(InstrumentState& state);
StoredRecord MeasureSample(InstrumentState& state);
// Records taken with the instrument's own button: appended to its memory.
void AddStoredRecords(InstrumentState& state, int count);

}  // namespace orvane::sim
