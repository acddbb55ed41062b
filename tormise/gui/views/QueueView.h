#pragma once

#include "tormise/gui/frame/FramePane.h"

#include <QWidget>

class CLanguageManager;
class CQueueListCtrl;
class CScriptListCtrl;
class TransferQueue;

// The transfer queue pane (bottom left of the frame): the queue list and, in its place when
// switched to, the script list. Entries come in from the panes and the scripts; runs go out
// to the frame one job at a time.
class CQueueView : public QWidget, public tormise::IQueuePane {
    Q_OBJECT
public:
    CQueueView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent = nullptr);
    ~CQueueView() override;

    // What the frame routes to the queue.
    void LanguageChanged() override;
    bool AddEntry(const QueueEntry& entry) override;
    void JobFinished(const QString& source, int resultFlags) override;
    int RunScript(const QString& path) override;
    bool RunQueue() override;
    void StopQueue() override;
    // Before the frame's router goes: a run going ends.
    void Shutdown();

    CQueueListCtrl* List() const { return m_list; }
    CScriptListCtrl* ScriptList() const { return m_scripts; }
    // The entries; null without an application (no queue.dat to keep them in).
    TransferQueue* Queue() const;
    // 1 the queue list, 0 the script list.
    void ShowList(int queue) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTexts();

    tormise::IFrameRouter& m_router;
    const CLanguageManager& m_language;
    CQueueListCtrl* m_list;
    CScriptListCtrl* m_scripts;
};
