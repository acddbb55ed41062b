#pragma once

#include <QDateTimeEdit>
#include <QRect>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QToolButton;

// What the editor's tabs build their controls from.
namespace quelvar::editor {

// The tab pages are laid out in dialog units of their Verdana 8 templates.
QRect dluRect(int x, int y, int width, int height);
// The size of a tab page (399 x 246 dialog units).
QSize tabDesignSize();

// Gives the control its id and its place in dialog units. A check box, radio or label is
// never lower than a line of text.
void placeDlu(QWidget* control, int id, int x, int y, int width, int height);
template <class Control>
Control* addDlu(QWidget* parent, int id, int x, int y, int width, int height)
{
    auto* control = new Control(parent);
    placeDlu(control, id, x, y, width, height);
    return control;
}

// An edit that takes digits only from the keyboard (the program may still set any text).
void acceptDigitsOnly(QLineEdit* edit);

// The leading decimal number of a text; 0 when it has none.
int leadingNumber(const QString& text);

// Checks the button of the id, or none at all for an id the group does not hold, which an
// exclusive group cannot do by itself.
void checkOnly(QButtonGroup& group, int id);

// Selects the first item whose text equals the text exactly; `fallback` when none does.
void selectText(QComboBox* list, const QString& text, int fallback);

// A time picker: shows the time only but keeps the whole date and time, so a schedule keeps
// its date (a monthly one compares the month). Starts at the current time.
class CTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit CTimePicker(QWidget* parent = nullptr);

    // Seconds since 1970-01-01 00:00 UTC, shown in local time.
    void setSchedule(const QString& seconds);
    // What the picker holds, as the schedule stores it.
    QString schedule() const;
};

// The arrows beside a number edit: each click or arrow key sets the edit's text to the next
// or previous number of the range, wrapping at both ends. A text outside the range steps to
// the nearer end's wrap: up gives the lowest, down the highest.
class CUpDown : public QWidget {
    Q_OBJECT
public:
    CUpDown(QLineEdit* buddy, int lowest, int highest, QWidget* parent = nullptr);

    void stepBy(int steps);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_buddy;
    int m_lowest;
    int m_highest;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace quelvar::editor
