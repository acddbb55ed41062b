#pragma once

#include "tormise/gui/frame/FramePane.h"

#include <QWidget>

class CLanguageManager;
class CNListCtrlEx;

// The transfer queue pane (bottom left of the frame). For now it shows the empty list.
class CQueueView : public QWidget, public tormise::IFramePane {
    Q_OBJECT
public:
    CQueueView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent = nullptr);

    QVariant OnFrameMessage(const tormise::FrameMessage& message) override;

    CNListCtrlEx* List() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    tormise::IFrameRouter& m_router;
    const CLanguageManager& m_language;
    CNListCtrlEx* m_list;
};
