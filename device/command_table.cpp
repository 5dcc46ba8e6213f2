#include "device/command_table.h"

#include <algorithm>

#include "device/command_handlers.h"
#include "device/reply_shape.h"
#include "foundation/text_io.h"

namespace orvane {
namespace {

using namespace detail;

// Exact entries before families; within the families the longer prefix first.
constexpr CommandEntry kCommands[] = {
    {.text = command::kMeasure, .markers = 6, .trimMarkers = 6, .timeoutMs = 8000,
     .shape = IsMeasurementShape, .handler = HandleMeasurement},
    {.text = command::kMeasureWhite, .markers = 2, .trimMarkers = 2, .timeoutMs = 8000,
     .shape = IsReferenceBlocksShape, .handler = HandleWhiteBlocks},
    {.text = command::kMeasureDark, .markers = 2, .trimMarkers = 2, .timeoutMs = 8000,
     .shape = IsReferenceBlocksShape, .handler = HandleDarkBlocks},
    {.text = command::kConditions, .markers = 0, .shape = IsOneLineShape,
     .handler = HandleConditions},
    {.text = command::kCount, .markers = 0, .timeoutMs = 5000, .endsAtLineEnd = true,
     .shape = IsCountShape, .handler = HandleCount},
    {.text = command::kClearMemory, .handler = HandleMemoryClear,
     .failureText = device_text::kClearFailed},
    {.text = command::kClockRead, .markers = 0, .shape = IsOneLineShape,
     .handler = HandleClockRead},
    {.text = command::kIdentify, .markers = 0, .shape = IsOneLineShape,
     .handler = HandleIdentity},
    {.text = command::kNewestRecord, .markers = 2, .trimMarkers = 2, .timeoutMs = 4000,
     .shape = IsNewestRecordShape, .handler = HandleNewestRecord},
    {.text = command::kStoredWhite, .markers = 2, .trimMarkers = 2, .timeoutMs = 4000,
     .shape = IsStoredReferenceShape, .handler = HandleStoredWhite},
    {.text = command::kStoredDark, .markers = 2, .trimMarkers = 2, .timeoutMs = 4000,
     .shape = IsStoredReferenceShape, .handler = HandleStoredDark},
    // Families.
    {.text = "fram 1 ", .family = true, .shape = IsCalibrationByteShape,
     .handler = HandleCalibrationBytes},
    {.text = "upld", .family = true, .sizing = ReplySizing::PerRecord,
     .shape = IsMemoryUploadShape, .handler = HandleMemoryUpload},
    {.text = "rtc ", .family = true, .handler = HandleClockSet},
};

constexpr CommandEntry kDefaultCommand{};

}  // namespace

const CommandEntry& CommandEntryFor(std::string_view text) {
  for (const CommandEntry& entry : kCommands) {
    // "upld 0 1" fits both upload families and takes "upld 0" because that stands first. "rtc"
    // alone is the exact entry that reads the clock, while "rtc " with values behind it falls to
    // the family.
    if (entry.family ? text.substr(0, entry.text.size()) == entry.text : text == entry.text) {
      return entry;
    }
  }
  return kDefaultCommand;
}

std::string CalibrationAddressCommand(int address) { return FormatC("fram 1 %x", address); }

std::string MemoryUploadCommand(int32_t records, bool removeFromInstrument) {
  return FormatC("upld %d %d", records, removeFromInstrument ? 1 : 0);
}

long MemoryUploadRecords(std::string_view text) {
  constexpr size_t kNumberAt = 5;  // behind "upld "
  if (text.size() < kNumberAt) return 0;
  const std::string_view rest = text.substr(kNumberAt);
  const size_t space = rest.find(' ');
  if (space == std::string_view::npos) return 0;
  return std::max(0L, ParseLongPrefix(rest.substr(0, space)));
}

std::string ClockSettingCommand(int year, int month, int day, int hour, int minute, int second) {
  std::string yearText = FormatC("%04d", year);
  return "rtc " + yearText.substr(yearText.size() - 2) + " " +
         FormatC("%02d %02d %02d %02d %02d", month, day, hour, minute, second);
}

}  // namespace orvane
