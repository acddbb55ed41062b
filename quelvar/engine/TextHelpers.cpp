/*
 * Text helpers: a mutex-guarded path to the language file, INI access resolved against the program
 * folder, fixed-width time texts, byte encodings and a recursive folder delete. LangText reads
 * through the language path and the INI readers. FormatW3cTime always writes UTC with "+00:00".
 * SecondsText reformats only when the whole second changes. DeleteFolderTree removes links without
 * following them, and removes a folder only once it is empty.
 */
#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QTimeZone>

#include <cstring>

namespace {
// Guards g_languagePath, because get and set may be called from different threads.
QMutex g_languageMutex;
QString g_languagePath;

QString twoDigits(int n)
{
    // Pads to at least two digits, so 7 gives "07"; it never truncates, so 123 stays "123".
    return QString::number(n).rightJustified(2, u'0');
}
} // namespace

LanguageFilePath g_LanguageFile;

QString LanguageFilePath::get() const
{
    QMutexLocker lock(&g_languageMutex);
    return g_languagePath;
}

void LanguageFilePath::set(const QString& path)
{
    QMutexLocker lock(&g_languageMutex);
    g_languagePath = path;
}

QString GetModuleFolder()
{
    return platform::programFolder();
}

QString ResolveIniPath(const QString& file)
{
    return platform::resolveInProgramFolder(file);
}

QString ReadIniString(const QString& file, const QString& section, const QString& key)
{
    return platform::iniReadString(ResolveIniPath(file), section, key, 1023);
}

int ReadIniInt(const QString& file, const QString& section, const QString& key)
{
    return platform::iniReadInt(ResolveIniPath(file), section, key, -1);
}

bool WriteIniString(const QString& file, const QString& section, const QString& key, const QString& value)
{
    return platform::iniWriteString(ResolveIniPath(file), section, key, value);
}

bool WriteIniInt(const QString& file, const QString& section, const QString& key, int value)
{
    return platform::iniWriteInt(ResolveIniPath(file), section, key, value);
}

QString LangText(const QString& key)
{
    const QString file = g_LanguageFile.get();
    // With no language file set, the text is empty and no file is read.
    if (file.isEmpty())
        return QString();
    // Every language key is read from the section "ALL".
    return ReadIniString(file, QStringLiteral("ALL"), key);
}

QString FormatW3cTime(const QDateTime& moment)
{
    QDateTime utc = moment.toUTC();
    // The check uses the moment's own date, not the UTC one. An invalid moment, or one before year
    // 1900, becomes the Unix epoch: "1970-01-01T00:00:00+00:00".
    if (!moment.isValid() || moment.date().year() < 1900)
        utc = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::number(d.year()) + u'-' + twoDigits(d.month()) + u'-' + twoDigits(d.day()) + u'T'
           + twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second())
           + QStringLiteral("+00:00");
}

QString FormatLogTime(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // Local time as "HH:MM:SS  MM/DD/YYYY ", with two spaces between time and date and a trailing
    // space.
    return twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second())
           + QStringLiteral("  ") + twoDigits(d.month()) + u'/' + twoDigits(d.day()) + u'/'
           + QString::number(d.year()) + u' ';
}

QString FormatLogTime()
{
    return FormatLogTime(platform::wallNow());
}

const QString& SecondsText::of(const QDateTime& moment)
{
    const qint64 second = moment.toSecsSinceEpoch();
    // Formats again only when the whole second changes. m_made forces formatting on the first
    // call, whatever m_second holds.
    if (!m_made || second != m_second) {
        m_text = m_format(moment);
        m_second = second;
        m_made = true;
    }
    return m_text;
}

QString MakeTimeStampId(const QDateTime& localMoment)
{
    const QDate d = localMoment.date();
    const QTime t = localMoment.time();
    // With a four-digit year this gives 17 digits: the date, the time and the milliseconds padded
    // to three, with no separators.
    return QString::number(d.year()) + twoDigits(d.month()) + twoDigits(d.day()) + twoDigits(t.hour())
           + twoDigits(t.minute()) + twoDigits(t.second()) + QString::number(t.msec()).rightJustified(3, u'0');
}

QString MakeTimeStampId()
{
    return MakeTimeStampId(platform::wallNow());
}

QByteArray WideToOemString(const QString& text)
{
    return text.toUtf8();
}

int WideToOem(const QString& text, char* buffer, int bufferSize)
{
    const QByteArray bytes = text.toUtf8();
    // The UTF-8 bytes plus a terminator must fit. "abc" needs bufferSize of at least 4, and the
    // call returns 4. Otherwise it returns 0 and the buffer is left untouched.
    if (!buffer || bufferSize <= 0 || bytes.size() + 1 > bufferSize)
        return 0;
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = '\0';
    return int(bytes.size()) + 1;
}

QByteArray WideToUtf8(const QString& text)
{
    return text.toUtf8();
}

QString AnsiToString(const QByteArray& text)
{
    return platform::decodeAnsi(text);
}

QString CodePageToString(unsigned codePage, const QByteArray& text)
{
    QString out;
    // Empty input or a failed decode both give an empty string.
    if (text.isEmpty() || !platform::decodeCodePage(codePage, text, &out))
        return QString();
    return out;
}

namespace {

// "*.*" means every entry, as on the system the program's folder layout comes from.
QStringList nameFilters(const QString& pattern)
{
    // An empty filter list makes QDir list every entry.
    if (pattern.isEmpty() || pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return {};
    return {pattern};
}

bool isReadOnly(const QFileInfo& info)
{
    // A file counts as read-only when its owner lacks write permission. Such files are left in
    // place, so the folder holding them stays too.
    return !(info.permissions() & QFileDevice::WriteOwner);
}

} // namespace

void DeleteFolderTree(const QString& folder, const QString& pattern)
{
    QDir dir(folder);
    const QFileInfo self(dir.absolutePath());
    if (self.isSymLink()) { // never descend through a link
        QFile::remove(self.absoluteFilePath());
        return;
    }
    // With a pattern, subfolders whose names do not match are not listed either. They remain, and
    // so does this folder.
    const auto entries = dir.entryInfoList(nameFilters(pattern),
                                           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink()) {
            QFile::remove(entry.absoluteFilePath()); // removes the link, not its target
        } else if (entry.isDir()) {
            // Recurses with the same pattern. A subfolder is removed only if it ends up empty.
            DeleteFolderTree(entry.absoluteFilePath() + u'/', pattern);
        } else if (!isReadOnly(entry)) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
    QDir().rmdir(dir.absolutePath()); // fails while anything is left, as intended
}
