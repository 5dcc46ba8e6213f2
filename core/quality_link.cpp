#include "core/quality_link.h"

#include <cerrno>

#include "store/sample_file.h"
#include "store/sample_folders.h"
#include "store/write_failure.h"

namespace orvane {

QualityLink::QualityLink(std::filesystem::path programFolder, OperatorPrompt& prompt)
    : programFolder_(std::move(programFolder)), prompt_(prompt) {}

void QualityLink::Tell(const char* what, const QcStatus& status) {
  std::string text = what;
  text += "\n";
  if (status.kind == QcErrorKind::DiskFull) {
    text += WriteFailureReason(ENOSPC);
  } else if (status.kind == QcErrorKind::ReadOnly) {
    text += WriteFailureReason(EROFS);
  } else {
    text += status.message;
  }
  prompt_.Ask(text, PromptButtons::Ok);
}

QualityControl* QualityLink::Open() {
  if (quality_) return quality_.get();
  std::unique_ptr<QcDatabase> db;
  if (QcStatus status = QcDatabase::Open(QcDatabasePath(programFolder_), db); !status.ok()) {
    Tell(kQualityDatabaseText, status);
    return nullptr;
  }
  quality_ = std::make_unique<QualityControl>(std::move(db));
  return quality_.get();
}

bool QualityLink::HasDatabase() const {
  std::error_code ec;
  return quality_ || std::filesystem::exists(QcDatabasePath(programFolder_), ec);
}

QualityControl* QualityLink::OpenExisting() { return HasDatabase() ? Open() : nullptr; }

QcStatus QualityLink::Activate(const std::string& standardName) {
  QualityControl* qc = Open();
  if (!qc) return {QcErrorKind::Failed, kQualityDatabaseText};
  QcStatus status = qc->Activate(standardName);
  judging_.store(qc->active() != nullptr, std::memory_order_release);
  return status;
}

void QualityLink::Deactivate() {
  if (quality_) quality_->Deactivate();
  judging_.store(false, std::memory_order_release);
}

void QualityLink::Stored(const std::string& file) {
  if (!quality_ || !quality_->active()) return;
  SampleRecord sample;
  if (!ReadSampleFile(sample, SampleFolderPath(programFolder_, SampleFolder::DataBase) / file)) {
    Tell(kEvaluationNotRecordedText, {QcErrorKind::Failed, "cannot read " + file});
    return;
  }
  QcStatus status;
  quality_->SampleStored(file, sample, std::nullopt, status);
  if (!status.ok()) Tell(kEvaluationNotRecordedText, status);
}

void QualityLink::Renamed(const std::string& from, const std::string& to, const std::string& newName) {
  if (from == to) return;
  if (QualityControl* qc = OpenExisting())
    if (QcStatus status = qc->SampleRenamed(from, to, newName); !status.ok()) Tell(kEvaluationsNotCarriedText, status);
}

void QualityLink::Deleted(const std::vector<std::string>& files) {
  if (files.empty()) return;
  if (QualityControl* qc = OpenExisting())
    if (QcStatus status = qc->SamplesDeleted(files); !status.ok()) Tell(kEvaluationsNotCarriedText, status);
}

}  // namespace orvane
