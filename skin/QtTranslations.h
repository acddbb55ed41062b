#pragma once

#include <QLocale>

namespace skin {

// Qt's own texts (the buttons of a message box, of the file and folder choosers) in the
// language of the person's system, from Qt's translations where the system has them. False,
// and Qt's English, where it has none for that language. A later call replaces the earlier.
bool installQtTranslations(const QLocale& locale = QLocale::system());

} // namespace skin
