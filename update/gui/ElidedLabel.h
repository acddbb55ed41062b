#pragma once

#include <QLabel>

namespace update {

// One line of text that never sizes its window: a text too long for the label is cut with
// "..." where it is drawn, while text() keeps all of it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace update
