#pragma once

#include "skin/BurstQueue.h"
#include "tormise/gui/frame/FramePane.h"
#include "tormise/gui/views/InfoLogModel.h"

#include <QWidget>

#include <chrono>
#include <mutex>
#include <vector>

class CInfoListBox;
class CLanguageManager;

// The protocol log pane (bottom right of the frame). Any thread adds lines; they are stamped
// and labelled on the sender's thread and reach the list in batches on the window's thread,
// so many senders at once leave the window responsive.
class CInformationView : public QWidget, public tormise::ILogPane {
    Q_OBJECT
public:
    // Lines taken into the list at one go at the most.
    static constexpr std::size_t kBatchLines = 4096;
    // A burst reaches the list at most this often: each take lays out, scrolls and repaints it.
    static constexpr std::chrono::milliseconds kFlushInterval{50};

    explicit CInformationView(const CLanguageManager& language, QWidget* parent = nullptr);
    ~CInformationView() override;

    // From any thread: one line of the log. One sender's lines keep their order.
    void AddLine(const QString& text, int flags);

    void LogLine(const QString& text, int flags) override;
    void LanguageChanged() override;

    CInfoListBox* ListBox() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeLines(std::vector<tormise::InfoLogModel::Line> lines);
    void takeLabels();

    const CLanguageManager& m_language;
    CInfoListBox* m_list;

    std::mutex m_labelMutex;
    QString m_leftLabel;
    QString m_rightLabel;
    skin::BurstQueue<tormise::InfoLogModel::Line> m_pending;
};
