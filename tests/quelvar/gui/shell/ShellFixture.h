#pragma once

// A program folder of the generator's own for one test: Language/English.ini from the
// sources, Settings.ini, a fresh update.ini (so start-up asks no server), and a Product tree
// built node by node. Every global the shell touches is put back afterwards.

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
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace shelltest {

// Records every message box and answers with `answer`.
class MessageRecorder {
public:
    MessageRecorder()
    {
        platform::setMessageHandler([this](const platform::MessageRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~MessageRecorder() { platform::setMessageHandler({}); }

    std::vector<platform::MessageRequest> requests;
    platform::MessageAnswer answer = platform::MessageAnswer::Yes;
};

class ShellFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        platform::setProgramFolderOverride(m_dir.path());
        platform::setInstanceLockFolderOverride(m_dir.filePath("locks"));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(files::kLanguageFolder)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/quelvar/res/Language/English.ini"), englishIni()));
        g_LanguageFile.set(englishIni());
        setting("Is_Auto_Update", "0");
        setting("IS_LOAD_TO_TASKBAR_WHEN_RUN", "0");
        writeFile("update.ini", "[Program]\r\nVersion=1.0\r\n");
    }

    void TearDown() override
    {
        FreeRecordLists();
        g_CrawlRunning = 0;
        g_ScheduledRunActive = 0;
        g_UpdateResult = CAutoUpdater::NoNewerVersion;
        g_NewVersion.clear();
        g_LanguageFile.set(QString());
        TrayIcon::SetAvailabilityOverride(std::nullopt);
        platform::setInstanceLockFolderOverride(QString());
        platform::setProgramFolderOverride(QString());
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

    // Nodes on disk, as the wizard and a run leave them. Folder names are ids; the tree lists
    // them in folder-name order.
    QString addGroup(const QString& id, const QString& name)
    {
        return addNode(QStringLiteral("Product/") + id, kGroupDatName, name, kGroupDatTags, 1);
    }
    QString addProject(const QString& groupFolder, const QString& id, const QString& name, int schedule = 1)
    {
        return addNode(groupFolder + u'/' + id, kProductDatName, name, {1, kProductTagCount}, schedule);
    }
    QString addRun(const QString& projectFolder, const QString& id)
    {
        return addNode(projectFolder + u'/' + id, kLogDatName, id, kRunLogTags, 1);
    }

    static QStringList namesOf(const CMyObject* head)
    {
        QStringList out;
        for (const CMyObject* r = head; r; r = r->Next)
            out << r->Name;
        return out;
    }
    static CMyObject* find(CMyObject* head, const QString& name)
    {
        for (CMyObject* r = head; r; r = r->Next)
            if (r->Name == name)
                return r;
        return nullptr;
    }

    QTemporaryDir m_dir;

private:
    QString addNode(const QString& relativeFolder, const QString& datName, const QString& name, TagRange tags,
                    int schedule)
    {
        const QString folder = path(relativeFolder);
        EXPECT_TRUE(QDir().mkpath(folder));
        CMyObject record;
        record.Name = name;
        record.Sch_Type = schedule;
        EXPECT_TRUE(CreateTagFile(folder + u'/' + datName, record, tags));
        return relativeFolder;
    }
};

} // namespace shelltest
