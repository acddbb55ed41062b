#pragma once

#include <QLabel>

namespace skin {

// A one-line label that keeps its size whatever it is given to say: a text too wide for it is
// shown in a smaller font, and when even that is too wide, cut with "..." with the whole text
// as tooltip. text() is what it shows; fullText() what it was given.
class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    // The font of a text that fits; a smaller one is taken only for a text that does not.
    void setBaseFont(const QFont& font);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString m_fullText;
    QFont m_baseFont;
};

} // namespace skin
