// orvane-cli lab, metamerism and whiteness: the colour engine on sample files, computed from
// each file's own joined spectrum (no wavelength file or instrument is involved).
//
// Files are read and checked one at a time (whole sample files whose joined spectrum covers
// 380..780 nm) and the result lines are kept until the last file has been read, so a bad
// argument or file leaves nothing on standard output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "foundation/text_io.h"
#include "spectral/colour_engine.h"
#include "spectral/metamerism.h"
#include "spectral/whiteness.h"

namespace orvane::cli {
namespace {

// Exit codes of the three commands. Each rejected option or file returns kBadInput before Print is
// reached, after a message on standard error.
constexpr int kOk = 0;
constexpr int kBadInput = 2;

std::string KnownConditions() {
  std::string names;
  for (ColourCondition c : AllConditions()) names += (names.empty() ? "" : ", ") + ConditionName(c);
  return names;
}

// Options with a value and file operands; unknown options and missing values are named.
struct ParsedArgs {
  // Repeats are kept, not merged: lab accepts several --condition options, while SingleOption
  // turns a repeat into an error.
  std::vector<std::pair<std::string, std::string>> options;  // in the order given
  std::vector<std::string> files;
};

// Splits the arguments without judging the values. An option and its value are two separate
// arguments, so "--observer=2" is compared whole and rejected as unknown.
bool ParseArgs(const char* command, const Args& args, std::initializer_list<std::string_view> known,
               ParsedArgs& parsed) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a leading "--" marks an option: "-x" and "-" count as file names, while a bare "--"
    // goes on to the lookup and is reported as unknown.
    if (a.size() < 2 || a[0] != '-' || a[1] != '-') {
      parsed.files.push_back(a);
      continue;
    }
    if (std::find(known.begin(), known.end(), a) == known.end()) {
      std::fprintf(stderr, "orvane-cli %s: unknown option %s\n", command, a.c_str());
      return false;
    }
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "orvane-cli %s: %s needs a value\n", command, a.c_str());
      return false;
    }
    // The next argument is taken as the value whatever it looks like: "--reference --test D"
    // stores "--test" as the value of --reference and leaves D as a file.
    parsed.options.emplace_back(a, args[++i]);
  }
  return true;
}

// On failure condition is left unchanged and the message lists the accepted names, so callers only
// have to return.
bool ParseConditionArg(const char* command, const std::string& option, const std::string& text,
                       ColourCondition& condition) {
  if (std::optional<ColourCondition> c = ParseCondition(text)) {
    condition = *c;
    return true;
  }
  std::fprintf(stderr, "orvane-cli %s: unknown condition \"%s\" for %s (one of %s)\n", command, text.c_str(),
               option.c_str(), KnownConditions().c_str());
  return false;
}

// The single value of an option that may be given once; "" when absent.
bool SingleOption(const char* command, const ParsedArgs& parsed, std::string_view option, std::string& value) {
  // Clearing first makes an absent option read as "". An option given with an empty value looks
  // the same to the callers.
  value.clear();
  // A separate flag, because value may still be empty after the first occurrence; testing value
  // instead would let a repeat through.
  bool seen = false;
  for (const auto& [name, v] : parsed.options) {
    if (name != option) continue;
    if (seen) {
      // The precision bounds the output, since a string_view need not end in a null character.
      std::fprintf(stderr, "orvane-cli %s: %.*s given twice\n", command, static_cast<int>(option.size()),
                   option.data());
      return false;
    }
    seen = true;
    value = v;
  }
  return true;
}

bool NeedFiles(const char* command, const std::vector<std::string>& files, size_t minimum, const char* what) {
  if (files.size() >= minimum) return true;
  std::fprintf(stderr, "orvane-cli %s: %s\n", command, what);
  return false;
}

