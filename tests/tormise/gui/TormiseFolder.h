/*
 * Redirects the platform's program folder and instance-lock folder into one temporary directory,
 * seeds that directory, and swaps message boxes, program starts and document opens for hooks that
 * only append to messages, started and opened. TearDown undoes every hook and override that SetUp
 * set. Tests read and write the settings file through setSetting and setting, and may change
 * answer, onMessage or onStart before triggering the code under test. A derived fixture that
 * overrides SetUp calls this one first.
 */
#pragma once

// The program folder of a Tormise window test: English.ini in ftp/language, the settings of a
// later run (the language chosen, the update check off), the instance lock in a folder of its
// own, and recorders in place of message boxes, program starts and documents opened.

#include "platform/IniFile.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "skin/Artwork.h"
#include "tests/support/TestLanguage.h"
#include "tormise/ftp/FtpFileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace tormisetest {

class TormiseFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary directory could not be made, every later path would point nowhere, so
        // the test stops here.
        ASSERT_TRUE(m_dir.isValid());
        platform::setProgramFolderOverride(m_dir.path());
        // Locks go in their own subfolder of the same directory, so a child process can be pointed
        // at it as well.
        platform::setSingleInstanceFolderOverride(m_dir.filePath("locks"));
        skin::setArtworkProgram(artwork::Program::Tormise);
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(ftpfiles::kLanguageFolder)));
        // QV_SOURCE_DIR is a string literal joined to the relative path at compile time, so the
        // source file is always the one in the source tree.
        ASSERT_TRUE(testsupport::writeTestLanguage(QV_SOURCE_DIR "/tormise/res/language/English.ini",
                                                   m_dir.filePath(ftpfiles::kLanguageFolder + "/English.ini")));
        // An ASSERT inside setSetting returns only from that helper, so a failed write is reported
        // but SetUp carries on.
        setSetting("First_Run", "false");
        setSetting("Current_Language", "English");
        setSetting("Auto_Update", "FALSE");
        // The text is recorded before onMessage runs, so the callback already sees it in messages.
        // The returned answer can be changed by a test before it triggers a box; it is Ok by
        // default.
        platform::setMessageHandler([this](const platform::MessageRequest& request) {
            messages.append(request.text);
            if (onMessage)
                onMessage(request);
            return answer;
        });
        // The program is never run. Its arguments are dropped, and true reports the start as
        // successful.
        platform::setStartProgramHook([this](const QString& program, const QStringList&) {
            started.append(program);
            if (onStart)
                onStart(program);
            return true;
        });
        platform::setOpenDocumentHook([this](const QString& path) {
            opened.append(path);
            return true;
        });
    }

    void TearDown() override
    {
        // The lambdas capture this and the fixture is destroyed after TearDown, so each one is
        // replaced by an empty one here.
        platform::setMessageHandler({});
        platform::setStartProgramHook({});
        platform::setOpenDocumentHook({});
        platform::setSingleInstanceFolderOverride({});
        platform::setProgramFolderOverride({});
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    void setSetting(const QString& key, const QString& value)
    {
        // ASSERT_TRUE in a void helper ends only this call, not the test.
        ASSERT_TRUE(platform::iniWriteString(path(ftpfiles::kSettingsIni), ftpfiles::kSettingsSection, key, value));
    }
    QString setting(const QString& key) const
    {
        return platform::iniReadString(path(ftpfiles::kSettingsIni), ftpfiles::kSettingsSection, key);
    }
    // A second language with the given image index whose texts are the key with a mark.
    void addLanguage(const QString& name, int index, const QStringList& keys)
    {
        // For addLanguage("Japanese", 2, {"Already_RUN"}) the file reads "[General Setting]",
        // "Language_Name=Japanese", "Image_index=2", "[ALL]", "Already_RUN=Japanese:Already_RUN".
        QString body = "[General Setting]\nLanguage_Name=" + name + "\nImage_index=" + QString::number(index) + "\n[ALL]\n";
        for (const QString& key : keys)
            body += key + '=' + name + ':' + key + '\n';
        // WriteOnly truncates a language of the same name. The file is flushed and closed when the
        // QFile goes out of scope.
        QFile file(path(ftpfiles::kLanguageFolder + '/' + name + ".ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body.toUtf8());
    }

    QTemporaryDir m_dir;
    platform::MessageAnswer answer = platform::MessageAnswer::Ok;
    QStringList messages;
    QStringList started;
    QStringList opened;
    std::function<void(const platform::MessageRequest&)> onMessage;
    std::function<void(const QString&)> onStart;
};

} // namespace tormisetest
