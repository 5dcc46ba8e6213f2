// The CxF3 document is written with libxml2's text writer, which escapes every text and
// attribute; its order of elements is the schema's.
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <memory>
#include <set>

#include "foundation/text_io.h"
#include "quality/cxf3.h"

namespace orvane {
namespace {

constexpr const char* kPrefix = "cc";
// Ties each ReflectanceSpectrum that WriteObject writes to the ColorSpecification that FormatCxf3
// writes later; both take the Id from here, so the reference resolves.
constexpr const char* kSpectrumSetupId = "cs_spectrum";
// The schema's reflectance values lie in (-0.1, 3.0); fluorescence or noise beyond that is cut.
constexpr double kLowestReflectance = -0.0999;
constexpr double kHighestReflectance = 2.9999;

constexpr const char* kDescription =
    "Written by ORVANE. Reflectance spectra are relative to a perfect reflector (1.0 = 100 %), from 380 to 780 nm "
    "in 5 nm steps, taken from the instrument's joined VIS/NIR spectrum by linear interpolation. CIELAB values are "
    "computed from them by summing at 5 nm with the CIE illuminant and observer tables of the named condition; that "
    "method is none of the ASTM E308 tables, so Method is \"unknown\". A standard's tolerance set is in its TagCollection "
    "\"ORVANE tolerance\" (conditions, formula, limit, warn, component limits dL, dC, dH, da, db as LO:HI, mi).";

std::string ConditionId(const char* prefix, ColourCondition c) {
  return std::string(prefix) + std::string(IlluminantName(c.illuminant)) + (c.observer == Observer::Deg2 ? "_2" : "_10");
}
// Computed and typed L*a*b* values get separate Ids even under one condition, "cs_D65_10" and
// "cs_typed_D65_10", because the first setup describes a spectral measurement and the second a
// colorimetric one. With a shared Id two ColorSpecifications would collide, and the reader refuses
// such a file.
std::string LabSetupId(ColourCondition c, bool typed) { return ConditionId(typed ? "cs_typed_" : "cs_", c); }

// Owns the libxml2 buffer and the text writer that fills it, hence no copying. Every Open needs
// its Close, and attributes must follow Open directly, because the first text or child ends the
// start tag.
class Writer {
 public:
  Writer() : buffer_(xmlBufferCreate()), writer_(xmlNewTextWriterMemory(buffer_, 0)) {
    xmlTextWriterSetIndent(writer_, 1);
    xmlTextWriterSetIndentString(writer_, BAD_CAST "  ");
  }
  ~Writer() {
    if (writer_) xmlFreeTextWriter(writer_);
    xmlBufferFree(buffer_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // With a null namespace just the prefix is written. OpenRoot binds that prefix once for the
  // whole document, so it has to be the first element opened.
  void Open(const char* name) { xmlTextWriterStartElementNS(writer_, BAD_CAST kPrefix, BAD_CAST name, nullptr); }
  void OpenRoot() { xmlTextWriterStartElementNS(writer_, BAD_CAST kPrefix, BAD_CAST "CxF", BAD_CAST kCxf3Namespace); }
  void Close() { xmlTextWriterEndElement(writer_); }
  void Attribute(const char* name, const std::string& value) {
    xmlTextWriterWriteAttribute(writer_, BAD_CAST name, BAD_CAST value.c_str());
  }
  void Element(const char* name, const std::string& text) {
    xmlTextWriterWriteElementNS(writer_, BAD_CAST kPrefix, BAD_CAST name, nullptr, BAD_CAST text.c_str());
  }
  void Text(const std::string& text) { xmlTextWriterWriteString(writer_, BAD_CAST text.c_str()); }
  void StartDocument() { xmlTextWriterStartDocument(writer_, nullptr, "UTF-8", nullptr); }
  // Frees the writer before reading the buffer, since the writer holds output back until it is
  // flushed. Setting writer_ to null keeps the destructor from freeing it twice; nothing can be
  // written after this call.
  std::string Finish() {
    xmlTextWriterEndDocument(writer_);
    xmlFreeTextWriter(writer_);
    writer_ = nullptr;
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)), static_cast<size_t>(xmlBufferLength(buffer_)));
  }

