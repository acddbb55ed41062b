#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Helpers the whole generator shares: the program folder, INI access with the program's
// relative-path rule, the language lookup, time texts, text conversions and folder removal.
// All are safe to call from any thread.

// Program folder with its trailing "/".
QString GetModuleFolder();

// A file name that is not an absolute path is taken relative to the program folder.
QString ResolveIniPath(const QString& file);

// At most 1023 characters; "" when the file, section or key is missing.
QString ReadIniString(const QString& file, const QString& section, const QString& key);
// -1 when the key is missing or empty; otherwise the value's leading number.
int ReadIniInt(const QString& file, const QString& section, const QString& key);
[[nodiscard]] bool WriteIniString(const QString& file, const QString& section, const QString& key,
                                  const QString& value);
[[nodiscard]] bool WriteIniInt(const QString& file, const QString& section, const QString& key, int value);

// Path of the current language file. Set at start-up and by the language menu; read from
// any thread, so it is guarded.
class LanguageFilePath {
public:
    QString get() const;
    void set(const QString& path);
    operator QString() const { return get(); }
};
extern LanguageFilePath g_LanguageFile;

// Every user-interface text: section "ALL" of the current language file; "" when missing.
QString LangText(const QString& key);

// A key of the language file kept until its text is looked up (a window that takes its texts
// again after a language switch keeps the key, not the text). Spelled out as
// LangKey("<the key>") so that the check of English.ini finds it, as it finds LangText's.
struct LangKey {
    constexpr explicit LangKey(const char* name)
        : key(name) {}
    const char* key;
};
inline QString LangText(LangKey key)
{
    return LangText(QString::fromLatin1(key.key));
}

// "YYYY-MM-DDThh:mm:ss+00:00" of the moment in UTC. A local time is converted, so the
// "+00:00" is true; a year before 1900 gives the epoch.
QString FormatW3cTime(const QDateTime& moment);
// "hh:mm:ss  MM/DD/YYYY " of the current local time.
QString FormatLogTime();
// The moment in local time (a UTC moment is converted).
QString FormatLogTime(const QDateTime& moment);

// A moment's text, formatted again only when the second changes: for loops that stamp many
// rows or lines a second.
class SecondsText {
public:
    using Format = QString (*)(const QDateTime&);
    explicit SecondsText(Format format)
        : m_format(format) {}
    const QString& of(const QDateTime& moment);

private:
    Format m_format;
    qint64 m_second = 0;
    bool m_made = false;
    QString m_text;
};
// 17 digits: local year, month, day, hour, minute, second, millisecond.
QString MakeTimeStampId();
QString MakeTimeStampId(const QDateTime& localMoment);

// sitemap.txt and robots.txt are written as UTF-8 (what those formats require).
QByteArray WideToOemString(const QString& text);
// Writes the text and a terminating zero into the buffer; returns the bytes written
// (terminator included), or 0 when the buffer is too small.
[[nodiscard]] int WideToOem(const QString& text, char* buffer, int bufferSize);
QByteArray WideToUtf8(const QString& text);
// Bytes without a usable charset: UTF-8 when valid, else Windows-1252.
QString AnsiToString(const QByteArray& text);
// "" for an empty text, an unknown code page, or bytes invalid in the code page.
QString CodePageToString(unsigned codePage, const QByteArray& text);

// Deletes what matches folder + pattern ("*.*" is everything), recursively, then the folder.
// A symbolic link is removed itself, never followed. A read-only file is left in place, and
// with it its folder; nothing is reported.
void DeleteFolderTree(const QString& folder, const QString& pattern);
