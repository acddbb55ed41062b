#pragma once

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

// The FTP client's settings file (ftp/settings.ini, section "System Setting").
QString GetSettingsIniPath();
QString GetLanguageFolder();
QString ReadSystemSetting(const QString& key);
[[nodiscard]] bool WriteSystemSetting(const QString& key, const QString& value);

// Index of the language to start with on a first run, from a Windows locale id
// (0 simplified Chinese, 1 traditional Chinese, 2 Japanese, 3 English).
int LanguageIndexForLocaleId(int localeId);
// The user's locale as a Windows locale id (0x0804, 0x0404, 0x0411, 0x0409, ...).
int CurrentLocaleId();
// The language a command line asks for with "-L[<file name>]": 0 for chinese(simplified).ini,
// 1 chinese(traditional).ini, 2 japanese.ini, 3 any other name (without case); none without
// the argument. The name ends at the first "]" (or with the command line).
std::optional<int> LanguageIndexForCommandLine(const QString& commandLine);

// A key of the language file held in a table until it is looked up. Spelled out as
// TextKey(<the key as a literal>) so that the check of English.ini finds it, as it finds the
// keys given to GetText.
struct TextKey {
    constexpr explicit TextKey(const char* name)
        : key(name) {}
    const char* key;
};

class CLanguageManager;

// A text for the person, made where no language is at hand and shown where one is: a key of
// the language file with the values of its "%s" and "%d", or a text of the system's own.
class PendingText {
public:
    PendingText() = default;
    explicit PendingText(TextKey key, QStringList values = {})
        : m_key(key.key), m_values(std::move(values)) {}
    static PendingText fixed(QString text)
    {
        PendingText fixedText;
        fixedText.m_fixed = std::move(text);
        return fixedText;
    }

    bool isEmpty() const { return !m_key && m_fixed.isEmpty(); }
    // The key and its values, for where no language is at hand.
    QString untranslated() const { return m_key ? (QStringList{QString::fromLatin1(m_key)} + m_values).join(u' ') : m_fixed; }
    // The text of the system's own; empty for one of the language file.
    const QString& fixedText() const { return m_fixed; }
    QString in(const CLanguageManager& language) const;

private:
    const char* m_key = nullptr;
    QString m_fixed;
    QStringList m_values;
};

// Scans ftp/language for language files, chooses the language at start-up (on a first run
// from the user's locale) and looks texts up by key. Texts are read from any thread; the
// current language is changed by the window thread.
class CLanguageManager {
public:
    CLanguageManager();

    int ScanLanguages();
    void ChooseStartLanguage();
    [[nodiscard]] bool SelectByIndex(int index);
    QString GetText(const QString& key) const;
    QString GetText(const char* key) const { return GetText(QString::fromLatin1(key)); }
    QString GetText(TextKey key) const { return GetText(key.key); }
    int LoadCurrentLanguage(QString& out) const;
    [[nodiscard]] bool SaveCurrentLanguage(const QString& name) const;

    QString CurrentLanguage() const;
    void SetCurrentLanguage(const QString& name);
    // Language_Name -> full path of its file, and -> its Image_index text.
    QMap<QString, QString> Files() const;
    QMap<QString, QString> Indexes() const;

private:
    QString selectByIndexLocked(int index, bool* found) const;
    // The name as a scanned language file declares it; none when no file does.
    std::optional<QString> declaredLanguage(const QString& name) const;

    mutable QMutex m_mutex;
    QString m_scanPath;
    QString m_sectionName;
    QMap<QString, QString> m_files;
    QMap<QString, QString> m_indexes;
    QString m_current;
};