 private:
  xmlBuffer* buffer_;
  xmlTextWriter* writer_;
};

void WriteLab(Writer& w, const std::string& setupId, const LabValues& lab) {
  w.Open("ColorCIELab");
  w.Attribute("ColorSpecification", setupId);
  w.Element("L", ExactNumber(std::max(0.0, lab.l)));
  w.Element("A", ExactNumber(lab.a));
  w.Element("B", ExactNumber(lab.b));
  w.Close();
}

// object.standard must not be null. The Id comes from the position, "o1" for index 0, so it stays
// unique even when two objects share a name.
void WriteObject(Writer& w, const CxfObject& object, size_t index, const std::string& fileCreatedAt) {
  const Standard& s = *object.standard;
  w.Open("Object");
  w.Attribute("ObjectType", object.isStandard ? "Standard" : "Trial");
  w.Attribute("Name", s.name);
  w.Attribute("Id", "o" + std::to_string(index + 1));
  w.Element("CreationDate", CxfDateTime(s.createdAt.empty() ? fileCreatedAt : s.createdAt));
  if (!s.note.empty()) w.Element("Comment", s.note);
  w.Open("ColorValues");
  if (s.colour.spectrum) {
    w.Open("ReflectanceSpectrum");
    w.Attribute("ColorSpecification", kSpectrumSetupId);
    w.Attribute("StartWL", std::to_string(kEngineFirstNm));
    std::string values;
    for (double v : *s.colour.spectrum) {
      if (!values.empty()) values += ' ';
      // The limits apply to the written values alone: 3.4 is stored as 2.9999, while the L*a*b*
      // below is computed from the spectrum as it was.
      values += ExactNumber(std::clamp(v, kLowestReflectance, kHighestReflectance));
    }
    w.Text(values);
    w.Close();
    WriteLab(w, LabSetupId(kCxfLabCondition, false), ColourUnder(*s.colour.spectrum, kCxfLabCondition).lab);
  } else {
    WriteLab(w, LabSetupId(s.colour.labCondition, true), s.colour.lab);
  }
  w.Close();
  if (object.isStandard) {
    w.Open("TagCollection");
    w.Attribute("Name", kCxfToleranceTags);
    for (const auto& [name, value] : ToleranceFields(s.tolerance)) {
      w.Open("Tag");
      w.Attribute("Name", name);
      w.Attribute("Value", value);
      w.Close();
    }
    w.Close();
  }
  w.Close();
}

void WriteMeasurementSpec(Writer& w, bool spectral, const std::string& instrument) {
  w.Open("MeasurementSpec");
  w.Element("MeasurementType", spectral ? "Spectrum_Reflectance" : "Colorimetric_Reflectance");
  w.Open("GeometryChoice");
  w.Element("UnknownGeometry", instrument.empty() ? "unknown instrument" : instrument);
  w.Close();
  // The reader takes the step from this element. Without it, it would assume kDefaultIncrementNm,
  // 10 nm, and spread a 5 nm spectrum over twice its range.
  if (spectral) {
    w.Open("WavelengthRange");
    w.Attribute("StartWL", std::to_string(kEngineFirstNm));
    w.Attribute("Increment", std::to_string(kEngineStepNm));
    w.Close();
  }
  w.Close();
}

// condition is null for the spectrum's own setup, as reflectance depends on no illuminant or
// observer.
void WriteColourSetup(Writer& w, const std::string& id, const ColourCondition* condition, bool spectral,
                        const std::string& instrument) {
  w.Open("ColorSpecification");
  w.Attribute("Id", id);
  if (condition) {
    w.Open("TristimulusSpec");
    w.Element("Illuminant", std::string(IlluminantName(condition->illuminant)));
    w.Element("Observer", condition->observer == Observer::Deg2 ? kCxfObserver2 : kCxfObserver10);
    w.Element("Method", "unknown");
    w.Close();
  }
  WriteMeasurementSpec(w, spectral, instrument);
  w.Close();
}

}  // namespace

std::string CxfDateTime(std::string_view t) {
  // A text too short for a date and time, an empty one included, becomes a fixed valid value; this
  // also keeps the indexes below in range.
  if (t.size() < 19) return "1970-01-01T00:00:00";
  std::string out(t.substr(0, 19));
  out[4] = out[7] = '-';
  out[10] = 'T';
  return out;
}

// Writes the objects first and notes which setups they refer to, so the
// ColorSpecificationCollection after them holds just those in use.
std::string FormatCxf3(const std::vector<CxfObject>& objects, const CxfFileInformation& information) {
  Writer w;
  w.StartDocument();
  w.OpenRoot();
  w.Open("FileInformation");
  w.Element("Creator", information.creator);
  w.Element("CreationDate", CxfDateTime(information.createdAt));
  w.Element("Description", kDescription);
  w.Close();
  w.Open("Resources");
  w.Open("ObjectCollection");
  bool anySpectrum = false;
  // Held as integers because std::set needs an ordering for its keys. Ten typed standards under
  // one condition lead to one ColorSpecification.
  std::set<std::pair<int, int>> typedConditions;
  for (size_t i = 0; i < objects.size(); ++i) {
    WriteObject(w, objects[i], i, information.createdAt);
    const StandardColour& colour = objects[i].standard->colour;
    if (colour.spectrum) anySpectrum = true;
    else typedConditions.emplace(static_cast<int>(colour.labCondition.illuminant), static_cast<int>(colour.labCondition.observer));
  }
  w.Close();
  w.Open("ColorSpecificationCollection");
  // An object with a spectrum refers to both setups, one for the reflectances and one for the
  // L*a*b* computed from them.
  if (anySpectrum) {
    WriteColourSetup(w, kSpectrumSetupId, nullptr, true, information.instrument);
    WriteColourSetup(w, LabSetupId(kCxfLabCondition, false), &kCxfLabCondition, true, information.instrument);
  }
  for (const auto& [illuminant, observer] : typedConditions) {
    const ColourCondition c{static_cast<Illuminant>(illuminant), static_cast<Observer>(observer)};
    WriteColourSetup(w, LabSetupId(c, true), &c, false, information.instrument);
  }
  w.Close();
  w.Close();
  w.Close();
  return w.Finish();
}

int WriteCxf3File(const std::filesystem::path& path, const std::vector<CxfObject>& objects,
                  const CxfFileInformation& information) {
  return WriteFileAtomic(path, FormatCxf3(objects, information));
}

}  // namespace orvane
