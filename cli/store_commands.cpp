// orvane-cli show and export: sample files read, recomputed and written with the same code as
// the program's result display and export.
//
// The program's own readers take any file without complaint (a file cut short reads as zeros);
// a batch tool must not turn such a file into a line of zeros that looks like a result, so the
// inputs are checked here before anything is computed, and no output may replace an input.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/text_io.h"
#include "cli/commands.h"
#include "spectral/colorimetry.h"
#include "spectral/reference_file.h"
#include "spectral/spectral_setup.h"
#include "spectral/wavelength_tables.h"
#include "store/cgats_export.h"
#include "store/export.h"
#include "store/sample_file.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kBadInput = 2;

// Header lines and pixel lines of a reference file.
constexpr size_t kReferenceFileLines = kReferenceHeaderLines + PixelCount;

struct Options {
  std::string format;
  bool equalInterval = false;
  std::string white, dark;
  std::string programFolder;  // "" for the current folder
  std::string out;
  std::vector<std::string> files;
};

// The reason of an errno value for a message; the writers' own code gets its own words.
std::string Reason(int error) {
  if (error == kErrorNotCp932) return "a name or text has no code page 932 form";
  return std::strerror(error);
}

// Parses the options both commands share; isExport admits the export-only ones.
bool ParseOptions(const char* command, const Args& args, bool isExport, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "orvane-cli %s: %s needs a value\n", command, a.c_str());
        return false;
      }
      if (!into.empty()) {
        std::fprintf(stderr, "orvane-cli %s: %s given twice\n", command, a.c_str());
        return false;
      }
      into = args[++i];
      if (into.empty()) {
        std::fprintf(stderr, "orvane-cli %s: %s needs a non-empty value\n", command, a.c_str());
        return false;
      }
      return true;
    };
    bool ok = true;
    if (a == "--white") {
      ok = value(o.white);
    } else if (a == "--dark") {
      ok = value(o.dark);
    } else if (a == "--program-folder") {
      ok = value(o.programFolder);
    } else if (isExport && a == "--format") {
      ok = value(o.format);
    } else if (isExport && a == "--out") {
      ok = value(o.out);
    } else if (isExport && a == "--equal-interval") {
      o.equalInterval = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::fprintf(stderr, "orvane-cli %s: unknown option %s\n", command, a.c_str());
      return false;
    } else {
      o.files.push_back(a);
    }
    if (!ok) return false;
  }
  if (o.white.empty() != o.dark.empty()) {
    std::fprintf(stderr, "orvane-cli %s: --white and --dark go together\n", command);
    return false;
  }
  if (o.files.empty()) {
    std::fprintf(stderr, "orvane-cli %s: no sample file given\n", command);
    return false;
  }
  return true;
}

// The bytes of a regular file, or false with the reason (a FIFO would block the reader, a
// folder reads as nothing).
bool ReadRegularFile(const fs::path& path, std::string& bytes, std::string& why, size_t maxBytes = SIZE_MAX) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    why = "no such file";
    return false;
  }
  if (fs::is_directory(status)) {
    why = "is a folder";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    why = "is not a regular file";
    return false;
  }
  errno = 0;
  if (!ReadFileBytes(path, bytes, maxBytes)) {
    why = errno == EFBIG ? "larger than " + std::to_string(maxBytes) + " bytes, too large for this kind of file"
                         : Reason(errno ? errno : EIO);
    return false;
  }
  return true;
}

// The file is read by line position, so a line added or removed by hand above the joined
// spectrum shifts every value after it into the wrong field (and yields "nan" colour values
// without an error). Two header lines at fixed positions show whether the layout holds.
bool CheckFixedLayout(const char* command, const std::string& file, std::string_view bytes) {
  constexpr size_t kColourHeaderLine = 7;
  std::vector<std::string_view> lines;  // the fixed layout only
  LineCursor cursor(bytes);
  for (std::string_view line; lines.size() < kSampleFileFixedLines && cursor.Next(line);) lines.push_back(line);
  const struct {
    size_t number;
    std::string_view text;
  } fixed[] = {{kColourHeaderLine, kColourHeader}, {kSampleFileFixedLines, kJoinedHeader}};
  for (const auto& f : fixed) {
    if (Cp932ToUtf8(lines[f.number - 1]) == f.text) continue;
    std::fprintf(stderr, "orvane-cli %s: %s is not laid out as a sample file: line %zu is not \"%.*s\" (lines added or removed above it?)\n",
                 command, file.c_str(), f.number, static_cast<int>(f.text.size()), f.text.data());
    return false;
  }
  return true;
}

