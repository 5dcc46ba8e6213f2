// The status area under the link picture: why the link is down (a link that cannot be made,
// one that is lost, against orvane-sim), the record count while unknown, and for a few
// seconds what an export, a report, a chart or a copy wrote where.
#include <QLabel>
#include <QPushButton>

#include "device/command_engine.h"
#include "store/sample_folders.h"
#include "tests/ui/layout_checks.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/program_translation.h"

namespace orvane::testing {
namespace {

// Opens a main window on a link that fails, drops or works, then compares the status line, its
// tooltip and the record count with exact Japanese strings. The line holds a short text and the
// tooltip the full details, so both are read in each window test. Link settings are set before
// OpenWindow, and results that arrive through the event loop are waited for with qWaitFor, which
// returns as soon as its condition holds; the guard of 30 s is used up only by a failure. The last
// test needs no window: it calls the functions that build the texts and checks their translations.
constexpr int kGuardMs = 30000;

using StatusAreaTest = MainWindowTest;

std::string TextOf(const QLabel* label) { return label->text().toStdString(); }
std::string TipOf(const QLabel* label) { return label->toolTip().toStdString(); }

TEST_F(StatusAreaTest, ALinkThatCannotBeMadeSaysWhyAndTheCountShowsADash) {
  struct Case {
    int connectionType;
    std::string serialPort;  // for the serial line
    std::string brief;
    std::string detail;
    std::string target;
  };
  const std::filesystem::path missing = folder.path() / "ttyMissing";
  // Type 1 takes its target from app.port and ignores the empty serialPort; type 0 takes the path
  // in app.comPort. The last case looks only for the file name in the tooltip.
  const Case cases[] = {
      {1, "", "接続拒否", "接続を拒否されました", "127.0.0.1:" + std::to_string(app.port)},
      {0, missing.string(), "ポートなし", "ポートが見つかりません", missing.string()},
      {0, (folder.path() / "not-a-port.txt").string(), "ポート不正", "シリアルポートではありません", "not-a-port.txt"},
  };
  // The file has to exist before the loop, or the third case would be a missing port like the
  // second.
  ASSERT_EQ(WriteFileAtomic(folder.path() / "not-a-port.txt", "text"), 0);
  for (const Case& c : cases) {
    app.connectionType = c.connectionType;
    app.comPort = c.serialPort;
    // The window of the round before is destroyed here, so its status text cannot satisfy the wait
    // below.
    window.reset();
    MainWindow& w = OpenWindow();
    EXPECT_EQ(TextOf(w.memoryCountLabel()), "本体メモリ: —") << c.brief;
    // The attempt ends while events are processed, so the reason is not expected right after
    // opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.statusLine()->text().isEmpty(); }, kGuardMs)) << c.brief;
    EXPECT_EQ(TextOf(w.statusLine()), c.brief);
    const std::string tip = TipOf(w.statusLine());
    EXPECT_NE(tip.find(c.detail), std::string::npos) << tip;
    EXPECT_NE(tip.find(c.target), std::string::npos) << tip;
    EXPECT_NE(tip.find("最後の正常な通信: なし"), std::string::npos) << tip;
    EXPECT_EQ(w.Control(WindowControl::StatusPicture)->toolTip().toStdString(), tip);
  }
}

TEST_F(StatusAreaTest, ALostLinkNamesTheCommandAndTheLastGoodExchangeUntilItIsBack) {
  TempFolder simFolder;
  SimProcess sim(simFolder.path(), {});
  ASSERT_TRUE(sim.ready());
  app.port = sim.port();
  MainWindow& w = OpenWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 1; }, kGuardMs));
  EXPECT_EQ(TextOf(w.statusLine()), "");
  // Zero is a known count, read from a simulator started without records; the dash stands for no
  // count at all.
  EXPECT_EQ(TextOf(w.memoryCountLabel()), "本体メモリ: 0件");

  struct Case {
    const char* fault;
    const char* brief;
  };
  constexpr Case kCases[] = {{"error", "エラー応答: dcnt"}, {"drop", "切断: dcnt"}, {"silent", "応答なし: dcnt"}};
  for (const Case& c : kCases) {
    std::string shown, tip, count;
    // The labels are copied at the moment the link goes down. Once the wait below ends the link is
    // back and the reason cleared, so reading them there would be too late.
    w.SetLinkObserver([&](bool connected) {
      if (connected) return;
      shown = TextOf(w.statusLine());
      tip = TipOf(w.statusLine());
      count = TextOf(w.memoryCountLabel());
    });
    // Taken before the fault is set, so that the wait is for exactly one more sequence: from 1 to
    // 2 in the first round.
    const int sequences = w.connectionSequencesRun();
    // rfind with position 0 tests only the start of the reply, so words after "ok" do not matter.
    ASSERT_EQ(sim.Control(std::string("fault next ") + c.fault).rfind("ok", 0), 0u);  // the periodic "dcnt"
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == sequences + 1; }, kGuardMs)) << c.fault;
    EXPECT_EQ(shown, c.brief);
    EXPECT_NE(tip.find("コマンド: dcnt"), std::string::npos) << tip;
    EXPECT_NE(tip.find("127.0.0.1:" + std::to_string(sim.port())), std::string::npos) << tip;
    EXPECT_EQ(tip.find("最後の正常な通信: なし"), std::string::npos) << tip;  // a time instead
    // The time differs on each run, so only the first two digits of its year are compared.
    EXPECT_NE(tip.find("最後の正常な通信: 20"), std::string::npos) << tip;
    EXPECT_EQ(count, "本体メモリ: —");
    // Connected again: the reason has gone.
    EXPECT_EQ(TextOf(w.statusLine()), "");
    EXPECT_EQ(TipOf(w.statusLine()), "");
  }
}

