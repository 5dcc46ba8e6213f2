/*
 * Builds the whole table as one string and then writes it in a single step. ConditionsUsed fixes
 * the list of conditions first, and the header and every row walk that same list, which keeps the
 * columns aligned. A value that a record lacks becomes an empty cell, never a missing one. For two
 * conditions each line has 2 + 14 + 1 + 4 = 21 columns.
 */
#include "quality/batch_csv.h"

#include <algorithm>

#include "foundation/text_io.h"

namespace orvane {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kDeletedMark = "削除済み";

// A field with a comma, a quote or a line break goes in quotes, its quotes doubled.
std::string Field(std::string_view text) {
  // Other texts pass unchanged; a"b,c becomes "a""b,c".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::vector<ColourCondition> ConditionsUsed(const std::vector<EvaluationRecord>& records) {
  std::vector<ColourCondition> conditions;
  for (const EvaluationRecord& r : records)
    for (const ConditionResult& c : r.result.conditions)
      if (std::find(conditions.begin(), conditions.end(), c.condition) == conditions.end()) conditions.push_back(c.condition);
  return conditions;
}

}  // namespace

std::string FormatBatchCsv(const std::vector<EvaluationRecord>& records) {
  const std::vector<ColourCondition> conditions = ConditionsUsed(records);
  std::string out(kByteOrderMark);
  out += "試料名,日時";
  for (const ColourCondition& c : conditions) {
    const std::string name = ConditionName(c);
    for (const char* column : {"ΔL*", "Δa*", "Δb*", "ΔC*ab", "ΔH*ab", "ΔE", "判定"}) out += "," + name + " " + column;
  }
  // Starts at 1: the first condition in the list gets no MI column, and the row loop below must
  // start at the same index.
  for (size_t i = 1; i < conditions.size(); ++i) out += ",MI " + ConditionName(conditions[i]);
  out += ",ばらつき,判定,試料ファイル,状態\r\n";
  for (const EvaluationRecord& r : records) {
    out += Field(r.sampleName) + "," + Field(r.time);
    for (const ColourCondition& c : conditions) {
      const auto it = std::find_if(r.result.conditions.begin(), r.result.conditions.end(),
                                   [&](const ConditionResult& x) { return x.condition == c; });
      if (it == r.result.conditions.end()) {
        // Seven commas for the seven columns of a condition, since each cell brings its leading
        // comma.
        out += ",,,,,,,";
        continue;
      }
      const ColourDifference& d = it->components;
      // The closing comma opens the verdict's cell, the seventh of the group.
      AppendFormatC(out, ",%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,", d.dL, d.da, d.db, d.dC, d.dH, it->deltaE);
      out += VerdictText(it->verdict);
    }
    for (size_t i = 1; i < conditions.size(); ++i) {
      const auto it = std::find_if(r.result.metamerism.begin(), r.result.metamerism.end(),
                                   [&](const MetamerismResult& m) { return m.condition == conditions[i]; });
      out += it == r.result.metamerism.end() ? std::string(",") : FormatC(",%.4f", it->index);
    }
    // Both branches end with the comma before the overall verdict, so an absent spread leaves just
    // its own cell empty.
    out += r.spread ? FormatC(",%.4f,", *r.spread) : std::string(",,");
    out += std::string(VerdictText(r.result.verdict)) + "," + Field(r.sampleFile) + "," + (r.sampleDeleted ? kDeletedMark : "") + "\r\n";
  }
  return out;
}

int WriteBatchCsv(const std::filesystem::path& path, const std::vector<EvaluationRecord>& records) {
  return WriteFileAtomic(path, FormatBatchCsv(records));
}

}  // namespace orvane
