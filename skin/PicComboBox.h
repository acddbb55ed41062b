#pragma once

#include <QComboBox>
#include <QList>
#include <QPixmap>
#include <QVariant>

#include <functional>

// A combo box that draws one image of its image list before each item's text, indented by the
// item's kind, as a small tree: kind 0 image 0 flush left, 1 image 1 indented 10 pixels, 2
// image 2 indented 20; any other kind image 1 flush left. Both programs use it: Quelvar's
// items carry a record whose kind the owner's resolver reads, Tormise's carry the kind itself
// as an integer (the default resolver).
class CPicComboBox : public QComboBox {
    Q_OBJECT
public:
    using KindResolver = std::function<int(const QVariant& itemData)>;
    struct Placement {
        int image;
        int indent;
    };

    static Placement placementOf(int kind);

    explicit CPicComboBox(QWidget* parent = nullptr);

    // Without images the items draw no text.
    void SetImageList(const QList<QPixmap>& images);
    void SetKindResolver(KindResolver resolver);
    void SetItemHeight(int height);

    int kindOf(int index) const;
    // Draws item `index` into `rect` with the given colours, as in the list and the closed box.
    void DrawItem(QPainter* painter, const QRect& rect, int index, bool selected, const QColor& background,
                  const QColor& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPixmap> m_images;
    KindResolver m_resolver;
    int m_itemHeight = 0;
};
