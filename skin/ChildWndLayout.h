#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

// Where one child stood when its dialog was set up, and the rule that moves it.
struct ChildWndInfo {
    int id = 0;
    double xRatio = 0;
    double yRatio = 0;
    double widthRatio = 0;
    double heightRatio = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    unsigned flags = 3;
};

// Control bits of the shared layout table.
namespace layoutbits {
constexpr unsigned ScalePosition = 0x1;
constexpr unsigned ScaleSize = 0x2;
constexpr unsigned StretchRight = 0x8;
constexpr unsigned StretchBottom = 0x20;
constexpr unsigned StretchRightBottom = 0x40;
constexpr unsigned PinTopStretchBottom = 0x200;
constexpr unsigned PinTopRight = 0x80;
constexpr unsigned PinBottomRight = 0x100;
constexpr unsigned Fixed = 0x400;
} // namespace layoutbits

// One column ("ControlBits", "RawLMargin", "RawTMargin", "RawRMargin", "RawBMargin") of the
// first table row with the id; 1 for an unknown id or column name.
int LookupLayoutValue(int id, const QString& column);

// Remembers every child of a dialog at attach time and moves each one for a new client size
// by the rule its control id selects. Records are kept per widget, so two children that share
// an id never overwrite each other's record.
class ChildWndLayout {
public:
    ChildWndLayout() = default;
    ChildWndLayout(const ChildWndLayout&) = delete;
    ChildWndLayout& operator=(const ChildWndLayout&) = delete;

    // idMap gives the id of a child whose own control id is 0 (not owned; may be null).
    void Attach(QWidget* dialog, const QHash<const QWidget*, int>* idMap = nullptr);
    // The dialog calls it from its resize handling with the new client size.
    void OnSize(int cx, int cy);

    const ChildWndInfo* recordOf(const QWidget* child) const;

    // The rectangle the rules give a record for a client size (exposed for the dialogs that
    // lay out by hand and for tests).
    static QRect placeChild(const ChildWndInfo& info, int cx, int cy);

private:
    int keyOf(const QWidget* child) const;

    QPointer<QWidget> m_dialog;
    std::vector<std::pair<QPointer<QWidget>, ChildWndInfo>> m_records;
    QRect m_clientRect;
    const QHash<const QWidget*, int>* m_idMap = nullptr;
};
