// CxF3 read with libxml2's tree parser: no network, no DTD loaded, no entity replaced, the
// parser's own bounds on depth and text length kept (no XML_PARSE_HUGE). A document type
// declaration is refused before parsing, so no internal entity is ever defined.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "foundation/text_io.h"
#include "quality/cxf3.h"
#include "quality/spectrum_grid.h"
#include "quality/standard_import.h"

namespace orvane {
namespace {

// The step assumed for a spectrum whose ColorSpecification has no WavelengthRange.
constexpr double kDefaultIncrementNm = 10;

// Thrown by the helpers below, also from inside the ForEachChild callbacks, and caught in
// ReadCxf3Standards, which puts the file name in front of the text. One Failure therefore rejects
// the whole file.
struct Failure {
  std::string what;
};

struct DocumentDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// Compares the namespace address and not the prefix, so a file may use "cc:", another prefix or a
// default namespace. The type test skips the white space and comments between elements.
bool IsCxf(const xmlNode* node, const char* name) {
  return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
         xmlStrcmp(node->ns->href, BAD_CAST kCxf3Namespace) == 0 && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// Returns the first match, or null. A null parent is allowed, so calls can be nested without
// checking whether the outer element exists.
const xmlNode* Child(const xmlNode* parent, const char* name) {
  for (const xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
    if (IsCxf(c, name)) return c;
  return nullptr;
}

template <typename F>
void ForEachChild(const xmlNode* parent, const char* name, F&& f) {
  for (const xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
    if (IsCxf(c, name)) f(c);
}

// A missing element reads as empty text. libxml2 returns a copy that the caller owns, so it is
// freed once the string is made.
std::string Text(const xmlNode* node) {
  if (!node) return "";
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

// Keeps a missing attribute apart from an empty one; StandardOf relies on that for StartWL.
std::optional<std::string> Attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, BAD_CAST name);
  if (!value) return std::nullopt;
  std::string text = reinterpret_cast<const char*>(value);
  xmlFree(value);
  return text;
}

std::string_view Trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> Number(std::string_view text) { return ParseFiniteNumber(Trimmed(text)); }

// Limits text quoted from the file to 40 bytes, so that a huge attribute cannot swell an error
// message.
std::string Short(std::string_view text) { return std::string(text.substr(0, 40)); }

// How the file's values were measured and computed, under the Id its values refer to.
struct ColourSetup {
  std::optional<ColourCondition> condition;  // from TristimulusSpec
  std::optional<double> startNm;
  double incrementNm = kDefaultIncrementNm;
};

// Throws on an illuminant or observer the program has no counterpart for. ColourSetupsOf calls
// this for each setup with a TristimulusSpec, so an unknown illuminant rejects the file even when
// no Object refers to that setup.
ColourCondition ConditionOf(const xmlNode* tristimulus, const std::string& id, std::vector<std::string>& remarks) {
  const std::string illuminantName(Trimmed(Text(Child(tristimulus, "Illuminant"))));
  const std::optional<Illuminant> illuminant = ImportedIlluminant(illuminantName, remarks);
  if (!illuminant)
    throw Failure{"ColorSpecification " + Short(id) + ": the illuminant \"" + Short(illuminantName) +
                  "\" is not one of A, C, D50, D65, F2, F7, F11, F12"};
  const std::string observer(Trimmed(Text(Child(tristimulus, "Observer"))));
  if (observer != kCxfObserver2 && observer != kCxfObserver10)
    throw Failure{"ColorSpecification " + Short(id) + ": the observer \"" + Short(observer) + "\" is neither " +
                  kCxfObserver2 + " nor " + kCxfObserver10};
  return {*illuminant, observer == kCxfObserver2 ? Observer::Deg2 : Observer::Deg10};
}

// Reads the setups into a map by Id. A setup without an Id is stored under the empty text, so two
// of them count as duplicates and the file is refused.
std::map<std::string, ColourSetup> ColourSetupsOf(const xmlNode* resources, std::vector<std::string>& remarks) {
  std::map<std::string, ColourSetup> setups;
  ForEachChild(Child(resources, "ColorSpecificationCollection"), "ColorSpecification", [&](const xmlNode* node) {
    const std::string id = Attribute(node, "Id").value_or("");
    ColourSetup s;
    if (const xmlNode* tristimulus = Child(node, "TristimulusSpec")) s.condition = ConditionOf(tristimulus, id, remarks);
    if (const xmlNode* range = Child(Child(node, "MeasurementSpec"), "WavelengthRange")) {
      const std::optional<double> start = Number(Attribute(range, "StartWL").value_or(""));
      const std::optional<double> increment = Number(Attribute(range, "Increment").value_or(""));
      // A WavelengthRange has to give both numbers. Falling back to the default step here could
      // place the values at wrong wavelengths without anyone noticing.
      if (!start || !increment) throw Failure{"ColorSpecification " + Short(id) + ": WavelengthRange without a numeric StartWL and Increment"};
      s.startNm = *start;
      s.incrementNm = *increment;
    }
    if (!setups.emplace(id, s).second) throw Failure{"two ColorSpecifications have the Id " + Short(id)};
  });
  return setups;
}

// The result refers into setups, so the map must outlive it. A value without a ColorSpecification
// attribute is looked up under the empty text and normally ends in the Failure.
const ColourSetup& ColourSetupOf(const std::map<std::string, ColourSetup>& setups, const xmlNode* value,
                                 const std::string& object) {
  const std::string id = Attribute(value, "ColorSpecification").value_or("");
  const auto it = setups.find(id);
  if (it == setups.end())
    throw Failure{"Object \"" + Short(object) + "\": the ColorSpecification \"" + Short(id) + "\" is not in the file"};
  return it->second;
}

// Space-separated values; more than the reader takes stops the reading at once.
std::vector<double> SpectralValues(std::string_view text, const std::string& object) {
  std::vector<double> values;
  while (true) {
    text = Trimmed(text);
    if (text.empty()) break;
    size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n') ++end;
    // Tested before the next value is parsed, so exactly kMaxSpectralValues are accepted and one
    // more throws.
    if (values.size() == kMaxSpectralValues)
      throw Failure{FormatC("Object \"%s\": a spectrum of more than %zu values", Short(object).c_str(), kMaxSpectralValues)};
    const std::optional<double> v = ParseFiniteNumber(text.substr(0, end));
    if (!v) throw Failure{"Object \"" + Short(object) + "\": the spectral value \"" + Short(text.substr(0, end)) + "\" is not a number"};
    values.push_back(*v);
    text.remove_prefix(end);
  }
  return values;
}

// "YYYY-MM-DDThh:mm:ss..." as the program writes date-times, or "" when it is not one.
std::string ProgramDateTime(std::string_view iso) {
  iso = Trimmed(iso);
  // The length is tested first, which makes the fixed indexes valid. Whatever follows the seconds
  // is dropped and no zone is converted: "2024-05-01T09:08:07+02:00" becomes "2024/05/01
  // 09:08:07".
  if (iso.size() < 19 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':' || iso[16] != ':') return "";
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (iso[i] < '0' || iso[i] > '9') return "";
  return std::string(iso.substr(0, 4)) + "/" + std::string(iso.substr(5, 2)) + "/" + std::string(iso.substr(8, 2)) + " " +
         std::string(iso.substr(11, 8));
}

// Builds one standard or throws. A ReflectanceSpectrum takes precedence, and a ColorCIELab beside
// it is then ignored, since L*a*b* values can be computed from the spectrum.
Standard StandardOf(const xmlNode* object, const std::map<std::string, ColourSetup>& setups,
                    const std::string& createdAt) {
  Standard s;
  s.name = Attribute(object, "Name").value_or("");
  // The name is checked first because the later messages use it to say which Object is at fault.
  if (!IsValidStandardName(s.name))
    throw Failure{"the Object name \"" + Short(s.name) + "\" is empty or has a comma, a line break or a control character"};
  s.note = Text(Child(object, "Comment"));
  s.createdAt = ProgramDateTime(Text(Child(object, "CreationDate")));
  if (s.createdAt.empty()) s.createdAt = createdAt;
  const xmlNode* values = Child(object, "ColorValues");
  if (const xmlNode* spectrum = Child(values, "ReflectanceSpectrum")) {
    const ColourSetup& setup = ColourSetupOf(setups, spectrum, s.name);
    std::optional<double> start = setup.startNm;
    // The spectrum's own StartWL overrides that of its setup. If it is present but not a number,
    // start becomes empty and the Object is refused; the setup's value is not used in its place.
    if (auto own = Attribute(spectrum, "StartWL")) start = Number(*own);
    if (!start) throw Failure{"Object \"" + Short(s.name) + "\": the spectrum has no numeric StartWL"};
    const std::vector<double> v = SpectralValues(Text(spectrum), s.name);
    // The check comes before ToEngineGrid, so that no spectrum with a reported problem is brought
    // onto the engine's grid.
    if (std::string problem = SpectrumProblem(*start, setup.incrementNm, v); !problem.empty())
      throw Failure{"Object \"" + Short(s.name) + "\": " + problem};
    s.colour.spectrum = ToEngineGrid(*start, setup.incrementNm, v);
  } else if (const xmlNode* lab = Child(values, "ColorCIELab")) {
    const ColourSetup& setup = ColourSetupOf(setups, lab, s.name);
    if (!setup.condition) throw Failure{"Object \"" + Short(s.name) + "\": its ColorCIELab names no illuminant and observer"};
    const std::optional<double> l = Number(Text(Child(lab, "L"))), a = Number(Text(Child(lab, "A"))), b = Number(Text(Child(lab, "B")));
    if (!l || !a || !b) throw Failure{"Object \"" + Short(s.name) + "\": ColorCIELab without numeric L, A and B"};
    s.colour.lab = {*l, *a, *b};
    s.colour.labCondition = *setup.condition;
    // A standard with L*a*b* alone has values under this one condition, so its tolerance set
    // starts with just that. The tags read below replace the whole set when they are present.
    s.tolerance.conditions = {*setup.condition};
  } else {
    throw Failure{"Object \"" + Short(s.name) + "\" has neither a ReflectanceSpectrum nor a ColorCIELab"};
  }
  ForEachChild(object, "TagCollection", [&](const xmlNode* tags) {
    // Collections under other names belong to other programs and are passed over. If the expected
    // name occurs twice, the later collection wins.
    if (Attribute(tags, "Name").value_or("") != kCxfToleranceTags) return;
    std::vector<std::pair<std::string, std::string>> fields;
    ForEachChild(tags, "Tag", [&](const xmlNode* tag) {
      fields.emplace_back(Attribute(tag, "Name").value_or(""), Attribute(tag, "Value").value_or(""));
    });
    const std::optional<ToleranceSet> tolerance = ToleranceFromFields(fields);
    if (!tolerance) throw Failure{"Object \"" + Short(s.name) + "\": its " + kCxfToleranceTags + " tags are not a tolerance set"};
    s.tolerance = *tolerance;
  });
  // Comes last, because the tags may have changed the conditions; it judges the colour and the
  // tolerance set together.
  if (std::string problem = StandardProblem(s); !problem.empty()) throw Failure{"Object \"" + Short(s.name) + "\": " + problem};
  return s;
}

// libxml2 prints some errors (of the encoding conversion among them) through its generic
// handler whatever the parser's options say; the reader reports them itself.
void IgnoreLibxml2Message(void*, const char*, ...) {}

// Must run while the parser context still exists, as the error belongs to it. Trimming removes the
// line break with which libxml2 ends its messages.
std::string ParseError(xmlParserCtxt* context) {
  const xmlError* error = xmlCtxtGetLastError(context);
  if (!error || !error->message) return "not well-formed XML";
  std::string message(Trimmed(error->message));
  return FormatC("line %d: ", error->line) + "not well-formed XML (" + message + ")";
}

}  // namespace

// Gives either all standards of the file or an error, with no partial result. The setups are read
// before the Objects although they follow them in the file, since each Object's values refer to a
// setup by Id.
ImportedStandards ReadCxf3Standards(std::string_view bytes, std::string_view fileName, const std::string& createdAt) {
  ImportedStandards out;
  try {
    // Comes before the parser call, which takes the size as an int; the limit must stay within
    // that type's range.
    if (bytes.size() > kMaxStandardsFileBytes) throw Failure{FormatC("larger than %zu bytes", kMaxStandardsFileBytes)};
    if (bytes.find("<!DOCTYPE") != std::string_view::npos || bytes.find("<!ENTITY") != std::string_view::npos)
      throw Failure{"has a document type declaration (DTD or entities), which is not read"};
    xmlSetGenericErrorFunc(nullptr, IgnoreLibxml2Message);
    // Kept until the end of the block because ParseError reads the failure from it. The document
    // is a separate allocation with its own deleter.
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context) throw Failure{"out of memory"};
    std::unique_ptr<xmlDoc, DocumentDeleter> doc(
        xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA));
    if (!doc) throw Failure{ParseError(context.get())};
    if (doc->intSubset || doc->extSubset) throw Failure{"has a document type declaration (DTD or entities), which is not read"};
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!IsCxf(root, "CxF")) throw Failure{std::string("is not CxF3 (no CxF root element in ") + kCxf3Namespace + ")"};
    const xmlNode* resources = Child(root, "Resources");
    const std::map<std::string, ColourSetup> setups = ColourSetupsOf(resources, out.remarks);
    std::set<std::string> names;
    ForEachChild(Child(resources, "ObjectCollection"), "Object", [&](const xmlNode* object) {
      // Tested before the Object is read, so a file with exactly kMaxImportedStandards Objects is
      // still accepted.
      if (out.standards.size() == kMaxImportedStandards) throw Failure{FormatC("more than %zu Objects", kMaxImportedStandards)};
      Standard s = StandardOf(object, setups, createdAt);
      if (!names.insert(s.name).second) throw Failure{"the name \"" + Short(s.name) + "\" is given to two Objects"};
      out.standards.push_back(std::move(s));
    });
    if (out.standards.empty()) throw Failure{"holds no Object"};
  } catch (const Failure& f) {
    // Standards and remarks gathered before the failure are dropped, so that an error never comes
    // with half a file.
    out.standards.clear();
    out.remarks.clear();
    out.error = std::string(fileName) + ": " + f.what;
  }
  return out;
}

}  // namespace orvane
