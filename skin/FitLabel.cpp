/*
 * Shrinks or cuts the text of a label or button to fit the width its style leaves for text,
 * putting the full text in a tooltip when it had to be cut. showFittedText does the work and
 * keeps, in dynamic properties on the widget, the font to fit from, the full text and the text
 * shown. fitTexts compares the last two to tell its own cut text from text the program set since.
 * FitLabel refits whenever its text, base font or size changes.
 */
#include "skin/FitLabel.h"

#include "skin/FitText.h"
#include "skin/NButtonEx.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

namespace skin {

namespace {

const char* const kBaseFont = "skinBaseFont";
const char* const kFullText = "skinFullText";
const char* const kShownText = "skinShownText";

QString textOf(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    return {};
}

} // namespace

int textRoom(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // Word-wrapped, pixmap and rich-text labels give -1, which callers take as "leave
        // unfitted".
        if (label->wordWrap() || !label->pixmap().isNull() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return -1;
        const int margin = label->margin();
        // Room is the contents width less both margins and any positive indent.
        return label->contentsRect().width() - 2 * margin - std::max(0, label->indent());
    }
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    if (!button)
        return -1;
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(button))
        return -1;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // The icon's width plus 4 pixels comes off the style's contents rectangle.
    const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    return button->style()->subElementRect(contents, &option, button).width() - picture;
}

void showFittedText(QWidget& control, const QString& text)
{
    // The font is remembered only on the first fit, so later fits start from the original font
    // rather than one already shrunk.
    if (!control.property(kBaseFont).isValid())
        control.setProperty(kBaseFont, control.font());
    const QFont base = control.property(kBaseFont).value<QFont>();
    const int room = textRoom(control);
    // With no measurable room, the text and the base font are shown unchanged.
    const FittedText fitted = room < 0 ? FittedText{base, text} : fitInWidth(base, text, room, smallestFittedSize(base));
    control.setFont(fitted.font);
    if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(fitted.text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(fitted.text);
    // An empty tooltip clears an earlier one once the text fits again.
    control.setToolTip(fitted.cut ? text : QString());
    control.setProperty(kFullText, text);
    control.setProperty(kShownText, fitted.text);
}

void fitTexts(QWidget& window)
{
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Skinned buttons with a draw style above 0 are skipped.
        if (const auto* skinned = qobject_cast<const CNButtonEx*>(control); skinned && skinned->drawStyle() > 0)
            continue;
        if (textRoom(*control) < 0)
            continue;
        const QString now = textOf(*control);
        // If the control still shows the last fitted text, it is refitted from the stored full
        // text; otherwise the program has set new text, which becomes the full text.
        const bool fittedBefore = now == control->property(kShownText).toString();
        showFittedText(*control, fittedBefore ? control->property(kFullText).toString() : now);
    }
}

FitLabel::FitLabel(QWidget* parent)
    : QLabel(parent)
{
}

void FitLabel::setFullText(const QString& text)
{
    m_fullText = text;
    showFittedText(*this, m_fullText);
}

void FitLabel::setBaseFont(const QFont& font)
{
    setProperty(kBaseFont, font);
    showFittedText(*this, m_fullText);
}

QSize FitLabel::sizeHint() const
{
    const QVariant base = property(kBaseFont);
    // Measured in the base font with the full text, so layouts reserve room for the unshrunk text;
    // the height never falls below QLabel's own hint.
    const QFontMetrics metrics(base.isValid() ? base.value<QFont>() : font());
    const QMargins frame = contentsMargins();
    const int room = 2 * margin() + std::max(0, indent()) + frame.left() + frame.right();
    return {metrics.horizontalAdvance(m_fullText) + room, std::max(QLabel::sizeHint().height(), metrics.height())};
}

void FitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Refits after the base handling, so the new contents width is used.
    showFittedText(*this, m_fullText);
}

} // namespace skin
