/*
 * Turns a sample record into the lines of a sample file and back. BuildSampleFile emits the lines
 * in a fixed order, and WriteSampleFile formats all of them in memory before it touches the disk.
 * ParseSampleFile picks lines by number and does not check header texts, so a line added to or
 * taken from the writer needs the same change in the line number constants. The joined spectrum
 * comes last because its length varies.
 */
#include "store/sample_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <system_error>

#include "foundation/text_io.h"
#include "store/fixed_format.h"

namespace orvane {
namespace {

constexpr const char* kTemperatureLabel = "温度,";
constexpr const char* kHumidityLabel = "湿度,";
constexpr const char* kIlluminantLine = "D65 視野角10度";
constexpr const char* kBandHeader =
    "400nm,410nm,420nm,430nm,440nm,450nm,460nm,470nm,480nm,490nm,500nm,510nm,520nm,530nm,"
    "540nm,550nm,560nm,570nm,580nm,590nm,600nm,610nm,620nm,630nm,640nm,650nm,660nm,670nm,"
    "680nm,690nm,700nm,710nm,720nm,730nm,740nm,750nm";
constexpr const char* kJoinIndexHeader = "結合インデックス_可視光,結合インデックス_近赤外線";

// Line numbers (from 1) of the fixed layout.
constexpr size_t kDateTimeLine = 1, kTemperatureLine = 2, kHumidityLine = 3, kModeLine = 5,
                 kNameLine = 6, kColourLine = 8, kBandReflectanceLine = 10, kBandWhiteLine = 11,
                 kBandDarkLine = 12, kBandPixelLine = 15, kFirstPixelLine = 17,
                 kJoinIndexLine = 274, kLastFixedLine = 275;
static_assert(kLastFixedLine == kSampleFileFixedLines);

// Exact powers of ten up to 1e22 (all representable in a double).
constexpr std::array<double, 23> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The range from tab to CR also takes in line feed, vertical tab and form feed, the same set as
// isspace in the C locale, but independent of the current locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The leading-numeric-prefix rule of ParseDoublePrefix with a fast path for the plain
// "[-]digits.digits" numbers this file holds: with at most 15 digits the mantissa and the
// power of ten are exact doubles, so one division gives the correctly rounded value that
// strtod would give. Anything else (exponents, hex, nan, long numbers) goes to strtod.
double ParseReal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  // Either sign is stepped over; a plus leaves negative false.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint64_t mantissa = 0;
  int digits = 0;
  int fractionDigits = 0;
  // A very long run of digits may wrap the unsigned mantissa. That does no harm, since more than
  // 15 digits send the text to ParseDoublePrefix and the mantissa is dropped.
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) mantissa = mantissa * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits, ++fractionDigits)
      mantissa = mantissa * 10 + (text[i] - '0');
  }
  // "-12.3400" has 6 digits, mantissa 123400 and 4 fraction digits, so it gives 123400 / 1e4 =
  // 12.34, then the sign. A letter right after the digits may be an exponent or a hex mark, as in
  // "1e5" or "0x1F", and rules out the fast path. At most 15 digits also keeps fractionDigits
  // inside kPowersOfTen.
  bool plain = digits > 0 && digits <= 15 && (i == text.size() || !IsAlpha(text[i]));
  // The whole text is passed, not the part from i on, so blanks and sign are read again there.
  if (!plain) return ParseDoublePrefix(text);
  double value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
  // The sign is applied to the double, not the integer mantissa, so "-0.0" keeps its negative zero
  // as strtod would.
  return negative ? -value : value;
}

float ParseRealF(std::string_view text) { return static_cast<float>(ParseReal(text)); }

