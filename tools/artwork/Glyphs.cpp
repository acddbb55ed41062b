/*
 * Draws small vector symbols with QPainter, each scaled to a box the caller passes in. Most
 * functions take the centred square of the box's shorter side and give every coordinate as a
 * fraction of that side, so one shape serves any icon size. Each opens a Scope that saves painter
 * state and turns on antialiasing, then restores it on return. Pens, brushes and transforms set
 * inside therefore never leak back to the caller. circleArrow and swap are built by calling arrow.
 */
#include "Glyphs.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace glyph {

namespace {

// Ties save and restore to the function's scope, so every transform, pen and brush change a glyph
// makes is undone when it returns.
struct Scope {
    QPainter& p;
    explicit Scope(QPainter& painter)
        : p(painter)
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
    }
    ~Scope() { p.restore(); }
};

// Round caps and joins, used for strokes whose ends are visible in the symbol.
QPen roundPen(QColor c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The shorter side of the box; a 40x24 box gives 24.
qreal unit(const QRectF& box)
{
    return std::min(box.width(), box.height());
}

// Centres a square of that side in the box: a 40x24 box at the origin gives (8, 0, 24, 24).
QRectF square(const QRectF& box)
{
    const qreal s = unit(box);
    return QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
}

} // namespace

void plus(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    const QRectF b = square(box);
    // Width is a fifth of the side but never under 2 px: side 20 gives 4, side 8 gives 2. Both
    // bars stop 15% short of each edge.
    p.setPen(roundPen(c, std::max<qreal>(2, unit(b) / 5)));
    p.drawLine(QPointF(b.center().x(), b.top() + unit(b) * 0.15), QPointF(b.center().x(), b.bottom() - unit(b) * 0.15));
    p.drawLine(QPointF(b.left() + unit(b) * 0.15, b.center().y()), QPointF(b.right() - unit(b) * 0.15, b.center().y()));
}

void cross(QPainter& p, const QRectF& box, QColor c, qreal weight)
{
    Scope s(p);
    // Insets the square by 20% of the side on every edge, so the diagonals span the middle 60%.
    const QRectF b = square(box).adjusted(unit(box) * 0.2, unit(box) * 0.2, -unit(box) * 0.2, -unit(box) * 0.2);
    // A positive weight overrides the derived width; 0, the default, uses a sixth of the side with
    // a 1.6 px floor, so side 24 gives 4.
    p.setPen(roundPen(c, weight > 0 ? weight : std::max<qreal>(1.6, unit(box) / 6)));
    p.drawLine(b.topLeft(), b.bottomRight());
    p.drawLine(b.topRight(), b.bottomLeft());
}

void pencil(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    // In a frame turned 45 degrees anticlockwise about the centre, the pencil lies along x and its
    // tip, at +x, points to the upper right.
    p.translate(b.center());
    p.rotate(-45);
    // The body spans -0.38 to 0.22 of the side; the tip adds 0.2 beyond it and the end cap 0.1
    // before it.
    const QRectF body(-u * 0.38, -u * 0.11, u * 0.6, u * 0.22);
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    p.drawRect(body);
    p.setBrush(QColor(250, 220, 170));
    p.drawPolygon(QPolygonF({QPointF(body.right(), body.top()), QPointF(body.right() + u * 0.2, 0),
                             QPointF(body.right(), body.bottom())}));
    p.setBrush(QColor(240, 140, 150));
    p.drawRect(QRectF(body.left() - u * 0.1, body.top(), u * 0.1, body.height()));
}

void trash(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    p.setPen(roundPen(c, std::max<qreal>(1.2, u / 14)));
    p.setBrush(Qt::NoBrush);
    QPainterPath can;
    // An open outline tapering from 0.22 of the side in at the top to 0.3 in at the bottom,
    // followed by the lid bar, the handle above it and three ribs.
    can.moveTo(b.left() + u * 0.22, b.top() + u * 0.3);
    can.lineTo(b.left() + u * 0.3, b.bottom() - u * 0.1);
    can.lineTo(b.right() - u * 0.3, b.bottom() - u * 0.1);
    can.lineTo(b.right() - u * 0.22, b.top() + u * 0.3);
    p.drawPath(can);
    p.drawLine(QPointF(b.left() + u * 0.14, b.top() + u * 0.24), QPointF(b.right() - u * 0.14, b.top() + u * 0.24));
    p.drawLine(QPointF(b.center().x() - u * 0.1, b.top() + u * 0.14), QPointF(b.center().x() + u * 0.1, b.top() + u * 0.14));
    for (qreal f : {-0.12, 0.0, 0.12})
        p.drawLine(QPointF(b.center().x() + u * f, b.top() + u * 0.42), QPointF(b.center().x() + u * f, b.bottom() - u * 0.22));
}

