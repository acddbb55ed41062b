/*
 * Gives the small dialogs their frameless, skinned base: the constructor scales the fixed size for
 * the screen's DPI, loads the eight skin pieces into the background that paintEvent draws, and
 * places the close button. Subclasses then add controls through placeControl or addControl, which
 * scale the design coordinates the same way. keyPressEvent hands Enter and Escape keys taken by
 * swallowPageKey to the virtual hooks. Two free helpers skin buttons for the dialogs.
 */
#include "quelvar/gui/dialogs/SmallDialog.h"

#include "quelvar/gui/shell/PageKeys.h"

#include "quelvar/engine/TextHelpers.h"

#include "skin/ControlId.h"
#include "skin/DlgSkinHelper.h"
#include "skin/NButtonEx.h"
#include "skin/WindowDrag.h"

#include <QPainter>

namespace quelvar {

namespace {

// The dialog skin's pieces by part: corners, edges.
constexpr std::array<std::pair<int, int>, 8> kSkinParts = {{{1, 235}, {2, 236}, {3, 237}, {6, 238}, {7, 239}, {8, 240}, {4, 242}, {5, 241}}};

// Where the title sits on the top band.
constexpr int kTitleX = 42; // right of the top-left piece's emblem
constexpr int kTitleY = 8;

} // namespace

SmallDialog::SmallDialog(int width, int height, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Width scales with the X factor and height with the Y factor, each on its own.
    setFixedSize(m_dpi.ScaleX(width), m_dpi.ScaleY(height));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Each pair is a skin part and the bitmap drawn for it.
    for (const auto& [part, bitmap] : kSkinParts)
        m_background.SetBitmap(part, bitmap);
    m_background.SetBkColor(0xFFFFFF);
    m_background.SetWindow(this);
    m_close = new CNButtonEx(this);
    CDlgSkinHelper::PlaceCloseButton(this, m_close);
    m_close->setFocusPolicy(Qt::NoFocus);
    skin::makeDraggable(this);
}

void SmallDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
    m_background.SetTitle(title, kTitleX, kTitleY);
    // Repaints at once, so the new title appears on the top band without waiting for another
    // paint.
    update();
}

void SmallDialog::placeControl(QWidget* control, int id, int x, int y, int width, int height)
{
    skin::setControlId(control, id);
    // All four values are scaled, so the gaps between controls grow with the screen's DPI as well.
    control->setGeometry(m_dpi.ScaleX(x), m_dpi.ScaleY(y), m_dpi.ScaleX(width), m_dpi.ScaleY(height));
}

std::pair<CNButtonEx*, CNButtonEx*> SmallDialog::addOkCancel(int x, int y)
{
    constexpr int kIdOk = 1;
    constexpr int kIdCancel = 2;
    auto* ok = addControl<CNButtonEx>(kIdOk, x, y, 96, 28);
    auto* cancel = addControl<CNButtonEx>(kIdCancel, x + 104, y, 96, 28);
    setupActionButton(*ok);
    setupActionButton(*cancel);
    ok->SetText(LangText(QStringLiteral("ID_OK")));
    cancel->SetText(LangText(QStringLiteral("ID_CANCEL")));
    // Only Cancel is connected; a dialog that leaves OK unconnected gets a button that does
    // nothing.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return {ok, cancel};
}

void SmallDialog::tell(const QString& text, platform::MessageIcon icon)
{
    platform::showMessage({QString(), text, platform::MessageButtons::Ok, icon});
}

void SmallDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_background.Paint(&painter, rect());
}

void SmallDialog::keyPressEvent(QKeyEvent* event)
{
    // Read before swallowPageKey takes the event, since the branch below needs to know which key
    // it was.
    const bool escape = event->key() == Qt::Key_Escape;
    if (!swallowPageKey(event))
        QDialog::keyPressEvent(event);
    else if (escape)
        onEscapeKey();
    else
        onEnterKey();
}

void setupButton(CNButtonEx& button, bool enabled, const std::array<int, 3>& bitmaps, std::uint32_t disabledColour)
{
    // The normal bitmap also serves as the disabled one.
    button.SetBitmaps(bitmaps[0], bitmaps[1], bitmaps[2], bitmaps[0]);
    if (!enabled)
        button.SetDisabledTextColor(disabledColour);
    button.EnableButton(enabled ? 1 : 0);
}

void setupActionButton(CNButtonEx& button)
{
    constexpr std::uint32_t kActionTextColour = 0xB47841;
    button.SetTextColor(kActionTextColour);
    button.SetDrawStyle(4);
    // Bitmap 278 serves both as the pressed face and as the disabled one.
    button.SetBitmaps(280, 279, 278, 278);
}

} // namespace quelvar
