// Message boxes on the screen: asked on the GUI thread, or from a worker thread through the
// session's crossing; the box shows the program's caption and the fixed text, and the
// operator's button is the answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>
#include <tuple>

#include "core/crossing_prompt.h"
#include "core/quality_link.h"
#include "core/session.h"
#include "device/command_engine.h"
#include "device/kept_records.h"
#include "foundation/text_io.h"
#include "store/sample_edit.h"
#include "store/sample_name.h"
#include "store/unlisted_samples.h"
#include "ui/program_translation.h"
#include "ui/qt_operator_prompt.h"
#include "ui/session_bridge.h"

namespace orvane {
namespace {

// Clicks the button with the given text in the next message box that appears, and records
// what the box showed.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(QString button) : button_(std::move(button)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  QString caption, text;
  bool answered = false;

 private:
  void Poll() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box || !box->isVisible()) continue;
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() != button_) continue;
        caption = box->windowTitle();
        text = box->text();
        answered = true;
        timer_.stop();
        button->click();
        return;
      }
    }
  }
  QString button_;
  QTimer timer_;
};

TEST(QtOperatorPromptTest, AnswersFromTheGuiThread) {
  struct Case {
    PromptButtons buttons;
    const char* click;
    PromptAnswer answer;
  };
  const Case cases[] = {
      {PromptButtons::Ok, "OK", PromptAnswer::Ok},
      {PromptButtons::OkCancel, "キャンセル", PromptAnswer::Cancel},
      {PromptButtons::YesNo, "はい(&Y)", PromptAnswer::Yes},
      {PromptButtons::YesNo, "いいえ(&N)", PromptAnswer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    BoxAnswerer answerer(QString::fromUtf8(c.click));
    QtOperatorPrompt prompt;
    EXPECT_EQ(prompt.Ask("本体メモリのデータをすべてクリアします\nよろしいですか？", c.buttons), c.answer);
    EXPECT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.caption, "ORVANE");
    EXPECT_EQ(answerer.text, QString::fromUtf8("本体メモリのデータをすべてクリアします\nよろしいですか？"));
  }
}

// Enter presses the default button: the questions before a delete or a memory clear default to
// declining, so that a stray Enter confirms nothing.
TEST(QtOperatorPromptTest, EnterTakesTheDefaultButtonWhichDeclinesDestructiveQuestions) {
  const struct {
    PromptButtons buttons;
    PromptAnswer onEnter;
  } cases[] = {
      {PromptButtons::Ok, PromptAnswer::Ok},
      {PromptButtons::OkCancel, PromptAnswer::Ok},
      {PromptButtons::YesNo, PromptAnswer::Yes},
      {PromptButtons::OkCancelDefaultCancel, PromptAnswer::Cancel},
      {PromptButtons::YesNoDefaultNo, PromptAnswer::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible()) continue;
        timer.stop();
        QTest::keyClick(box, Qt::Key_Return);
        return;
      }
    });
    timer.start(5);
    QtOperatorPrompt prompt;
    EXPECT_EQ(prompt.Ask("選択されたデータを削除します。", c.buttons), c.onEnter);
  }
  // The declining default changes only the default: the other button still answers.
  for (const auto& [buttons, click, answer] :
       {std::tuple{PromptButtons::YesNoDefaultNo, "はい(&Y)", PromptAnswer::Yes},
        std::tuple{PromptButtons::OkCancelDefaultCancel, "OK", PromptAnswer::Ok}}) {
    BoxAnswerer answerer(QString::fromUtf8(click));
    QtOperatorPrompt prompt;
    EXPECT_EQ(prompt.Ask("本体メモリのデータをすべてクリアします\nよろしいですか？", buttons), answer);
  }
}