// One whole sample file; a failure is named on standard error.
bool ReadOneSample(const char* command, const std::string& file, std::string& bytes, SampleRecord& sample) {
  std::string why;
  if (!ReadRegularFile(file, bytes, why, kMaxSampleFileBytes)) {
    std::fprintf(stderr, "orvane-cli %s: cannot read sample file %s: %s\n", command, file.c_str(), why.c_str());
    return false;
  }
  size_t lines = 0;
  LineCursor cursor(bytes);
  for (std::string_view line; lines < kSampleFileFixedLines && cursor.Next(line);) ++lines;
  if (lines < kSampleFileFixedLines) {
    std::fprintf(stderr, "orvane-cli %s: %s is not a whole sample file (%zu lines, at least %zu expected)\n",
                 command, file.c_str(), lines, kSampleFileFixedLines);
    return false;
  }
  if (!CheckFixedLayout(command, file, bytes)) return false;
  ParseSampleFile(bytes, sample);
  return true;
}

// Every input is read before anything is written, so bad input leaves nothing behind.
bool ReadSamples(const char* command, const std::vector<std::string>& files, std::vector<SampleRecord>& samples) {
  samples.resize(files.size());
  std::string bytes;
  for (size_t i = 0; i < files.size(); ++i)
    if (!ReadOneSample(command, files[i], bytes, samples[i])) return false;
  return true;
}

// One reference file: whole (260 lines) with the header of its kind (white and dark swapped, or
// a sample file given in their place, would give plausible but wrong values).
bool ReadReference(const char* command, const std::string& path, bool white, PixelInts& nir, PixelInts& vis) {
  const char* kind = white ? "white" : "dark";
  std::string bytes, why;
  // A reference file is smaller than a sample file; the same bound keeps a huge file out.
  if (!ReadRegularFile(path, bytes, why, kMaxSampleFileBytes)) {
    std::fprintf(stderr, "orvane-cli %s: cannot read %s reference %s: %s\n", command, kind, path.c_str(), why.c_str());
    return false;
  }
  const std::vector<std::string_view> lines = SplitLines(bytes);
  if (lines.size() < kReferenceFileLines) {
    std::fprintf(stderr, "orvane-cli %s: %s is not a whole reference file (%zu lines, %zu expected)\n", command,
                 path.c_str(), lines.size(), kReferenceFileLines);
    return false;
  }
  const std::string_view header = lines[kReferenceHeaderLines - 1];
  const std::string_view ownHeader = white ? kWhiteReferenceHeader : kDarkReferenceHeader;
  const std::string_view otherHeader = white ? kDarkReferenceHeader : kWhiteReferenceHeader;
  if (header == otherHeader) {
    std::fprintf(stderr, "orvane-cli %s: %s is a %s reference, given as --%s\n", command, path.c_str(),
                 white ? "dark" : "white", kind);
    return false;
  }
  if (header != ownHeader) {
    std::fprintf(stderr, "orvane-cli %s: %s is not a %s reference file (line 4 is not \"%.*s\")\n", command,
                 path.c_str(), kind, static_cast<int>(ownHeader.size()), ownHeader.data());
    return false;
  }
  return ReadReferenceFile(path, nir, vis) == 0;
}

// The folder whose nm/ wavelength files give the band tables (the current one by default).
fs::path ProgramFolder(const Options& o) { return o.programFolder.empty() ? fs::path(".") : fs::path(o.programFolder); }

// The recomputed values depend on the instrument's wavelength files (VIS for the band pixels,
// both for the joined axis); without them the default tables give other values, which is worth
// a warning.
void WarnWithoutWavelengthFiles(const char* command, const fs::path& programFolder, bool bothChannels) {
  for (std::string_view channel : {kVisChannelName, kNirChannelName}) {
    if (channel == kNirChannelName && !bothChannels) break;
    const fs::path file = WavelengthFilePath(programFolder, channel);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      std::fprintf(stderr,
                   "orvane-cli %s: warning: no wavelength file %s, the default table is used "
                   "(--program-folder names the folder that holds nm/)\n",
                   command, file.c_str());
    }
  }
}

