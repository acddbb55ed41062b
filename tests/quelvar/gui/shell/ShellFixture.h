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

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <vector>

namespace shelltest {

// On top of a Product folder of its own: Language/English.ini copied into the program folder
// (tests rewrite it), Settings.ini without update checks or a start in the tray, a fresh
// update.ini (so start-up asks no server), a lock folder of its own, and message boxes
// recorded and answered with `answer`. Every global the shell touches is put back afterwards.
class ShellFixture : public ProductFolderFixture {
protected:
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        platform::setSingleInstanceFolderOverride(m_dir.filePath("locks"));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(files::kLanguageFolder)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/quelvar/res/Language/English.ini"), englishIni()));
        g_LanguageFile.set(englishIni());
        setting("Is_Auto_Update", "0");
        setting("IS_LOAD_TO_TASKBAR_WHEN_RUN", "0");
        writeFile("update.ini", "[Program]\r\nVersion=1.0\r\n");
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

    std::vector<platform::MessageRequest> requests;
    platform::MessageAnswer answer = platform::MessageAnswer::Yes;
};

} // namespace shelltest
