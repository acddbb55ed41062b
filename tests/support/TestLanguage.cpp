/*
 * Builds the language files that window tests run with: either a plain copy of the English file,
 * or a long variant whose [ALL] texts are stretched by lengthenedText. Both paths read through
 * readLines, which decodes the file and strips CRLF endings. writeLongLanguage rewrites the file
 * line by line and keeps comments, section headers and other sections as they are.
 * writeTestLanguage chooses between copy and rewrite from QV_TEST_LANGUAGE.
 */
#include "tests/support/TestLanguage.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace testsupport {

namespace {

// Returns an empty list when the file cannot be read; a trailing '\r' is dropped from each line,
// so CRLF files give the same keys and values.
QStringList readLines(const QString& file)
{
    QByteArray bytes;
    if (!platform::readWholeFile(file, &bytes))
        return {};
    QStringList lines = platform::decodeTextFile(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

bool isSection(const QString& line)
{
    return line.startsWith(u'[') && line.endsWith(u']');
}

// Calls `each` with the key and value of every line of the [ALL] section.
template <class Each>
void forEachText(const QStringList& lines, Each each)
{
    bool inAll = false;
    for (const QString& line : lines) {
        if (isSection(line)) {
            inAll = line.compare(QStringLiteral("[ALL]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // equals > 0 skips lines without '=' and lines with an empty key; the value is everything
        // after the first '=', so it may itself contain '='.
        const qsizetype equals = line.indexOf(u'=');
        if (inAll && equals > 0 && !line.startsWith(u';'))
            each(line.left(equals), line.mid(equals + 1));
    }
}

} // namespace

QString lengthenedText(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Example: "Cancel" has 6 characters, so wanted is ceil(8.4) = 9; "X-Cancel" has 8, so "-X" is
    // appended, giving "X-Cancel-X". "Open" wants 6 and "X-Open" already has 6, so nothing is
    // appended.
    const qsizetype wanted = qsizetype(std::ceil(text.size() * 1.4));
    QString longer = QStringLiteral("X-") + text;
    if (longer.size() < wanted)
        longer += u'-' + QString(std::max<qsizetype>(1, wanted - longer.size() - 1), u'X');
    return longer;
}

bool writeLongLanguage(const QString& english, const QString& target, const QString& name, int imageIndex)
{
    const QStringList lines = readLines(english);
    if (lines.isEmpty())
        return false;
    QString out;
    QString section;
    for (const QString& line : lines) {
        if (isSection(line))
            section = line.mid(1, line.size() - 2);
        const qsizetype equals = line.indexOf(u'=');
        const QString key = equals > 0 ? line.left(equals) : QString();
        if (isSection(line) || equals <= 0 || line.startsWith(u';'))
            out += line;
        else if (section.compare(QStringLiteral("General Setting"), Qt::CaseInsensitive) == 0)
            out += key + u'=' + (key == QStringLiteral("Language_Name") ? name : key == QStringLiteral("Image_index") ? QString::number(imageIndex)
                                                                                                                      : line.mid(equals + 1));
        else if (section.compare(QStringLiteral("ALL"), Qt::CaseInsensitive) == 0)
            out += key + u'=' + lengthenedText(line.mid(equals + 1));
        else
            out += line;
        // Every line, kept or rewritten, is written back with CRLF, whatever ending the input
        // used.
        out += QStringLiteral("\r\n");
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    return platform::writeFileAtomically(target, out.toUtf8());
}

bool longLanguageRun()
{
    return qEnvironmentVariable("QV_TEST_LANGUAGE") == QStringLiteral("long");
}

bool writeTestLanguage(const QString& english, const QString& target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!longLanguageRun()) {
        // QFile::copy does not overwrite an existing file, so the old target is removed first.
        QFile::remove(target);
        return QFile::copy(english, target);
    }
    const QStringList lines = readLines(english);
    QString name, index;
    // Name and index come from any line that starts with the key, not only from [General Setting];
    // a later line wins, and a missing index becomes 0.
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("Language_Name=")))
            name = line.section(u'=', 1);
        else if (line.startsWith(QStringLiteral("Image_index=")))
            index = line.section(u'=', 1);
    }
    return writeLongLanguage(english, target, name, index.toInt());
}

QStringList languageTexts(const QString& file)
{
    QStringList texts;
    forEachText(readLines(file), [&texts](const QString&, const QString& value) { texts << value; });
    return texts;
}

} // namespace testsupport
