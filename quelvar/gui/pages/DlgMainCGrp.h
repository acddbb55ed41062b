#pragma once

#include "quelvar/gui/shell/MainPage.h"

#include "quelvar/engine/ProjectRecord.h"

#include "skin/ChildWndLayout.h"

#include <QIcon>

#include <array>

class QLabel;
class QListWidget;
class QListWidgetItem;

// The page shown for a group: three icon lists of projects, the one the scheduler is
// running, those with a schedule and those without. A double click on a project asks the
// main window to select it in the tree.
class CDlgMainCGrp : public CMainPage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 129;
    enum : int { IDC_LIST_EXECUTE = 1015,
                 IDC_LIST_SCHEDULER = 1016,
                 IDC_LIST_NORMAL = 1017,
                 IDC_STATIC_EXECUTE = 1219,
                 IDC_STATIC_SCHEDULER = 1220,
                 IDC_STATIC_NORMAL = 1221 };
    // Images of the lists: plain, scheduled, running.
    enum : int { ImagePlain = 0,
                 ImageScheduled = 1,
                 ImageRunning = 2 };

    explicit CDlgMainCGrp(QWidget* parent = nullptr);

    void ApplyLanguage() override;
    // Fills the scheduled and plain lists again from the project list; the running list
    // stays as it is.
    void Refresh();
    // The project the scheduler is running now, or null when none; then Refresh.
    void SetRunning(CMyObject* record);
    // Lets go of a record that is about to be freed, in any of the lists.
    void DetachRecord(const CMyObject* record) override;

    QListWidget* runningList() const { return m_lists[0]; }
    QListWidget* scheduledList() const { return m_lists[1]; }
    QListWidget* plainList() const { return m_lists[2]; }
    QLabel* label(int index) const { return m_labels[index]; }
    static CMyObject* itemRecord(const QListWidgetItem* item);

signals:
    // A project was double-clicked: select its node.
    void selectRecordRequested(CMyObject* record);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnDoubleClick(QListWidgetItem* item);
    void fillList(QListWidget* list, bool scheduled);

    std::array<QListWidget*, 3> m_lists{};
    std::array<QLabel*, 3> m_labels{};
    std::array<QIcon, 3> m_images;
    ChildWndLayout m_layout;
};
