// The session's side of quality control: the quality-control database of the program folder,
// opened when first needed (a rename or delete opens it only when it exists, since without it
// there is no evaluation to carry), the active standard, the readings per sample, and what the
// sample list does passed on to the evaluations. Every failure is told to the operator; no
// sample file is touched.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/operator_prompt.h"
#include "quality/averaged_readings.h"
#include "quality/quality_control.h"

namespace orvane {

// Told to the operator when an evaluation could not be recorded (the sample itself is stored).
constexpr const char* kEvaluationNotRecordedText = "品質管理の評価を記録できませんでした。試料データは保存されています。";
constexpr const char* kQualityDatabaseText = "品質管理データベースを開けませんでした。";
constexpr const char* kEvaluationsNotCarriedText = "品質管理の評価を更新できませんでした。";
// Between averaged readings ("%d": the reading to come, "%d": of how many).
constexpr const char* kMoveSampleText = "試料を動かしてください。\n%d回目の測定を行います（全%d回）。";
// An outlier among the readings ("%s": their numbers); Yes replaces each by one more reading.
constexpr const char* kOutlierText = "外れた測定値があります（%s回目）。\n測り直しますか？";

class QualityLink {
 public:
  QualityLink(std::filesystem::path programFolder, OperatorPrompt& prompt);

  // The database, made when missing; nullptr when it cannot be opened (the operator was told).
  QualityControl* Open();
  // The standard each sample stored into DataBase is judged against from now on.
  QcStatus Activate(const std::string& standardName);
  void Deactivate();
  const Standard* active() const { return quality_ ? quality_->active() : nullptr; }
  // Any thread: whether a stored sample is to be judged (the worker copies it only then).
  bool judgesStores() const { return judging_.load(std::memory_order_acquire); }

  // Readings per sample (clamped to kMinReadingsPerSample..kMaxReadingsPerSample) and whether
  // the operator is left unasked between them.
  void SetReadings(int perSample, bool withoutAsking);
  int readingsPerSample() const { return readingsPerSample_; }
  bool withoutAsking() const { return withoutAsking_; }
  // The condition readings are compared under: the active standard's primary, else D65/10.
  ColourCondition primary() const;

  // The database is open or its file exists: there may be evaluations to carry.
  bool HasDatabase() const;

  // Owner thread: a sample stored into DataBase as file (spread: of its averaged readings).
  void Stored(const std::string& file, const SampleRecord& sample, std::optional<double> spread = std::nullopt);
  void Renamed(const std::string& from, const std::string& to, const std::string& newName);
  void Deleted(const std::vector<std::string>& files);
  // Chosen samples against any standard, recorded together.
  QcStatus EvaluateChosen(const std::string& standardName, const std::vector<std::string>& files,
                          const std::vector<const SampleRecord*>& samples, std::vector<EvaluationRecord>& recorded);

 private:
  QualityControl* OpenExisting();
  void Tell(const char* what, const QcStatus& status);

  std::filesystem::path programFolder_;
  OperatorPrompt& prompt_;
  std::unique_ptr<QualityControl> quality_;
  std::atomic<bool> judging_{false};
  int readingsPerSample_ = kDefaultReadingsPerSample;
  bool withoutAsking_ = false;
};

}  // namespace orvane
