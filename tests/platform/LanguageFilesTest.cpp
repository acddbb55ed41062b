/*
 * Scans two programs' sources for the text keys they look up. It checks that each key appears,
 * ignoring case, in the ALL section of that program's English language file. That file must also
 * name its language English.
 */
#include "platform/IniFile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Keys the code of one program looks up: LangText("KEY") and the keys kept for later,
// LangKey("KEY"), in the generator; GetText("KEY") and the keys of its tables,
// TextKey("KEY"), in the FTP client.
QSet<QString> keysLookedUp(const QString& folder, const QString& function)
{
    QSet<QString> keys;
    // Matches the function pattern, an opening bracket, an optional QStringLiteral( and a quoted
    // key of letters, digits and underscores. Only literal keys are found, and group 1 holds the
    // key.
    const QRegularExpression call(function + R"re(\((?:QStringLiteral\()?"([A-Za-z0-9_]+)")re");
    QDirIterator it(folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // An unreadable source is skipped, so its keys go unchecked.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = call.globalMatch(text); match.hasNext();)
            keys.insert(match.next().captured(1));
    }
    return keys;
}

} // namespace

TEST(LanguageFiles, EveryKeyTheCodeLooksUpIsInEnglish)
{
    struct Program {
        QString sources;
        QString function;
        QString languageFile;
    };
    const Program programs[] = {
        {QV_SOURCE_DIR "/quelvar", "(?:LangText|LangKey)", QV_BIN_DIR "/Language/English.ini"},
        {QV_SOURCE_DIR "/tormise", "(?:GetText|TextKey)", QV_BIN_DIR "/ftp/language/English.ini"},
    };
    for (const Program& p : programs) {
        ASSERT_TRUE(QFile::exists(p.languageFile)) << p.languageFile.toStdString();
        EXPECT_EQ(platform::iniReadString(p.languageFile, "General Setting", "Language_Name"), "English");
        const QStringList present = platform::iniSectionKeys(p.languageFile, "ALL");
        // Both sides are lowercased, so a key written in another case in the code still counts as
        // present.
        QSet<QString> presentLower;
        for (const QString& k : present)
            presentLower.insert(k.toLower());
        for (const QString& key : keysLookedUp(p.sources, p.function))
            EXPECT_TRUE(presentLower.contains(key.toLower())) << key.toStdString() << " missing from " << p.languageFile.toStdString();
    }
}
