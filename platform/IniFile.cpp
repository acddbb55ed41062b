/*
 * Reads and writes INI files, with a per-path cache of parsed contents guarded by one mutex.
 * Readers go through loadLocked, which trusts a cached copy only when time and size match and the
 * copy was checked well after that time; otherwise it rereads the file and compares bytes before
 * parsing. Lookups ignore case, and the first occurrence of a key wins. Writes take the same
 * mutex, edit the raw lines keeping the file's encoding and line ending, then drop the cache
 * entry.
 */
#include "platform/IniFile.h"

#include "platform/Clock.h"
#include "platform/IntegerText.h"
#include "platform/TextFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <memory>
#include <utility>

namespace platform {
namespace {

enum class Encoding { Utf8,
                      Utf8Bom,
                      Utf16Le,
                      Utf16Be };

// A file changed again within its time stamp's tick keeps time and size: a copy read that soon
// after the stamp is confirmed by its bytes before it is used again.
constexpr qint64 kRacyWindowMs = 2000;

// The bytes are kept so that a copy whose stamp is too young to trust can be confirmed by
// comparison instead of a new parse.
struct ParsedIni {
    QDateTime modified;
    qint64 size = -1;
    QByteArray bytes;
    QDateTime checked; // when the bytes were last known to be the file's
    // lower-case section -> lower-case key -> (key as written, value)
    QHash<QString, QHash<QString, QString>> values;
    QHash<QString, QStringList> keyOrder;
};

QMutex g_mutex; // guards the cache (and every entry's time stamps) and serialises writes
QHash<QString, std::shared_ptr<ParsedIni>> g_cache;

// Trims, then strips one pair of matching quotes, so "a b" gives a b while "a' is kept whole.
QString unquote(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// A section line: "[name]" (leading blanks allowed). Returns the name or nullopt; a line
// without "]" opens no section.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    const qsizetype close = t.indexOf(u']');
    if (!t.startsWith(u'[') || close < 0)
        return std::nullopt;
    // Anything after the first ']' is ignored, so [a] x names a.
    return t.mid(1, close - 1).trimmed();
}

// A key line: "key=value". Returns false for blank lines, comments and lines without "=".
bool splitKeyLine(const QString& line, QString* key, QString* value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    // A leading '=' gives an empty key and is rejected like other malformed lines; the value is
    // left untrimmed here.
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1);
    return !key->isEmpty();
}

// Lines end with CR LF, LF or CR alone.
QStringList splitLines(const QString& text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return normal.split(u'\n');
}

QString lineEnd(const QString& text)
{
    // An empty text or any CR LF picks CR LF. Otherwise LF is used when present, and CR only when
    // the text has CR alone.
    if (text.isEmpty() || text.contains(QLatin1String("\r\n")))
        return QStringLiteral("\r\n");
    return text.contains(u'\n') || !text.contains(u'\r') ? QStringLiteral("\n") : QStringLiteral("\r");
}

std::shared_ptr<ParsedIni> parse(const QString& text)
{
    auto ini = std::make_shared<ParsedIni>();
    QString current;
    bool inSection = false;
    // Lines before the first section header are skipped, repeated sections merge into one map, and
    // a repeated key keeps its first value.
    for (const QString& line : splitLines(text)) {
        if (auto name = sectionName(line)) {
            current = name->toLower();
            inSection = true;
            continue;
        }
        QString key, value;
        if (!inSection || !splitKeyLine(line, &key, &value))
            continue;
        auto& section = ini->values[current];
        const QString lowerKey = key.toLower();
        if (section.contains(lowerKey))
            continue;
        section.insert(lowerKey, unquote(value));
        ini->keyOrder[current].append(key);
    }
    return ini;
}

// Caller holds g_mutex.
std::shared_ptr<const ParsedIni> loadLocked(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        g_cache.remove(path);
        return nullptr;
    }
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    const auto cached = g_cache.value(path);
    const bool sameStamp = cached && cached->modified == modified && cached->size == size;
    // For example, a file modified at 12:00:00.000 and checked at 12:00:01.500 is 1500 ms apart,
    // under 2000, so the bytes are reread. A check at 12:00:02.000 or later is trusted on the
    // stamp alone.
    if (sameStamp && modified.msecsTo(cached->checked) >= kRacyWindowMs)
        return cached;
    // Taken before the read, so checked never names a moment later than the bytes actually seen.
    const QDateTime now = fileTimeNow();
    QByteArray bytes;
    if (!readWholeFile(path, &bytes))
        return nullptr;
    if (sameStamp && bytes == cached->bytes) {
        // Matching bytes renew the check time on the shared entry; only code holding g_mutex
        // touches that field.
        cached->checked = now;
        return cached;
    }
    auto parsed = parse(decodeTextFile(bytes));
    parsed->modified = modified;
    parsed->size = size;
    parsed->bytes = bytes;
    parsed->checked = now;
    // Readers holding the old entry keep it alive through their shared_ptr while the new entry
    // replaces it.
    g_cache.insert(path, parsed);
    return parsed;
}

