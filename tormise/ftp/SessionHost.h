#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

class CLanguageManager;

namespace nsFTP {
class CFTPClient;
}

// A file the file-exists prompt tells of: the file being sent or the one already there.
struct PromptFile {
    QString path;
    bool remote = false;
    qint64 size = -1; // -1 when not known
    QDateTime time; // invalid when not known
    bool lastRead = false; // the time is when the file was last read, not last changed

    // A file here, as the disk tells of it.
    static PromptFile local(const QString& path, bool lastRead)
    {
        const QFileInfo file(path);
        return {path, false, file.exists() ? file.size() : -1, lastRead ? file.lastRead() : file.lastModified(), lastRead};
    }
};

// What an FTP session needs of the pane that owns it. The session calls these on the thread
// it runs on (the FTP runner); the window's implementation marshals to its own thread.
class ISessionHost {
public:
    // Answers of the file-exists prompt; any other value is the prompt's cancel.
    enum ReplaceAnswer {
        kReplaceCancel = 2,
        kReplaceOverwrite = 16,
        kReplaceOverwriteAll = 32,
        kReplaceSkip = 48,
        kReplaceSkipAll = 64,
        kReplaceRename = 80,
        kReplaceResume = 96,
    };

    virtual ~ISessionHost() = default;

    // 8 for the left pane, 16 for the right one; asked afresh for every log line.
    virtual int PaneColour() = 0;
    // One line of the protocol log; the flags already hold the pane colour.
    virtual void LogLine(const QString& text, int flags) = 0;

    virtual void ProgressRange(qint64 size) = 0;
    virtual void ProgressPosition(qint64 bytes) = 0;
    virtual void SpeedText(const QString& text) = 0;
    // Tells the transfer queue that its current job ended aborted.
    virtual void TransferAborted() = 0;
    // The process-wide flag that keeps the window from aborting while a logon runs.
    virtual void SetConnecting(bool connecting) = 0;

    // The FTP client of the opposite pane's session, or null when it has none.
    virtual nsFTP::CFTPClient* OtherPaneClient() = 0;

    // The file-exists prompt: the file being sent and the one already where it goes; one of
    // ReplaceAnswer.
    virtual int AskFileExists(const QString& captionPrefix, const PromptFile& newFile, const PromptFile& existingFile) = 0;
    // The name-entry prompt; false when cancelled.
    virtual bool AskName(const QString& title, const QString& hint, QString& name) = 0;
    virtual void ShowMessage(const QString& text) = 0;

    virtual const CLanguageManager& Language() = 0;
};
