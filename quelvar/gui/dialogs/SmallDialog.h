#pragma once

#include "platform/MessageBox.h"
#include "skin/BackGround.h"
#include "skin/DpiScaler.h"

#include <QDialog>

#include <array>
#include <utility>
#include <cstdint>

class CNButtonEx;

namespace quelvar {

// What every small dialog of the generator wears: no window frame, the dialog skin (pieces
// 235 to 242) painted behind its controls with the title on its top band, the close button
// at the top right, and a surface that drags the window from any point. Enter and Escape do
// nothing unless the dialog says otherwise (onEnterKey, onEscapeKey). Colours are 0x00BBGGRR.
class SmallDialog : public QDialog {
    Q_OBJECT
public:
    // The size is given for a 96 DPI screen.
    SmallDialog(int width, int height, QWidget* parent = nullptr);

    // On the top band and as the window's title.
    void setTitle(const QString& title);
    CNButtonEx* closeButton() const { return m_close; }

protected:
    CDpiScaler& dpi() { return m_dpi; }
    // Gives the control its id and its place, both as the dialog's design has them at 96 DPI.
    void placeControl(QWidget* control, int id, int x, int y, int width, int height);
    // A new control of the dialog, placed as above.
    template <class Control>
    Control* addControl(int id, int x, int y, int width, int height)
    {
        auto* control = new Control(this);
        placeControl(control, id, x, y, width, height);
        return control;
    }
    // OK (id 1) and Cancel (id 2), side by side from x at y as action buttons with their
    // captions; Cancel rejects, OK is the dialog's to connect.
    std::pair<CNButtonEx*, CNButtonEx*> addOkCancel(int x, int y);
    // A message box with an OK button under the program's caption.
    static void tell(const QString& text, platform::MessageIcon icon);
    // The skin; a dialog that draws more calls it first.
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Enter and Escape do nothing unless a dialog gives them a meaning here.
    virtual void onEnterKey() {}
    virtual void onEscapeKey() {}

private:
    CDpiScaler m_dpi;
    CBackGround m_background;
    CNButtonEx* m_close;
};

// Skins a captioned button with its normal, hover and pressed bitmaps, the normal one also
// serving while disabled; a disabled button's caption takes disabledColour. Then enables or
// disables the button.
void setupButton(CNButtonEx& button, bool enabled, const std::array<int, 3>& bitmaps, std::uint32_t disabledColour);

// The small dialogs' captioned action button (create, OK, search, move): blue caption on the
// wide button face, whose pressed bitmap also serves while disabled.
void setupActionButton(CNButtonEx& button);

} // namespace quelvar