void document(QPainter& p, const QRectF& box, QColor paper, QColor ink)
{
    Scope s(p);
    const qreal u = unit(box);
    // Unlike most glyphs this does not square the box: it centres horizontally and hangs from the
    // box top, 0.72 by 0.88 of the side.
    const QRectF b(box.center().x() - u * 0.36, box.top() + u * 0.06, u * 0.72, u * 0.88);
    const qreal fold = u * 0.22;
    QPainterPath sheet;
    sheet.moveTo(b.topLeft());
    // The path cuts the top-right corner diagonally for the folded flap; the two lines after
    // drawPath draw the flap's edges.
    sheet.lineTo(b.right() - fold, b.top());
    sheet.lineTo(b.right(), b.top() + fold);
    sheet.lineTo(b.bottomRight());
    sheet.lineTo(b.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(paper);
    p.drawPath(sheet);
    p.drawLine(QPointF(b.right() - fold, b.top()), QPointF(b.right() - fold, b.top() + fold));
    p.drawLine(QPointF(b.right() - fold, b.top() + fold), QPointF(b.right(), b.top() + fold));
    // Text lines appear only at 14 px and up. For side 32 they start 12.16 px below the sheet top
    // and step 4.48 px while more than 3.84 px above the bottom, giving three lines.
    if (u >= 14) {
        p.setPen(QPen(ink.lighter(130), std::max<qreal>(1, u / 24)));
        for (qreal y = b.top() + u * 0.38; y < b.bottom() - u * 0.12; y += u * 0.14)
            p.drawLine(QPointF(b.left() + u * 0.12, y), QPointF(b.right() - u * 0.12, y));
    }
}

void folder(QPainter& p, const QRectF& box, QColor body)
{
    Scope s(p);
    const qreal u = unit(box);
    const QRectF b(box.center().x() - u * 0.46, box.top() + u * 0.18, u * 0.92, u * 0.7);
    // The back with its tab is drawn first in a darker shade; the front panel drawn after covers
    // it from 0.22 of the side down, leaving only the tab and a thin strip showing.
    p.setPen(QPen(body.darker(150), 1));
    p.setBrush(body.darker(115));
    QPainterPath back;
    back.moveTo(b.left(), b.bottom());
    back.lineTo(b.left(), b.top());
    back.lineTo(b.left() + u * 0.34, b.top());
    back.lineTo(b.left() + u * 0.42, b.top() + u * 0.1);
    back.lineTo(b.right(), b.top() + u * 0.1);
    back.lineTo(b.right(), b.bottom());
    back.closeSubpath();
    p.drawPath(back);
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, body.lighter(125));
    g.setColorAt(1, body);
    p.setBrush(g);
    p.drawRect(QRectF(b.left(), b.top() + u * 0.22, b.width(), b.height() - u * 0.22));
}

void globe(QPainter& p, const QRectF& box, QColor sea, QColor lines)
{
    Scope s(p);
    // The 1 px inset keeps the 1 px outline inside the box.
    const QRectF b = square(box).adjusted(1, 1, -1, -1);
    // The gradient centre sits up and left of the middle to give a highlight.
    QRadialGradient g(b.center() - QPointF(b.width() * 0.2, b.height() * 0.2), b.width() * 0.8);
    g.setColorAt(0, sea.lighter(150));
    g.setColorAt(1, sea);
    p.setBrush(g);
    p.setPen(QPen(sea.darker(140), 1));
    p.drawEllipse(b);
    p.setPen(QPen(lines, std::max<qreal>(1, b.width() / 22)));
    p.setBrush(Qt::NoBrush);
    // A narrow ellipse, 0.44 of the width, draws two meridians; the parallels at 0.27 of the
    // height above and below the equator are shortened by 10% at each end.
    p.drawEllipse(QRectF(b.center().x() - b.width() * 0.22, b.top(), b.width() * 0.44, b.height()));
    p.drawLine(QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.bottom()));
    p.drawLine(QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()));
    const qreal dy = b.height() * 0.27;
    p.drawLine(QPointF(b.left() + b.width() * 0.1, b.center().y() - dy), QPointF(b.right() - b.width() * 0.1, b.center().y() - dy));
    p.drawLine(QPointF(b.left() + b.width() * 0.1, b.center().y() + dy), QPointF(b.right() - b.width() * 0.1, b.center().y() + dy));
}

