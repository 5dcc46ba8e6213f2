// The program's start: one instance per user, the program and data folders, settings.ini read
// once, then the main window run modally until the operator ends the program.
#include <QApplication>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/app_context.h"
#include "foundation/settings.h"
#include "ui/single_instance.h"
#include "ui/artwork.h"
#include "ui/main_window.h"
#include "ui/program_translation.h"
#include "ui/qt_translations.h"

namespace orvane {

// The application object: owns what the window and the worker share for the whole run.
class Program {
 public:
  int Run(int& argc, char** argv);

 private:
  void FixFolders();

  AppContext context_;
};

void Program::FixFolders() {
  std::error_code ec;
  context_.programFolder = ChooseProgramFolder(ResolveProgramFolder(), ResolveUserDataFolder());
  std::filesystem::current_path(context_.programFolder, ec);
  context_.dataFolder = ResolveDataFolder();
  // A folder that cannot be created leaves the defaults in force; later writes fail silently.
  PrepareDataFolder(context_.dataFolder);
}

int Program::Run(int& argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ORVANE"));
  QApplication::setWindowIcon(ApplicationIcon());
  // The window runs modally and its end is the program's end, also when the connection
  // dialog (the only window open at that moment) is cancelled.
  QApplication::setQuitOnLastWindowClosed(false);

  FixFolders();
  // The language of settings.ini, or of "--lang" for this run. File dialogs, the chart-size
  // dialog and every standard button speak it as the window does.
  std::string language = LanguageArgument(argc, argv);
  if (language.empty()) language = ReadLanguage(context_.dataFolder);
  const QString chosen = QString::fromStdString(language);
  const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslations(chosen);
  const std::unique_ptr<QTranslator> ownTexts = InstallProgramTranslation(chosen);
  SingleInstance instance(context_.dataFolder);
  if (!instance.Acquire()) return 0;  // the running program has been brought forward
  QObject::connect(&instance, &SingleInstance::activationRequested, &BringWindowsToFront);

  ApplySettings(context_, ReadSettings(context_.dataFolder));

  // The window asks for the connection method first; cancelling it ends the program here.
  MainWindow window(context_);
  window.setWindowIcon(ApplicationIcon());
  window.exec();
  return 0;
}

}  // namespace orvane

int main(int argc, char** argv) {
  orvane::Program application;
  return application.Run(argc, argv);
}