std::shared_ptr<const ParsedIni> load(const QString& path)
{
    QMutexLocker lock(&g_mutex);
    return loadLocked(path);
}

Encoding detectEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16Le;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16Be;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    return Encoding::Utf8;
}

QByteArray encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16Le: return encodeUtf16LeWithBom(text);
    case Encoding::Utf16Be: {
        // UTF-16BE is built by swapping each byte pair of the LE output, the byte-order mark
        // included.
        QByteArray bytes = encodeUtf16LeWithBom(text);
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
        return bytes;
    }
    case Encoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf8: break;
    }
    return text.toUtf8();
}

bool hasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

std::optional<QString> iniValue(const QString& path, const QString& section, const QString& key)
{
    auto ini = load(path);
    if (!ini)
        return std::nullopt;
    auto sec = ini->values.constFind(section.trimmed().toLower());
    if (sec == ini->values.constEnd())
        return std::nullopt;
    auto val = sec->constFind(key.trimmed().toLower());
    if (val == sec->constEnd())
        return std::nullopt;
    return *val;
}

QString iniReadString(const QString& path, const QString& section, const QString& key, int maxChars)
{
    const auto value = iniValue(path, section, key);
    if (!value)
        return QString();
    // A negative maxChars returns the whole value.
    return maxChars >= 0 ? value->left(maxChars) : *value;
}

int iniReadInt(const QString& path, const QString& section, const QString& key, int fallback)
{
    const auto value = iniValue(path, section, key);
    const QString v = value ? value->trimmed() : QString();
    if (v.isEmpty())
        return fallback; // an empty value reads as a missing one
    // Leading digits, 0 when there are none; wraps like a 32-bit unsigned read.
    constexpr IntegerRules kRules{.allowSign = true, .leadingDigits = true, .overflow = IntegerOverflow::Wrap};
    return parseInteger<int>(v, kRules).value_or(0);
}

QStringList iniSectionKeys(const QString& path, const QString& section)
{
    auto ini = load(path);
    if (!ini)
        return {};
    return ini->keyOrder.value(section.trimmed().toLower());
}

bool iniWriteString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    if (path.isEmpty() || section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    // Each of these would make the written line parse back differently, so they are refused before
    // the file is touched.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) || section.contains(u']')
        || key.contains(u'='))
        return false;

    QMutexLocker lock(&g_mutex);
    QByteArray bytes;
    const bool exists = QFileInfo::exists(path);
    if (exists && !readWholeFile(path, &bytes))
        return false;
    const Encoding encoding = exists ? detectEncoding(bytes) : Encoding::Utf8;
    const QString text = decodeTextFile(bytes);
    const QString eol = lineEnd(text);
    QStringList lines = splitLines(text);
    // An empty text counts as ending with a break. The empty last piece is dropped, and the join
    // below puts the final break back.
    const bool endedWithBreak = text.isEmpty() || text.endsWith(u'\n') || text.endsWith(u'\r');
    if (endedWithBreak && !lines.isEmpty())
        lines.removeLast(); // the empty piece after the final break

    const QString wantSection = section.trimmed().toLower();
    const QString wantKey = key.trimmed().toLower();
    const QString newLine = key.trimmed() + u'=' + value;

    qsizetype sectionLine = -1, lastKeyLine = -1, keyLine = -1;
    bool inTarget = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i])) {
            // Only the first matching section is searched. parse keeps a key's first value, so a
            // key added there is the one read back.
            if (inTarget)
                break; // past the first matching section
            inTarget = name->toLower() == wantSection;
            if (inTarget)
                sectionLine = lastKeyLine = i;
            continue;
        }
        QString k, v;
        if (inTarget && splitKeyLine(lines[i], &k, &v)) {
            // Tracks the last key line so that a new key goes right after the section's keys,
            // before trailing blanks or comments. For [a], x=1, a blank line, then [b], a new key
            // lands at index 2.
            lastKeyLine = i;
            if (k.toLower() == wantKey) {
                keyLine = i;
                break;
            }
        }
    }
    if (keyLine >= 0)
        lines[keyLine] = newLine;
    else if (sectionLine >= 0)
        lines.insert(lastKeyLine + 1, newLine);
    else
        lines << u'[' + section.trimmed() + u']' << newLine;

    const QString out = lines.join(eol) + eol;
    // The encoding detected from the file's byte-order mark is written back; a new file gets plain
    // UTF-8.
    const bool ok = writeFileAtomically(path, encode(out, encoding));
    // The entry is dropped whether or not the write worked, so the next read rereads the file.
    g_cache.remove(path);
    return ok;
}

bool iniWriteInt(const QString& path, const QString& section, const QString& key, int value)
{
    return iniWriteString(path, section, key, QString::number(value));
}

void iniForget(const QString& path)
{
    // Forces the next read of this path to reread the file from disk.
    QMutexLocker lock(&g_mutex);
    g_cache.remove(path);
}

} // namespace platform