void server(QPainter& p, const QRectF& box, QColor body, QColor light)
{
    Scope s(p);
    const qreal u = unit(box);
    const QRectF b(box.center().x() - u * 0.34, box.top() + u * 0.08, u * 0.68, u * 0.84);
    for (int i = 0; i < 3; ++i) {
        // Three slabs, each a third of the height less 1 px so a gap separates them, each with a
        // light at the right and a slot at the left.
        const QRectF slab(b.left(), b.top() + i * b.height() / 3, b.width(), b.height() / 3 - 1);
        p.setPen(QPen(body.darker(150), 1));
        QLinearGradient g(slab.topLeft(), slab.bottomLeft());
        g.setColorAt(0, body.lighter(130));
        g.setColorAt(1, body);
        p.setBrush(g);
        p.drawRoundedRect(slab, 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        const qreal r = std::max<qreal>(1, u / 20);
        p.drawEllipse(QPointF(slab.right() - u * 0.1, slab.center().y()), r, r);
        p.setBrush(body.darker(140));
        p.drawRect(QRectF(slab.left() + u * 0.08, slab.center().y() - 0.5, u * 0.3, 1.2));
    }
}

void waves(QPainter& p, const QRectF& box, QColor c, int rings)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    // Rings are quarter arcs around a point 0.2 of the side in from the bottom-left corner. Ring i
    // has radius 0.2i of the side and alpha 1 - 0.12(i - 1), so four rings fade 1, 0.88, 0.76,
    // 0.64 and the fourth reaches the square's top and right edges.
    const QPointF origin(b.left() + u * 0.2, b.bottom() - u * 0.2);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(origin, u * 0.09, u * 0.09);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= rings; ++i) {
        const qreal r = u * 0.2 * i;
        QColor ring = c;
        ring.setAlphaF(1.0 - 0.12 * (i - 1));
        p.setPen(roundPen(ring, std::max<qreal>(1.3, u / 11)));
        // Angles are in sixteenths of a degree; 0 to 90 sweeps anticlockwise from three o'clock,
        // the quarter facing up and right.
        p.drawArc(QRectF(origin.x() - r, origin.y() - r, 2 * r, 2 * r), 0 * 16, 90 * 16);
    }
}

void clock(QPainter& p, const QRectF& box, QColor face, QColor hands)
{
    Scope s(p);
    const QRectF b = square(box).adjusted(1, 1, -1, -1);
    // u is the inset square's width here, not the box's shorter side.
    const qreal u = b.width();
    QRadialGradient g(b.center() - QPointF(u * 0.15, u * 0.15), u * 0.7);
    g.setColorAt(0, face.lighter(115));
    g.setColorAt(1, face);
    p.setBrush(g);
    p.setPen(QPen(hands, std::max<qreal>(1, u / 14)));
    p.drawEllipse(b);
    p.setPen(roundPen(hands, std::max<qreal>(1.2, u / 10)));
    // One hand straight up, 0.32 of u long; the other slightly below three o'clock, about 0.25
    // long.
    p.drawLine(b.center(), b.center() + QPointF(0, -u * 0.32));
    p.drawLine(b.center(), b.center() + QPointF(u * 0.24, u * 0.08));
    // Hour dots only from 20 px: twelve points 30 degrees apart, 0.4 of u from the centre,
    // starting at twelve o'clock since hour 0 gives the offset (0, -1).
    if (u >= 20) {
        p.setPen(QPen(hands, 1));
        for (int h = 0; h < 12; ++h) {
            const qreal a = qDegreesToRadians(h * 30.0);
            p.drawPoint(b.center() + QPointF(std::sin(a), -std::cos(a)) * u * 0.4);
        }
    }
}

