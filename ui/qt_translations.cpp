/*
 * Finds Qt's catalogue by language, "ja" giving "qtbase_ja", and hands over the translator only if
 * both loading and installing succeed.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace orvane {

std::unique_ptr<QTranslator> InstallQtTranslations(const QString& language) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get()))
    return nullptr;
  return translator;
}

}  // namespace orvane
