#pragma once

// The languages the window tests run in: the shipped English texts, and a long test language
// made from them at test time in which every text is about 40% longer, to show whether a
// window's texts still fit in a language that says things at greater length.

#include <QString>
#include <QStringList>

namespace testsupport {

// A text of the long language: "X-" in front and "-XX..." behind, about 40% longer in all;
// "%s" and "%d" stay as they are, so a format formats as before.
QString lengthenedText(const QString& text);

// Writes the language file `english` with every text of its [ALL] section lengthened, under
// the language name and image index given.
[[nodiscard]] bool writeLongLanguage(const QString& english, const QString& target, const QString& name, int imageIndex);

// Whether this run of a window test is in the long language: CTest runs every *Screenshot*
// case a second time with QV_TEST_LANGUAGE=long.
bool longLanguageRun();

// The language file of a window test: `english` copied to `target`, or in a long-language run
// its long form under the same name and image index.
[[nodiscard]] bool writeTestLanguage(const QString& english, const QString& target);

// Every text of the file's [ALL] section.
QStringList languageTexts(const QString& file);

} // namespace testsupport