void arrow(QPainter& p, const QRectF& box, QColor c, int degrees)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    // The shape points along +x and Qt rotates clockwise on screen, so 0 points right, 90 down,
    // 180 left and 270 up.
    p.translate(b.center());
    p.rotate(degrees);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Shaft from -0.4 to 0.02 of the side with half-thickness 0.12; the head widens to 0.32 each
    // side and ends in a tip at 0.42.
    QPolygonF shape({QPointF(-u * 0.4, -u * 0.12), QPointF(u * 0.02, -u * 0.12), QPointF(u * 0.02, -u * 0.32),
                     QPointF(u * 0.42, 0), QPointF(u * 0.02, u * 0.32), QPointF(u * 0.02, u * 0.12),
                     QPointF(-u * 0.4, u * 0.12)});
    p.drawPolygon(shape);
}

void circleArrow(QPainter& p, const QRectF& box, QColor disc, QColor c, int degrees)
{
    Scope s(p);
    const QRectF b = square(box).adjusted(1, 1, -1, -1);
    QRadialGradient g(b.center() - QPointF(b.width() * 0.2, b.height() * 0.25), b.width() * 0.8);
    g.setColorAt(0, disc.lighter(140));
    g.setColorAt(1, disc);
    p.setBrush(g);
    p.setPen(QPen(disc.darker(130), 1));
    p.drawEllipse(b);
    // The arrow gets the disc inset by 18% on every side, so its own side is 64% of the disc's;
    // its nested Scope restores inside this one.
    arrow(p, b.adjusted(b.width() * 0.18, b.height() * 0.18, -b.width() * 0.18, -b.height() * 0.18), c, degrees);
}

void refresh(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    const QRectF b = square(box).adjusted(unit(box) * 0.16, unit(box) * 0.16, -unit(box) * 0.16, -unit(box) * 0.16);
    const qreal u = b.width();
    p.setPen(roundPen(c, std::max<qreal>(1.6, u / 7)));
    p.setBrush(Qt::NoBrush);
    // Two 140-degree arcs, from 20 to 160 and from 200 to 340 degrees, leave 40-degree gaps at
    // three and nine o'clock.
    p.drawArc(b, 20 * 16, 140 * 16);
    p.drawArc(b, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Each head saves and restores around its own translate and rotate, so the second head is
    // placed in the square's coordinates, not the first head's.
    const auto head = [&](QPointF tip, qreal angle) {
        p.save();
        p.translate(tip);
        p.rotate(angle);
        p.drawPolygon(QPolygonF({QPointF(0, -u * 0.22), QPointF(u * 0.22, 0), QPointF(-u * 0.1, u * 0.05)}));
        p.restore();
    };
    // Heads sit at opposite corners and are rotated 180 degrees apart, so the symbol looks the
    // same after a half turn.
    head(QPointF(b.left() + u * 0.1, b.top() + u * 0.25), -20);
    head(QPointF(b.right() - u * 0.1, b.bottom() - u * 0.25), 160);
}

void swap(QPainter& p, const QRectF& box, QColor c)
{
    // No Scope here: swap changes no painter state itself, and each arrow call saves and restores
    // its own.
    const QRectF b = square(box);
    const qreal u = unit(b);
    // arrow squares its box, so each 0.9 by 0.5 strip yields an arrow of side 0.5; for side 32
    // that is 16 px, the top one pointing right and the bottom one left.
    arrow(p, QRectF(b.left() + u * 0.05, b.top() + u * 0.02, u * 0.9, u * 0.5), c, 0);
    arrow(p, QRectF(b.left() + u * 0.05, b.top() + u * 0.48, u * 0.9, u * 0.5), c, 180);
}

void plug(QPainter& p, const QRectF& box, QColor c, bool broken)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    p.translate(b.center());
    p.rotate(-45);
    // broken moves the plug back and the socket forward by 0.14 of the side each; unbroken, the
    // pins end at 0.24 and the socket starts at 0.26, nearly touching.
    const qreal gap = broken ? u * 0.14 : 0;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Plug body with two pins, and the socket facing it.
    p.drawRoundedRect(QRectF(-u * 0.08 - gap, -u * 0.16, u * 0.2, u * 0.32), 2, 2);
    p.drawRect(QRectF(u * 0.12 - gap, -u * 0.11, u * 0.12, u * 0.06));
    p.drawRect(QRectF(u * 0.12 - gap, u * 0.05, u * 0.12, u * 0.06));
    p.drawRoundedRect(QRectF(u * 0.26 + gap, -u * 0.16, u * 0.18, u * 0.32), 2, 2);
    p.setPen(roundPen(c, std::max<qreal>(1.5, u / 12)));
    // Cord behind the plug and a short stub behind the socket, both shifted with the gap.
    p.drawLine(QPointF(-u * 0.08 - gap, 0), QPointF(-u * 0.42 - gap, 0));
    p.drawLine(QPointF(u * 0.44 + gap, 0), QPointF(u * 0.5 + gap, 0));
    // The translucent white stroke lies in the gap, between the pins' ends at 0.10 and the socket
    // at 0.40.
    if (broken) {
        p.setPen(roundPen(QColor(255, 255, 255, 200), 1.2));
        p.drawLine(QPointF(u * 0.17, -u * 0.3), QPointF(u * 0.19, u * 0.3));
    }
}

