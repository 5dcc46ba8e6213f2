// CGATS text: keyword lines, a BEGIN_DATA_FORMAT ... END_DATA_FORMAT list of field names and a
// BEGIN_DATA ... END_DATA list of sets, values separated by white space, texts in double
// quotes. Only the first table of a file is read (a .ti3 file may add a calibration table).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "foundation/text_io.h"
#include "quality/spectrum_grid.h"
#include "quality/standard_import.h"

namespace orvane {
namespace {

// Bounds the field list when END_DATA_FORMAT never comes.
constexpr size_t kMaxFields = 2048;
// Print data sets name no condition: their L*a*b* are D50/2.
constexpr ColourCondition kPrintCondition{Illuminant::D50, Observer::Deg2};
constexpr std::string_view kSpectralPrefixes[] = {"SPECTRAL_NM", "SPEC_", "nm"};

// Carries a message up to ReadCgatsStandards, which turns it into the error text; it does not
// leave this file's public function.
struct Failure {
  std::string what;
};

// Splits a line into tokens at white space; a token in double quotes keeps its spaces and loses
// the quotes. A "#" outside quotes starts a comment.
bool Tokenise(std::string_view line, std::vector<std::string_view>& tokens) {
  // The tokens are views into the line, so they last only as long as the bytes behind it. A1 "dark
  // red" 5 gives three tokens: A1, dark red and 5.
  tokens.clear();
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      // An empty pair of quotes still yields an empty token, so it counts as a value and the
      // values after it stay under their fields.
      tokens.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
      tokens.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

// A number with "." or "," as the decimal mark.
std::optional<double> CgatsNumber(std::string_view token) {
  // There is no thousands separator: 12,5 is 12.5, and 1,234 is 1.234.
  std::string text(token);
  std::replace(text.begin(), text.end(), ',', '.');
  return ParseFiniteNumber(text);
}

// The wavelength of a spectral field name, or -1.
int SpectralWavelength(std::string_view field) {
  for (std::string_view prefix : kSpectralPrefixes) {
    if (field.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = field.substr(prefix.size());
    int nm = -1;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), nm);
    // The rest of the name must be a whole number to its last character: SPEC_380 gives 380, while
    // SPEC_380.5 and a bare nm give -1. Such a field is then not spectral, and its values are
    // passed over.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || nm < 0) return -1;
    return nm;
  }
  return -1;
}

// Where each needed value stands within a set; -1 marks a field the file does not have. The index
// kept beside each wavelength lets the columns stand in any order.
struct Layout {
  std::vector<std::string> fields;
  std::vector<std::pair<int, size_t>> spectral;  // wavelength, field index; sorted by wavelength
  int nameField = -1, idField = -1, lField = -1, aField = -1, bField = -1;
};

Layout LayoutOf(std::vector<std::string> fields) {
  Layout layout;
  std::set<std::string> seen;
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i];
    // A repeated name would leave it open which column holds the value.
    if (!seen.insert(f).second) throw Failure{"the field " + f + " is named twice"};
    const int index = static_cast<int>(i);
    if (f == "SAMPLE_NAME") layout.nameField = index;
    if (f == "SAMPLE_ID") layout.idField = index;
    if (f == "LAB_L") layout.lField = index;
    if (f == "LAB_A") layout.aField = index;
    if (f == "LAB_B") layout.bField = index;
    if (const int nm = SpectralWavelength(f); nm >= 0) layout.spectral.emplace_back(nm, i);
  }
  // The equal interval test below compares neighbours, so it needs this order.
  std::sort(layout.spectral.begin(), layout.spectral.end());
  const auto& s = layout.spectral;
  // The first two wavelengths set the step, so the test begins with the third: 400, 410, 430 fails
  // because 20 is not 10.
  for (size_t i = 2; i < s.size(); ++i)
    if (s[i].first - s[i - 1].first != s[1].first - s[0].first)
      throw Failure{FormatC("the spectral fields are not at equal intervals (%d, %d, %d nm)", s[i - 2].first,
                            s[i - 1].first, s[i].first)};
  // L*a*b* fields are required only without spectral ones; when both are present, the spectrum is
  // used.
  if (s.empty() && (layout.lField < 0 || layout.aField < 0 || layout.bField < 0))
    throw Failure{"the data has neither spectral fields (SPEC_nnn, nmnnn, SPECTRAL_NMnnn) nor LAB_L, LAB_A and LAB_B"};
  if (layout.nameField < 0 && layout.idField < 0) throw Failure{"the data has neither SAMPLE_NAME nor SAMPLE_ID"};
  layout.fields = std::move(fields);
  return layout;
}

// One set of values as it stands in the file.
struct RawSet {
  std::string name;
  // In ascending wavelength and still in the file's own scale; left empty when the file gives
  // L*a*b* instead.
  std::vector<double> spectrum;
  LabValues lab;
};

// Walks the text once, line by line, as a small state machine, and serves for one Read. The bytes
// must outlive the reader. The spectral fields are known once the format list has ended.
class CgatsReader {
 public:
  explicit CgatsReader(std::string_view bytes) : bytes_(bytes) {}

