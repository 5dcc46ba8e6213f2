// One program per user: a second start finds the lock, asks the first to come forward and
// gives up; a lock left by a program that died does not block the next start.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

#include "app/single_instance.h"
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

TEST(SingleInstanceTest, LockOfAProgramThatDiedIsTakenOver) {
  TempFolder folder;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QLockFile lock(QString::fromStdString((folder.path() / "ORVANE.lock").string()));
    lock.tryLock(0);
    _exit(0);  // dies holding the lock: no unlock, no clean-up
  }
  int status = 0;
  waitpid(child, &status, 0);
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
