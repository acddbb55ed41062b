/*
 * Supplies the tab pages' building blocks: conversion from dialog units to pixels, creating and
 * placing controls by id, number parsing, radio and list selection helpers, and two small
 * controls. CTimePicker converts between a schedule's stored seconds text and its date-time
 * through the schedule functions. CUpDown rewrites its buddy edit's text on button clicks and on
 * the Up and Down keys.
 */
#include "quelvar/gui/editor/TabControls.h"

#include "quelvar/engine/Schedule.h"

#include "platform/Clock.h"
#include "platform/IntegerText.h"
#include "skin/ControlId.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace quelvar::editor {

namespace {

// Verdana 8 gives 7 x 13 pixel base units: a dialog unit is 7/4 pixels across, 13/8 down.
int dluX(int x)
{
    // This truncates: 150 dialog units across give 1050 / 4 = 262 pixels.
    return x * 7 / 4;
}
int dluY(int y)
{
    // 11 dialog units down give 143 / 8 = 17 pixels.
    return y * 13 / 8;
}

// The least pixel height of a control that shows a line of text.
constexpr int kLineHeight = 20;

} // namespace

QRect dluRect(int x, int y, int width, int height)
{
    return QRect(dluX(x), dluY(y), dluX(width), dluY(height));
}

QSize tabDesignSize()
{
    // This comes to 698 x 399 pixels after truncation.
    return dluRect(0, 0, 399, 246).size();
}

void placeDlu(QWidget* control, int id, int x, int y, int width, int height)
{
    skin::setControlId(control, id);
    QRect place = dluRect(x, y, width, height);
    const bool textLine = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control)
                          || qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control)
                          || qobject_cast<QComboBox*>(control);
    // A short text control grows evenly about its centre: 17 pixels is 3 short, so the top moves
    // up 1 and the bottom down 2, giving 20.
    if (textLine && place.height() < kLineHeight)
        place.adjust(0, -(kLineHeight - place.height()) / 2, 0, (kLineHeight - place.height() + 1) / 2);
    // A drop-down list's template height is that of its open list.
    if (qobject_cast<QComboBox*>(control))
        place.setHeight(kLineHeight + 2);
    control->setGeometry(place);
}

void acceptDigitsOnly(QLineEdit* edit)
{
    // The validator is a child of the edit and goes with it; the pattern also accepts an empty
    // text.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

int leadingNumber(const QString& text)
{
    constexpr platform::IntegerRules kRules{.skipBlanks = true, .leadingDigits = true, .overflow = platform::IntegerOverflow::Saturate};
    return platform::parseInteger<int>(text, kRules).value_or(0);
}

void checkOnly(QButtonGroup& group, int id)
{
    QAbstractButton* button = group.button(id);
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // the buttons are cleared.
    group.setExclusive(false);
    for (QAbstractButton* each : group.buttons())
        each->setChecked(false);
    group.setExclusive(true);
}

void selectText(QComboBox* list, const QString& text, int fallback)
{
    const int found = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The fallback index is passed on unchecked.
    list->setCurrentIndex(found >= 0 ? found : fallback);
}

CTimePicker::CTimePicker(QWidget* parent)
    : QDateTimeEdit(platform::wallNow(), parent)
{
    // Only the time shows, but the date stays in the value.
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void CTimePicker::setSchedule(const QString& seconds)
{
    setDateTime(ScheduleStartTime(seconds));
}

QString CTimePicker::schedule() const
{
    return ScheduleTimeValue(dateTime());
}

CUpDown::CUpDown(QLineEdit* buddy, int lowest, int highest, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_lowest(lowest), m_highest(highest)
{
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        // The arrows take no focus, so typing stays in the edit; holding an arrow down repeats the
        // step.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    // Lets eventFilter see the edit's key presses.
    buddy->installEventFilter(this);
}

void CUpDown::stepBy(int steps)
{
    int value = leadingNumber(m_buddy->text());
    const int count = m_highest - m_lowest + 1;
    // An out-of-range 0 in 1 to 31 stepping up starts from 0 and lands on 1; stepping down, it
    // starts from 32 and lands on 31.
    if (value < m_lowest || value > m_highest)
        value = steps > 0 ? m_lowest - 1 : m_highest + 1;
    // For the range 1 to 31, stepping up from 31 gives 31 % 31 = 0, which is 1. Stepping down from
    // 1 gives (-1 % 31 + 31) % 31 = 30, which is 31. The second modulo undoes a negative
    // remainder.
    const int offset = ((value - m_lowest + steps) % count + count) % count;
    m_buddy->setText(QString::number(m_lowest + offset));
}

bool CUpDown::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled up-down lets the keys through to the edit.
    if (watched == m_buddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // With an odd height, the lower arrow gets the extra pixel.
    m_down->setGeometry(0, half, width(), height() - half);
}

} // namespace quelvar::editor
