#include "update/gui/ElidedLabel.h"

#include <QPainter>

namespace update {

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
}

QSize ElidedLabel::sizeHint() const
{
    return {0, fontMetrics().height() + contentsMargins().top() + contentsMargins().bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return sizeHint();
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    // A line break in a library's message would end the line early; it reads as a space.
    const QString line = text().simplified();
    painter.drawText(area, int(alignment()), fontMetrics().elidedText(line, Qt::ElideRight, area.width()));
}

} // namespace update
