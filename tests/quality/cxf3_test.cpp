// CxF3: a customer's file read, standards written and read back to the same judgements, what is
// written valid against the CxF3 schema, and hostile files refused in bounded time and memory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "foundation/text_io.h"
#include "quality/cxf3.h"
#include "quality/evaluation.h"
#include "quality/standard_import.h"
#include "tests/common/temp_folder.h"
#include "tests/quality/quality_fixture.h"

namespace orvane {
namespace {

using testing::BumpSpectrum;
using testing::SpectrumStandard;

// Runs ReadCxf3Standards on three kinds of text: a file as another program writes it, our own
// export, and files that are broken or hostile. OurStandards feeds the round trip, the schema
// check and the broken-reference cases, so its names and their order matter to all three. Exported
// turns those standards into text by way of CxfObject, which holds a pointer to a Standard; the
// standards must therefore outlive the objects. A refused file shows as an empty list together
// with an error. The schema check calls the external xmllint and skips itself where the tool or
// the schema is absent.
constexpr const char* kCreated = "2024/05/01 09:00:00";
// Joined by the compiler from adjacent literals, so ORVANE_SOURCE_DIR must be defined as a quoted
// string.
constexpr const char* kSchema = ORVANE_SOURCE_DIR "/../shared/formats/CxF3_Core.xsd";

// What another program writes: a spectrum on the default 10 nm from 400 nm, a L*a*b*-only
// object under D50/2, a third under TL84; no tags of ours.
std::string CustomerFile() {
  // Each value is its wavelength / 1000, 31 values from 0.4 to 0.7, so the expected result at any
  // wavelength inside the range can be read off directly. The list begins with a blank, which the
  // reader has to accept.
  std::string values;
  for (int nm = 400; nm <= 700; nm += 10) values += FormatC(" %.4f", nm / 1000.0);
  // The objects refer to s1, s2 and s3 before the specifications with those Ids appear, so the
  // references cannot be resolved in one forward pass over the objects. The first date ends in Z
  // and the other two do not; both forms must be read. The first specification has no
  // TristimulusSpec, as a spectrum needs no illuminant.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<cc:CxF xmlns:cc="http://colorexchangeformat.com/CxF3-core">
  <cc:FileInformation><cc:Creator>someone</cc:Creator></cc:FileInformation>
  <cc:Resources>
    <cc:ObjectCollection>
      <cc:Object ObjectType="Standard" Name="Blue 7" Id="a">
        <cc:CreationDate>2023-11-02T08:30:00Z</cc:CreationDate>
        <cc:Comment>from the customer</cc:Comment>
        <cc:ColorValues><cc:ReflectanceSpectrum ColorSpecification="s1" StartWL="400">)" +
         values + R"(</cc:ReflectanceSpectrum></cc:ColorValues>
      </cc:Object>
      <cc:Object ObjectType="Standard" Name="Paper" Id="b">
        <cc:CreationDate>2023-11-02T08:31:00</cc:CreationDate>
        <cc:ColorValues><cc:ColorCIELab ColorSpecification="s2"><cc:L>95.5</cc:L><cc:A>0.25</cc:A><cc:B>-2</cc:B></cc:ColorCIELab></cc:ColorValues>
      </cc:Object>
      <cc:Object ObjectType="Standard" Name="Shop light" Id="c">
        <cc:CreationDate>2023-11-02T08:32:00</cc:CreationDate>
        <cc:ColorValues><cc:ColorCIELab ColorSpecification="s3"><cc:L>50</cc:L><cc:A>1</cc:A><cc:B>2</cc:B></cc:ColorCIELab></cc:ColorValues>
      </cc:Object>
    </cc:ObjectCollection>
    <cc:ColorSpecificationCollection>
      <cc:ColorSpecification Id="s1"><cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType><cc:GeometryChoice><cc:SingleAngle><cc:IlluminationAngle>45</cc:IlluminationAngle><cc:MeasurementAngle>0</cc:MeasurementAngle></cc:SingleAngle></cc:GeometryChoice></cc:MeasurementSpec></cc:ColorSpecification>
      <cc:ColorSpecification Id="s2"><cc:TristimulusSpec><cc:Illuminant>D50</cc:Illuminant><cc:Observer>2_Degree</cc:Observer><cc:Method>E308_Table5</cc:Method></cc:TristimulusSpec><cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType><cc:GeometryChoice><cc:SphereGeometry>Specular_Included</cc:SphereGeometry></cc:GeometryChoice></cc:MeasurementSpec></cc:ColorSpecification>
      <cc:ColorSpecification Id="s3"><cc:TristimulusSpec><cc:Illuminant>TL84</cc:Illuminant><cc:Observer>10_Degree</cc:Observer><cc:Method>unknown</cc:Method></cc:TristimulusSpec><cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType><cc:GeometryChoice><cc:SphereGeometry>Specular_Included</cc:SphereGeometry></cc:GeometryChoice></cc:MeasurementSpec></cc:ColorSpecification>
    </cc:ColorSpecificationCollection>
  </cc:Resources>
</cc:CxF>
)";
}