TEST_F(StatusAreaTest, WhatWasWrittenIsSaidWithItsPlaceForAWhile) {
  WriteDataBase({MakeSample("Sample1", 1), MakeSample("Sample2", 2)});
  MainWindow& w = OpenWindow();
  // One row is checked for the single-file cases; the second is checked later, for the export of
  // two.
  w.sampleList()->SetRowChecked(0, true);
  const std::filesystem::path out = folder.path() / "out";
  std::filesystem::create_directories(out);
  const std::string where = " (" + out.string() + ")";

  struct Case {
    const char* what;
    std::function<void()> write;
    std::filesystem::path file;
    std::string text;
  };
  const Case cases[] = {
      {"L*a*b* list",
       [&] {
         w.SetExportDialogRunner([](bool) { return ExportSettings{ExportFormat::LabList, false}; });
         w.ExportSamples();
       },
       out / "lab.csv", "書き出しました: lab.csv" + where},
      {"CGATS", [&] { w.ExportCgats(); }, out / "samples.ti3", "書き出しました: samples.ti3" + where},
      {"report", [&] { w.ExportReport(); }, out / "report.pdf", "レポートを保存しました: report.pdf" + where},
      {"chart",
       [&] {
         w.SetChartSizeRunner([] { return std::make_pair(600, 300); });
         w.SaveChartAs(false);
       },
       out / "chart.png", "グラフを保存しました: chart.png" + where},
  };
  for (const Case& c : cases) {
    // The scripted save dialog hands out this path, so it has to be set before c.write() runs.
    dialogs.saveAnswer = c.file;
    c.write();
    ASSERT_TRUE(std::filesystem::exists(c.file)) << c.what;
    // The whole text, elided in the middle only if the label is too narrow; the path in full.
    EXPECT_EQ(TipOf(w.statusLine()), c.file.string()) << c.what;
    // The label's width and font decide which branch runs: a text that fits must match exactly, a
    // wider one must contain the ellipsis. The tooltip check above holds for both.
    if (w.statusLine()->fontMetrics().horizontalAdvance(QString::fromStdString(c.text)) <= w.statusLine()->width()) {
      EXPECT_EQ(TextOf(w.statusLine()), c.text) << c.what;
    } else {
      EXPECT_NE(TextOf(w.statusLine()).find("…"), std::string::npos) << c.what;
    }
  }
  // No error so far, so the one counted at the end belongs to the failed chart alone.
  EXPECT_TRUE(dialogs.errors.empty());

  // A file per sample: how many, and the folder.
  w.SetExportDialogRunner([](bool) { return ExportSettings{ExportFormat::RawPerSample, false}; });
  w.sampleList()->SetRowChecked(1, true);
  w.ExportSamples();
  const std::string exportFolder = (folder.path() / kExportFolder).string();
  EXPECT_EQ(TipOf(w.statusLine()), exportFolder);
  // Only the start is compared, since the folder after it may be elided; the tooltip has already
  // been checked for the full path.
  EXPECT_EQ(TextOf(w.statusLine()).rfind("2件を書き出しました: ", 0), 0u) << TextOf(w.statusLine());

  // After a few seconds the area shows the link's state again (no instrument here); a failed
  // write adds nothing to it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return TextOf(w.statusLine()) == "接続拒否"; }, kGuardMs));
  // The folder "missing" is never created, so the chart cannot be written there.
  dialogs.saveAnswer = folder.path() / "missing" / "chart.png";
  w.SaveChartAs(false);
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(TextOf(w.statusLine()), "接続拒否");
}

