#pragma once

// What a window shows a person: its texts, and the ones that cannot be read whole.

#include <QString>
#include <QStringList>

#include <vector>

class QObject;
class QWidget;

namespace testsupport {

// Every text that does not fit where the window shows it, one line each naming the control:
// a label, button, check box, radio button, tab, group box title or column header whose text
// is wider than its control (unless it wraps within the control, or is cut with "..." and has
// the whole text as its tooltip), and a list whose rows are lower than their pictures. Only
// what is visible in the window counts.
QStringList unfitTexts(const QWidget& window);

// Fails the test with every line of unfitTexts.
void expectTextsFit(const QWidget& window);

// One text the window holds, known by its owner and its place there ("text", "tooltip",
// "title", "tab 2", "header 1", "item 3", "action").
struct ShownText {
    const QObject* owner;
    QString place;
    QString text;
};

// Every text of the window and everything under it, shown or hidden (a hidden page shows its
// texts later), its menus and actions included.
std::vector<ShownText> windowTexts(const QWidget& window);

// The texts of `before` that are a text of the language file `languageFile` (its [ALL] values;
// a format matches what it formats) and that the same owner and place still hold in `after`:
// what a language switch left in the old language. The controls of `notLanguage` (by control
// id) hold texts that only look like the language file's: values stored as they are, or a
// caption of the window's own.
QStringList untranslatedTexts(const std::vector<ShownText>& before, const std::vector<ShownText>& after,
                              const QString& languageFile, const QList<int>& notLanguage = {});

} // namespace testsupport
