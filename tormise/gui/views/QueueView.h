#pragma once

#include "tormise/gui/frame/FramePane.h"

#include <QWidget>

#include <memory>

class CLanguageManager;
class CNListCtrlEx;
class TransferQueue;

// The transfer queue pane (bottom left of the frame). For now it takes new entries into
// queue.dat and its list; running them comes later.
class CQueueView : public QWidget, public tormise::IFramePane {
    Q_OBJECT
public:
    CQueueView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent = nullptr);
    ~CQueueView() override;

    QVariant OnFrameMessage(const tormise::FrameMessage& message) override;

    CNListCtrlEx* List() const { return m_list; }
    // The entries; null without an application (no queue.dat to keep them in).
    TransferQueue* Queue() const { return m_queue.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    tormise::IFrameRouter& m_router;
    const CLanguageManager& m_language;
    CNListCtrlEx* m_list;
    std::unique_ptr<TransferQueue> m_queue;
    bool m_queueReadable = false;
};
