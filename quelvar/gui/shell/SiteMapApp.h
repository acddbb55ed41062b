#pragma once

#include "platform/SingleInstance.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CBackGround;
class CDlgMain;
class CNButtonEx;
class QLocale;
class QPainter;
class QWidget;

// The generator's application object: the start-up sequence, and the skin that every small
// dialog shares (one background painter and the title offset). Exactly one exists while the
// program runs; the skin operations do nothing while none exists.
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

    // The skin of the small dialogs.
    // Bitmaps ids[0] normal and disabled, ids[1] hover, ids[2] pressed; with enabled 0 the
    // colour becomes the disabled caption's colour; then the button is enabled or not.
    static void SetupButton(CNButtonEx& button, int enabled, const std::array<int, 3>& ids, std::uint32_t color);
    // The shared painter paints this dialog from now on, with the small dialogs' frame.
    static void AttachBackground(QWidget* dialog);
    // Paints the dialog's frame; a dialog the painter serves no more is attached again first.
    static void PaintBackground(QWidget* dialog, QPainter& painter);
    static CBackGround* background();
    static constexpr int kTitleX = 10;
    static constexpr int kTitleY = 6;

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
    std::unique_ptr<CBackGround> m_background;
    std::function<void(CDlgMain&)> m_mainWindowHook;
};
