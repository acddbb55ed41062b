#pragma once

#include "tormise/gui/frame/FramePane.h"

#include <QWidget>

class CLanguageManager;
class CSummeryStatic;

// One directory pane of the frame (top left or top right): a local folder or a remote site.
// For now it shows its summary header and answers the frame as a local pane.
class CDirectoryView : public QWidget, public tormise::IFramePane {
    Q_OBJECT
public:
    CDirectoryView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent = nullptr);

    QVariant OnFrameMessage(const tormise::FrameMessage& message) override;

    bool IsRemoteMode() const { return m_remote; }
    CSummeryStatic* Summary() const { return m_summary; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTexts();

    tormise::IFrameRouter& m_router;
    const CLanguageManager& m_language;
    CSummeryStatic* m_summary;
    bool m_remote = false;
};
