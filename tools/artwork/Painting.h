#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// The palette of the skin: one family of blues with a few accents.
namespace palette {
inline const QColor navy(22, 48, 86);
inline const QColor deep(31, 74, 128);
inline const QColor skin(59, 120, 186); // caption colour of the selected tab
inline const QColor text(65, 120, 180); // caption colour of the dialog buttons
inline const QColor sky(111, 163, 219);
inline const QColor mist(220, 233, 247);
inline const QColor body(238, 244, 251);
inline const QColor line(169, 196, 228);
inline const QColor green(67, 160, 71);
inline const QColor red(214, 69, 65);
inline const QColor amber(245, 166, 35);
inline const QColor gold(255, 214, 122);
inline const QColor brown(117, 64, 1); // caption colour of the crawl button
inline const QColor purple(95, 52, 158); // caption colour of the save button
inline const QColor grey(150, 156, 162);
inline const QColor magenta(255, 0, 255); // outside the window
} // namespace palette

QImage transparentImage(int width, int height);
QImage solidImage(int width, int height, QColor colour);

void verticalGradient(QPainter& p, const QRectF& r, QColor top, QColor bottom);
void roundedPanel(QPainter& p, const QRectF& r, qreal radius, QColor top, QColor bottom, QColor border);

// Replaces with magenta every pixel outside a quarter circle of the radius at each of the
// chosen corners.
void cutRoundCorners(QImage& image, int radius, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

// Brighter for hover, darker for pressed.
QColor lifted(QColor c, int percent);