TEST(Cxf3Import, ACustomersFile) {
  const ImportedStandards in = ReadCxf3Standards(CustomerFile(), "customer.cxf", kCreated);
  ASSERT_EQ(in.error, "");
  ASSERT_EQ(in.standards.size(), 3u);
  const Standard& blue = in.standards[0];
  EXPECT_EQ(blue.name, "Blue 7");
  EXPECT_EQ(blue.note, "from the customer");
  // The clock time is kept as written: the Z is dropped and 08:30 is not shifted to local time.
  EXPECT_EQ(blue.createdAt, "2023/11/02 08:30:00");
  ASSERT_TRUE(blue.colour.spectrum);
  const EngineSpectrum& s = *blue.colour.spectrum;
  EXPECT_DOUBLE_EQ(s[0], 0.4) << "380 nm holds the first value";
  // Index (455 - 380) / 5 = 15 falls halfway between the file's points at 450 (0.45) and 460
  // (0.46), which gives 0.455. A wrong step would move those points and change the result.
  EXPECT_DOUBLE_EQ(s[(455 - 380) / 5], 0.455) << "10 nm steps when its WavelengthRange names no Increment";
  // The last band lies beyond the file's 700 nm and holds its last value.
  EXPECT_DOUBLE_EQ(s[kEngineBands - 1], 0.7);
  const Standard& paper = in.standards[1];
  EXPECT_FALSE(paper.colour.spectrum);
  EXPECT_EQ(paper.colour.labCondition, (ColourCondition{Illuminant::D50, Observer::Deg2}));
  EXPECT_EQ(paper.colour.lab.a, 0.25);
  EXPECT_EQ(paper.tolerance.conditions, std::vector<ColourCondition>{paper.colour.labCondition});
  EXPECT_EQ(in.standards[2].colour.labCondition, (ColourCondition{Illuminant::F11, Observer::Deg10}));
  // Only the TL84 object needs a substitute illuminant, so there is one remark for three
  // standards.
  ASSERT_EQ(in.remarks.size(), 1u);
  EXPECT_NE(in.remarks[0].find("TL84"), std::string::npos);
}

// Three standards that differ in what the file must carry: a full tolerance set, a default one,
// and a colour without a spectrum. The export test takes Grey by its index 1, and the broken-tag
// test renames Grey to Typed to get a duplicate, so a change of name or order here has to be
// followed there.
std::vector<Standard> OurStandards() {
  ToleranceSet t;
  t.conditions = {ColourCondition{}, ColourCondition{Illuminant::A, Observer::Deg10},
                  ColourCondition{Illuminant::F11, Observer::Deg2}};
  // The result of ParseFormula is dereferenced unchecked, so the text must be a formula it
  // accepts.
  t.formula = *ParseFormula("cmc:2:1");
  t.limit = 1.3;
  t.warnFraction = 0.75;
  // One range is lopsided and one symmetric, so swapped or merged bounds would show after the
  // round trip; the ranges not set here must come back unset.
  t.dL = ComponentRange{-0.4, 0.6};
  t.da = ComponentRange{-0.5, 0.5};
  t.metamerismLimit = 0.9;
  // The name holds characters outside ASCII as well as & and angle brackets, and the note holds
  // quotes, so reading them back unchanged depends on correct escaping and UTF-8.
  Standard red = SpectrumStandard("赤 & <標準>", BumpSpectrum(0.05, 0.7, 650, 80), t);
  red.note = "note \"quoted\" & more";
  Standard lab;
  lab.name = "Typed";
  lab.createdAt = "2024/06/01 12:00:00";
  // These three numbers are exact in binary, so writing them in decimal need not lose anything.
  lab.colour.lab = {61.25, -3.5, 20.125};
  lab.colour.labCondition = {Illuminant::D50, Observer::Deg2};
  lab.tolerance.conditions = {lab.colour.labCondition};
  return {red, SpectrumStandard("Grey", BumpSpectrum(0.45, 0.01, 500)), lab};
}

std::string Exported(const std::vector<Standard>& standards) {
  std::vector<CxfObject> objects;
  // The loop variable must stay a reference: the address of a copy would dangle as soon as the
  // iteration ends. The flag asks for the tolerance set to be written with the object.
  for (const Standard& s : standards) objects.push_back({&s, true});
  CxfFileInformation information;
  information.createdAt = "2024/07/01 08:00:00";
  information.instrument = kCxfInstrumentName;
  return FormatCxf3(objects, information);
}

