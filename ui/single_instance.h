// One running program per user: a lock file in DataFolder, and a local socket beside it over
// which a second start asks the running program to bring its window to the front.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

class QLocalServer;

namespace orvane {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const std::filesystem::path& dataFolder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True for the first instance, which then listens for later starts. False when another
  // instance holds the lock: it has been asked to come forward and this process should end
  // silently. Without a usable DataFolder the check cannot be made and the start goes on.
  bool Acquire();

  QString serverName() const { return serverName_; }

 signals:
  // A later start asked this instance to show itself.
  void activationRequested();

 private:
  void Listen();
  void NotifyRunningInstance();

  QString lockPath_;
  QString serverName_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};

// Brings the program's visible windows to the front, the modal one (a dialog) last.
void BringWindowsToFront();

}  // namespace orvane
