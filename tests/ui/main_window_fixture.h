// A main window on real widgets with recording dialogs, over a temporary program folder.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "foundation/operator_prompt.h"
#include "foundation/text_io.h"
#include "spectral/reference_file.h"
#include "store/sample_file.h"
#include "store/sample_folders.h"
#include "tests/common/scripted_prompt.h"
#include "tests/common/sim_process.h"
#include "tests/common/temp_folder.h"
#include "tests/store/store_fixture.h"
#include "ui/main_window.h"
#include "ui/sample_list.h"
#include "ui/window_dialogs.h"

namespace orvane {

// Failure messages name a control by its role.
inline std::ostream& operator<<(std::ostream& out, WindowControl control) { return out << WindowControlName(control); }

}  // namespace orvane

namespace orvane::testing {

// Stands in for the window's dialogs: each request is recorded and answered at once from a field
// the test has set, so no modal dialog blocks the run. With the defaults the connection is
// accepted and both file choosers return an empty optional.
class FakeDialogs : public WindowDialogs {
 public:
  bool ChooseConnection(AppContext&, QWidget*) override {
    ++connectionAsked;
    return acceptConnection;
  }
  std::optional<std::filesystem::path> ChooseOpenFile(const FileDialogOptions& options) override {
    openRequests.push_back(options);
    return openAnswer;
  }
  std::optional<std::filesystem::path> ChooseSaveFile(const FileDialogOptions& options) override {
    saveRequests.push_back(options);
    return saveAnswer;
  }
  void OpenFolder(const std::filesystem::path& folder) override { openedFolders.push_back(folder); }
  // Stored caption first, the reverse of the parameter order: text "b" with caption "a" is kept as
  // "a|b".
  void ShowError(const std::string& text, const std::string& caption) override {
    errors.push_back(caption + "|" + text);
  }