// The first N fields of a line (empty texts where the line has fewer). Fields beyond N are not
// looked at, so a hand-edited line of millions of commas costs nothing.
template <size_t N>
std::array<std::string_view, N> FirstFields(std::string_view line) {
  // The fields are views into the line's bytes and are valid only while those bytes are. "a,b"
  // with N = 3 gives "a", "b" and an empty text.
  std::array<std::string_view, N> fields{};
  size_t start = 0;
  for (size_t k = 0; k < N; ++k) {
    size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      // After a trailing comma start equals the line's length; substr then returns an empty text
      // and does not throw.
      fields[k] = line.substr(start);
      break;
    }
    fields[k] = line.substr(start, comma - start);
    start = comma + 1;
  }
  return fields;
}

template <size_t N>
void AppendJoined(std::string& out, const std::array<float, N>& values) {
  for (size_t k = 0; k < N; ++k) {
    // The comma goes before each value but the first, so the row has no trailing comma.
    if (k) out.push_back(',');
    AppendFixed(out, values[k], 4);
  }
}

// The order of these calls is the file format: each one produces one line, and its place must
// agree with the line number constants above.
void BuildSampleFile(const SampleRecord& r, Cp932TextWriter& w) {
  w.Line(r.dateTime);
  w.Line(FormatC("%s%.2f", kTemperatureLabel, static_cast<double>(r.temperature)));
  w.Line(FormatC("%s%.2f", kHumidityLabel, static_cast<double>(r.humidity)));
  w.Line(kIlluminantLine);
  w.Line(r.modeText);
  w.Line(r.name);
  w.AsciiLine(kColourHeader);
  w.AsciiLine(FormatColourLine(r));
  w.AsciiLine(kBandHeader);
  std::string row;
  row.reserve(512);
  for (const BandFloats* band : {&r.bandReflectance, &r.bandWhite, &r.bandDark}) {
    row.clear();
    AppendJoined(row, *band);
    w.AsciiLine(row);
  }
  w.AsciiLine("");
  w.AsciiLine(kBandHeader);
  row.clear();
  for (int k = 0; k < BandCount; ++k) {
    if (k) row.push_back(',');
    AppendInt(row, r.bandPixel[k]);
  }
  w.AsciiLine(row);
  w.Line(kPixelTableHeader);
  for (int i = 0; i < PixelCount; ++i) {
    row.clear();
    AppendPixelRow(row, r, i);
    w.AsciiLine(row);
  }
  w.Line(kJoinIndexHeader);
  w.FormatLine("%d,%d", r.visJoinIndex, r.nirJoinIndex);
  w.Line(kJoinedHeader);
  // The wavelengths decide the number of rows; a reflectance list that is shorter is filled up
  // with zeros.
  size_t points = r.joinedWavelength.size();
  for (size_t k = 0; k < points; ++k) {
    row.clear();
    AppendFixed(row, r.joinedWavelength[k], 4);
    row.push_back(',');
    AppendFixed(row, k < r.joinedReflectance.size() ? r.joinedReflectance[k] : 0.0f, 4);
    w.AsciiLine(row);
  }
}

template <size_t N>
void ParseFloatRow(std::string_view line, std::array<float, N>& out) {
  const std::array<std::string_view, N> fields = FirstFields<N>(line);
  for (size_t k = 0; k < N; ++k) out[k] = ParseRealF(fields[k]);
}

// Temperature and humidity follow a three-character label ("温度,", two double-byte
// characters and the comma).
float ParseLabelledValue(std::string_view cp932Line) {
  // The label is skipped by counting characters, not by comparing its text. For "温度,23.50" pos
  // moves 2, 2 and 1 bytes to 5, and "23.50" is parsed.
  size_t pos = 0;
  for (int chars = 0; chars < 3 && pos < cp932Line.size(); ++chars) {
    unsigned char c = static_cast<unsigned char>(cp932Line[pos]);
    bool leadByte = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    // A lead byte at the very end of the line counts as one byte, so pos never passes the line's
    // length and the substr below cannot throw.
    pos += leadByte && pos + 1 < cp932Line.size() ? 2 : 1;
  }
  return ParseRealF(cp932Line.substr(pos));
}

