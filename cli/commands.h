// The commands of orvane-cli. Each returns the process exit status: 0 success, 2 bad input
// (arguments, input files, or an output or program folder that cannot be written), 3 no
// instrument within the time-out, 4 link failure. Messages go to standard error, results to
// standard output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "spectral/colour_formulas.h"
#include "spectral/reference_file.h"
#include "spectral/sample_record.h"

namespace orvane::cli {

using Args = std::vector<std::string>;  // arguments after the command name

int RunColour(const Args& args);   // 31 or 36 band reflectances on stdin -> colour line
int RunDeltaE(const Args& args);   // L*a*b* pairs on stdin -> colour differences
int RunLab(const Args& args);      // sample files -> X, Y, Z, L*a*b* under conditions
int RunMetamerism(const Args& args);  // standard and sample files -> metamerism index
int RunWhiteness(const Args& args);   // sample files -> CIE whiteness, tint, E313 yellowness
int RunShow(const Args& args);     // sample files -> name, date-time, colour values
int RunExport(const Args& args);   // sample files -> raw / reflectance / lab export
int RunMeasure(const Args& args);  // connect to the instrument, measure, store
int RunReport(const Args& args);   // sample files -> PDF report (GUI builds only)
int RunStandard(const Args& args); // standards of quality control: add, list, import, export
int RunQc(const Args& args);       // sample files judged against a standard; the batch table as CSV
int RunRepair(const Args& args);   // DataBase sample files missing from DataList.csv added to it

// Whole sample files (the fixed layout checked), each failure named on standard error.
bool ReadSampleFiles(const char* command, const std::vector<std::string>& files,
                     std::vector<SampleRecord>& samples);

// One whole sample file, as ReadSampleFiles checks it, for commands that take one file at a time.
bool ReadSampleFileChecked(const char* command, const std::string& file, SampleRecord& sample);

// The custom reference of a white and a dark reference file (each checked whole and of its
// kind), or none when both paths are empty; failures named on standard error.
bool ReadCustomReferenceFiles(const char* command, const std::string& white, const std::string& dark,
                              std::optional<CustomReference>& reference);

// A --formula value (76, 94g, 94t, cmc:L:C, 00, 00:KL:KC:KH); an unknown one named on standard
// error.
std::optional<DeltaEFormula> ParseFormulaArg(const char* command, const std::string& text);

}  // namespace orvane::cli