void stopSign(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    const QRectF b = square(box).adjusted(1, 1, -1, -1);
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        // Vertices at 22.5 + 45i degrees put flat edges at the top, bottom and sides; the radius
        // is half the inset width.
        const qreal a = qDegreesToRadians(22.5 + 45.0 * i);
        octagon << b.center() + QPointF(std::cos(a), std::sin(a)) * b.width() / 2;
    }
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(QPen(c.darker(140), 1));
    p.drawPolygon(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(b.center().x() - b.width() * 0.28, b.center().y() - b.height() * 0.08, b.width() * 0.56, b.height() * 0.16));
}

void gear(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    QPainterPath teeth;
    teeth.setFillRule(Qt::WindingFill);
    // Eight teeth, each a 0.18 by 0.2 rectangle from 0.27 to 0.47 of the side out, rotated in
    // 45-degree steps about the centre.
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(b.center().x(), b.center().y());
        t.rotate(i * 45);
        QPainterPath tooth;
        tooth.addRect(QRectF(-u * 0.09, -u * 0.47, u * 0.18, u * 0.2));
        teeth.addPath(t.map(tooth));
    }
    // The body disc of radius 0.33 overlaps each tooth by 0.06, so simplified merges teeth and
    // disc into one outline before the hole of radius 0.13 is cut out.
    teeth.addEllipse(b.center(), u * 0.33, u * 0.33);
    QPainterPath hole;
    hole.addEllipse(b.center(), u * 0.13, u * 0.13);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(teeth.simplified().subtracted(hole));
}

void house(QPainter& p, const QRectF& box, QColor roof, QColor wall)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    // Wall first: the roof's base at 0.5 of the side lies below the wall top at 0.45, so the roof
    // hides the wall's top edge. The door goes last.
    p.setPen(QPen(wall.darker(150), 1));
    p.setBrush(wall);
    p.drawRect(QRectF(b.left() + u * 0.2, b.top() + u * 0.45, u * 0.6, u * 0.45));
    p.setBrush(roof);
    p.setPen(QPen(roof.darker(130), 1));
    p.drawPolygon(QPolygonF({QPointF(b.left() + u * 0.06, b.top() + u * 0.5), QPointF(b.center().x(), b.top() + u * 0.08),
                             QPointF(b.right() - u * 0.06, b.top() + u * 0.5)}));
    p.setBrush(roof.darker(120));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(b.center().x() - u * 0.08, b.top() + u * 0.62, u * 0.16, u * 0.28));
}

void tick(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    p.setPen(roundPen(c, std::max<qreal>(1.6, u / 6)));
    // Three points: a short stroke down and right, then a long one up to the right.
    p.drawPolyline(QPolygonF({QPointF(b.left() + u * 0.18, b.top() + u * 0.52), QPointF(b.left() + u * 0.42, b.top() + u * 0.76),
                              QPointF(b.right() - u * 0.16, b.top() + u * 0.24)}));
}

void dot(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Centred on the box, not its square, with radius 0.22 of the shorter side.
    p.drawEllipse(box.center(), unit(box) * 0.22, unit(box) * 0.22);
}

void triangle(QPainter& p, const QRectF& box, QColor c, bool up)
{
    Scope s(p);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Fills the whole box width rather than a square, inset 0.5 px sideways and 20% of the height
    // top and bottom: a 10x20 box gives a triangle 9 wide from y 4 to 16.
    const QRectF b = box.adjusted(0.5, box.height() * 0.2, -0.5, -box.height() * 0.2);
    if (up)
        p.drawPolygon(QPolygonF({QPointF(b.left(), b.bottom()), QPointF(b.center().x(), b.top()), QPointF(b.right(), b.bottom())}));
    else
        p.drawPolygon(QPolygonF({QPointF(b.left(), b.top()), QPointF(b.center().x(), b.bottom()), QPointF(b.right(), b.top())}));
}

