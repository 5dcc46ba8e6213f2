// One program per user: a second start finds the lock, asks the first to come forward and
// gives up; a lock left by a program that died does not block the next start.
#include <gtest/gtest.h>

#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

#include "ui/single_instance.h"
#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

TEST(SingleInstanceTest, SecondStartAsksTheFirstToComeForward) {
  TempFolder folder;
  SingleInstance first(folder.path());
  ASSERT_TRUE(first.Acquire());
  QSignalSpy activation(&first, &SingleInstance::activationRequested);

  SingleInstance second(folder.path());
  EXPECT_FALSE(second.Acquire());
  EXPECT_TRUE(QTest::qWaitFor([&] { return activation.count() == 1; }, 5000));
}

TEST(SingleInstanceTest, NextStartAfterTheFirstEnded) {
  TempFolder folder;
  {
    SingleInstance first(folder.path());
    ASSERT_TRUE(first.Acquire());
  }
  SingleInstance next(folder.path());
  EXPECT_TRUE(next.Acquire());
}

// A lock file as a program leaves it when it dies: the lock file format of this process with
// the number of a process that has ended.
void WriteLockOfEndedProcess(const std::filesystem::path& lockPath) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);

  const QString templatePath = QString::fromStdString(lockPath.string()) + ".template";
  QLockFile templateLock(templatePath);
  ASSERT_TRUE(templateLock.tryLock(0));
  QFile templateFile(templatePath);
  ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
  QByteArray contents = templateFile.readAll();
  templateFile.close();
  templateLock.unlock();
  contents = QByteArray::number(child) + contents.mid(contents.indexOf('\n'));
  QFile lockFile(QString::fromStdString(lockPath.string()));
  ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
  lockFile.write(contents);
}

TEST(SingleInstanceTest, LockOfAProgramThatDiedIsTakenOver) {
  TempFolder folder;
  WriteLockOfEndedProcess(folder.path() / "ORVANE.lock");
  ASSERT_TRUE(std::filesystem::exists(folder.path() / "ORVANE.lock"));
  SingleInstance next(folder.path());
  EXPECT_TRUE(next.Acquire());
}

TEST(SingleInstanceTest, MissingDataFolderDoesNotStopTheStart) {
  TempFolder folder;
  SingleInstance instance(folder.path() / "missing" / "ORVANE");
  EXPECT_TRUE(instance.Acquire());
}

}  // namespace
}  // namespace orvane
