/*
 * Declares the glyph functions: each draws on the caller's painter, scaled to the given box, and
 * leaves the painter's state as it found it.
 */
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

// Small symbols drawn inside a box, in one colour unless they name their own.
namespace glyph {

void plus(QPainter& p, const QRectF& box, QColor c);
// A weight of 0 derives the pen width from the box.
void cross(QPainter& p, const QRectF& box, QColor c, qreal weight = 0);
void pencil(QPainter& p, const QRectF& box, QColor c);
void trash(QPainter& p, const QRectF& box, QColor c);
void document(QPainter& p, const QRectF& box, QColor paper, QColor ink);
void folder(QPainter& p, const QRectF& box, QColor body);
void globe(QPainter& p, const QRectF& box, QColor sea, QColor lines);
void server(QPainter& p, const QRectF& box, QColor body, QColor light);
// Each ring adds 0.2 of the square's side in radius and fades by 0.12 alpha.
void waves(QPainter& p, const QRectF& box, QColor c, int rings);
void clock(QPainter& p, const QRectF& box, QColor face, QColor hands);
void arrow(QPainter& p, const QRectF& box, QColor c, int degrees); // 0 right, 90 down, 180 left, 270 up
void circleArrow(QPainter& p, const QRectF& box, QColor disc, QColor c, int degrees);
void refresh(QPainter& p, const QRectF& box, QColor c);
void swap(QPainter& p, const QRectF& box, QColor c);
// broken pulls plug and socket apart and marks the gap.
void plug(QPainter& p, const QRectF& box, QColor c, bool broken);
void stopSign(QPainter& p, const QRectF& box, QColor c);
void gear(QPainter& p, const QRectF& box, QColor c);
void house(QPainter& p, const QRectF& box, QColor roof, QColor wall);
void tick(QPainter& p, const QRectF& box, QColor c);
void dot(QPainter& p, const QRectF& box, QColor c);
// Uses the full box width; up puts the apex at the top.
void triangle(QPainter& p, const QRectF& box, QColor c, bool up);
void brokenLink(QPainter& p, const QRectF& box, QColor c);
void pause(QPainter& p, const QRectF& box, QColor c);
void badge(QPainter& p, const QRectF& box, QColor disc); // a round badge with a white rim
void sitemapTree(QPainter& p, const QRectF& box, QColor nodes, QColor links);
// language is a code such as en or zh-hant; unknown codes get only the border.
void flag(QPainter& p, const QRectF& box, const QString& language);

} // namespace glyph
