#pragma once

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestLanguage.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

// A program folder of its own holding groups, projects and runs written as the program
// writes them, read into the record lists as at start-up; the English texts (or the long
// test language's); and message
// boxes recorded instead of shown.
class ProductFolderFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        platform::setProgramFolderOverride(m_dir.path());
        // In the long test language's runs a long copy of it (tests/support/TestLanguage.h).
        const QString language = m_dir.filePath(QStringLiteral("test-language/English.ini"));
        ASSERT_TRUE(testsupport::writeTestLanguage(QStringLiteral(QV_BIN_DIR "/Language/English.ini"), language));
        g_LanguageFile.set(language);
        platform::setMessageHandler([this](const platform::MessageRequest& request) {
            messages << request.text;
            return platform::MessageAnswer::Ok;
        });
    }
    void TearDown() override
    {
        platform::setMessageHandler({});
        FreeRecordLists();
        g_LanguageFile.set(QString());
        platform::setProgramFolderOverride(QString());
    }

    using Settings = std::function<void(CMyObject&)>;

    // Each node is a folder named by `id` (folders are read in name order) with its tag file.
    QString addGroup(const QString& id, const QString& name)
    {
        return addNode(ProductFolderPath() + u'/' + id, kGroupDatName, name, kGroupDatTags, {});
    }
    QString addProject(const QString& groupFolder, const QString& id, const QString& name, const Settings& settings = {})
    {
        return addNode(groupFolder + u'/' + id, kProductDatName, name, TagRange{1, kProductTagCount}, settings);
    }
    QString addRun(const QString& projectFolder, const QString& id, const QString& url)
    {
        return addNode(projectFolder + u'/' + id, kLogDatName, id, kRunLogTags, [&url](CMyObject& run) { run.URL = url; });
    }

    // The lists as a fresh start of the program reads them from the folder.
    void load()
    {
        FreeRecordLists();
        LoadProjectTree();
    }

    static CMyObject* find(CMyObject* head, const QString& name)
    {
        for (CMyObject* record = head; record; record = record->Next)
            if (record->Name == name)
                return record;
        return nullptr;
    }

    QTemporaryDir m_dir;
    QStringList messages;

private:
    static QString addNode(const QString& folder, const QString& datName, const QString& name, TagRange tags,
                           const Settings& settings)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        CMyObject record;
        record.Name = name;
        if (settings)
            settings(record);
        EXPECT_TRUE(CreateTagFile(folder + u'/' + datName, record, tags)) << folder.toStdString();
        return folder;
    }
};
