#pragma once

#include "quelvar/gui/dialogs/SmallDialog.h"

#include <array>

class CMyObject;
class CNButtonEx;
class CNListCtrlEx;
class CNStaticEx;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QModelIndex;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// The scheduler over every project: groups and their projects in a tree, the scheduled
// projects in a list, and the controls of one schedule (job type, time of day, weekdays, day
// of the month). Save writes the schedule into the project's record, where the main window's
// timer reads it at once, and into the project's Product.dat. Runs with exec(); Close ends
// it with kResultClose.
class CDlgMainSch : public quelvar::SmallDialog {
    Q_OBJECT
public:
    static constexpr int kResultClose = 102;
    // Job-type box entries, in order: the record's job type less one.
    enum JobTypeIndex { JobNone = 0,
                        JobDaily = 1,
                        JobWeekly = 2,
                        JobMonthly = 3 };

    explicit CDlgMainSch(QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    CNListCtrlEx* list() const { return m_list; }
    QComboBox* jobTypeBox() const { return m_jobType; }
    QDateTimeEdit* timePicker() const { return m_time; }
    // Monday 0 ... Sunday 6.
    QCheckBox* weekdayCheck(int day) const { return m_weekdays.at(std::size_t(day)); }
    QSpinBox* dayField() const { return m_day; }
    CNButtonEx* saveButton() const { return m_save; }
    // What None and Daily do, under the controls.
    CNStaticEx* hintLabel() const { return m_hint; }

    void OnSave();
    void OnClose();
    void reject() override;

private:
    void createControls();
    void fillTreeAndList();
    void applyLanguage();
    void enableSave(bool enabled);
    void OnTreeSelect(QTreeWidgetItem* item);
    void OnListClick(const QModelIndex& index);
    void loadSchedule(const CMyObject& project);
    void setDayText(const QString& day);
    void layOutForJobType();
    int weekdayMask() const;
    int rowOf(const QTreeWidgetItem* item) const;
    void showInList(QTreeWidgetItem* item, const CMyObject& project);
    void removeFromList(const QTreeWidgetItem* item);
    QString jobTypeText(int jobType) const;

    QTreeWidget* m_tree;
    CNListCtrlEx* m_list;
    CNStaticEx* m_typeLabel;
    QComboBox* m_jobType;
    CNStaticEx* m_timeLabel;
    QDateTimeEdit* m_time;
    std::array<QCheckBox*, 7> m_weekdays;
    CNStaticEx* m_dayLabel;
    QSpinBox* m_day;
    CNStaticEx* m_hint;
    CNButtonEx* m_save;
};
