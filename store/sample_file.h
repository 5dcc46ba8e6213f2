// The sample file: one stored sample as a code page 932 comma-separated text that is read
// back by line position alone (header lines are for people and spreadsheets).
#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "spectral/sample_record.h"

namespace orvane {

// Header texts shared with the raw export, which repeats the 256-row table.
constexpr const char* kPixelTableHeader =
    "波長_可視光,測定値(反射率)_可視光,測定値(信号強度)_可視光,白色板(信号強度)_可視光,"
    "ダーク(信号強度)_可視光,波長_近赤外線,測定値(反射率)_近赤外線,測定値(信号強度)_近赤外線,"
    "白色板(信号強度)_近赤外線,ダーク(信号強度)_近赤外線";
constexpr const char* kJoinedHeader = "結合波長,結合反射率";
constexpr const char* kColourHeader = "X,Y,Z,L*,a*,b*,R,G,B";
constexpr const char* kColourRowFormat = "%.4f,%.4f,%.4f,%.2f,%.2f,%.2f,%d,%d,%d";
constexpr const char* kPixelRowFormat = "%.4f,%.4f,%d,%d,%d,%.4f,%.4f,%d,%d,%d";

// Lines of the fixed layout (up to the joined-spectrum header); a whole sample file has at least
// these, a shorter one was cut or is not a sample file.
constexpr size_t kSampleFileFixedLines = 275;
// Lines from the date-time (first) to the name (sixth): what a list row shows.
constexpr size_t kSampleFileLabelLines = 6;

// The largest file read as a sample file. A whole sample file is about 30 KB (275 lines and the
// joined spectrum of at most 512 points); the limit keeps a huge or endless file (a 2 GiB
// file, a 500 MB line) from taking the program's memory, and bounds the joined rows a
// hand-edited file can add (at most 8 bytes of memory per byte of file).
constexpr size_t kMaxSampleFileBytes = size_t{8} << 20;

// Error code of the writers when a text (usually the name) has no code page 932 form.
// Such a file is refused rather than written with "?" in place of the characters.
constexpr int kErrorNotCp932 = EILSEQ;

// The date-time text with every ":", " " and "/" removed ("2024/05/01 09:08:07" ->
// "20240501090807").
std::string DateTimeDigits(std::string_view dateTime);
// "<date-time digits>_<name>.csv"; "/" is removed from the name too, so the result is always a
// plain file name.
std::string SampleFileName(std::string_view dateTime, std::string_view name);
std::string SampleFileName(const SampleRecord& record);

// The colour line of the file ("%.4f,%.4f,%.4f,%.2f,%.2f,%.2f,%d,%d,%d"), also used by the
// raw export and by orvane-cli show.
std::string FormatColourLine(const SampleRecord& record);
// One row of the 256-row table, VIS columns first.
void AppendPixelRow(std::string& out, const SampleRecord& record, int pixel);

// The whole file in code page 932 with CR LF line ends. Returns false when a text of the
// record cannot be represented in code page 932 (bytes is then unspecified).
bool FormatSampleFile(const SampleRecord& record, std::string& bytes);
// Writes the sample file into folder (created when missing, one level) under
// SampleFileName(record), atomically. Returns 0, kErrorNotCp932, or an errno value.
int WriteSampleFile(const SampleRecord& record, const std::filesystem::path& folder);

// Fills record from file contents by line position. Joined points are appended, so the
// record should be empty; a file cut short reads as empty texts and zeros from the cut on.
void ParseSampleFile(std::string_view bytes, SampleRecord& record);
// Reads the file at path into record. A missing or unreadable file, or one larger than
// kMaxSampleFileBytes, leaves the record as it was and returns false.
bool ReadSampleFile(SampleRecord& record, const std::filesystem::path& path);
// The same with a caller-owned buffer for the file bytes (loading many files).
bool ReadSampleFile(SampleRecord& record, const std::filesystem::path& path, std::string& buffer);

}  // namespace orvane
