/*
 * Keeps the language files found in the language folder, the current language's name and texts
 * looked up by key. ScanLanguages() fills the name-to-path and name-to-index tables under the
 * mutex, then calls ChooseStartLanguage(). That takes the saved language or, on a first run, the
 * one whose Image_index matches the locale. GetText() and PendingText::in() read from the current
 * file; the free functions handle the settings file and map locale ids and command lines to
 * indexes 0 to 3.
 */
#include "tormise/ftp/LanguageManager.h"

#include "platform/SafeFormat.h"

#include "tormise/ftp/FtpFileNames.h"
#include "tormise/ftp/FtpHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {
const QString kGeneralSection = QStringLiteral("General Setting");
} // namespace

QString GetSettingsIniPath()
{
    return GetAppFolder() + u'/' + ftpfiles::kSettingsIni;
}

QString GetLanguageFolder()
{
    return GetAppFolder() + u'/' + ftpfiles::kLanguageFolder;
}

QString ReadSystemSetting(const QString& key)
{
    QString value;
    ReadIniValue(key, value, GetSettingsIniPath(), ftpfiles::kSettingsSection);
    return value;
}

bool WriteSystemSetting(const QString& key, const QString& value)
{
    return WriteIniValue(GetSettingsIniPath(), ftpfiles::kSettingsSection, key, value);
}

int LanguageIndexForLocaleId(int localeId)
{
    // Example: 0x0804 has primary 0x04 and sub 0x08, giving 0; 0x0404 and 0x0C04 give 1; 0x0411
    // gives 2; every other primary gives 3.
    const int primary = localeId & 0xFF;
    const int sub = (localeId >> 8) & 0xFF;
    switch (primary) {
    case 0x04: return (sub == 0 || sub == 8) ? 0 : 1;
    case 0x09: return 3;
    case 0x11: return 2;
    default: return 3;
    }
}

int CurrentLocaleId()
{
    const QLocale locale;
    switch (locale.language()) {
    case QLocale::Chinese:
        if (locale.territory() == QLocale::Taiwan)
            return 0x0404;
        if (locale.territory() == QLocale::HongKong)
            return 0x0C04;
        if (locale.territory() == QLocale::Macao)
            return 0x1404;
        if (locale.territory() == QLocale::Singapore)
            return 0x1004;
        // Other Chinese territories go by script: traditional script gives 0x0404, any other
        // 0x0804.
        return locale.script() == QLocale::TraditionalChineseScript ? 0x0404 : 0x0804;
    case QLocale::Japanese: return 0x0411;
    case QLocale::French: return 0x040C;
    case QLocale::German: return 0x0407;
    default: return 0x0409;
    }
}

std::optional<int> LanguageIndexForCommandLine(const QString& commandLine)
{
    static const QLatin1String kArgument("-L[");
    const qsizetype start = commandLine.indexOf(kArgument);
    if (start < 0)
        return std::nullopt;
    const qsizetype nameStart = start + kArgument.size();
    const qsizetype end = commandLine.indexOf(u']', nameStart);
    // Without a closing ']' the name runs to the end: "-L[japanese.ini" still gives 2, and
    // "-L[French.ini]" gives 3.
    const QString name = commandLine.mid(nameStart, end < 0 ? -1 : end - nameStart);
    static const char* const kFiles[] = {"chinese(simplified).ini", "chinese(traditional).ini", "japanese.ini"};
    for (int index = 0; index < 3; ++index)
        if (name.compare(QLatin1String(kFiles[index]), Qt::CaseInsensitive) == 0)
            return index;
    return 3;
}

CLanguageManager::CLanguageManager()
{
    ScanLanguages();
}

int CLanguageManager::ScanLanguages()
{
    int taken = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_files.clear(); // the index table keeps its entries, as it always has
        const auto entries = QDir(GetLanguageFolder()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& entry : entries) {
            m_scanPath = entry.absoluteFilePath();
            if (entry.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) != 0)
                continue;
            QString name, index;
            ReadIniValue(QStringLiteral("Language_Name"), name, m_scanPath, kGeneralSection);
            ReadIniValue(QStringLiteral("Image_index"), index, m_scanPath, kGeneralSection);
            // QMap::insert replaces, so of two files declaring the same Language_Name the later
            // one in name order wins.
            m_files.insert(name, m_scanPath);
            m_indexes.insert(name, index);
            ++taken;
        }
        m_sectionName = kGeneralSection;
    }
    // Called after the lock is released, since ChooseStartLanguage takes the mutex itself and
    // QMutex is not recursive.
    ChooseStartLanguage();
    return taken;
}

