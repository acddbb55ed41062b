#pragma once

#include "platform/WorkerBridge.h"
#include "tormise/ftp/SessionHost.h"

#include <atomic>

class QObject;

namespace tormise {

// The pane's side of an FTP session, called on the pane's (GUI) thread in the order the
// session reported. The prompts run there too; the session waits for their answers.
class SessionHostView {
public:
    virtual ~SessionHostView() = default;
    virtual void LogLine(const QString& text, int flags) = 0;
    virtual void ProgressRange(qint64 size) = 0;
    virtual void ProgressPosition(qint64 bytes) = 0;
    virtual void SpeedText(const QString& text) = 0;
    virtual void TransferAborted() = 0;
    virtual void ShowMessage(const QString& text) = 0;
    // One of ISessionHost::ReplaceAnswer.
    virtual int AskFileExists(const QString& captionPrefix, const PromptFile& newFile, const PromptFile& existingFile) = 0;
    // False when cancelled.
    virtual bool AskName(const QString& title, const QString& hint, QString& name) = 0;
};

// The host of a session that runs on the FTP runner thread. Reports go to the pane through
// its thread; the prompts block the runner until the pane answers, and cancelPrompts() at
// shutdown answers them with their cancel so that the runner can be joined. What the session
// asks on every line (the pane colour, the opposite pane's client, the language, the
// connecting flag) is answered here on the runner, without the pane's thread.
class QueuedSessionHost : public ISessionHost {
public:
    // paneColour: 8 for the left pane, 16 for the right one. connecting is the process-wide
    // flag the panes test; language is read from any thread.
    QueuedSessionHost(QObject* owner, SessionHostView& view, int paneColour, const CLanguageManager& language,
                      std::atomic<bool>& connecting);

    // The opposite pane's client, or null. The runner owns that client and only the runner
    // follows the pointer: set it when the opposite pane's connect job has ended, and clear it
    // before the job that disconnects that pane is posted.
    void SetOtherPaneClient(nsFTP::CFTPClient* client) { m_otherClient = client; }
    // Shutdown, before the runner is joined: an open prompt and every later one answer cancel.
    void cancelPrompts() { m_bridge.cancel(); }

    int PaneColour() override { return m_paneColour; }
    void LogLine(const QString& text, int flags) override;
    void ProgressRange(qint64 size) override;
    void ProgressPosition(qint64 bytes) override;
    void SpeedText(const QString& text) override;
    void TransferAborted() override;
    void SetConnecting(bool connecting) override { m_connecting = connecting; }
    nsFTP::CFTPClient* OtherPaneClient() override { return m_otherClient; }
    int AskFileExists(const QString& captionPrefix, const PromptFile& newFile, const PromptFile& existingFile) override;
    bool AskName(const QString& title, const QString& hint, QString& name) override;
    void ShowMessage(const QString& text) override;
    const CLanguageManager& Language() override { return m_language; }

private:
    platform::WorkerBridge m_bridge;
    SessionHostView& m_view;
    const int m_paneColour;
    const CLanguageManager& m_language;
    std::atomic<bool>& m_connecting;
    std::atomic<nsFTP::CFTPClient*> m_otherClient{nullptr};
};

} // namespace tormise