// A joined spectrum cut short (or missing) would give values that look like a result: the
// resampling holds the last value or gives 0 where no point lies near.
bool CoversEngineRange(const char* command, const std::string& file, const SampleRecord& sample) {
  // The limits start inverted, so with no finite wavelength lowest stays above highest: the range
  // test fails and the message says "no points".
  double lowest = HUGE_VAL, highest = -HUGE_VAL;
  // A wavelength without a reflectance at the same index is no point and must not widen the span.
  const size_t n = std::min(sample.joinedWavelength.size(), sample.joinedReflectance.size());
  for (size_t i = 0; i < n; ++i) {
    // An infinite wavelength would otherwise pass for coverage of the whole range.
    if (!std::isfinite(sample.joinedWavelength[i])) continue;
    lowest = std::min<double>(lowest, sample.joinedWavelength[i]);
    highest = std::max<double>(highest, sample.joinedWavelength[i]);
  }
  // Both ends must be reached: a spectrum of 320-1090 nm passes, one of 400-700 nm fails and is
  // reported as "400.0-700.0 nm".
  if (lowest <= kEngineFirstNm && highest >= kEngineLastNm) return true;
  const std::string span = lowest <= highest ? FormatC("%.1f-%.1f nm", lowest, highest) : std::string("no points");
  std::fprintf(stderr, "orvane-cli %s: %s: the joined spectrum does not cover %d-%d nm (%s)\n", command,
               file.c_str(), kEngineFirstNm, kEngineLastNm, span.c_str());
  return false;
}

// The coverage check looks at the sample just read, so the reading comes first and its failure
// skips the check. spectrum is assigned only when both succeed.
bool SpectrumOfFile(const char* command, const std::string& file, SampleRecord& sample, EngineSpectrum& spectrum) {
  if (!ReadSampleFileChecked(command, file, sample) || !CoversEngineRange(command, file, sample)) return false;
  spectrum = EngineSpectrumOf(sample);
  return true;
}

// Writes the bytes by length, so a percent sign in a sample name is not taken as a format.
void Print(const std::string& results) { std::fwrite(results.data(), 1, results.size(), stdout); }

}  // namespace

// Prints one line per file and condition, grouped by file: 2 files under 3 conditions give 6
// lines, the conditions in the order of the command line.
int RunLab(const Args& args) {
  ParsedArgs parsed;
  if (!ParseArgs("lab", args, {"--condition"}, parsed)) return kBadInput;
  std::vector<ColourCondition> conditions;
  for (const auto& [option, text] : parsed.options) {
    ColourCondition c;
    if (!ParseConditionArg("lab", option, text, c)) return kBadInput;
    conditions.push_back(c);
  }
  if (conditions.empty()) conditions.push_back(ColourCondition{});
  if (!NeedFiles("lab", parsed.files, 1, "no sample file given")) return kBadInput;

  std::vector<std::string> names;
  // Kept parallel to conditions, so names[i] labels conditions[i]. The output shows the name from
  // ConditionName, not the text the user typed.
  for (ColourCondition c : conditions) names.push_back(ConditionName(c));
  std::string results;
  SampleRecord sample;
  EngineSpectrum spectrum;
  for (const std::string& file : parsed.files) {
    if (!SpectrumOfFile("lab", file, sample, spectrum)) return kBadInput;
    for (size_t i = 0; i < conditions.size(); ++i) {
      const ConditionColour c = ColourUnder(spectrum, conditions[i]);
      results += sample.name + "," + names[i];
      AppendFormatC(results, ",%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n", c.xyz.x, c.xyz.y, c.xyz.z, c.lab.l, c.lab.a,
                    c.lab.b);
    }
  }
  Print(results);
  return kOk;
}

