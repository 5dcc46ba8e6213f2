// A screenshot of the running main window on a real X server (Xvfb): the window is drawn
// by this test binary started again as a child on the xcb platform, and the picture taken
// from the X server must show the window, not an empty screen.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <chrono>
#include <thread>

#include "tests/ui/main_window_fixture.h"

extern char** environ;

namespace orvane::testing {
namespace {

constexpr const char* kShotEnv = "ORVANE_SCREENSHOT_OUT";

std::string FindXvfb() {
  for (const char* candidate : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

// Xvfb on a display number it picks itself (-displayfd), stopped at the end.
class XvfbServer {
 public:
  explicit XvfbServer(const std::string& binary) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    std::string fd = std::to_string(ready[1]);
    std::vector<std::string> args = {binary, "-displayfd", fd, "-screen", "0", "1024x768x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    // The display number arrives once the server accepts clients.
    pollfd wait{ready[0], POLLIN, 0};
    std::string number;
    char c;
    while (pid_ > 0 && ::poll(&wait, 1, 15000) > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') {
      number.push_back(c);
    }
    ::close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Runs this binary's child test on the display; true when it ended successfully in time.
bool RunChild(const std::string& display, const std::filesystem::path& out) {
  std::vector<std::string> args = {"/proc/self/exe",
                                   "--gtest_filter=MainWindowScreenshot.DISABLED_DrawOnDisplay",
                                   "--gtest_also_run_disabled_tests"};
  std::vector<std::string> env = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                  std::string(kShotEnv) + "=" + out.string()};
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(entry);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(MainWindowScreenshot, RunningWindowOnXvfbIsNotBlank) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed; no screenshot taken";
  XvfbServer server(xvfb);
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  TempFolder shots;
  const std::filesystem::path out = qEnvironmentVariableIsSet("ORVANE_KEEP_SCREENSHOT")
                                        ? std::filesystem::path(qgetenv("ORVANE_KEEP_SCREENSHOT").toStdString())
                                        : shots.path() / "main-window.png";
  ASSERT_TRUE(RunChild(server.display(), out));

  QImage shot(QString::fromStdString(out.string()));
  ASSERT_FALSE(shot.isNull());
  // The window (940 x 647 at the top left) with its chart, controls and artwork: many colours,
  // and neither a uniform screen nor a screen of the chart background alone.
  QSet<QRgb> colours;
  int white = 0;
  for (int y = 0; y < 647; y += 2) {
    for (int x = 0; x < 940; x += 2) {
      const QRgb pixel = shot.pixel(x, y);
      colours.insert(pixel);
      white += pixel == qRgb(255, 255, 255);
    }
  }
  EXPECT_GT(colours.size(), 32);
  EXPECT_LT(white, 470 * 324 * 9 / 10);
  // The chart's plot area is white and its frame black.
  EXPECT_EQ(shot.pixel(60, 285), qRgb(255, 255, 255));
  EXPECT_EQ(shot.pixel(340, 120), qRgb(0, 0, 0));
}

// The child: draws the window and saves what the X server shows.
TEST(MainWindowScreenshot, DISABLED_DrawOnDisplay) {
  const QByteArray out = qgetenv(kShotEnv);
  if (out.isEmpty()) GTEST_SKIP() << "runs as the child of RunningWindowOnXvfbIsNotBlank";
  TempFolder folder;
  AppContext app;
  app.programFolder = folder.path();
  app.connectionType = 1;
  app.address = "127.0.0.1";
  app.port = UnusedPort();
  std::filesystem::create_directories(SampleFolderPath(folder.path(), SampleFolder::DataBase));
  SampleRecord sample = MakeSample("Sample1", 1);
  for (int i = 0; i < 100; ++i) {
    sample.joinedWavelength.push_back(400.0f + 5.0f * i);
    sample.joinedReflectance.push_back(0.2f + 0.005f * i);
  }
  ASSERT_EQ(WriteSampleFile(sample, SampleFolderPath(folder.path(), SampleFolder::DataBase)), 0);
  ASSERT_EQ(testing::WriteDataList(folder.path(), SampleFolder::DataBase, {SampleFileName(sample)}), 0);

  ScriptedPrompt prompt;
  FakeDialogs dialogs;
  MainWindow window(app, &prompt, &dialogs);
  ASSERT_TRUE(window.Initialize());
  window.move(0, 0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(300);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QPixmap shot = screen->grabWindow(0);
  ASSERT_TRUE(shot.save(QString::fromUtf8(out), "PNG"));
}

}  // namespace
}  // namespace orvane::testing