// The worker's questions cross to the GUI thread as the window's session passes them on.
TEST(QtOperatorPromptTest, WorkerThreadWaitsForTheGuiThreadsBox) {
  BoxAnswerer answerer(QStringLiteral("OK"));
  QtOperatorPrompt prompt;
  SessionBridge bridge;
  std::atomic<bool> stop{false};
  CrossingPrompt crossing(bridge, prompt, stop);
  std::atomic<bool> done{false};
  PromptAnswer answer = PromptAnswer::Cancel;
  std::thread worker([&] {
    answer = crossing.Ask("有効なCOMポートが設定されていません。", PromptButtons::OkCancel);
    done = true;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
  worker.join();
  EXPECT_TRUE(answerer.answered);
  EXPECT_EQ(answer, PromptAnswer::Ok);
  EXPECT_EQ(answerer.text, QString::fromUtf8("有効なCOMポートが設定されていません。"));
}

// In English the box speaks English: its caption, its buttons and the message, also one put
// together from a fixed line and a file name (the fixed line translated, the name as it is).
TEST(QtOperatorPromptTest, SpeaksEnglishWithTheEnglishTexts) {
#ifndef ORVANE_WITH_ENGLISH
  GTEST_SKIP() << "built without Qt's Linguist tools: no English texts";
#endif
  const std::unique_ptr<QTranslator> english = InstallProgramTranslation(QStringLiteral("en"));
  ASSERT_NE(english, nullptr);
  QtOperatorPrompt prompt;
  {
    BoxAnswerer answerer(QStringLiteral("&No"));
    EXPECT_EQ(prompt.Ask(kConfirmDeleteText, PromptButtons::YesNoDefaultNo), PromptAnswer::No);
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.text.toStdString(),
              "The checked samples will be deleted.\nThis cannot be undone.\nDelete them?");
  }
  {
    BoxAnswerer answerer(QStringLiteral("Cancel"));
    const std::string composed = std::string(kOldFileNotRemovedText) + "DataBase/赤タイル.csv";
    EXPECT_EQ(prompt.Ask(composed, PromptButtons::OkCancel), PromptAnswer::Cancel);
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.text.toStdString(), "The file under the old name could not be deleted.\nDataBase/赤タイル.csv");
  }
  {
    BoxAnswerer answerer(QStringLiteral("OK"));
    EXPECT_EQ(prompt.Ask(std::string(kNameNotCp932Text) + "\n" + kOffendingCharacterText + "「♪」(U+266A)", PromptButtons::Ok),
              PromptAnswer::Ok);
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.text.toStdString(),
              "The name holds a character that cannot be stored in a file.\nEnter another name.\nThe character: 「♪」(U+266A)");
  }
  {
    BoxAnswerer answerer(QStringLiteral("&No"));
    EXPECT_EQ(prompt.Ask(kQuitDuringMoveQuestion, PromptButtons::YesNoDefaultNo), PromptAnswer::No);
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.text.toStdString(),
              "The instrument's memory is being moved.\nQuitting stores the records received so far into BackUp "
              "first.\nQuit?");
  }
  {
    BoxAnswerer answerer(QStringLiteral("&Yes"));
    EXPECT_EQ(prompt.Ask(UnlistedSamplesQuestion(143), PromptButtons::YesNo), PromptAnswer::Yes);
    ASSERT_TRUE(answerer.answered);
    EXPECT_TRUE(answerer.text.startsWith(QStringLiteral("The DataBase folder holds 143 samples"))) << answerer.text.toStdString();
  }
  {
    BoxAnswerer answerer(QStringLiteral("OK"));
    const KeptRecords kept{"/home/op/ORVANE/BackUp-unstored-20270102-043011.records", 5, 0};
    EXPECT_EQ(prompt.Ask(KeptRecordsText(kept), PromptButtons::Ok), PromptAnswer::Ok);
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.text.toStdString(),
              "5 records of the instrument could not be stored into BackUp. They are kept in this file:\n" +
                  kept.file.string() + "\nThe next start, or orvane-cli repair, stores them into BackUp.");
  }
  for (const std::string& text : {KeptRecordsQuestion(2), KeptRecordsText({{}, 2, ENOSPC}),
                                   UnstoredSamplesText(device_text::kStoreFailed, {{"BackUp/(本体データ3件目)", EIO}})}) {
    BoxAnswerer answerer(QStringLiteral("OK"));
    prompt.Ask(text, PromptButtons::Ok);
    ASSERT_TRUE(answerer.answered);
    EXPECT_FALSE(answerer.text.contains(QStringLiteral("件"))) << answerer.text.toStdString();
  }
  {
    // A line with two counts keeps them in their places.
    BoxAnswerer answerer(QStringLiteral("OK"));
    EXPECT_EQ(prompt.Ask(FormatC(kMoveSampleText, 12, 30), PromptButtons::OkCancel), PromptAnswer::Ok);
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.text.toStdString(), "Move the sample.\nTaking reading 12 of 30.");
  }
}

}  // namespace
}  // namespace orvane
