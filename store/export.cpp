/*
 * Exports samples as CSV in three layouts: one file per sample with pixel tables, one reflectance
 * table with a column per sample, or one list of Lab values. ExportSamples asks for the settings,
 * picks the layout and reports failures. The Write functions pair a Format function, which builds
 * all bytes in memory, with an atomic write, so a text that has no code page 932 form never
 * reaches the disk. A custom reference in the context replaces the stored white and dark in copies
 * or in the calculation, and the samples themselves stay unchanged.
 */
#include "store/export.h"

#include <algorithm>
#include <system_error>

#include "foundation/text_io.h"
#include "spectral/colorimetry.h"
#include "spectral/reflectance.h"
#include "store/sample_file.h"
#include "store/write_failure.h"

namespace orvane {
namespace {

constexpr const char* kConfirmHead = "以下の設定で出力します\nよろしいですか？\n\n";
constexpr const char* kEqualIntervalItem = "・波長を等間隔にして出力：";
constexpr const char* kCustomReferenceItem = "・任意のリファレンス・ダークを参照：";
constexpr const char* kYes = "する";
constexpr const char* kNo = "しない";
constexpr const char* kRawTitleSuffix = " D65 視野角10度　";  // ends with an ideographic space
constexpr const char* kConditionsHeader = "温度,湿度";
constexpr const char* kLabListHeader = "サンプル名,測定時間,温度,湿度,L*,a*,b*";
constexpr const char* kCustomReferenceSuffix = "_RefDark";
constexpr const char* kEqualIntervalSuffix = "_RegInter";

double D(float v) { return static_cast<double>(v); }

// The raw export's 256-point table resampled onto whole nanometres of each channel; rows
// beyond the shorter grid leave the other channel's five fields empty.
void WriteEqualIntervalTable(const SampleRecord& s, Cp932TextWriter& w) {
  // One channel on its whole-nanometre grid. The columns are resampled onto the same grid, so one
  // index k addresses a row across them.
  struct Resampled {
    std::vector<float> grid, reflectance;
    std::vector<int32_t> signal, white, dark;
  };
  auto resample = [](const ChannelData& c) {
    Resampled r;
    r.grid = EqualIntervalGrid(c.wavelength);
    r.reflectance = ResampleReal(c.wavelength, r.grid, c.reflectance);
    r.signal = ResampleInteger(c.wavelength, r.grid, c.signal);
    r.white = ResampleInteger(c.wavelength, r.grid, c.white);
    r.dark = ResampleInteger(c.wavelength, r.grid, c.dark);
    return r;
  };
  const Resampled vis = resample(s.vis);
  const Resampled nir = resample(s.nir);
  auto columns = [](const Resampled& r, size_t k) {
    return FormatC("%.4f,%.4f,%d,%d,%d", D(r.grid[k]), D(r.reflectance[k]), r.signal[k], r.white[k], r.dark[k]);
  };
  // The channels may cover different numbers of whole nanometres. With 3 VIS and 5 NIR points
  // there are 3 full rows, then 2 rows with only the NIR half filled.
  const size_t common = std::min(vis.grid.size(), nir.grid.size());
  for (size_t k = 0; k < common; ++k) w.AsciiLine(columns(vis, k) + "," + columns(nir, k));
  // Five commas are the separator between the halves plus the four inside an empty half, so the
  // row still has ten fields.
  for (size_t k = common; k < vis.grid.size(); ++k) w.AsciiLine(columns(vis, k) + ",,,,,");
  for (size_t k = common; k < nir.grid.size(); ++k) w.AsciiLine(",,,,," + columns(nir, k));

  w.Line(kJoinedHeader);
  // The joined curve gets a grid of its own, made from its own wavelengths, and is independent of
  // the two channel grids above.
  const std::vector<float> grid = EqualIntervalGrid(s.joinedWavelength);
  const std::vector<float> reflectance = ResampleReal(s.joinedWavelength, grid, s.joinedReflectance);
  for (size_t k = 0; k < grid.size(); ++k) w.FormatLine("%.4f,%.4f", D(grid[k]), D(reflectance[k]));
}

void WriteSampleTable(const SampleRecord& s, Cp932TextWriter& w) {
  std::string row;
  for (int i = 0; i < PixelCount; ++i) {
    row.clear();
    AppendPixelRow(row, s, i);
    w.AsciiLine(row);
  }
  w.Line(kJoinedHeader);
  for (size_t k = 0; k < s.joinedWavelength.size(); ++k) {
    // A stored reflectance list shorter than its wavelengths is filled up with 0, so each
    // wavelength still gets a row.
    float reflectance = k < s.joinedReflectance.size() ? s.joinedReflectance[k] : 0.0f;
    w.FormatLine("%.4f,%.4f", D(s.joinedWavelength[k]), D(reflectance));
  }
}

// The joined spectrum of a sample with the current tables and indices (format 1).
void JoinWithCurrentTables(const SampleRecord& s, const ExportContext& c, std::vector<float>& wavelengths,
                           std::vector<float>& reflectances) {
  const CustomReference* ref = c.customReference;
  const SpectralSetup& t = c.setup;
  // The signal is the sample's own, while wavelengths and join indices come from the current
  // setup. White and dark are the custom reference's if there is one, otherwise those stored with
  // the sample.
  JoinSpectra(t.visJoinIndex, t.nirJoinIndex, t.visWavelengths, s.vis.signal, ref ? ref->visWhite : s.vis.white,
              ref ? ref->visDark : s.vis.dark, t.nirWavelengths, s.nir.signal, ref ? ref->nirWhite : s.nir.white,
              ref ? ref->nirDark : s.nir.dark, wavelengths, reflectances);
}

// The wavelength axis of format 1: VIS pixels 0..visJoin, then NIR pixels nirJoin..255.
std::vector<float> CurrentJoinedAxis(const SpectralSetup& t) {
  std::vector<float> axis;
  // Indices that leave no points give an empty axis, before they are used as iterator offsets
  // below.
  if (JoinedPointCount(t.visJoinIndex, t.nirJoinIndex) <= 0) return axis;
  // The + 1 keeps the VIS join pixel itself. With visJoinIndex 200 and nirJoinIndex 10 the axis
  // has 201 VIS points followed by 246 NIR points.
  axis.assign(t.visWavelengths.begin(), t.visWavelengths.begin() + t.visJoinIndex + 1);
  axis.insert(axis.end(), t.nirWavelengths.begin() + t.nirJoinIndex, t.nirWavelengths.end());
  return axis;
}

// Takes the result of a Format function as ok, so that the Write functions share one way of
// turning a failed conversion into an error code.
int WriteBytes(const std::filesystem::path& path, bool ok, const std::string& bytes) {
  if (!ok) return kErrorNotCp932;
  return WriteFileAtomic(path, bytes);
}

std::string FailureText(const std::filesystem::path& path, int error) {
  return std::string(kExportFileFailedText) + path.string() + "\n" + WriteFailureReason(error);
}

}  // namespace

FileDialogOptions ExportFileDialogOptions() {
  FileDialogOptions options;
  options.filter = "CSV (*.csv)|*.csv|";
  options.defaultExtension = "csv";  // "lab-export" is written as lab-export.csv
  // A new file name is accepted: accepting only existing files would make exporting into a new
  // file impossible.
  options.mustExist = false;
  return options;
}

std::string ExportConfirmationText(const ExportSettings& settings, bool useCustomReference) {
  std::string text = kConfirmHead;
  // The Lab list holds no spectrum, so the question of equal intervals is left out for it.
  if (settings.format != ExportFormat::LabList) {
    text += kEqualIntervalItem;
    text += settings.equalInterval ? kYes : kNo;
    text += "\n";
  }
  text += kCustomReferenceItem;
  text += useCustomReference ? kYes : kNo;
  return text;
}

std::string RawExportFileName(const SampleRecord& sample, bool customReference, bool equalInterval) {
  std::string name = SampleFileName(sample);
  // Relies on SampleFileName ending in a four-character extension. A.csv with both options becomes
  // A_RefDark_RegInter.csv, so the variants of one sample do not overwrite each other.
  name.resize(name.size() - 4);  // ".csv"
  if (customReference) name += kCustomReferenceSuffix;
  if (equalInterval) name += kEqualIntervalSuffix;
  return name + ".csv";
}

// Returns a copy in which colour, pixel reflectances and joined spectrum all follow the custom
// reference; the CGATS export uses it too.
SampleRecord WithCustomReference(const SampleRecord& sample, const CustomReference& ref,
                                 const ExportContext& context) {
  SampleRecord s = sample;
  ComputeColourCustom(s, ref, context.setup.bandTables);
  s.nir.white = ref.nirWhite;
  s.nir.dark = ref.nirDark;
  s.vis.white = ref.visWhite;
  s.vis.dark = ref.visDark;
  // Gets only the channel, so the new white and dark have to be stored in it first.
  ComputePixelReflectances(s.nir);
  ComputePixelReflectances(s.vis);
  s.joinedWavelength.clear();
  s.joinedReflectance.clear();
  // Joins with the sample's own wavelengths and indices, unlike JoinWithCurrentTables, which takes
  // those of the current setup.
  JoinSpectra(s.visJoinIndex, s.nirJoinIndex, s.vis.wavelength, s.vis.signal, s.vis.white, s.vis.dark,
              s.nir.wavelength, s.nir.signal, s.nir.white, s.nir.dark, s.joinedWavelength, s.joinedReflectance);
  return s;
}

// Nine lines, three of them blank, come before the pixel table in both modes; equalInterval
// changes only the tables that follow. s is written as it stands, so a custom reference must
// already have been applied.
bool FormatRawExport(const SampleRecord& s, bool equalInterval, std::string& bytes) {
  Cp932TextWriter w;
  w.Line(s.dateTime + kRawTitleSuffix);
  w.AsciiLine("");
  w.AsciiLine("");
  w.AsciiLine("");
  w.AsciiLine(kColourHeader);
  w.AsciiLine(FormatColourLine(s));
  w.Line(kConditionsHeader);
  w.FormatLine("%0.2f,%0.2f", D(s.temperature), D(s.humidity));
  w.Line(kPixelTableHeader);
  if (equalInterval) {
    WriteEqualIntervalTable(s, w);
  } else {
    WriteSampleTable(s, w);
  }
  bytes = w.bytes();
  return w.ok();
}

bool FormatReflectanceList(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
                           bool equalInterval, std::string& bytes) {
  const std::vector<float> axis = CurrentJoinedAxis(context.setup);
  // One grid serves all samples, which is what lets them share the wavelength column.
  const std::vector<float> grid = equalInterval ? EqualIntervalGrid(axis) : axis;
  // The table is built sideways: each entry is a row, and each sample appends one field to every
  // row. The first five rows are headings, so the row of grid point k is lines[5 + k].
  std::vector<std::string> lines = {"SampleName", "DateTime", "温度", "湿度", "Wavelength(nm)"};
  for (float g : grid) lines.push_back(FormatC("%0.4f", D(g)));

  std::vector<float> wavelengths, reflectances;
  for (const SampleRecord* s : samples) {
    wavelengths.clear();
    reflectances.clear();
    JoinWithCurrentTables(*s, context, wavelengths, reflectances);
    // Resampling starts from the wavelengths this sample was joined on and ends on the shared
    // grid.
    const std::vector<float> values = equalInterval ? ResampleReal(wavelengths, grid, reflectances) : reflectances;
    lines[0] += "," + s->name;
    lines[1] += "," + s->dateTime;
    AppendFormatC(lines[2], ",%0.2f", D(s->temperature));
    AppendFormatC(lines[3], ",%0.2f", D(s->humidity));
    lines[4] += ",Reflectance";
    for (size_t k = 0; k < grid.size(); ++k) {
      if (k < values.size()) {
        AppendFormatC(lines[5 + k], ",%0.4f", D(values[k]));
      } else {
        // An empty field keeps the columns of the following samples aligned when this one has
        // fewer values than the grid.
        lines[5 + k] += ",";
      }
    }
  }
  Cp932TextWriter w;
  for (const std::string& line : lines) w.Line(line);
  bytes = w.bytes();
  return w.ok();
}

bool FormatLabList(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
                   std::string& bytes) {
  Cp932TextWriter w;
  w.Line(kLabListHeader);
  for (const SampleRecord* sample : samples) {
    // Works on a copy, since the recalculation overwrites colour values. Only the colour is
    // recomputed, as no spectrum is written here.
    SampleRecord s = *sample;
    if (context.customReference)
      ComputeColourCustom(s, *context.customReference, context.setup.bandTables);
    w.Line(FormatC("%s,%s,%0.2f,%0.2f,%0.2f,%0.2f,%0.2f", s.name.c_str(), s.dateTime.c_str(), D(s.temperature),
                   D(s.humidity), D(s.lStar), D(s.aStar), D(s.bStar)));
  }
  bytes = w.bytes();
  return w.ok();
}

int WriteRawExport(const SampleRecord& sample, const ExportContext& context, bool equalInterval,
                   const std::filesystem::path& folder, std::filesystem::path& written) {
  const bool custom = context.customReference != nullptr;
  const SampleRecord s = custom ? WithCustomReference(sample, *context.customReference, context) : sample;
  // Set before the first step that can fail, because ExportSamples names this path in its failure
  // message. The name is taken from s and shows which options were used.
  written = folder / RawExportFileName(s, custom, equalInterval);
  std::error_code ec;
  // Creates missing parent folders as well, and succeeds if the folder is already there.
  std::filesystem::create_directories(folder, ec);
  if (ec) return ec.value();
  std::string bytes;
  bool ok = FormatRawExport(s, equalInterval, bytes);
  return WriteBytes(written, ok, bytes);
}

int WriteReflectanceList(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
                         bool equalInterval, const std::filesystem::path& path) {
  std::string bytes;
  bool ok = FormatReflectanceList(samples, context, equalInterval, bytes);
  return WriteBytes(path, ok, bytes);
}

int WriteLabList(const std::vector<const SampleRecord*>& samples, const ExportContext& context,
                 const std::filesystem::path& path) {
  std::string bytes;
  bool ok = FormatLabList(samples, context, bytes);
  return WriteBytes(path, ok, bytes);
}

ExportWritten ExportSamples(const SampleLibrary& library, const ExportContext& context, ExportUi& ui, OperatorPrompt& prompt) {
  return ExportSamples(library.CheckedSamples(), context, ui, prompt);
}

// An empty result means that nothing was selected, the operator cancelled or a write failed.
// Cancelling is silent, while the other two cases show a message.
ExportWritten ExportSamples(const std::vector<std::shared_ptr<const SampleRecord>>& records,
                            const ExportContext& context, ExportUi& ui, OperatorPrompt& prompt) {
  if (records.empty()) {
    prompt.Ask(kNoExportDataText, PromptButtons::Ok);
    return {};
  }
  const std::optional<ExportSettings> settings = ui.ChooseExportSettings(context.customReference != nullptr);
  if (!settings) return {};
  const std::filesystem::path folder = context.programFolder / kExportFolder;
  std::error_code ec;
  // ec is not looked at here: the per-sample export creates the folder again in WriteRawExport and
  // returns the error, and the other layouts write to a path the operator picks.
  std::filesystem::create_directory(folder, ec);

  std::vector<const SampleRecord*> checked;
  // Plain pointers for the Format functions; records owns the samples and must outlive their use.
  for (const auto& record : records) checked.push_back(record.get());
  if (settings->format == ExportFormat::RawPerSample) {
    for (size_t i = 0; i < checked.size(); ++i) {
      std::filesystem::path written;
      // The first failure ends the export. If the second of three samples fails, the first one's
      // file remains and the third is not tried, yet the result is empty.
      if (int error = WriteRawExport(*checked[i], context, settings->equalInterval, folder, written); error != 0) {
        prompt.Ask(FailureText(written, error), PromptButtons::Ok);
        return {};
      }
      // Reported after the file is written, so the count runs from 1 up to the number of samples.
      ui.ShowProgress(i + 1, checked.size());
    }
    ui.OpenFolder(folder);
    return {checked.size(), folder, true};
  }
  const std::optional<std::filesystem::path> path = ui.ChooseExportFile();
  if (!path) return {};
  // RawPerSample has returned above, so a format other than ReflectanceList is written as the Lab
  // list.
  const int error = settings->format == ExportFormat::ReflectanceList
                        ? WriteReflectanceList(checked, context, settings->equalInterval, *path)
                        : WriteLabList(checked, context, *path);
  if (error != 0) {
    prompt.Ask(FailureText(*path, error), PromptButtons::Ok);
    return {};
  }
  // Counts files rather than samples: these layouts put all samples into one.
  return {1, *path};
}

}  // namespace orvane
