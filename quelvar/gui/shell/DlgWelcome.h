#pragma once

#include <QDialog>
#include <QPixmap>

class QImage;
class QRegion;

// The splash shown while the program loads: one picture in a window whose corners are cut
// to the picture's shape.
class CDlgWelcome : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 154;
    static constexpr int kBitmapId = 232;
    static constexpr int kCornerSquare = 20;

    explicit CDlgWelcome(QWidget* parent = nullptr);

    // The window less the magenta pixels of the picture's four 20 x 20 corner squares.
    static QRegion shapeOf(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_picture;
};