void brokenLink(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    p.setPen(roundPen(c, std::max<qreal>(1.4, u / 9)));
    p.setBrush(Qt::NoBrush);
    p.translate(b.center());
    p.rotate(-45);
    // Two links along the diagonal leave a gap from -0.12 to 0.12 of the side; the two strokes
    // after them, in a fixed red with the same values as palette::red, mark the break.
    p.drawRoundedRect(QRectF(-u * 0.48, -u * 0.14, u * 0.36, u * 0.28), u * 0.12, u * 0.12);
    p.drawRoundedRect(QRectF(u * 0.12, -u * 0.14, u * 0.36, u * 0.28), u * 0.12, u * 0.12);
    p.setPen(roundPen(QColor(214, 69, 65), std::max<qreal>(1, u / 14)));
    p.drawLine(QPointF(-u * 0.04, -u * 0.34), QPointF(-u * 0.06, -u * 0.2));
    p.drawLine(QPointF(u * 0.04, u * 0.34), QPointF(u * 0.06, u * 0.2));
}

void pause(QPainter& p, const QRectF& box, QColor c)
{
    Scope s(p);
    const QRectF b = square(box);
    const qreal u = unit(b);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Bars 0.2 wide and 0.6 tall, at 0.22 to 0.42 and 0.58 to 0.78 of the side, leaving a gap of
    // 0.16.
    p.drawRect(QRectF(b.left() + u * 0.22, b.top() + u * 0.2, u * 0.2, u * 0.6));
    p.drawRect(QRectF(b.right() - u * 0.42, b.top() + u * 0.2, u * 0.2, u * 0.6));
}

void badge(QPainter& p, const QRectF& box, QColor disc)
{
    Scope s(p);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(disc);
    // Insetting by half the 1.2 px pen keeps the rim inside the square.
    p.drawEllipse(square(box).adjusted(0.6, 0.6, -0.6, -0.6));
}

void sitemapTree(QPainter& p, const QRectF& box, QColor nodes, QColor links)
{
    Scope s(p);
    const qreal u = unit(box);
    // Not squared: positions come from the box's centre and top. Links are drawn first so the node
    // boxes cover their ends.
    const QPointF root(box.center().x(), box.top() + u * 0.22);
    const QPointF mids[3] = {{box.center().x() - u * 0.3, box.top() + u * 0.72}, {box.center().x(), box.top() + u * 0.72}, {box.center().x() + u * 0.3, box.top() + u * 0.72}};
    p.setPen(roundPen(links, std::max<qreal>(1, u / 14)));
    // The bar at 0.47 of the side joins the root above it to the three children below at 0.72.
    const qreal bar = box.top() + u * 0.47;
    p.drawLine(root, QPointF(root.x(), bar));
    p.drawLine(QPointF(mids[0].x(), bar), QPointF(mids[2].x(), bar));
    for (const QPointF& m : mids)
        p.drawLine(QPointF(m.x(), bar), m);
    p.setPen(Qt::NoPen);
    p.setBrush(nodes);
    const qreal r = u * 0.13;
    p.drawRoundedRect(QRectF(root.x() - r * 1.3, root.y() - r, r * 2.6, r * 2), r * 0.4, r * 0.4);
    for (const QPointF& m : mids)
        p.drawRoundedRect(QRectF(m.x() - r, m.y() - r * 0.8, r * 2, r * 1.6), r * 0.4, r * 0.4);
}