  // Either returns at END_DATA or throws Failure. The sets must be empty on entry, as their number
  // is checked against the declared count and the limit.
  void Read(std::vector<RawSet>& sets, std::map<std::string, std::string>& keywords) {
    LineCursor cursor(bytes_);
    std::string_view line;
    std::vector<std::string_view> tokens;
    enum class Section { Header, Format, Data } section = Section::Header;
    std::vector<std::string> fields;
    std::optional<Layout> layout;
    std::vector<std::string> values;
    long declaredSets = -1;
    bool first = true;
    while (cursor.Next(line)) {
      // Counted before blank lines are skipped, so that messages give the line's real place in the
      // file.
      ++lineNumber_;
      if (!Tokenise(line, tokens)) Fail("a text in double quotes has no closing quote");
      if (tokens.empty()) continue;
      if (first) {  // the file's identifier ("CTI3", "CGATS.17", ...)
        first = false;
        continue;
      }
      if (section == Section::Format) {
        if (tokens.front() == "END_DATA_FORMAT") {
          // Back to the header state, since keywords such as NUMBER_OF_SETS may also stand between
          // the format list and BEGIN_DATA.
          section = Section::Header;
          // LayoutOf knows no line, so its failure is thrown again through Fail, which adds the
          // number.
          try {
            layout = LayoutOf(std::move(fields));
          } catch (const Failure& f) {
            Fail(f.what);
          }
          spectral_ = layout->spectral;
          continue;
        }
        for (std::string_view t : tokens) {
          if (fields.size() == kMaxFields) Fail(FormatC("more than %zu fields", kMaxFields));
          fields.emplace_back(t);
        }
      } else if (section == Section::Data) {
        if (tokens.front() == "END_DATA") {
          if (!values.empty()) Fail("the last set has fewer values than there are fields");
          if (declaredSets >= 0 && static_cast<size_t>(declaredSets) != sets.size())
            Fail(FormatC("NUMBER_OF_SETS says %ld, the data holds %zu", declaredSets, sets.size()));
          // Stopping here leaves any later table unread.
          return;
        }
        for (std::string_view t : tokens) {
          // Sets are split by count, not by line: with three fields, a line of two values and one
          // of four make two sets. The count can be reached because LayoutOf refuses an empty
          // field list.
          values.emplace_back(t);
          if (values.size() == layout->fields.size()) {
            if (sets.size() == kMaxImportedStandards) Fail(FormatC("more than %zu sets", kMaxImportedStandards));
            sets.push_back(SetOf(*layout, values));
            values.clear();
          }
        }
      } else if (tokens.front() == "BEGIN_DATA_FORMAT") {
        if (layout) Fail("a second BEGIN_DATA_FORMAT");
        section = Section::Format;
      } else if (tokens.front() == "BEGIN_DATA") {
        // The data section reads the layout without a further check, so it must exist by now.
        if (!layout) Fail("BEGIN_DATA before the data format");
        section = Section::Data;
      } else {
        if (tokens.front() == "NUMBER_OF_SETS" && tokens.size() > 1) {
          const std::optional<double> n = ParseFiniteNumber(tokens[1]);
          if (!n || *n < 0 || *n != std::floor(*n)) Fail("NUMBER_OF_SETS is not a count");
          // The cap keeps the cast in range even where long has 32 bits.
          declaredSets = static_cast<long>(std::min(*n, 1e9));
        }
        // A repeated keyword keeps its first value, and a keyword without a value is not stored.
        if (tokens.size() > 1) keywords.emplace(tokens[0], tokens[1]);
      }
    }
    Fail(section == Section::Data ? "the data ends without END_DATA (the file is cut short?)"
                                  : "no BEGIN_DATA_FORMAT ... BEGIN_DATA ... END_DATA table");
  }

  [[noreturn]] void Fail(const std::string& what) const { throw Failure{FormatC("line %zu: ", lineNumber_) + what}; }
  // Wavelength and field index of the spectral fields, by wavelength.
  const std::vector<std::pair<int, size_t>>& spectralFields() const { return spectral_; }

 private:
  RawSet SetOf(const Layout& layout, const std::vector<std::string>& values) const {
    RawSet set;
    // Set before any number is read, because the messages for bad numbers quote it.
    set.name = values[static_cast<size_t>(layout.nameField >= 0 ? layout.nameField : layout.idField)];
    auto number = [&](size_t field) {
      const std::optional<double> v = CgatsNumber(values[field]);
      if (!v) Fail("the " + layout.fields[field] + " of set \"" + set.name + "\" is not a number: " + values[field].substr(0, 40));
      return *v;
    };
    // Follows the sorted layout, so the spectrum ascends even if the file's columns do not.
    for (const auto& [nm, field] : layout.spectral) set.spectrum.push_back(number(field));
    // Without spectral fields LayoutOf has made sure that all three indices are set, so none of
    // the casts sees -1.
    if (layout.spectral.empty())
      set.lab = {number(static_cast<size_t>(layout.lField)), number(static_cast<size_t>(layout.aField)),
                 number(static_cast<size_t>(layout.bField))};
    return set;
  }

