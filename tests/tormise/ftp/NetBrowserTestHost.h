#pragma once

// A pane for the FTP session under test: it records what the session reports and answers
// the prompts from queues the test fills. The program folder is a temporary one holding the
// shipped English language file and a settings file.

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/SessionHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace nbtest {

struct LogEntry {
    QString text;
    int flags = 0;
    bool operator==(const LogEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LogEntry& entry)
{
    return out << '{' << entry.text.toStdString() << ", " << entry.flags << '}';
}

// Sets up ftp/language/English.ini and ftp/settings.ini under a temporary program folder.
class ProgramFolder {
public:
    ProgramFolder()
    {
        platform::setProgramFolderOverride(m_dir.path());
        QDir().mkpath(m_dir.filePath("ftp/language"));
        QFile::copy(QStringLiteral(QV_SOURCE_DIR "/tormise/res/language/English.ini"),
                    m_dir.filePath("ftp/language/English.ini"));
        const QString settings = m_dir.filePath("ftp/settings.ini");
        EXPECT_TRUE(platform::iniWriteString(settings, "System Setting", "Current_Language", "English"));
        EXPECT_TRUE(platform::iniWriteString(settings, "System Setting", "First_Run", "false"));
        EXPECT_TRUE(platform::iniWriteString(settings, "System Setting", "Time_out", "10"));
    }
    ~ProgramFolder() { platform::setProgramFolderOverride(QString()); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

private:
    QTemporaryDir m_dir;
};

class RecordingHost : public ISessionHost {
public:
    RecordingHost() { language.SetCurrentLanguage(QStringLiteral("English")); }

    int PaneColour() override { return colour; }
    void LogLine(const QString& text, int flags) override { log.push_back({text, flags}); }
    void ProgressRange(qint64 size) override { ranges.push_back(size); }
    void ProgressPosition(qint64 bytes) override { positions.push_back(bytes); }
    void SpeedText(const QString& text) override { speeds << text; }
    void TransferAborted() override { ++abortNotices; }
    void SetConnecting(bool connecting) override { connectingChanges.push_back(connecting); }
    nsFTP::CFTPClient* OtherPaneClient() override { return otherClient; }
    // replaceFiles: the local file of each prompt, the one being sent or the one there.
    int AskFileExists(const QString& captionPrefix, const PromptFile& newFile, const PromptFile& existingFile) override
    {
        replaceCaptions << captionPrefix;
        replaceFiles << (newFile.remote ? existingFile : newFile).path;
        prompts.push_back({newFile, existingFile});
        if (onAskFileExists)
            onAskFileExists(int(replaceFiles.size()));
        if (replaceAnswers.empty())
            return kReplaceCancel;
        const int answer = replaceAnswers.front();
        replaceAnswers.pop_front();
        return answer;
    }
    bool AskName(const QString& title, const QString& hint, QString& name) override
    {
        nameTitles << title + u'|' + hint;
        if (names.empty() || !names.front()) {
            if (!names.empty())
                names.pop_front();
            return false;
        }
        name = *names.front();
        names.pop_front();
        return true;
    }
    void ShowMessage(const QString& text) override { messages << text; }
    const CLanguageManager& Language() override { return language; }

    // Lines whose text holds this, in order.
    std::vector<LogEntry> linesContaining(const QString& part) const
    {
        std::vector<LogEntry> found;
        for (const LogEntry& entry : log)
            if (entry.text.contains(part))
                found.push_back(entry);
        return found;
    }

    CLanguageManager language;
    int colour = 16;
    std::vector<LogEntry> log;
    std::vector<qint64> ranges;
    std::vector<qint64> positions;
    QStringList speeds;
    int abortNotices = 0;
    std::vector<bool> connectingChanges;
    nsFTP::CFTPClient* otherClient = nullptr;
    std::deque<int> replaceAnswers;
    // Called with the prompt's number (1 for the first) before it is answered.
    std::function<void(int)> onAskFileExists;
    QStringList replaceCaptions;
    QStringList replaceFiles;
    std::vector<std::pair<PromptFile, PromptFile>> prompts; // the new file, the one there
    std::deque<std::optional<QString>> names; // nullopt = cancel
    QStringList nameTitles;
    QStringList messages;
};

} // namespace nbtest
