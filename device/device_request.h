// What a caller asks of the instrument and what it gets back. A request names what is wanted;
// its plan (request_plan.h) says which commands it runs, so the wire sees the same lines
// whoever asks. The result says what was stored and written, or why the request failed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/kept_records.h"
#include "spectral/sample_record.h"
#include "store/store_sample.h"

namespace orvane {

enum class RequestKind {
  Identify,         // "ssid": the worker's first command on a new link
  ReadCalibration,  // "fram 1 0" .. "fram 1 5f": the wavelength tables
  TakeWhite,        // "upld 0 1": the white reference stored in the instrument
  TakeDark,         // "upld 0 2": the dark reference stored in the instrument
  ReadCount,        // "dcnt": the record count only, which becomes the known count
  Poll,             // "dcnt": a record newer than the known count is taken over ("upld 0 0")
  Measure,          // "meas": one sample into DataBase
  MeasureWhite,     // "sht", "meas w": the white reference, into white.csv or saveAs
  MeasureDark,      // "sht", "meas d": the dark reference, into dark.csv or saveAs
  CopyAll,          // "dcnt", "upld N 0": every record into BackUp, kept in the instrument
  MoveAll,          // "dcnt", "upld N 1": every record into BackUp, removed from the instrument
  ClearMemory,      // "mclr"
  SetClock,         // "rtc", then (confirmed by the operator) "rtc YY MM DD hh mm ss"
};

struct DeviceRequest {
  DeviceRequest() = default;
  DeviceRequest(RequestKind kind, std::filesystem::path saveAs = {})  // NOLINT: {kind} reads well
      : kind(kind), saveAs(std::move(saveAs)) {}

  RequestKind kind = RequestKind::Poll;
  std::filesystem::path saveAs;  // MeasureWhite / MeasureDark: the file chosen by the operator
};

enum class FailureReason {
  None,
  TimedOut,          // no (whole) reply within the command's time-out
  ConnectionClosed,  // the instrument closed the connection or hung up
  ErrorReply,        // "ERROR: invalid command", or a refusal of the command
  ReplyTooLong,      // the reply passed its byte cap, or the line never fell quiet
  ShortReply,        // the reply was cut off before it was whole
  MalformedReply,    // a whole reply of another shape than the command's
  ReplyOutOfStep,    // bytes followed the reply: it may have been a late answer
  SendFailed,        // the command line could not be sent
  ReadFailed,        // the device or socket reported an error
  FileNotWritten,    // the instrument answered, but a sample or reference file was not written
  UploadNotKept,     // the records of a copy or move could not be kept on disk as they came
  NoRoomOnDisk,      // a copy or move was not asked for: the disk lacks room for its records
  Stopped,           // the program is ending
};

// A short English phrase for messages ("timed out", "connection closed", ...).
std::string_view FailureReasonText(FailureReason reason);

// What a request left of the link.
enum class LinkStatus {
  Kept,   // the link stays; a file not written or a refused clear still fail the request
  Ended,  // an exchange failed or the program is stopping: the link is closed and rebuilt
};

// The pixel wavelengths of both channels, as the calibration read gave them.
struct WavelengthCalibration {
  PixelFloats nir{}, vis{};
};

struct DeviceResult {
  RequestKind kind = RequestKind::Poll;
  LinkStatus status = LinkStatus::Kept;
  FailureReason failure = FailureReason::None;
  std::string failedCommand;  // the command line whose exchange failed
  std::vector<std::string> stored;           // sample files stored, "DataBase/Sample3.csv"
  std::vector<UnstoredSample> unstored;      // samples received but not stored
  KeptRecords kept;  // a copy's or move's records not stored, kept in a file (count 0: none)
  std::vector<std::filesystem::path> written;     // reference files written
  std::vector<std::filesystem::path> notWritten;  // reference files that could not be
  std::optional<int32_t> count;  // the instrument's record count, when the request read it
  std::optional<WavelengthCalibration> calibration;  // ReadCalibration: the tables read

  bool ok() const { return failure == FailureReason::None; }
  bool linkKept() const { return status == LinkStatus::Kept; }
};

}  // namespace orvane