TEST_F(StatusAreaTest, ACopyKeepsItsMessageAndTheAreaAddsHowManyWentIntoBackUp) {
  TempFolder simFolder;
  SimProcess sim(simFolder.path(), {"--records", "3"});
  ASSERT_TRUE(sim.ready());
  app.connectionType = 0;
  app.comPort = sim.linkPath();
  MainWindow& w = OpenWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.connectionSequencesRun() == 1; }, kGuardMs));
  // Drops what was prompted during opening, so the list compared at the end holds just the copy's
  // question and its closing message, in that order.
  prompt.ClearShown();
  qobject_cast<QPushButton*>(w.Control(WindowControl::CopyDeviceData))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.statusLine()->text().isEmpty(); }, kGuardMs));
  EXPECT_EQ(TextOf(w.statusLine()), "BackUpに3件保存しました");
  EXPECT_EQ(TipOf(w.statusLine()), SampleFolderPath(folder.path(), SampleFolder::BackUp).string());
  EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"本体メモリのデータをコピーします\nよろしいですか？", device_text::kCopyDone}));
}

// In English every text the status area can show is English: the reasons of a link that is
// down with their details, the record count, and what was written where.
TEST(StatusTexts, InEnglishEveryStatusTextIsEnglish) {
#ifndef ORVANE_WITH_ENGLISH
  GTEST_SKIP() << "built without Qt's Linguist tools: no English texts";
#endif
  // Destroying a QTranslator removes it from the application, so the pointer must live until the
  // last text is checked.
  const std::unique_ptr<QTranslator> english = InstallProgramTranslation(QStringLiteral("en"));
  ASSERT_NE(english, nullptr);
  std::vector<std::string> texts = {MemoryCountText(std::nullopt)};  // the count itself: the window's format
  // Counts through the enum by number, so Other has to stay its last value: a problem added after
  // it would go unchecked.
  for (int problem = 0; problem <= static_cast<int>(LinkProblem::Other); ++problem) {
    // Each problem is tried with a system error and no command, then with a command and no error;
    // the details also with and without a last good exchange.
    for (const LinkDown& down : {LinkDown{static_cast<LinkProblem>(problem), "", ECONNREFUSED},
                                 LinkDown{static_cast<LinkProblem>(problem), "dcnt", 0}}) {
      texts.push_back(LinkDownBrief(down));
      texts.push_back(LinkDownDetail(down, "127.0.0.1:16384", std::nullopt));
      texts.push_back(LinkDownDetail(down, "/dev/ttyUSB0", std::chrono::system_clock::now()));
    }
  }
  // The kinds are listed by hand, so a new one must be added here to be covered.
  for (WrittenKind kind : {WrittenKind::Export, WrittenKind::Report, WrittenKind::Chart})
    texts.push_back(WrittenNotice(kind, std::filesystem::path("/tmp/out 3/lab.csv")).text);
  texts.push_back(FilesWrittenNotice(2, "/tmp/Data 7").text);
  texts.push_back(BackUpStoredNotice(3, "/tmp/BackUp").text);
  // The sample paths and addresses hold no Japanese, so any that is found comes from the text
  // itself.
  for (const std::string& text : texts) EXPECT_FALSE(HasJapanese(Translated(text))) << text;
}

}  // namespace
}  // namespace orvane::testing
