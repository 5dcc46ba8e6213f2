// Qt's own texts (standard buttons, file dialogs, input dialogs) in the program's language, from
// the translations installed with Qt (Debian's qt6-translations-l10n).
#pragma once

#include <QString>
#include <QTranslator>
#include <memory>

namespace orvane {

// The language of every text of the program.
constexpr const char* kProgramLanguage = "ja";

// Loads Qt's "qtbase" catalogue of language from Qt's translations folder and installs it in
// the running application; the translation stays in force while the returned object lives.
// Null when the catalogue is missing (Qt then speaks English).
std::unique_ptr<QTranslator> InstallQtTranslations(const QString& language);

}  // namespace orvane