  bool acceptConnection = true;
  int connectionAsked = 0;
  // An answer is not used up: later requests get the same one until the test changes it.
  std::optional<std::filesystem::path> openAnswer;
  std::optional<std::filesystem::path> saveAnswer;
  std::vector<FileDialogOptions> openRequests;
  std::vector<FileDialogOptions> saveRequests;
  std::vector<std::filesystem::path> openedFolders;
  std::vector<std::string> errors;
};

// The second sets both the time and the signal level, so samples with different seconds differ in
// both: 1 gives 09:08:01 and a signal of 2010. Keep it within 0 to 59 for a valid time.
inline SampleRecord MakeSample(const std::string& name, int second) {
  SampleRecord sample;
  sample.dateTime = FormatC("2024/05/01 09:08:%02d", second);
  sample.name = name;
  sample.temperature = 23.5f;
  sample.humidity = 45.25f;
  sample.modeText = kNormalModeText;
  for (int i = 0; i < PixelCount; ++i) {
    sample.vis.wavelength[i] = 320.0f + 2.0f * i;
    sample.nir.wavelength[i] = 590.0f + 2.0f * i;
    // Over that range the signal runs from 2000 to 2590, between dark 100 and white 4000.
    sample.vis.signal[i] = sample.nir.signal[i] = 2000 + second * 10;
    sample.vis.white[i] = sample.nir.white[i] = 4000;
    sample.vis.dark[i] = sample.nir.dark[i] = 100;
  }
  for (int k = 0; k < BandCount; ++k) {
    sample.bandPixel[k] = 40 + 5 * k;
    // The same levels as the flat pixel arrays, so the band values agree with them whatever
    // bandPixel holds.
    sample.bandWhite[k] = 4000.0f;
    sample.bandDark[k] = 100.0f;
  }
  return sample;
}

// Flat reference files (white 3000, dark 400 on every pixel) in the folder, remembered in
// WhiteDarkPath.ini as the operator's custom reference.
inline void SaveFlatCustomReference(const std::filesystem::path& folder) {
  const std::filesystem::path white = folder / "white ref.csv";
  const std::filesystem::path dark = folder / "dark ref.csv";
  PixelInts values{};
  values.fill(3000);
  // Must be written before the array is refilled with 400. A failed ASSERT leaves only this
  // helper; the calling test runs on unless it checks for a fatal failure.
  ASSERT_EQ(WriteReferenceFile(white, "2024/05/01 09:00:00", 23, 45, kWhiteReferenceHeader, values, values), 0);
  values.fill(400);
  ASSERT_EQ(WriteReferenceFile(dark, "2024/05/01 09:00:00", 23, 45, kDarkReferenceHeader, values, values), 0);
  ASSERT_EQ(SaveReferencePaths(folder, white.string(), dark.string()), 0);
}

// SetUp fills the context but opens no window, so a test can still write files or change app, such
// as the port of a simulator, before OpenWindow.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.programFolder = folder.path();
    app.dataFolder = folder.path() / "config";
    app.connectionType = 1;
    app.address = "127.0.0.1";
    app.port = UnusedPort();
  }
  // Destroys the window while the members of a derived fixture are still alive.
  void TearDown() override { window.reset(); }

  std::filesystem::path DataBase() const { return SampleFolderPath(folder.path(), SampleFolder::DataBase); }

  // Writes the samples' files and DataBase/DataList.csv.
  std::vector<std::string> WriteDataBase(const std::vector<SampleRecord>& samples) {
    std::filesystem::create_directories(DataBase());
    std::vector<std::string> names;
    for (const SampleRecord& sample : samples) {
      // EXPECT, because ASSERT cannot be used in a function that returns a value.
      EXPECT_EQ(WriteSampleFile(sample, DataBase()), 0);
      names.push_back(SampleFileName(sample));
    }
    EXPECT_EQ(testing::WriteDataList(folder.path(), SampleFolder::DataBase, names), 0);
    return names;
  }

  // An unreadable list gives no lines rather than a failure.
  std::vector<std::string> DataListLines() const {
    std::string bytes;
    if (!ReadFileBytes(DataBase() / kDataListFileName, bytes)) return {};
    std::vector<std::string> lines;
    for (std::string_view line : SplitLines(bytes)) lines.emplace_back(line);
    return lines;
  }

  // The window is built but not shown; tests that need focus call show themselves. The reference
  // dies with the next reset. On a second call the new window is built before the old one is
  // destroyed, so reset first if they must not overlap.
  MainWindow& OpenWindow() {
    window = std::make_unique<MainWindow>(app, &prompt, &dialogs);
    EXPECT_TRUE(window->Initialize());
    return *window;
  }

  // The list's name editor open now, or nullptr.
  static QLineEdit* OpenNameEditor(SampleList* list) {
    for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>()) {
      // A closed editor can linger as a hidden child until Qt deletes it. isHidden, unlike
      // isVisible, also works when the window itself is not shown.
      if (!editor->isHidden()) return editor;
    }
    return nullptr;
  }

  // Types text key by key, Japanese included (QTest::keyClicks takes Latin-1 only).
  static void TypeText(QWidget* widget, const QString& text) {
    // The character travels as the event's text, with no key code. QChar is one UTF-16 unit, so a
    // character beyond the basic plane would arrive as two events.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }

  // F2 on the selected row, as the operator opens the name editor.
  static QLineEdit* StartNameEdit(SampleList* list, int row) {
    list->SelectRow(row);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    // nullptr when F2 opened no editor, so callers check before typing.
    return OpenNameEditor(list);
  }

  template <class T>
  T* ControlAs(WindowControl id) const {
    // nullptr if the control is not a T; a window must be open.
    return qobject_cast<T*>(window->Control(id));
  }

  TempFolder folder;
  AppContext app;
  ScriptedPrompt prompt;
  FakeDialogs dialogs;
  // Declared last, so it is destroyed before the prompt and dialogs it was given pointers to.
  std::unique_ptr<MainWindow> window;
};

}  // namespace orvane::testing