void CLanguageManager::ChooseStartLanguage()
{
    const QString firstRun = ReadSystemSetting(QStringLiteral("First_Run"));
    // Only a First_Run value that is set and not "true" counts as a later run; a missing value or
    // "true" goes straight to the locale choice.
    if (!firstRun.isEmpty() && firstRun.compare(QLatin1String("true"), Qt::CaseInsensitive) != 0) {
        if (const auto saved = declaredLanguage(ReadSystemSetting(QStringLiteral("Current_Language")))) {
            SetCurrentLanguage(*saved);
            return;
        }
        // A hand-edited settings file or a removed language file: without this the program
        // would start with every text empty, so the language is chosen as on a first run.
    }
    bool found = false;
    QString name;
    {
        QMutexLocker lock(&m_mutex);
        // found is not used here: when no index matches, the last name in the table is taken.
        name = selectByIndexLocked(LanguageIndexForLocaleId(CurrentLocaleId()), &found);
    }
    SetCurrentLanguage(name);
    // Settings that cannot be written only mean the choice is made afresh at the next start.
    (void)SaveCurrentLanguage(name);
    (void)WriteSystemSetting(QStringLiteral("First_Run"), QStringLiteral("false"));
}

std::optional<QString> CLanguageManager::declaredLanguage(const QString& name) const
{
    if (name.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    if (m_files.contains(name))
        return name;
    // Names are compared without case elsewhere too (the language menu), so a hand-typed
    // "english" still finds "English".
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return std::nullopt;
}

QString CLanguageManager::selectByIndexLocked(int index, bool* found) const
{
    // Walks the names in order and stops at the first whose trimmed Image_index is a number equal
    // to index; with none it returns the last name and found false, or "" for an empty table.
    // Example: {"English":"3","Japanese":"2"} gives "Japanese" for 2, and also for 0, unfound.
    QString last;
    *found = false;
    for (auto it = m_indexes.cbegin(); it != m_indexes.cend(); ++it) {
        last = it.key();
        bool ok = false;
        if (it.value().trimmed().toInt(&ok) == index && ok) {
            *found = true;
            break;
        }
    }
    return last;
}

bool CLanguageManager::SelectByIndex(int index)
{
    QMutexLocker lock(&m_mutex);
    bool found = false;
    m_current = selectByIndexLocked(index, &found);
    return found;
}

QString PendingText::in(const CLanguageManager& language) const
{
    // A fixed text is shown as given; a keyed one is read from the current language and its values
    // filled in by safeFormat.
    if (!m_key)
        return m_fixed;
    QVariantList values;
    for (const QString& value : m_values)
        values << value;
    return platform::safeFormat(language.GetText(m_key), values);
}

QString CLanguageManager::GetText(const QString& key) const
{
    QString path;
    {
        QMutexLocker lock(&m_mutex);
        // The path is copied under the lock and the file read after release, so a slow read does
        // not hold up other threads; no current file gives "".
        auto it = m_files.constFind(m_current);
        if (it == m_files.cend())
            return QString();
        path = *it;
    }
    QString text;
    ReadIniValue(key, text, path, QStringLiteral("ALL"));
    return text;
}

int CLanguageManager::LoadCurrentLanguage(QString& out) const
{
    out = ReadSystemSetting(QStringLiteral("Current_Language"));
    return 1;
}

bool CLanguageManager::SaveCurrentLanguage(const QString& name) const
{
    return WriteSystemSetting(QStringLiteral("Current_Language"), name);
}

QString CLanguageManager::CurrentLanguage() const
{
    QMutexLocker lock(&m_mutex);
    return m_current;
}

void CLanguageManager::SetCurrentLanguage(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_current = name;
}

QMap<QString, QString> CLanguageManager::Files() const
{
    QMutexLocker lock(&m_mutex);
    return m_files;
}

QMap<QString, QString> CLanguageManager::Indexes() const
{
    QMutexLocker lock(&m_mutex);
    return m_indexes;
}