std::vector<const SampleRecord*> Pointers(const std::vector<SampleRecord>& samples) {
  std::vector<const SampleRecord*> out;
  for (const SampleRecord& s : samples) out.push_back(&s);
  return out;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// An output that would replace one of the inputs (the sample file lost) is refused.
bool RefuseOverwritingInput(const fs::path& target, const Options& o) {
  for (const std::string& input : o.files) {
    if (SameFile(target, input)) {
      std::fprintf(stderr, "orvane-cli export: %s would replace the input %s; choose another --out\n",
                   target.c_str(), input.c_str());
      return true;
    }
  }
  for (const std::string& reference : {o.white, o.dark}) {
    if (!reference.empty() && SameFile(target, reference)) {
      std::fprintf(stderr, "orvane-cli export: %s would replace the reference %s; choose another --out\n",
                   target.c_str(), reference.c_str());
      return true;
    }
  }
  return false;
}

// Where an output file goes. The atomic rename puts a new regular file in the place of the
// name, so an existing device, FIFO or folder there (--out /dev/null) is refused, and a
// symbolic link is followed to its file (the link stays).
bool ResolveOutput(const fs::path& path, fs::path& target) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  target = path;
  if (!fs::exists(status)) return true;
  if (!fs::is_regular_file(status)) {
    std::fprintf(stderr, "orvane-cli export: %s exists and is not a regular file (%s)\n", path.c_str(),
                 fs::is_directory(status) ? "a folder" : "a device, FIFO or socket");
    return false;
  }
  if (fs::is_symlink(fs::symlink_status(path, ec))) target = fs::canonical(path, ec);
  if (ec) {
    std::fprintf(stderr, "orvane-cli export: cannot follow the link %s: %s\n", path.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// The longest file name the usual Linux file systems take, in bytes.
constexpr size_t kMaxFileNameBytes = 255;

// Format 0: every file is formatted and checked before the first is written, so a name without
// a code page 932 form or a clash of names leaves nothing behind.
int ExportRaw(const std::vector<SampleRecord>& samples, const ExportContext& context, const Options& o) {
  const bool custom = context.customReference != nullptr;
  std::vector<fs::path> targets(samples.size());
  std::vector<std::string> contents(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const SampleRecord s = custom ? WithCustomReference(samples[i], *context.customReference, context) : samples[i];
    targets[i] = fs::path(o.out) / RawExportFileName(s, custom, o.equalInterval);
    if (!FormatRawExport(s, o.equalInterval, contents[i])) {
      std::fprintf(stderr, "orvane-cli export: cannot write %s: %s (in %s)\n", targets[i].c_str(),
                   Reason(kErrorNotCp932).c_str(), o.files[i].c_str());
      return kBadInput;
    }
    if (targets[i].filename().native().size() > kMaxFileNameBytes) {
      std::fprintf(stderr, "orvane-cli export: the file name for %s is longer than %zu bytes (the sample name)\n",
                   o.files[i].c_str(), kMaxFileNameBytes);
      return kBadInput;
    }
    if (RefuseOverwritingInput(targets[i], o) || !ResolveOutput(targets[i], targets[i])) return kBadInput;
    for (size_t j = 0; j < i; ++j) {
      if (targets[j] == targets[i] && !SameFile(o.files[i], o.files[j])) {
        std::fprintf(stderr, "orvane-cli export: %s and %s would both be written to %s\n", o.files[j].c_str(),
                     o.files[i].c_str(), targets[i].c_str());
        return kBadInput;
      }
    }
  }
  std::error_code ec;
  fs::create_directories(o.out, ec);
  if (ec || !fs::is_directory(o.out, ec)) {
    std::fprintf(stderr, "orvane-cli export: cannot make the folder %s: %s\n", o.out.c_str(),
                 ec ? ec.message().c_str() : "a file of that name exists");
    return kBadInput;
  }
  for (size_t i = 0; i < samples.size(); ++i) {
    if (int error = WriteFileAtomic(targets[i], contents[i]); error != 0) {
      std::fprintf(stderr, "orvane-cli export: cannot write %s: %s\n", targets[i].c_str(), Reason(error).c_str());
      return kBadInput;
    }
    std::printf("%s\n", targets[i].c_str());
  }
  return kOk;
}

}  // namespace

bool ReadSampleFiles(const char* command, const std::vector<std::string>& files,
                     std::vector<SampleRecord>& samples) {
  return ReadSamples(command, files, samples);
}

bool ReadSampleFileChecked(const char* command, const std::string& file, SampleRecord& sample) {
  std::string bytes;
  ClearSampleRecord(sample);
  return ReadOneSample(command, file, bytes, sample);
}

bool ReadCustomReferenceFiles(const char* command, const std::string& white, const std::string& dark,
                              std::optional<CustomReference>& reference) {
  if (white.empty()) return true;
  CustomReference r;
  if (!ReadReference(command, white, true, r.nirWhite, r.visWhite) ||
      !ReadReference(command, dark, false, r.nirDark, r.visDark))
    return false;
  reference = r;
  return true;
}

int RunShow(const Args& args) {
  Options o;
  std::vector<SampleRecord> samples;
  std::optional<CustomReference> reference;
  if (!ParseOptions("show", args, false, o) || !ReadSamples("show", o.files, samples) ||
      !ReadCustomReferenceFiles("show", o.white, o.dark, reference))
    return kBadInput;
  const fs::path programFolder = ProgramFolder(o);
  WarnWithoutWavelengthFiles("show", programFolder, false);
  const SpectralSetup setup = LoadSpectralSetup(programFolder);
  for (SampleRecord& s : samples) {
    ComputeColour(s, reference ? &*reference : nullptr, setup.bandTables);
    std::printf("%s,%s,%s\n", s.name.c_str(), s.dateTime.c_str(), FormatColourLine(s).c_str());
  }
  return kOk;
}

int RunExport(const Args& args) {
  Options o;
  std::vector<SampleRecord> samples;
  std::optional<CustomReference> reference;
  if (!ParseOptions("export", args, true, o)) return kBadInput;
  if (o.format != "raw" && o.format != "reflectance" && o.format != "lab" && o.format != "cgats") {
    std::fprintf(stderr, "orvane-cli export: --format must be raw, reflectance, lab or cgats\n");
    return kBadInput;
  }
  if (o.out.empty()) {
    std::fprintf(stderr, "orvane-cli export: --out PATH is required\n");
    return kBadInput;
  }
  if (!ReadSamples("export", o.files, samples) || !ReadCustomReferenceFiles("export", o.white, o.dark, reference)) return kBadInput;

  ExportContext context;
  context.programFolder = ProgramFolder(o);
  if (o.format == "reflectance" || reference)
    WarnWithoutWavelengthFiles("export", context.programFolder, o.format == "reflectance");
  context.setup = LoadSpectralSetup(context.programFolder);
  context.customReference = reference ? &*reference : nullptr;

  if (o.format == "raw") return ExportRaw(samples, context, o);

  std::error_code ec;
  if (fs::is_directory(o.out, ec)) {
    std::fprintf(stderr, "orvane-cli export: --out %s is a folder; the %s list is one file\n", o.out.c_str(),
                 o.format.c_str());
    return kBadInput;
  }
  fs::path target;
  if (RefuseOverwritingInput(o.out, o) || !ResolveOutput(o.out, target)) return kBadInput;
  int error = 0;
  if (o.format == "reflectance") {
    error = WriteReflectanceList(Pointers(samples), context, o.equalInterval, target);
  } else if (o.format == "cgats") {
    error = WriteCgats(Pointers(samples), context, target);
  } else {
    error = WriteLabList(Pointers(samples), context, target);
  }
  if (error != 0) {
    std::fprintf(stderr, "orvane-cli export: cannot write %s: %s\n", o.out.c_str(), Reason(error).c_str());
    if (error == kErrorNotCp932) {
      for (size_t i = 0; i < samples.size(); ++i) {
        if (!IsCp932Representable(samples[i].name) || !IsCp932Representable(samples[i].dateTime))
          std::fprintf(stderr, "  in the name or date-time of %s\n", o.files[i].c_str());
      }
    }
    return kBadInput;
  }
  return kOk;
}

}  // namespace orvane::cli