// Fields 0 to 4 are the visible channel and 5 to 9 the near-infrared one, in the order
// AppendPixelRow writes them; both must change together.
void ParsePixelRow(std::string_view line, SampleRecord& r, int i) {
  const std::array<std::string_view, 10> f = FirstFields<10>(line);
  r.vis.wavelength[i] = ParseRealF(f[0]);
  r.vis.reflectance[i] = ParseRealF(f[1]);
  r.vis.signal[i] = static_cast<int32_t>(ParseLongPrefix(f[2]));
  r.vis.white[i] = static_cast<int32_t>(ParseLongPrefix(f[3]));
  r.vis.dark[i] = static_cast<int32_t>(ParseLongPrefix(f[4]));
  r.nir.wavelength[i] = ParseRealF(f[5]);
  r.nir.reflectance[i] = ParseRealF(f[6]);
  r.nir.signal[i] = static_cast<int32_t>(ParseLongPrefix(f[7]));
  r.nir.white[i] = static_cast<int32_t>(ParseLongPrefix(f[8]));
  r.nir.dark[i] = static_cast<int32_t>(ParseLongPrefix(f[9]));
}

}  // namespace

std::string DateTimeDigits(std::string_view dateTime) {
  std::string out;
  out.reserve(dateTime.size());
  for (char c : dateTime)
    if (c != ':' && c != ' ' && c != '/') out.push_back(c);
  return out;
}

// "2024/05/01 09:08:07" and "A/B" give "20240501090807_AB.csv". Names that differ only in slashes
// therefore share a file name when their date-times match.
std::string SampleFileName(std::string_view dateTime, std::string_view name) {
  std::string out = DateTimeDigits(dateTime);
  out.push_back('_');
  for (char c : name)
    if (c != '/') out.push_back(c);
  out += ".csv";
  return out;
}

std::string SampleFileName(const SampleRecord& record) {
  return SampleFileName(record.dateTime, record.name);
}

std::string FormatColourLine(const SampleRecord& r) {
  // The red, green and blue bytes are promoted to int when passed, which is what %d expects.
  return FormatC(kColourRowFormat, static_cast<double>(r.x), static_cast<double>(r.y),
                 static_cast<double>(r.z), static_cast<double>(r.lStar), static_cast<double>(r.aStar),
                 static_cast<double>(r.bStar), r.red, r.green, r.blue);
}

// kPixelRowFormat, written number by number (the file's hot path).
void AppendPixelRow(std::string& out, const SampleRecord& r, int i) {
  // Pointers to the two channels are compared by address below, so the separating comma is added
  // once, before the near-infrared half.
  for (const ChannelData* c : {&r.vis, &r.nir}) {
    if (c == &r.nir) out.push_back(',');
    AppendFixed(out, c->wavelength[i], 4);
    out.push_back(',');
    AppendFixed(out, c->reflectance[i], 4);
    for (const PixelInts* values : {&c->signal, &c->white, &c->dark}) {
      out.push_back(',');
      AppendInt(out, (*values)[i]);
    }
  }
}

bool FormatSampleFile(const SampleRecord& record, std::string& bytes) {
  Cp932TextWriter writer;
  BuildSampleFile(record, writer);
  bytes = writer.bytes();
  return writer.ok();
}

int WriteSampleFile(const SampleRecord& record, const std::filesystem::path& folder) {
  std::string bytes;
  // Formatting comes before any disk access, so a text without a code page 932 form leaves the
  // folder untouched and uncreated.
  if (!FormatSampleFile(record, bytes)) return kErrorNotCp932;
  std::error_code ec;
  // A directory that already exists is not an error here; ec is set for real failures, such as a
  // missing parent folder.
  std::filesystem::create_directory(folder, ec);
  if (ec) return ec.value();
  return WriteFileAtomic(folder / SampleFileName(record), bytes);
}

