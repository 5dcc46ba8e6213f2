#include "ui/program_translation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRegularExpression>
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

namespace {

// The entry of text, or text itself when it has none (or no catalogue is installed).
QString Entry(const QByteArray& text, bool* found = nullptr) {
  const QString translated = QCoreApplication::translate(kTextContext, text.constData());
  if (found) *found = translated != QString::fromUtf8(text);
  return translated;
}

// The entry of text, else the entry of text with its first count as "%1" filled with it.
QString EntryWithCount(const QByteArray& text, bool* found) {
  const QString whole = Entry(text, found);
  if (*found) return whole;
  static const QRegularExpression kCount(QStringLiteral("[0-9]+"));
  const QRegularExpressionMatch count = kCount.match(whole);
  if (!count.hasMatch()) return whole;
  const QString withPlaceholder = QString(whole).replace(count.capturedStart(), count.capturedLength(), QStringLiteral("%1"));
  const QString translated = Entry(withPlaceholder.toUtf8(), found);
  return *found ? translated.arg(count.captured()) : whole;
}

// A line without an entry of its own: with a count in it, the entry of the line with "%1" for
// the count (with several, "%1", "%2", ... in order); a line "heading: value" (a reason, a
// character, a setting, a count of files), the heading up to its colon (its count by "%1") and
// the value, each by its entry; a line
// "text (reason)", the text.
QString LineEntry(const QByteArray& line) {
  bool found = false;
  const QString whole = Entry(line, &found);
  if (found) return whole;
  static const QRegularExpression kCount(QStringLiteral("[0-9]+"));
  if (const QRegularExpressionMatch count = kCount.match(whole); count.hasMatch()) {
    const QString withPlaceholder = QString(whole).replace(count.capturedStart(), count.capturedLength(), QStringLiteral("%1"));
    const QString translated = Entry(withPlaceholder.toUtf8(), &found);
    if (found) return translated.arg(count.captured());
    // A line with several counts ("2 of 5"): each count by its own placeholder, in order.
    QStringList counts;
    QString placeholders = whole;
    for (qsizetype at = 0; (at = placeholders.indexOf(kCount, at)) >= 0;) {
      const QRegularExpressionMatch next = kCount.match(placeholders, at);
      counts << next.captured();
      const QString placeholder = QStringLiteral("%") + QString::number(counts.size());
      placeholders.replace(at, next.capturedLength(), placeholder);
      at += placeholder.size();
    }
    if (counts.size() > 1) {
      QString translated = Entry(placeholders.toUtf8(), &found);
      if (found) {
        for (const QString& c : counts) translated = translated.arg(c);
        return translated;
      }
    }
  }
  for (const QByteArray& colon : {QByteArray(": "), QByteArray("：")}) {
    const qsizetype at = line.indexOf(colon);
    if (at < 0) continue;
    const QByteArray heading = line.left(at + colon.size());
    QString translatedHeading = EntryWithCount(heading, &found);
    if (!found) translatedHeading = Entry(line.left(at), &found) + QString::fromUtf8(colon);  // "応答なし: dcnt"
    if (found) return translatedHeading + Entry(line.mid(heading.size()));
  }
  // A sentence with the system's own reason behind it, "text (reason)": the text by its entry.
  const qsizetype open = line.lastIndexOf(" (");
  if (open > 0 && line.endsWith(')')) {
    const QString sentence = Entry(line.left(open), &found);
    if (found) return sentence + QString::fromUtf8(line.mid(open));
  }
  return whole;
}

}  // namespace

QString Translated(std::string_view japanese) {
  const QByteArray source(japanese.data(), static_cast<qsizetype>(japanese.size()));
  bool found = false;
  const QString whole = Entry(source, &found);
  if (found) return whole;
  QStringList lines;
  for (const QByteArray& line : source.split('\n')) lines << LineEntry(line);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace orvane
