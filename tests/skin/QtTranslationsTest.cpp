// Qt's own texts in the system's language, as the message boxes show them.
#include "skin/QtTranslations.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

TEST(QtTranslations, MessageBoxButtonsSpeakTheLanguageWhereQtHasItAndEnglishElsewhere)
{
    struct Case {
        QLocale::Language language;
        bool translated;
        const char* yes;
        const char* cancel;
    };
    // Qt has no translation for Icelandic.
    for (const Case& c : {Case{QLocale::German, true, "&Ja", "Abbrechen"}, Case{QLocale::French, true, "&Oui", "Annuler"},
                          Case{QLocale::Icelandic, false, "&Yes", "Cancel"}}) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString());
        EXPECT_EQ(skin::installQtTranslations(QLocale(c.language)), c.translated);
        QMessageBox box(QMessageBox::Question, "Quelvar", "Delete?", QMessageBox::Yes | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text(), c.yes);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), c.cancel);
    }
    (void)skin::installQtTranslations(QLocale(QLocale::C)); // English again for the tests after
}
