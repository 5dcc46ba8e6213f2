// The session's side of quality control: the quality-control database of the program folder,
// opened when first needed (a rename or delete opens it only when it exists, since without it
// there is no evaluation to carry), the active standard, and what the sample list does passed
// on to the evaluations. Every failure is told to the operator; no sample file is touched.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/operator_prompt.h"
#include "quality/quality_control.h"

namespace orvane {

// Told to the operator when an evaluation could not be recorded (the sample itself is stored).
constexpr const char* kEvaluationNotRecordedText = "品質管理の評価を記録できませんでした。試料データは保存されています。";
constexpr const char* kQualityDatabaseText = "品質管理データベースを開けませんでした。";
constexpr const char* kEvaluationsNotCarriedText = "品質管理の評価を更新できませんでした。";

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

  // The database is open or its file exists: there may be evaluations to carry.
  bool HasDatabase() const;

  // Owner thread: a sample stored into DataBase as file, judged as the file holds it (the
  // file's precision, so that the evaluation recomputes from the file alike).
  void Stored(const std::string& file);
  void Renamed(const std::string& from, const std::string& to, const std::string& newName);
  void Deleted(const std::vector<std::string>& files);

 private:
  QualityControl* OpenExisting();
  void Tell(const char* what, const QcStatus& status);

  std::filesystem::path programFolder_;
  OperatorPrompt& prompt_;
  std::unique_ptr<QualityControl> quality_;
  std::atomic<bool> judging_{false};
};

}  // namespace orvane
