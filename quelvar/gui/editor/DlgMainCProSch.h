#pragma once

#include "quelvar/gui/editor/ProjectTab.h"

#include <QButtonGroup>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quelvar::editor {
class CTimePicker;
class CUpDown;
} // namespace quelvar::editor

// The Scheduler tab: whether and when the project is crawled by itself, never, daily, weekly
// on chosen weekdays or monthly on a day of the month, each at a time of its own picker. A
// radio click enables its group; the rest is read when the editor saves. The main window's
// timer reads what is saved.
class CDlgMainCProSch : public CProjectTab {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 171;
    enum : int {
        IDC_RADIO_DAILY = 1212,
        IDC_RADIO_WEEKLY = 1214,
        IDC_RADIO_MONTHLY = 1215,
        IDC_RADIO_NONE = 1216,
        IDC_TIME_DAILY = 1217,
        IDC_TIME_WEEKLY = 1111,
        IDC_TIME_MONTHLY = 1125,
        IDC_EDIT_DAY = 1137,
        IDC_SPIN_DAY = 1140,
    };

    explicit CDlgMainCProSch(QWidget* parent = nullptr);

    void LoadProject(CMyObject* project) override;
    void SaveProject(CMyObject* project) override;
    void ApplyLanguage() override;

    // By schedule kind: 1 none, 2 daily, 3 weekly, 4 monthly.
    QRadioButton* kindRadio(int kind) const;
    // The kind whose radio is checked; 0 when none is.
    int checkedKind() const { return qMax(m_kinds.checkedId(), 0); }
    quelvar::editor::CTimePicker* timePicker(int kind) const { return m_pickers.at(std::size_t(kind - 2)); }
    // Monday 0 ... Sunday 6.
    QCheckBox* weekdayCheck(int day) const { return m_weekdays.at(std::size_t(day)); }
    QLineEdit* dayEdit() const { return m_day; }
    quelvar::editor::CUpDown* dayUpDown() const { return m_dayUpDown; }
    QString dayText() const { return m_dayText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void EnableFor(int kind);
    void OnDayChanged(const QString& text);

    std::array<QRadioButton*, 4> m_radios{};
    QButtonGroup m_kinds;
    std::array<QLabel*, 4> m_labels{}; // daily, weekly and monthly start time, day
    std::array<quelvar::editor::CTimePicker*, 3> m_pickers{};
    std::array<QCheckBox*, 7> m_weekdays{};
    QLineEdit* m_day;
    quelvar::editor::CUpDown* m_dayUpDown;
    QString m_dayText;
};
