#include "ui/program_translation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

namespace orvane {

std::unique_ptr<QTranslator> InstallProgramTranslation(const QString& language) {
  if (language == QStringLiteral("ja")) return nullptr;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral(":/i18n/orvane_") + language) ||
      !QCoreApplication::installTranslator(translator.get())) {
    return nullptr;
  }
  return translator;
}

QString Translated(std::string_view japanese) {
  const QByteArray source(japanese.data(), static_cast<qsizetype>(japanese.size()));
  const QString whole = QCoreApplication::translate(kTextContext, source.constData());
  if (!source.contains('\n') || whole != QString::fromUtf8(source)) return whole;
  QStringList lines;
  for (const QByteArray& line : source.split('\n')) lines << QCoreApplication::translate(kTextContext, line.constData());
  return lines.join(QLatin1Char('\n'));
}

}  // namespace orvane
