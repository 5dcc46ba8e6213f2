/*
 * Builds the whole CGATS text in memory, then writes it in one atomic step. Header keywords come
 * first, then the field list, then one data line per sample, whose values must follow the order of
 * that list. Colour and spectrum of a line come from the same record, which is recomputed
 * beforehand when the context holds a custom reference.
 */
#include "store/cgats_export.h"

#include <algorithm>
#include <ctime>

#include "foundation/text_io.h"
#include "spectral/reflectance.h"
#include "store/sample_file.h"

namespace orvane {
namespace {

// Names are quoted strings in CGATS, which has no escape for the quote itself.
std::string QuotedName(std::string name) {
  // A double quote in the name would end the string early, so it becomes an apostrophe: 5" tile is
  // written as "5' tile".
  std::replace(name.begin(), name.end(), '"', '\'');
  return "\"" + name + "\"";
}

std::string CreatedNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
  return text;
}

}  // namespace

CgatsSpectrum CgatsSpectrumOf(const SampleRecord& sample) {
  std::array<float, kCgatsBands> grid;
  for (int i = 0; i < kCgatsBands; ++i) grid[i] = static_cast<float>(kCgatsFirstNm + i * kCgatsStepNm);
  const std::vector<float> percent = PerfectReflectorPercent(sample, grid);
  CgatsSpectrum spectrum{};
  // Reads kCgatsBands values without a check, so percent must hold one value for each grid point.
  std::copy_n(percent.begin(), kCgatsBands, spectrum.begin());
  return spectrum;
}

bool FormatCgats(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
                 const std::string& created, std::string& bytes) {
  Cp932TextWriter w;
  w.AsciiLine("CTI3");
  w.AsciiLine("");
  w.AsciiLine("DESCRIPTOR \"ORVANE sample measurements\"");
  w.AsciiLine("ORIGINATOR \"ORVANE\"");
  w.AsciiLine("CREATED \"" + created + "\"");
  const std::pair<const char*, std::string> keywords[] = {
      {"DEVICE_CLASS", "OUTPUT"},
      {"COLOR_REP", "RGB_XYZ"},
      {"SPECTRAL_BANDS", FormatC("%d", kCgatsBands)},
      {"SPECTRAL_START_NM", FormatC("%f", double{kCgatsFirstNm})},
      {"SPECTRAL_END_NM", FormatC("%f", double{kCgatsLastNm})},
      {"SPECTRAL_NORM", FormatC("%f", 100.0)},
  };
  for (const auto& [keyword, value] : keywords) {
    w.AsciiLine(std::string("KEYWORD \"") + keyword + "\"");
    w.AsciiLine(std::string(keyword) + " \"" + value + "\"");
  }
  w.AsciiLine("");
  std::string fields = "SAMPLE_ID SAMPLE_NAME RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z";
  for (int i = 0; i < kCgatsBands; ++i) AppendFormatC(fields, " SPEC_%d", kCgatsFirstNm + i * kCgatsStepNm);
  // The 8 counts the fixed fields from SAMPLE_ID to XYZ_Z. With 36 bands the line says 44, and a
  // field added above must raise it.
  w.FormatLine("NUMBER_OF_FIELDS %d", 8 + kCgatsBands);
  w.AsciiLine("BEGIN_DATA_FORMAT");
  w.AsciiLine(fields);
  w.AsciiLine("END_DATA_FORMAT");
  w.AsciiLine("");
  w.FormatLine("NUMBER_OF_SETS %zu", samples.size());
  w.AsciiLine("BEGIN_DATA");
  std::string line;
  for (size_t i = 0; i < samples.size(); ++i) {
    // Both branches yield a temporary record, a copy in the second case, which the reference keeps
    // alive until the end of the iteration.
    const SampleRecord& s = context.customReference
                                ? WithCustomReference(*samples[i], *context.customReference, context)
                                : *samples[i];
    line = FormatC("%zu ", i + 1) + QuotedName(s.name);
    // Scales 0..255 to percent: 255 gives 100.0000 and 128 gives 50.1961.
    for (uint8_t channel : {s.red, s.green, s.blue}) AppendFormatC(line, " %.4f", channel * 100.0 / 255.0);
    for (float value : {s.x, s.y, s.z}) AppendFormatC(line, " %.4f", value * 100.0);
    for (float value : CgatsSpectrumOf(s)) AppendFormatC(line, " %.4f", double{value});
    // Line rather than AsciiLine, because the name may hold Japanese text. A name that cannot be
    // converted shows up in w.ok() at the end.
    w.Line(line);
  }
  w.AsciiLine("END_DATA");
  bytes = w.bytes();
  return w.ok();
}

int WriteCgats(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
               const std::filesystem::path& path) {
  std::string bytes;
  // A failed conversion returns before path is touched.
  if (!FormatCgats(samples, context, CreatedNow(), bytes)) return kErrorNotCp932;
  return WriteFileAtomic(path, bytes);
}

FileDialogOptions CgatsFileDialogOptions() {
  FileDialogOptions options;
  options.defaultExtension = "ti3";
  options.filter = "CGATS (*.ti3)|*.ti3||";
  return options;
}

}  // namespace orvane
