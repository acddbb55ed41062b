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
class CQueueView : public QWidget, public tormise::IFramePane {
    Q_OBJECT
public:
    CQueueView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent = nullptr);
    ~CQueueView() override;

    QVariant OnFrameMessage(const tormise::FrameMessage& message) override;
    // Before the frame's router goes: a run going ends.
    void Shutdown();

    CQueueListCtrl* List() const { return m_list; }
    CScriptListCtrl* ScriptList() const { return m_scripts; }
    // The entries; null without an application (no queue.dat to keep them in).
    TransferQueue* Queue() const;
    // 1 the queue list, 0 the script list.
    void ShowList(int queue);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTexts();

    tormise::IFrameRouter& m_router;
    const CLanguageManager& m_language;
    CQueueListCtrl* m_list;
    CScriptListCtrl* m_scripts;
};
