/*
 * Static painting and shaping helpers for skinned dialogs, plus free functions for captions,
 * centring on a screen and keeping a rectangle clear of the taskbar. Colours arrive as 0x00BBGGRR
 * and pass through colourOf before reaching the painter. The taskbar work takes two steps:
 * taskbarRect derives the strip from a screen's full and available geometry, and AdjustForTaskbar
 * trims a rectangle by that strip.
 */
#include "skin/DlgSkinHelper.h"

#include "skin/NButtonEx.h"
#include "skin/SkinFont.h"
#include "skin/SkinColour.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QWidget>

using skin::colourOf;

void CDlgSkinHelper::OffsetRect(const QPoint& origin, QRect& rect)
{
    rect.translate(-origin);
}

void CDlgSkinHelper::PlaceCloseButton(QWidget* dialog, CNButtonEx* button)
{
    const QRect client = dialog->rect();
    // Example: a 400-wide dialog puts the button's top-left at (370, 5); the button keeps its own
    // size.
    button->move(client.x() + client.width() - 30, client.y() + 5);
    button->SetDrawStyle(2);
    button->SetBitmaps(kCloseNormal, kCloseHover, kClosePressed, kClosePressed);
}

void CDlgSkinHelper::DrawCenteredText(QPainter& painter, QWidget* window, const QString& text, const QPoint& centre,
                                      std::uint32_t color, int fontHeight, int bkMode)
{
    // save and restore hand the caller back its own font, pen and clip.
    painter.save();
    painter.setFont(skin::makeFont(window->font(), QStringLiteral("Verdana"), fontHeight, 400));
    const QFontMetrics metrics(painter.font());
    const QSize extent(metrics.horizontalAdvance(text), metrics.height());
    // Integer halving puts an odd-sized extent one pixel left of or above the true centre.
    const QRect box(centre.x() - extent.width() / 2, centre.y() - extent.height() / 2, extent.width(), extent.height());
    // The fill takes painter.background(), which FillBackground sets, so opaque text matches a
    // background filled that way.
    if (bkMode == 2)
        painter.fillRect(box, painter.background());
    painter.setPen(colourOf(color));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

void CDlgSkinHelper::FillBackground(QPainter& painter, QWidget* window, std::uint32_t color)
{
    // The painter's background colour is set as well, for later opaque drawing such as
    // DrawCenteredText with bkMode 2.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBackground(colourOf(color));
    painter.fillRect(window->rect(), colourOf(color));
}

void CDlgSkinHelper::FillWhite(QPainter& painter, QWidget* window)
{
    FillBackground(painter, window, 0xFFFFFF);
}

void CDlgSkinHelper::SetCutCornerRegion(QWidget* dialog, int a, int b, int c, int d)
{
    const QRect client = dialog->rect();
    const int L = client.x(), T = client.y();
    const int R = L + client.width(), B = T + client.height();
    // Traced for a 400 by 300 client with all four values 8: (0,0), (0,292), (8,292), (8,300),
    // (400,300), (400,8), (392,8), (392,0), so only the bottom-left and top-right corners lose a
    // square.
    const QPolygon outline({QPoint(L, T), QPoint(L, B - b), QPoint(L + a, B - b), QPoint(L + a, B), QPoint(R, B),
                            QPoint(R, T + d), QPoint(R - c, T + d), QPoint(R - c, T)});
    dialog->setMask(QRegion(outline, Qt::OddEvenFill));
    dialog->update();
}

void CDlgSkinHelper::SetDefaultRegion(QWidget* dialog)
{
    SetCutCornerRegion(dialog, 8, 8, 8, 8);
}

void DrawLabelText(QPainter& painter, const LabelRecord& label)
{
    painter.save();
    const QFont base = label.window ? label.window->font() : QFont();
    painter.setFont(skin::makeFont(base, label.faceName, label.fontHeight, label.fontWeight));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(colourOf(label.color));
    // One line, clipped to its rectangle.
    painter.setClipRect(label.rect, Qt::IntersectClip);
    painter.drawText(label.rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, label.text);
    painter.restore();
}

void CenterWindow(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // frameGeometry includes the window frame, so the whole decorated window is centred rather
    // than only its client area.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QRect taskbarRect(const QRect& screen, const QRect& available)
{
    // Edges in the right-and-bottom-excluded convention.
    const int sl = screen.x(), st = screen.y(), sr = sl + screen.width(), sb = st + screen.height();
    const int al = available.x(), at = available.y(), ar = al + available.width(), ab = at + available.height();
    const auto edges = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
    // Edges are tested bottom, top, left, right, and the first where the available area falls
    // short wins. Example: a 1920 by 1080 screen at the origin with available height 1040 gives
    // (0, 1040, 1920, 40).
    if (ab < sb)
        return edges(sl, ab, sr, sb);
    if (at > st)
        return edges(sl, st, sr, at);
    if (al > sl)
        return edges(sl, st, al, sb);
    if (ar < sr)
        return edges(ar, st, sr, sb);
    return QRect();
}

void AdjustForTaskbar(QRect& rect, const QRect& taskbar)
{
    if (taskbar.isEmpty())
        return;
    const int tl = taskbar.x(), tt = taskbar.y();
    const int tr = tl + taskbar.width(), tb = tt + taskbar.height();
    const int w = taskbar.width(), h = taskbar.height();
    int left = rect.x(), top = rect.y();
    int right = left + rect.width(), bottom = top + rect.height();
    // The edge comes from the strip's own rectangle: a nonzero top means bottom, a nonzero left
    // means right, otherwise wider than tall means top and taller than wide means left. Example:
    // (0, 1040, 1920, 40) takes 40 off the bottom; a square strip at the origin changes nothing.
    if (tt != 0)
        bottom -= h; // at the bottom
    else if (tl != 0)
        right -= w; // at the right
    else if (tb < tr)
        top += h; // at the top
    else if (tr < tb)
        left += w; // at the left
    rect = QRect(left, top, right - left, bottom - top);
}

void AdjustForTaskbar(QRect& rect)
{
    // Only the primary screen is asked, whichever screen the rectangle lies on.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    AdjustForTaskbar(rect, taskbarRect(screen->geometry(), screen->availableGeometry()));
}