// Compares by effect as well as by content: the original and the standard read back judge the same
// samples, and each pair of results has to agree. Standards are paired by index, so the order of
// the file must be the order of export.
TEST(Cxf3RoundTrip, ExportedStandardsReadBackAndJudgeEverySampleAlike) {
  const std::vector<Standard> standards = OurStandards();
  const ImportedStandards back = ReadCxf3Standards(Exported(standards), "out.cxf", kCreated);
  ASSERT_EQ(back.error, "");
  ASSERT_EQ(back.standards.size(), standards.size());
  // The first two lie near the red standard (bump at 650), the third near Grey (500), and the last
  // two away from both, so the judgements are compared at small and at large differences.
  const std::vector<EngineSpectrum> samples = {BumpSpectrum(0.05, 0.7, 652, 80), BumpSpectrum(0.06, 0.65, 640, 75),
                                               BumpSpectrum(0.45, 0.02, 510), BumpSpectrum(0.3, 0.3, 600),
                                               BumpSpectrum(0.2, 0.1, 450)};
  for (size_t i = 0; i < standards.size(); ++i) {
    const Standard& a = standards[i];
    const Standard& b = back.standards[i];
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.note, a.note);
    EXPECT_EQ(b.createdAt, a.createdAt);
    // The sets are compared through their formatted text, which covers whatever that text contains
    // in a single check.
    EXPECT_EQ(FormatToleranceSet(b.tolerance), FormatToleranceSet(a.tolerance));
    for (const EngineSpectrum& sample : samples) {
      const Evaluation x = EvaluateSpectrum(a.colour, a.tolerance, sample);
      const Evaluation y = EvaluateSpectrum(b.colour, b.tolerance, sample);
      // Has to stop the test on a mismatch, because the loop below indexes both lists with the
      // count of the first.
      ASSERT_EQ(x.conditions.size(), y.conditions.size());
      // Differences are compared as text with four decimals, so a loss in the file too small to
      // appear there is accepted.
      for (size_t c = 0; c < x.conditions.size(); ++c)
        EXPECT_EQ(FormatC("%.4f", x.conditions[c].deltaE), FormatC("%.4f", y.conditions[c].deltaE)) << a.name << " " << c;
      EXPECT_EQ(x.verdict, y.verdict);
    }
  }
}

TEST(Cxf3Export, ValidatesAgainstTheSchema) {
  // Skipped and not failed: a checkout without the schema or a machine without the tool says
  // nothing about the export.
  if (!std::filesystem::exists(kSchema)) GTEST_SKIP() << "no CxF3 schema beside the checkout (" << kSchema << ")";
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  TempFolder temp;
  const std::filesystem::path file = temp.path() / "standards.cxf";
  const std::vector<Standard> standards = OurStandards();
  std::vector<CxfObject> objects;
  for (const Standard& s : standards) objects.push_back({&s, true});
  objects.push_back({&standards[1], false});  // a sample: an object without a tolerance set
  ASSERT_EQ(WriteCxf3File(file, objects, {"ORVANE", "2024/07/01 08:00:00", kCxfInstrumentName}), 0);
  // The quotes keep paths with blanks in one piece for the shell, and --nonet stops xmllint from
  // fetching anything over the network. Both output streams go to the log, so a failure can show
  // the validator's own messages.
  const std::string command = "xmllint --noout --nonet --schema '" + std::string(kSchema) + "' '" + file.string() +
                              "' >'" + (temp.path() / "log").string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  std::string log;
  ReadFileBytes(temp.path() / "log", log);
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED must be tested first.
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << log;
  std::string written;
  ReadFileBytes(file, written);
  // The instrument name given in the file information is expected to appear as the geometry of the
  // measurement.
  EXPECT_NE(written.find("<cc:UnknownGeometry>" + std::string(kCxfInstrumentName)), std::string::npos);
  EXPECT_NE(written.find("<cc:Method>unknown</cc:Method>"), std::string::npos);
}

