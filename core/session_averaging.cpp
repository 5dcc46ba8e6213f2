// Several readings of one sample as one stored sample: the session places them one at a time,
// asks the operator to move the sample between them, and stores their mean once all are in.
#include <algorithm>

#include "core/session.h"
#include "foundation/text_io.h"

namespace orvane {

void Session::OnReadingHeld() {
  // Emptied before the check below, so readings that arrive once averaging has ended are dropped
  // here and cannot join a later sample's mean.
  std::vector<SampleRecord> held = workspace_.TakeHeldReadings();
  if (!averaging_ || ending_) return;
  averaging_->awaitingReading = false;
  for (SampleRecord& reading : held) averaging_->readings.push_back(std::move(reading));
  // With three wanted, sizes 1 and 2 go on to ask and place another measurement, and size 3
  // stores. The comparison is >= because one batch may bring several records.
  if (averaging_->readings.size() >= averaging_->wanted) {
    StoreAveragedReadings();
    return;
  }
  if (!AskToMoveSample()) {
    averaging_.reset();
    view_.LinkChanged();
    return;
  }
  PlaceRequest({RequestKind::Measure});
}

// The number shown is that of the reading to come: with two of three held, the operator reads 3 of
// 3. A false answer leaves averaging_ in place, so the caller has to reset it.
bool Session::AskToMoveSample() {
  if (quality_.withoutAsking()) return true;
  const std::string text = FormatC(kMoveSampleText, static_cast<int>(averaging_->readings.size() + 1),
                                   static_cast<int>(averaging_->wanted));
  return prompt_.Ask(text, PromptButtons::OkCancel) == PromptAnswer::Ok;
}

// True when the operator chose to replace the outliers and their replacements are placed.
bool Session::ReplaceOutliers(const ReadingsAssessment& assessment) {
  // One round of replacement per sample: once replaced is set, the next assessment goes straight
  // to storing, whatever outliers it finds.
  if (assessment.outliers.empty() || averaging_->replaced) return false;
  std::string numbers;
  for (size_t index : assessment.outliers) numbers += (numbers.empty() ? "" : "、") + std::to_string(index + 1);
  if (prompt_.Ask(FormatC(kOutlierText, numbers.c_str()), PromptButtons::YesNo) != PromptAnswer::Yes) return false;
  std::vector<SampleRecord>& readings = averaging_->readings;
  // Erased from the highest index down, so the lower ones stay valid: for 1 and 3, removing 3
  // first leaves 1 where it was. This relies on the outliers being listed in ascending order.
  for (auto index = assessment.outliers.rbegin(); index != assessment.outliers.rend(); ++index)
    readings.erase(readings.begin() + static_cast<std::ptrdiff_t>(*index));
  averaging_->replaced = true;
  if (!AskToMoveSample()) {
    averaging_.reset();
    view_.LinkChanged();
    return true;
  }
  // Places one reading even when several were erased; OnReadingHeld places the others until the
  // wanted number is reached again.
  PlaceRequest({RequestKind::Measure});
  return true;
}

void Session::StoreAveragedReadings() {
  std::string problem;
  const std::vector<SampleRecord>& readings = averaging_->readings;
  SampleRecord mean = AverageReadings(readings, problem);
  if (!problem.empty()) {
    averaging_.reset();
    prompt_.Ask(problem, PromptButtons::Ok);
    return;
  }
  const ReadingsAssessment assessment = AssessReadings(readings, mean, quality_.primary());
  if (ReplaceOutliers(assessment)) return;
  // The reference readings points into averaging_ and must not be used after this reset.
  averaging_.reset();
  lastReadings_ = assessment;
  const StoredSample stored = workspace_.StoreAveraged(std::move(mean));
  if (!stored.stored()) {
    prompt_.Ask(std::string(kSampleNotSavedText) + "\n" + stored.file, PromptButtons::Ok);
    view_.LinkChanged();
    return;
  }
  SampleRecord asStored;
  // The record passed on is the one read back from the file, as mean has been moved away. If the
  // read fails, this step is skipped and OnSampleStored still runs.
  if (ReadDataBaseFile(stored.file, asStored)) quality_.Stored(stored.file, asStored, assessment.spread);
  OnSampleStored(stored.file);
}

}  // namespace orvane