  std::string_view bytes_;
  size_t lineNumber_ = 0;
  std::vector<std::pair<int, size_t>> spectral_;
};

// The order of the names decides, not their order in the file. The pointer leads into the map and
// is null if none of the names is there.
const std::string* Keyword(const std::map<std::string, std::string>& keywords, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (auto it = keywords.find(name); it != keywords.end()) return &it->second;
  return nullptr;
}

ColourCondition LabConditionOf(const std::map<std::string, std::string>& keywords, std::vector<std::string>& remarks) {
  // Each half falls back by itself: a file that gives only a 10 degree observer ends with D50/10.
  ColourCondition condition = kPrintCondition;
  if (const std::string* name = Keyword(keywords, {"ILLUMINATION_NAME", "ILLUMINANT"})) {
    const std::optional<Illuminant> illuminant = ImportedIlluminant(*name, remarks);
    if (!illuminant) throw Failure{"the illuminant \"" + name->substr(0, 40) + "\" is not one of A, C, D50, D65, F2, F7, F11, F12"};
    condition.illuminant = *illuminant;
  }
  if (const std::string* angle = Keyword(keywords, {"OBSERVER_ANGLE", "OBSERVER"})) {
    const long degrees = ParseLongPrefix(*angle);
    if (degrees != 2 && degrees != 10) throw Failure{"the observer \"" + angle->substr(0, 40) + "\" is neither 2 nor 10 degrees"};
    condition.observer = degrees == 2 ? Observer::Deg2 : Observer::Deg10;
  }
  return condition;
}

// The divisor that brings the file's values to 1.0 = 100 %.
double SpectralScale(const std::map<std::string, std::string>& keywords, const std::vector<RawSet>& sets) {
  if (const std::string* norm = Keyword(keywords, {"SPECTRAL_NORM"})) {
    const std::optional<double> value = CgatsNumber(*norm);
    if (!value || *value <= 0) throw Failure{"SPECTRAL_NORM \"" + norm->substr(0, 40) + "\" is not a number above 0"};
    return *value;
  }
  // Without a stated norm, the largest value of all sets decides, so every set gets the same
  // divisor. A peak of 87.3 means percent and is divided by 100 to 0.873; a peak of 0.92 stays.
  // The limit of 1.5 leaves room for fractions somewhat above 1.
  double largest = 0;
  for (const RawSet& s : sets)
    for (double v : s.spectrum) largest = std::max(largest, v);
  return largest > 1.5 ? 100.0 : 1.0;
}

}  // namespace

// All or nothing: the first bad set empties the result and fills the error, while remarks gathered
// before it stay.
ImportedStandards ReadCgatsStandards(std::string_view bytes, std::string_view fileName, const std::string& createdAt) {
  ImportedStandards out;
  try {
    std::vector<RawSet> sets;
    std::map<std::string, std::string> keywords;
    CgatsReader reader(bytes);
    reader.Read(sets, keywords);
    if (sets.empty()) throw Failure{"the file holds no set"};
    const std::vector<std::pair<int, size_t>>& spectral = reader.spectralFields();
    const bool hasSpectrum = !spectral.empty();
    const double firstNm = hasSpectrum ? spectral.front().first : 0;
    // A single spectral field has no step and passes 0 on to SpectrumProblem.
    const double stepNm = spectral.size() > 1 ? spectral[1].first - spectral[0].first : 0;
    const double scale = hasSpectrum ? SpectralScale(keywords, sets) : 1;
    // The illuminant and observer keywords are read only for L*a*b* data, so an unknown illuminant
    // does not stop a file with spectra.
    const ColourCondition labCondition = hasSpectrum ? ColourCondition{} : LabConditionOf(keywords, out.remarks);
    std::set<std::string> names;
    for (RawSet& set : sets) {
      Standard s;
      s.name = std::move(set.name);
      s.createdAt = createdAt;
      if (!IsValidStandardName(s.name))
        throw Failure{"the set name \"" + s.name.substr(0, 60) + "\" has a comma, a line break or a control character"};
      if (!names.insert(s.name).second) throw Failure{"the name \"" + s.name.substr(0, 60) + "\" is given to two sets"};
      if (hasSpectrum) {
        // Scaled first, so that the check and the engine grid both see 1.0 as 100 %.
        for (double& v : set.spectrum) v /= scale;
        if (std::string problem = SpectrumProblem(firstNm, stepNm, set.spectrum); !problem.empty())
          throw Failure{"set \"" + s.name.substr(0, 60) + "\": " + problem};
        s.colour.spectrum = ToEngineGrid(firstNm, stepNm, set.spectrum);
      } else {
        s.colour.lab = set.lab;
        s.colour.labCondition = labCondition;
        // L*a*b* values hold for one condition only, so the tolerance names just that one.
        s.tolerance.conditions = {labCondition};
      }
      out.standards.push_back(std::move(s));
    }
  } catch (const Failure& f) {
    // Sets before the failing one have already been added.
    out.standards.clear();
    out.error = std::string(fileName) + ": " + f.what;
  }
  return out;
}

}  // namespace orvane