TEST(Cxf3Import, HostileFilesAreRefusedNamingTheFile) {
  const std::string head = R"(<?xml version="1.0"?><cc:CxF xmlns:cc="http://colorexchangeformat.com/CxF3-core">)";
  // Gives everything after the root's opening tag, closing tags included, so head must be put in
  // front. The object is complete and its reference resolves, which leaves the attributes or
  // values passed in as the only thing wrong.
  auto object = [](const std::string& spectrumAttributes, const std::string& values) {
    return "<cc:Resources><cc:ObjectCollection><cc:Object ObjectType=\"Standard\" Name=\"X\" Id=\"a\">"
           "<cc:CreationDate>2023-11-02T08:30:00</cc:CreationDate><cc:ColorValues><cc:ReflectanceSpectrum "
           "ColorSpecification=\"s\" " + spectrumAttributes + ">" + values +
           "</cc:ReflectanceSpectrum></cc:ColorValues></cc:Object></cc:ObjectCollection><cc:ColorSpecificationCollection>"
           "<cc:ColorSpecification Id=\"s\"><cc:MeasurementSpec><cc:MeasurementType>Spectrum_Reflectance</cc:MeasurementType>"
           "<cc:GeometryChoice><cc:UnknownGeometry>x</cc:UnknownGeometry></cc:GeometryChoice></cc:MeasurementSpec>"
           "</cc:ColorSpecification></cc:ColorSpecificationCollection></cc:Resources></cc:CxF>";
  };
  // A million values of four characters make 4,000,000 bytes. That must stay below
  // kMaxStandardsFileBytes, or the file would be refused for its size before its values are
  // counted.
  std::string manyValues;
  manyValues.reserve(4'000'000);
  for (int i = 0; i < 1'000'000; ++i) manyValues += "0.5 ";
  // 100,000 elements are opened and none closed; a reader that recursed once per level without a
  // bound could exhaust the stack here.
  std::string deep = head;
  for (int i = 0; i < 100000; ++i) deep += "<cc:Resources>";
  // Fully expanded this is only 6 * 6 = 36 copies of a three-letter word. The expected error names
  // the document type, so the declaration itself is refused, however small the expansion.
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\">&lol3;</cc:CxF>";
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE x SYSTEM \"http://127.0.0.1:9/x.dtd\"><cc:CxF xmlns:cc=\"http://colorexchangeformat.com/CxF3-core\"/>";
  // The comment alone is as long as the limit, so the tags around it push the file over.
  const std::string hugeValue = head + "<cc:FileInformation><cc:Comment>" + std::string(kMaxStandardsFileBytes, 'x') +
                                "</cc:Comment></cc:FileInformation></cc:CxF>";
  // The expected words differ by cause, so a case also checks that the right rule refused the
  // file. The last one has the right element name but no namespace, which is not enough to count
  // as CxF3.
  const struct {
    const char* what;
    std::string file;
    const char* expected;
  } cases[] = {
      {"entity bomb", bomb, "document type"},
      {"external DTD", external, "document type"},
      {"deep nesting", deep, "XML"},
      {"a value beyond the file limit", hugeValue, "larger than"},
      {"a million spectral values", head + object("StartWL=\"380\"", manyValues), "more than"},
      {"NaN in the spectrum", head + object("StartWL=\"380\"", "0.5 NaN 0.5"), "not a number"},
      {"a negative wavelength", head + object("StartWL=\"-20\"", "0.5 0.5 0.5"), "wavelength"},
      {"no StartWL", head + object("", "0.5 0.5 0.5"), "StartWL"},
      {"not XML", "<cc:CxF", "XML"},
      {"another root", "<?xml version=\"1.0\"?><CxF/>", "not CxF3"},
  };
  for (const auto& c : cases) {
    const ImportedStandards in = ReadCxf3Standards(c.file, "customer/bad.cxf", kCreated);
    EXPECT_TRUE(in.standards.empty()) << c.what;
    EXPECT_EQ(in.error.rfind("customer/bad.cxf: ", 0), 0u) << c.what << ": " << in.error;
    EXPECT_NE(in.error.find(c.expected), std::string::npos) << c.what << ": " << in.error;
  }
}

TEST(Cxf3Import, BrokenReferencesAndTagsAreRefused) {
  const std::string file = Exported(OurStandards());
  // A text that is not found is recorded as a failure and the file is returned unchanged, so the
  // remaining cases still run.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = file;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
  };
  // Each case alters the first match in a file that otherwise reads back. An x in front of the
  // formula makes the tolerance tag unreadable, and the standard is refused, not given a default
  // set. D93 is refused, whereas TL84 in the customer's file is replaced with a remark.
  const struct {
    std::string file;
    const char* expected;
  } cases[] = {
      {replaced("ColorSpecification=\"cs_spectrum\"", "ColorSpecification=\"nowhere\""), "not in the file"},
      {replaced("Name=\"formula\" Value=\"", "Name=\"formula\" Value=\"x"), "tolerance set"},
      {replaced("Name=\"Grey\"", "Name=\"Typed\""), "two Objects"},
      {replaced("<cc:Illuminant>D50</cc:Illuminant>", "<cc:Illuminant>D93</cc:Illuminant>"), "illuminant"},
  };
  for (const auto& c : cases) {
    const ImportedStandards in = ReadCxf3Standards(c.file, "x.cxf", kCreated);
    EXPECT_TRUE(in.standards.empty()) << c.expected;
    EXPECT_NE(in.error.find(c.expected), std::string::npos) << in.error;
  }
}

}  // namespace
}  // namespace orvane
