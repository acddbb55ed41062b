/*
 * Forwards the reports of a session running on the runner thread to the pane's view by posting
 * them to the owner's thread. Its prompts become blocking asks whose fallback is the cancel
 * answer. Each posted call takes the view by pointer and its arguments by value.
 */
#include "tormise/gui/bridge/QueuedSessionHost.h"

#include <optional>

namespace tormise {

QueuedSessionHost::QueuedSessionHost(QObject* owner, SessionHostView& view, int paneColour,
                                     const CLanguageManager& language, std::atomic<bool>& connecting)
    : m_bridge(owner), m_view(view), m_paneColour(paneColour), m_language(language), m_connecting(connecting)
{
}

void QueuedSessionHost::LogLine(const QString& text, int flags)
{
    m_bridge.post([view = &m_view, text, flags] { view->LogLine(text, flags); });
}

void QueuedSessionHost::ProgressRange(qint64 size)
{
    m_bridge.post([view = &m_view, size] { view->ProgressRange(size); });
}

void QueuedSessionHost::ProgressPosition(qint64 bytes)
{
    m_bridge.post([view = &m_view, bytes] { view->ProgressPosition(bytes); });
}

void QueuedSessionHost::SpeedText(const QString& text)
{
    m_bridge.post([view = &m_view, text] { view->SpeedText(text); });
}

void QueuedSessionHost::TransferAborted()
{
    m_bridge.post([view = &m_view] { view->TransferAborted(); });
}

// A message needs no answer: the session goes on while it is shown.
void QueuedSessionHost::ShowMessage(const QString& text)
{
    m_bridge.post([view = &m_view, text] { view->ShowMessage(text); });
}

int QueuedSessionHost::AskFileExists(const QString& captionPrefix, const PromptFile& newFile, const PromptFile& existingFile)
{
    // The prompt files are captured by value; kReplaceCancel is what the runner gets once the
    // bridge has been cancelled.
    return m_bridge.ask([view = &m_view, captionPrefix, newFile, existingFile] {
        return view->AskFileExists(captionPrefix, newFile, existingFile);
    },
                        int(kReplaceCancel));
}

bool QueuedSessionHost::AskName(const QString& title, const QString& hint, QString& name)
{
    // The dialog edits a captured copy of name, which comes back as an optional. A cancel, or a
    // cancelled bridge, therefore leaves the caller's name untouched, and the result is false.
    const std::optional<QString> typed = m_bridge.ask([view = &m_view, title, hint, name]() mutable {
        return view->AskName(title, hint, name) ? std::optional<QString>(name) : std::nullopt;
    },
                                                      std::nullopt);
    if (typed)
        name = *typed;
    return typed.has_value();
}

} // namespace tormise
