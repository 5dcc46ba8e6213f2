// The program's own texts in the operator's language. They are written in Japanese throughout
// (in core/ and store/ too, which know nothing of Qt); another language is a Qt Linguist
// catalogue built with the program (translations/orvane_<language>.ts), looked up here at the
// boundary where a text meets a widget, with the Japanese text as the key.
#pragma once

#include <QString>
#include <QTranslator>
#include <memory>
#include <string_view>

namespace orvane {

// The one context of the catalogue's entries.
constexpr const char* kTextContext = "orvane";

// Loads and installs the catalogue of language; null for Japanese (the texts as written) and
// for a language without a catalogue (the Japanese texts stay).
std::unique_ptr<QTranslator> InstallProgramTranslation(const QString& language);

// japanese (UTF-8) in the installed language. A message without an entry of its own is
// translated line by line, a line with a count by its entry with "%1" for the count, and a
// line "heading: value" heading and value apart, so that a
// message put together from fixed parts and a file name or a reason still speaks the language
// where it can.
QString Translated(std::string_view japanese);

}  // namespace orvane