void ParseSampleFile(std::string_view bytes, SampleRecord& r) {
  // The fixed layout by position; the joined rows after it are taken one by one as they come.
  LineCursor cursor(bytes);
  // The views start out empty, so the lines a short file lacks stay empty texts. They point into
  // bytes, which must outlive this call's use of them.
  std::array<std::string_view, kLastFixedLine> fixed{};
  for (std::string_view& text : fixed)
    if (!cursor.Next(text)) break;
  auto line = [&fixed](size_t number) { return fixed[number - 1]; };
  r.dateTime = Cp932ToUtf8(line(kDateTimeLine));
  r.temperature = ParseLabelledValue(line(kTemperatureLine));
  r.humidity = ParseLabelledValue(line(kHumidityLine));
  r.modeText = Cp932ToUtf8(line(kModeLine));
  r.name = Cp932ToUtf8(line(kNameLine));

  const std::array<std::string_view, 9> colour = FirstFields<9>(line(kColourLine));
  // The order of these pointers must match the first six columns of kColourRowFormat; the three
  // colour bytes follow as fields 6 to 8.
  float* reals[] = {&r.x, &r.y, &r.z, &r.lStar, &r.aStar, &r.bStar};
  for (size_t k = 0; k < 6; ++k) *reals[k] = ParseRealF(colour[k]);
  uint8_t* bytesOut[] = {&r.red, &r.green, &r.blue};
  for (size_t k = 0; k < 3; ++k) *bytesOut[k] = static_cast<uint8_t>(ParseLongPrefix(colour[6 + k]));

  ParseFloatRow(line(kBandReflectanceLine), r.bandReflectance);
  ParseFloatRow(line(kBandWhiteLine), r.bandWhite);
  ParseFloatRow(line(kBandDarkLine), r.bandDark);
  const std::array<std::string_view, BandCount> pixels = FirstFields<BandCount>(line(kBandPixelLine));
  for (size_t k = 0; k < BandCount; ++k) r.bandPixel[k] = static_cast<int32_t>(ParseLongPrefix(pixels[k]));

  for (int i = 0; i < PixelCount; ++i) ParsePixelRow(line(kFirstPixelLine + i), r, i);

  const std::array<std::string_view, 2> join = FirstFields<2>(line(kJoinIndexLine));
  r.visJoinIndex = static_cast<int32_t>(ParseLongPrefix(join[0]));
  r.nirJoinIndex = static_cast<int32_t>(ParseLongPrefix(join[1]));

  const std::string_view rest = cursor.rest();
  // Counting line feeds gives an upper bound for the rows, with one more for a last row that has
  // no line end: "400,0.5\n410,0.6" has one line feed and two rows. Reserving once avoids regrowth
  // while the points are appended.
  const size_t rows = static_cast<size_t>(std::count(rest.begin(), rest.end(), '\n')) + 1;
  r.joinedWavelength.reserve(r.joinedWavelength.size() + rows);
  r.joinedReflectance.reserve(r.joinedReflectance.size() + rows);
  for (std::string_view text; cursor.Next(text);) {
    size_t comma = text.find(',');
    bool hasComma = comma != std::string_view::npos;
    // A row without a comma still adds a point of zeros, so both lists grow in step.
    r.joinedWavelength.push_back(hasComma ? ParseRealF(text.substr(0, comma)) : 0.0f);
    r.joinedReflectance.push_back(hasComma ? ParseRealF(text.substr(comma + 1)) : 0.0f);
  }
}

bool ReadSampleFile(SampleRecord& record, const std::filesystem::path& path, std::string& buffer) {
  std::error_code ec;
  // Folders, FIFOs and devices are turned away before anything is opened.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  if (!ReadFileBytes(path, buffer, kMaxSampleFileBytes)) return false;
  // Parsing starts only after the whole file was read, so the failures above leave the record
  // unchanged.
  ParseSampleFile(buffer, record);
  return true;
}

bool ReadSampleFile(SampleRecord& record, const std::filesystem::path& path) {
  std::string buffer;
  return ReadSampleFile(record, path, buffer);
}

}  // namespace orvane
