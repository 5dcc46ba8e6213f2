#include "ui/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace orvane {
namespace {

constexpr int kLockWaitMs = 200;
constexpr int kSocketWaitMs = 1000;
// A socket address holds about 107 bytes; a longer DataFolder path gets a hashed name in the
// system's temporary folder instead.
constexpr int kMaxSocketPath = 100;

QString ServerNameFor(const std::filesystem::path& dataFolder) {
  const QString inFolder = QString::fromStdString((dataFolder / "ORVANE.socket").string());
  if (inFolder.toUtf8().size() <= kMaxSocketPath) return inFolder;
  const QByteArray hash =
      QCryptographicHash::hash(inFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("ORVANE-") + QString::fromLatin1(hash);
}

void Raise(QWidget* window) {
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder, QObject* parent)
    : QObject(parent),
      lockPath_(QString::fromStdString((dataFolder / "ORVANE.lock").string())),
      serverName_(ServerNameFor(dataFolder)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire() {
  lock_ = std::make_unique<QLockFile>(lockPath_);
  lock_->setStaleLockTime(0);  // stale only when its owner has died
  if (lock_->tryLock(kLockWaitMs)) {
    Listen();
    return true;
  }
  if (lock_->error() != QLockFile::LockFailedError) return true;  // no usable DataFolder
  NotifyRunningInstance();
  return false;
}

void SingleInstance::Listen() {
  // We hold the lock, so a socket left by a crashed instance is stale.
  QLocalServer::removeServer(serverName_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      socket->disconnectFromServer();
      emit activationRequested();
    }
  });
  server_->listen(serverName_);
}

void SingleInstance::NotifyRunningInstance() {
  QLocalSocket socket;
  socket.connectToServer(serverName_);
  if (!socket.waitForConnected(kSocketWaitMs)) return;  // nothing to bring forward
  socket.write("show\n");
  socket.waitForBytesWritten(kSocketWaitMs);
  socket.disconnectFromServer();
}

void BringWindowsToFront() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window != QApplication::activeModalWidget()) Raise(window);
  }
  if (QWidget* modal = QApplication::activeModalWidget()) Raise(modal);
}

}  // namespace orvane
