#pragma once

#include "tests/quelvar/gui/ProductFolderFixture.h"

#include "quelvar/gui/shell/AppGlobals.h"
#include "quelvar/gui/shell/TrayIcon.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/Schedule.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UpdateCheck.h"

#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace shelltest {

// On top of a Product folder of its own: Language/English.ini copied into the program folder
// (tests rewrite it), Settings.ini without update checks or a start in the tray, a fresh
// update.ini (so start-up asks no server), an update folder on a closed port (so no check
// asks one either), a lock folder of its own, and message boxes recorded and answered with
// `answer`. Every global the shell touches is put back afterwards.
class ShellFixture : public ProductFolderFixture {
protected:
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        platform::setSingleInstanceFolderOverride(m_dir.filePath("locks"));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(files::kLanguageFolder)));
        ASSERT_TRUE(testsupport::writeTestLanguage(QStringLiteral(QV_SOURCE_DIR "/quelvar/res/Language/English.ini"), englishIni()));
        g_LanguageFile.set(englishIni());
        setting("Is_Auto_Update", "0");
        setting("IS_LOAD_TO_TASKBAR_WHEN_RUN", "0");
        writeFile("update.ini", "[Program]\r\nVersion=1.0\r\n");
        CAutoUpdater::SetUpdateFolderOverride(m_noUpdateServer.url("/update/"));
        platform::setMessageHandler([this](const platform::MessageRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }

    void TearDown() override
    {
        g_CrawlRunning = 0;
        g_ScheduledRunActive = 0;
        g_UpdateResult = CAutoUpdater::NoNewerVersion;
        g_NewVersion.clear();
        g_CurrentVersion.clear();
        CAutoUpdater::SetUpdateFolderOverride(QString());
        TrayIcon::SetAvailabilityOverride(std::nullopt);
        platform::setSingleInstanceFolderOverride(QString());
        ProductFolderFixture::TearDown();
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString englishIni() const { return path(files::kLanguageFolder + "/" + files::kEnglishIni); }

    void writeFile(const QString& relative, const QByteArray& bytes)
    {
        const QString file = path(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    // A key of Settings.ini's [System Setting].
    void setting(const char* key, const char* value)
    {
        ASSERT_TRUE(platform::iniWriteString(path(files::kSettingsIni), files::kSettingsSection,
                                             QString::fromLatin1(key), QString::fromLatin1(value)));
    }

    using ProductFolderFixture::addProject;
    using ProductFolderFixture::addRun;
    QString addProject(const QString& groupFolder, const QString& id, const QString& name, int schedule)
    {
        return addProject(groupFolder, id, name, [schedule](CMyObject& project) { project.Sch_Type = schedule; });
    }
    QString addRun(const QString& projectFolder, const QString& id)
    {
        return addRun(projectFolder, id, QStringLiteral("http://example.com/"));
    }

    // A run just recorded in memory, as a crawl hands it over: listed, not yet in the tree.
    static CMyObject* recordedRun(CMyObject* project, const QString& id)
    {
        auto run = std::make_unique<CMyObject>();
        run->Kind = CMyObject::RunNode;
        run->Name = id;
        run->Parent = project;
        CMyObject* kept = AddRecord(std::move(run));
        EXPECT_NE(kept, nullptr);
        return kept;
    }

    static QStringList namesOf(const CMyObject* head)
    {
        QStringList out;
        for (const CMyObject* r = head; r; r = r->Next)
            out << r->Name;
        return out;
    }

    // A program of that name in the program folder that writes one line per argument into
    // <name>.args beside it (complete once it is there).
    void writeStandIn(const QString& name)
    {
        writeFile(name, "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/" + name.toUtf8()
                            + ".part\"\nmv \"$d/" + name.toUtf8() + ".part\" \"$d/" + name.toUtf8() + ".args\"\n");
        ASSERT_TRUE(QFile::setPermissions(path(name), QFile::permissions(path(name)) | QFileDevice::ExeOwner));
    }
    // The arguments the stand-in was started with; null until it ran.
    std::optional<QStringList> standInArguments(const QString& name) const
    {
        QFile file(path(name + ".args"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Runs the call; a popup menu or modal dialog it opens is handed to act (which must close
    // it; without act it is closed unchosen) and its class name returned; "" when nothing
    // opened.
    static QString whatOpens(const std::function<void()>& call, const std::function<void(QWidget&)>& act = {})
    {
        QString opened;
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* shown = QApplication::activePopupWidget();
            if (!shown)
                shown = QApplication::activeModalWidget();
            if (!shown)
                return;
            opened = QString::fromLatin1(shown->metaObject()->className());
            if (act)
                act(*shown);
            else if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->reject();
            else
                shown->close();
        });
        look.start(0);
        call();
        return opened; // nothing opened: the look goes unmade with the timer
    }

    std::vector<platform::MessageRequest> requests;
    platform::MessageAnswer answer = platform::MessageAnswer::Yes;
    testsupport::ClosedPort m_noUpdateServer;
};

} // namespace shelltest
