#pragma once

#include "platform/SingleInstance.h"

#include <QString>

#include <functional>

class CDlgMain;
class QLocale;

// The generator's application object: the start-up sequence. Exactly one exists while the
// program runs.
class CSiteMapApp {
public:
    CSiteMapApp();
    ~CSiteMapApp();
    CSiteMapApp(const CSiteMapApp&) = delete;
    CSiteMapApp& operator=(const CSiteMapApp&) = delete;

    static CSiteMapApp* instance();

    // Single instance, language, Product folder, splash while the tree loads and the update
    // check runs, then the main window until it ends. Always false: the program ends when
    // this returns (at once when another copy runs).
    bool InitInstance();

    // Called with the main window once it has been shown (or gone to the tray), before it
    // runs: the benchmark and the tests end it from here.
    void SetMainWindowHook(std::function<void(CDlgMain&)> hook) { m_mainWindowHook = std::move(hook); }

    // The language file to start with: the one whose Language_Name is the stored
    // Current_Language, else the system language's file; English.ini when that file is
    // missing.
    static QString ChooseLanguageFile();
    static QString ChooseLanguageFile(const QString& systemLanguageId);
    // The system language as four upper-case hexadecimal digits of its Windows language id.
    static QString GetSystemLanguageId();
    static QString LanguageIdOfLocale(const QLocale& locale);
    // The language file's name for a language id (any letter case).
    static QString LanguageFileForId(const QString& id);
    // Checks for a newer version when the settings ask for it or the stored description is
    // more than 15 days old; sets g_CurrentVersion and g_UpdateResult. Returns 0.
    static int StartupUpdateCheck(int unused);

private:
    platform::SingleInstanceLock m_instance;
    std::function<void(CDlgMain&)> m_mainWindowHook;
};
