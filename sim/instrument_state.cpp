/*
 * Builds the state of a simulated instrument and advances it one measurement at a time. The white
 * and dark references live in the state and are copied into each sample, so both must be measured
 * before the first one. Each measurement takes its time stamp and environment from TakeConditions.
 * The counters for generations, samples and environment steps select the noise, so the same seed
 * and order of calls give the same signals.
 */
#include "sim/instrument_state.h"

#include <time.h>

#include <cmath>
#include <cstdio>

namespace orvane::sim {
namespace {

// Must stay apart from the stream numbers 1 to 7 in signals.cpp, or the drift would share their
// noise.
constexpr uint64_t kEnvironmentStream = 101;
// Spacing of the time stamps of the records that are in memory at start.
constexpr ClockSeconds kInitialRecordSpacing = 90;

// The local calendar fields are read back as if they were UTC, so 14:00 in a UTC+2 zone gives the
// count for 14:00, not 12:00.
ClockSeconds HostWallClock() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return timegm(&local);
}

std::string DefaultIdentity(uint64_t seed) {
  char text[64];
  std::snprintf(text, sizeof text, "ORVANE-SIM-%04u", static_cast<unsigned>(MixBits(seed) % 10000));
  return text;
}

}  // namespace

InstrumentState MakeInstrumentState(const InstrumentConfig& config) {
  InstrumentState state;
  state.seed = config.seed;
  state.identity = config.identity.empty() ? DefaultIdentity(config.seed) : config.identity;
  state.calibration = MakeCalibration(config.seed);
  state.calibrationMemory = CalibrationMemory(state.calibration);
  state.measDelayMs = config.measDelayMs;
  const ClockSeconds start = config.startClock ? *config.startClock : HostWallClock();
  // With 3 initial records the references are stamped at start - 360 s and the records at start -
  // 270, - 180 and - 90. The calibration must be set by now because MeasureWhite reads it.
  SetClock(state, start - kInitialRecordSpacing * (config.initialRecords + 1));
  MeasureWhite(state);
  MeasureDark(state);
  for (int i = 0; i < config.initialRecords; ++i) {
    SetClock(state, ClockNow(state) + kInitialRecordSpacing);
    AddStoredRecords(state, 1);
  }
  SetClock(state, start);
  return state;
}

// Adds the whole seconds of the steady clock since the last SetClock, so changes to the host's
// time do not move it.
ClockSeconds ClockNow(const InstrumentState& state) {
  const auto elapsed = std::chrono::steady_clock::now() - state.clockSetAt;
  return state.clockBase + std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

void SetClock(InstrumentState& state, ClockSeconds now) {
  state.clockBase = now;
  state.clockSetAt = std::chrono::steady_clock::now();
}

// Stays within 22 to 25 °C. Reading it does not advance the drift; TakeConditions does.
double TemperatureNow(const InstrumentState& state) {
  const double phase = 6.283 * UnitNoise(state.seed, kEnvironmentStream, 0);
  return 23.5 + 1.5 * std::sin(0.37 * static_cast<double>(state.environmentStep) + phase);
}

double HumidityNow(const InstrumentState& state) {
  const double phase = 6.283 * UnitNoise(state.seed, kEnvironmentStream, 1);
  return 45.0 + 8.0 * std::sin(0.23 * static_cast<double>(state.environmentStep) + phase);
}

Conditions TakeConditions(InstrumentState& state) {
  Conditions c{ClockNow(state), EncodeTemperature(TemperatureNow(state)), EncodeHumidity(HumidityNow(state))};
  ++state.environmentStep;
  return c;
}

void MeasureWhite(InstrumentState& state) {
  const uint64_t generation = state.whiteGeneration++;
  state.white.conditions = TakeConditions(state);
  state.white.nir = WhiteSignal(state.calibration, Channel::Nir, state.seed, generation);
  state.white.vis = WhiteSignal(state.calibration, Channel::Vis, state.seed, generation);
}

void MeasureDark(InstrumentState& state) {
  const uint64_t generation = state.darkGeneration++;
  state.dark.conditions = TakeConditions(state);
  state.dark.nir = DarkSignal(Channel::Nir, state.seed, generation);
  state.dark.vis = DarkSignal(Channel::Vis, state.seed, generation);
}

StoredRecord MeasureSample(InstrumentState& state) {
  const uint64_t index = state.samplesTaken++;
  // With fixedShape 5, samples 7 and 8 both follow curve 5 but keep their own noise, like one
  // sample measured twice.
  const uint64_t shape = state.fixedShape >= 0 ? static_cast<uint64_t>(state.fixedShape) : index;
  StoredRecord record;
  record.conditions = TakeConditions(state);
  record.nir.white = state.white.nir;
  record.nir.dark = state.dark.nir;
  record.vis.white = state.white.vis;
  record.vis.dark = state.dark.vis;
  record.nir.signal =
      SampleSignal(state.calibration, Channel::Nir, state.seed, index, shape, record.nir.white, record.nir.dark);
  record.vis.signal =
      SampleSignal(state.calibration, Channel::Vis, state.seed, index, shape, record.vis.white, record.vis.dark);
  return record;
}

void AddStoredRecords(InstrumentState& state, int count) {
  for (int i = 0; i < count; ++i) state.memory.push_back(MeasureSample(state));
}

}  // namespace orvane::sim