void flag(QPainter& p, const QRectF& box, const QString& language)
{
    Scope s(p);
    // Antialiasing is off so stripe edges stay crisp; the star lambda and some branches turn it on
    // briefly and off again.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF b = box;
    const qreal w = b.width(), h = b.height();
    const auto stripesV = [&](std::initializer_list<QColor> colours) {
        int i = 0;
        const qreal part = w / colours.size();
        for (const QColor& c : colours)
            p.fillRect(QRectF(b.left() + part * i++, b.top(), part + 0.5, h), c);
    };
    const auto star = [&](QPointF centre, qreal radius, QColor c) {
        QPolygonF poly;
        // Ten points alternate between the full radius and 0.42 of it, starting at -90 degrees so
        // a point faces up.
        for (int i = 0; i < 10; ++i) {
            const qreal a = qDegreesToRadians(-90.0 + 36.0 * i);
            const qreal r = i % 2 ? radius * 0.42 : radius;
            poly << centre + QPointF(std::cos(a), std::sin(a)) * r;
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(poly);
        p.setRenderHint(QPainter::Antialiasing, false);
    };
    // Recognised codes are zh, zh-hans, zh-hant, en, fr, el, ja, pt and es; any other code leaves
    // the box unpainted except for the border.
    if (language == QLatin1String("zh") || language == QLatin1String("zh-hans")) {
        p.fillRect(b, QColor(222, 41, 16));
        star(b.topLeft() + QPointF(w * 0.22, h * 0.3), h * 0.22, QColor(255, 222, 0));
        for (int i = 0; i < 4; ++i)
            star(b.topLeft() + QPointF(w * 0.4 + (i % 2) * w * 0.06, h * (0.12 + i * 0.12)), h * 0.07, QColor(255, 222, 0));
    } else if (language == QLatin1String("zh-hant")) {
        p.fillRect(b, QColor(222, 41, 16));
        p.fillRect(QRectF(b.left(), b.top(), w * 0.5, h * 0.5), QColor(0, 56, 168));
        star(b.topLeft() + QPointF(w * 0.25, h * 0.25), h * 0.16, Qt::white);
    } else if (language == QLatin1String("en")) {
        p.fillRect(b, QColor(1, 33, 105));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, h * 0.26));
        p.drawLine(b.topLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomLeft());
        p.setPen(QPen(QColor(200, 16, 46), h * 0.1));
        p.drawLine(b.topLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomLeft());
        p.setRenderHint(QPainter::Antialiasing, false);
        // Drawn after the diagonals so the straight cross lies over them.
        p.fillRect(QRectF(b.left(), b.center().y() - h * 0.2, w, h * 0.4), Qt::white);
        p.fillRect(QRectF(b.center().x() - h * 0.2, b.top(), h * 0.4, h), Qt::white);
        p.fillRect(QRectF(b.left(), b.center().y() - h * 0.11, w, h * 0.22), QColor(200, 16, 46));
        p.fillRect(QRectF(b.center().x() - h * 0.11, b.top(), h * 0.22, h), QColor(200, 16, 46));
    } else if (language == QLatin1String("fr")) {
        stripesV({QColor(0, 85, 164), Qt::white, QColor(239, 65, 53)});
    } else if (language == QLatin1String("el")) {
        const QColor blue(13, 94, 175);
        // Nine stripes of h/9 each, then a canton square of 5/9 h with a cross one stripe thick at
        // 2/9 h.
        for (int i = 0; i < 9; ++i)
            p.fillRect(QRectF(b.left(), b.top() + h * i / 9, w, h / 9 + 0.5), i % 2 ? Qt::white : blue);
        p.fillRect(QRectF(b.left(), b.top(), h * 5 / 9, h * 5 / 9), blue);
        p.fillRect(QRectF(b.left(), b.top() + h * 2 / 9, h * 5 / 9, h / 9), Qt::white);
        p.fillRect(QRectF(b.left() + h * 2 / 9, b.top(), h / 9, h * 5 / 9), Qt::white);
    } else if (language == QLatin1String("ja")) {
        p.fillRect(b, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(188, 0, 45));
        p.drawEllipse(b.center(), h * 0.3, h * 0.3);
    } else if (language == QLatin1String("pt")) {
        p.fillRect(b, QColor(255, 0, 0));
        p.fillRect(QRectF(b.left(), b.top(), w * 0.4, h), QColor(0, 102, 0));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 204, 0), std::max<qreal>(1, h / 10)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(b.left() + w * 0.4, b.center().y()), h * 0.24, h * 0.24);
    } else if (language == QLatin1String("es")) {
        p.fillRect(b, QColor(170, 21, 27));
        p.fillRect(QRectF(b.left(), b.top() + h * 0.25, w, h * 0.5), QColor(241, 191, 0));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // Every flag gets a faint 1 px frame; the rect shrinks by 1 at right and bottom so the frame
    // falls inside the box.
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(b.adjusted(0, 0, -1, -1));
}

} // namespace glyph