// The first file is the standard and each later one is compared with it, so 4 files give 3 lines
// and the standard gets none of its own.
int RunMetamerism(const Args& args) {
  ParsedArgs parsed;
  std::string referenceText, testText, formulaText;
  // The order matters: SingleOption searches what ParseArgs has filled in, and the first failure
  // stops the chain with its message already printed.
  if (!ParseArgs("metamerism", args, {"--reference", "--test", "--formula"}, parsed) ||
      !SingleOption("metamerism", parsed, "--reference", referenceText) ||
      !SingleOption("metamerism", parsed, "--test", testText) ||
      !SingleOption("metamerism", parsed, "--formula", formulaText))
    return kBadInput;
  if (referenceText.empty() || testText.empty()) {
    std::fprintf(stderr, "orvane-cli metamerism: --reference COND and --test COND are required\n");
    return kBadInput;
  }
  ColourCondition reference, test;
  if (!ParseConditionArg("metamerism", "--reference", referenceText, reference) ||
      !ParseConditionArg("metamerism", "--test", testText, test))
    return kBadInput;
  // Without --formula the default-constructed formula is used.
  DeltaEFormula formula;
  if (!formulaText.empty()) {
    const std::optional<DeltaEFormula> f = ParseFormulaArg("metamerism", formulaText);
    if (!f) return kBadInput;
    formula = *f;
  }
  if (!NeedFiles("metamerism", parsed.files, 2, "a standard and at least one sample file are needed"))
    return kBadInput;

  // One record serves all files; the loop overwrites the standard's record, and only its spectrum
  // is used from then on.
  SampleRecord sample;
  EngineSpectrum standard, spectrum;
  if (!SpectrumOfFile("metamerism", parsed.files[0], sample, standard)) return kBadInput;
  std::string results;
  for (size_t i = 1; i < parsed.files.size(); ++i) {
    if (!SpectrumOfFile("metamerism", parsed.files[i], sample, spectrum)) return kBadInput;
    results += sample.name;
    AppendFormatC(results, ",%.4f\n", MetamerismIndex(standard, spectrum, reference, test, formula));
  }
  Print(results);
  return kOk;
}

// Prints one line per file, for the 10 degree observer unless --observer says otherwise.
int RunWhiteness(const Args& args) {
  ParsedArgs parsed;
  std::string observerText;
  if (!ParseArgs("whiteness", args, {"--observer"}, parsed) ||
      !SingleOption("whiteness", parsed, "--observer", observerText))
    return kBadInput;
  Observer observer = Observer::Deg10;
  if (!observerText.empty()) {
    const std::optional<Observer> o = ParseObserver(observerText);
    if (!o) {
      std::fprintf(stderr, "orvane-cli whiteness: --observer must be 2 or 10, not \"%s\"\n", observerText.c_str());
      return kBadInput;
    }
    observer = *o;
  }
  if (!NeedFiles("whiteness", parsed.files, 1, "no sample file given")) return kBadInput;

  std::string results;
  SampleRecord sample;
  EngineSpectrum spectrum;
  for (const std::string& file : parsed.files) {
    if (!SpectrumOfFile("whiteness", file, sample, spectrum)) return kBadInput;
    const WhitenessValues w = WhitenessOf(spectrum, observer);
    results += sample.name;
    // A sample out of range is not an error: its numbers are still printed, the last field reads
    // "outside" and the exit code stays 0.
    AppendFormatC(results, ",%.2f,%.2f,%.2f,%s\n", w.whiteness, w.tint, w.yellowness,
                  w.inRange ? "valid" : "outside");
  }
  Print(results);
  return kOk;
}

// Reports unreadable text itself and returns nullopt, so the caller only has to stop. It stands
// outside the unnamed namespace and can therefore be linked from other source files.
std::optional<DeltaEFormula> ParseFormulaArg(const char* command, const std::string& text) {
  std::optional<DeltaEFormula> formula = ParseFormula(text);
  if (!formula)
    std::fprintf(stderr, "orvane-cli %s: unknown formula \"%s\" (76, 94g, 94t, cmc:L:C, 00, 00:KL:KC:KH)\n", command,
                 text.c_str());
  return formula;
}

}  // namespace orvane::cli
