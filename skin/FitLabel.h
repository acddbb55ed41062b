#pragma once

#include <QLabel>

// Texts that keep to the size of their controls: a text too wide for its control is shown in a
// smaller font and, when even that is too wide, cut with "..." with the whole text as tooltip
// (skin::fitInWidth). For controls whose place is fixed whatever they say.
namespace skin {

// The width a label or a button (push, check, radio) has for its text; -1 for any other
// control, or a label that wraps.
int textRoom(const QWidget& control);

// Shows `text` on a label or button fitted to textRoom. The control's font at its first
// fitting is kept as its own size, so a later text starts from that size again.
void showFittedText(QWidget& control, const QString& text);

// Fits the text every label and button under `window` holds now (a text cut earlier is fitted
// again from the whole text). Skinned buttons fit their captions themselves.
void fitTexts(QWidget& window);

// A one-line label that keeps its size whatever it is given to say (showFittedText, again
// whenever it is resized). text() is what it shows; fullText() what it was given.
class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    // The font of a text that fits; a smaller one is taken only for a text that does not.
    void setBaseFont(const QFont& font);
    // The size of the whole text: a layout that has room gives it all.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_fullText;
};

} // namespace skin
