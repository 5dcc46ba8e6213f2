/*
 * Finds the reply rules and the handler for a command line. CommandEntryFor walks a constant table
 * from top to bottom and returns the first entry that fits, so the order of the entries decides
 * between overlapping texts. An entry only describes its command; sending the line, trimming the
 * reply and calling the handler are left to the code that looks it up.
 */
#include "device/command_table.h"

#include "device/command_handlers.h"

namespace orvane {
namespace {

using namespace detail;

// Exact entries before families; within the families the longer prefix first.
constexpr CommandEntry kCommands[] = {
    {.text = "meas", .markers = 6, .trimMarkers = 6, .timeoutMs = 8000,
     .handler = HandleMeasurement},
    {.text = "meas w", .markers = 2, .trimMarkers = 2, .timeoutMs = 8000,
     .handler = HandleReferenceBlocks},
    {.text = "meas d", .markers = 2, .trimMarkers = 2, .timeoutMs = 8000,
     .handler = HandleReferenceBlocks},
    {.text = "sht", .markers = 0, .handler = HandleTemperatureAndReference},
    {.text = "dcnt", .markers = 0, .timeoutMs = 5000, .handler = HandleCount},
    {.text = "mclr", .handler = HandleMemoryClear},
    {.text = "rtc", .markers = 0, .handler = HandleClockRead},
    {.text = "ssid", .markers = 0, .handler = HandleIdentity},
    {.text = "fram 1 0", .handler = HandleCalibrationRead},
    // Commands of the instrument the program does not send; their replies have no marker.
    {.text = "lcd", .markers = 0},
    {.text = "gross", .markers = 0},
    {.text = "i2c", .markers = 0},
    {.text = "fram", .markers = 0},
    {.text = "evr", .markers = 0},
    {.text = "vrate", .markers = 0},
    {.text = "sts", .markers = 0},
    // Families.
    {.text = "upld 0", .family = true, .markers = 2, .trimMarkers = 2, .timeoutMs = 4000,
     .handler = HandleUpload},
    {.text = "upld", .family = true, .markers = kPerRecord, .trimMarkers = kPerRecord,
     .timeoutMs = kPerRecord, .capPerRecord = true, .handler = HandleUpload},
    {.text = "rtc ", .family = true, .handler = HandleClockSet},
    {.text = "vbatt", .family = true, .markers = 0},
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

}  // namespace orvane
