// orvane-cli show and export: sample files read, recomputed and written with the same code as
// the program's result display and export.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "spectral/colorimetry.h"
#include "spectral/reference_file.h"
#include "spectral/reflectance.h"
#include "spectral/wavelength_tables.h"
#include "store/export.h"
#include "store/sample_file.h"

namespace orvane::cli {
namespace {

constexpr int kOk = 0;
constexpr int kBadInput = 2;

struct Options {
  std::string format;
  bool equalInterval = false;
  std::string white, dark;
  std::filesystem::path programFolder = ".";
  std::string out;
  std::vector<std::string> files;
};

// Parses the options both commands share; allowExport admits the export-only ones.
bool ParseOptions(const char* command, const Args& args, bool allowExport, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    bool ok = true;
    if (a == "--white") {
      ok = value(o.white);
    } else if (a == "--dark") {
      ok = value(o.dark);
    } else if (allowExport && a == "--format") {
      ok = value(o.format);
    } else if (allowExport && a == "--out") {
      ok = value(o.out);
    } else if (allowExport && a == "--program-folder") {
      std::string folder;
      ok = value(folder);
      o.programFolder = folder;
    } else if (allowExport && a == "--equal-interval") {
      o.equalInterval = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::fprintf(stderr, "orvane-cli %s: unknown option %s\n", command, a.c_str());
      return false;
    } else {
      o.files.push_back(a);
    }
    if (!ok) {
      std::fprintf(stderr, "orvane-cli %s: %s needs a value\n", command, a.c_str());
      return false;
    }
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

// Every input is read before anything is written, so bad input leaves nothing behind.
bool ReadSamples(const char* command, const std::vector<std::string>& files, std::vector<SampleRecord>& samples) {
  samples.resize(files.size());
  std::string buffer;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!ReadSampleFile(samples[i], files[i], buffer)) {
      std::fprintf(stderr, "orvane-cli %s: cannot read sample file %s\n", command, files[i].c_str());
      return false;
    }
  }
  return true;
}

bool ReadCustomReference(const char* command, const Options& o, std::optional<CustomReference>& reference) {
  if (o.white.empty()) return true;
  CustomReference r;
  if (ReadReferenceFile(o.white, r.nirWhite, r.visWhite) != 0) {
    std::fprintf(stderr, "orvane-cli %s: cannot read white reference %s\n", command, o.white.c_str());
    return false;
  }
  if (ReadReferenceFile(o.dark, r.nirDark, r.visDark) != 0) {
    std::fprintf(stderr, "orvane-cli %s: cannot read dark reference %s\n", command, o.dark.c_str());
    return false;
  }
  reference = r;
  return true;
}

std::vector<const SampleRecord*> Pointers(const std::vector<SampleRecord>& samples) {
  std::vector<const SampleRecord*> out;
  for (const SampleRecord& s : samples) out.push_back(&s);
  return out;
}

}  // namespace

int RunShow(const Args& args) {
  Options o;
  std::vector<SampleRecord> samples;
  std::optional<CustomReference> reference;
  if (!ParseOptions("show", args, false, o) || !ReadSamples("show", o.files, samples) ||
      !ReadCustomReference("show", o, reference))
    return kBadInput;
  const std::filesystem::path programFolder = ".";
  const BandInts bandPixel = ComputeBandPixels(programFolder);
  for (SampleRecord& s : samples) {
    if (reference) {
      ComputeColourCustom(s, *reference, programFolder, bandPixel);
    } else {
      ComputeColourOwn(s, programFolder, bandPixel);
    }
    std::printf("%s,%s,%s\n", s.name.c_str(), s.dateTime.c_str(), FormatColourLine(s).c_str());
  }
  return kOk;
}

int RunExport(const Args& args) {
  Options o;
  std::vector<SampleRecord> samples;
  std::optional<CustomReference> reference;
  if (!ParseOptions("export", args, true, o)) return kBadInput;
  if (o.format != "raw" && o.format != "reflectance" && o.format != "lab") {
    std::fprintf(stderr, "orvane-cli export: --format must be raw, reflectance or lab\n");
    return kBadInput;
  }
  if (o.out.empty()) {
    std::fprintf(stderr, "orvane-cli export: --out PATH is required\n");
    return kBadInput;
  }
  if (!ReadSamples("export", o.files, samples) || !ReadCustomReference("export", o, reference)) return kBadInput;

  ExportContext context;
  context.programFolder = o.programFolder;
  context.bandPixel = ComputeBandPixels(o.programFolder);
  context.customReference = reference ? &*reference : nullptr;
  LoadWavelengthFiles(o.programFolder, context.nirWavelengths, context.visWavelengths);
  ChooseJoinIndices(context.nirWavelengths, context.visWavelengths, context.visJoinIndex, context.nirJoinIndex);

  if (o.format == "raw") {
    for (const SampleRecord& s : samples) {
      std::filesystem::path written;
      if (WriteRawExport(s, context, o.equalInterval, o.out, written) != 0) {
        std::fprintf(stderr, "orvane-cli export: cannot write %s\n", written.c_str());
        return kBadInput;
      }
      std::printf("%s\n", written.c_str());
    }
    return kOk;
  }
  const int error = o.format == "reflectance"
                        ? WriteReflectanceList(Pointers(samples), context, o.equalInterval, o.out)
                        : WriteLabList(Pointers(samples), context, o.out);
  if (error != 0) {
    std::fprintf(stderr, "orvane-cli export: cannot write %s\n", o.out.c_str());
    return kBadInput;
  }
  return kOk;
}

}  // namespace orvane::cli
