/*
 * Test helpers for the texts a window shows. Check walks every child visible to the window and
 * picks one measurement by type: labels, buttons, skinned buttons and tabs, tab bars, group boxes
 * and headers, plus row heights for item views. It gathers one line per text that needs more room
 * than it has; unfitTexts returns those lines and expectTextsFit turns them into one googletest
 * failure. windowTexts lists each non-empty text with its owner and place, and untranslatedTexts
 * compares two such lists against the formats of a language file to find texts that stayed the
 * same.
 */
#include "tests/support/widgets/WindowTexts.h"

#include "tests/support/TestLanguage.h"

#include "skin/ControlId.h"
#include "skin/FitText.h"
#include "skin/FitLabel.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/NStaticEx.h"
#include "skin/SkinTab.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

namespace {

// Names a control for a fault line: its class, then its skin control id or object name, then the
// class of the nearest window or id-carrying ancestor, e.g. QPushButton 12 in QDialog.
QString describe(const QWidget& control)
{
    QString name = QString::fromLatin1(control.metaObject()->className());
    // An id of 0 counts as none, so the object name is used instead.
    if (const int id = skin::controlId(&control))
        name += QStringLiteral(" %1").arg(id);
    else if (!control.objectName().isEmpty())
        name += QStringLiteral(" '%1'").arg(control.objectName());
    for (const QWidget* parent = control.parentWidget(); parent; parent = parent->parentWidget())
        if (parent->isWindow() || skin::controlId(parent)) {
            name += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
            break;
        }
    return name;
}

// Width of the longest line, since a text with \n is drawn as lines one under another.
int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

class Check {
public:
    explicit Check(const QWidget& window)
        : m_window(window) {}

    QStringList run()
    {
        // isVisibleTo lets the check run on a window that is not shown yet; a control with an
        // empty size shows nothing and is skipped.
        for (QWidget* child : m_window.findChildren<QWidget*>())
            if (child->isVisibleTo(&m_window) && !child->size().isEmpty())
                look(*child);
        return m_faults;
    }

private:
    void look(const QWidget& control)
    {
        // Only the first matching type in this chain is measured, so the order decides which check
        // a control gets when it is of several of these types.
        if (const auto* label = qobject_cast<const QLabel*>(&control))
            lookAtLabel(*label);
        else if (const auto* skinnedButton = qobject_cast<const CNButtonEx*>(&control))
            lookAtSkinnedButton(*skinnedButton);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
            lookAtButton(*button);
        else if (const auto* skinnedTabs = qobject_cast<const CSkinTab*>(&control))
            lookAtSkinnedTabs(*skinnedTabs);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(&control))
            lookAtTabs(*tabs);
        else if (const auto* box = qobject_cast<const QGroupBox*>(&control))
            lookAtGroupBox(*box);
        else if (const auto* header = qobject_cast<const QHeaderView*>(&control))
            lookAtHeader(*header);
        // Kept apart from the chain: every item view is also checked for row height, a QHeaderView
        // included, since Qt derives it from QAbstractItemView.
        if (const auto* list = qobject_cast<const QAbstractItemView*>(&control))
            lookAtRows(*list);
    }

    // Each fault line reads like: QLabel 'name' in QDialog "Text": needs 120 px, has 90.
    void fault(const QWidget& control, const QString& text, const QString& what)
    {
        m_faults << QStringLiteral("%1 \"%2\": %3").arg(describe(control), text, what);
    }
    void tooWide(const QWidget& control, const QString& text, int needed, int room)
    {
        fault(control, text, QStringLiteral("needs %1 px, has %2").arg(needed).arg(room));
    }

    // A text drawn in one line into `room`, or wrapped within it.
    void lookAtText(const QWidget& control, const QFont& font, const QString& text, const QRect& room, bool wraps)
    {
        // An empty text never faults, whatever its room.
        if (text.isEmpty())
            return;
        const QFontMetrics metrics(font);
        if (!wraps) {
            const int needed = widestLine(metrics, text);
            if (needed > room.width())
                tooWide(control, text, needed, room.width());
            return;
        }
        // A room 100000 px high lets the text wrap freely. The resulting width passes the real
        // width only when one word is wider than it; otherwise the height is compared with the
        // real room.
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
        if (needed.width() > room.width())
            tooWide(control, text, needed.width(), room.width());
        else if (needed.height() > room.height())
            fault(control, text, QStringLiteral("wraps to %1 px high, has %2").arg(needed.height()).arg(room.height()));
    }

    void lookAtLabel(const QLabel& label)
    {
        // Pictures and rich text are skipped: plain font metrics do not measure them.
        if (!label.pixmap().isNull() || label.textFormat() == Qt::RichText
            || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text())))
            return;
        const int margin = label.margin();
        // The margin is taken off every side of the contents rectangle.
        QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
        // An unwrapped label keeps that height but takes its usable width from skin::textRoom.
        if (!label.wordWrap())
            room.setWidth(skin::textRoom(label));
        // A CNStaticEx is measured with the font it paints with, its mnemonic stripped, and gets
        // no FitLabel check.
        if (const auto* skinned = qobject_cast<const CNStaticEx*>(&label)) {
            lookAtText(label, skinned->paintFont(), skin::withoutMnemonic(label.text()), room, label.wordWrap());
            return;
        }
        // A FitLabel that shows a shortened text must carry the whole text as its tooltip; the
        // shortened text is still measured below.
        if (const auto* fitted = qobject_cast<const skin::FitLabel*>(&label))
            if (fitted->text() != fitted->fullText() && fitted->toolTip() != fitted->fullText())
                fault(label, fitted->fullText(), QStringLiteral("cut without the whole text as tooltip"));
        // QLabel treats & as a mnemonic only when it has a buddy, so only then is it removed
        // before measuring.
        lookAtText(label, label.font(), label.buddy() ? skin::withoutMnemonic(label.text()) : label.text(), room, label.wordWrap());
    }

    void lookAtSkinnedButton(const CNButtonEx& button)
    {
        // Draw styles 0 and -1 are measured as plain buttons; of the other styles, only 4 has a
        // caption that is checked.
        if (button.drawStyle() == 0 || button.drawStyle() == -1) {
            lookAtButton(button);
            return;
        }
        if (button.drawStyle() != 4)
            return; // pictures only
        const CNButtonEx::CaptionLayout caption = button.captionLayout();
        if (caption.caption.isEmpty())
            return;
        // Measures the caption as it is shown, possibly shortened, against the rectangle it is
        // drawn in.
        const int needed = QFontMetrics(caption.font).horizontalAdvance(skin::withoutMnemonic(caption.shown));
        // Even when the caption fits, its rectangle must lie within area horizontally, or it is
        // drawn over the picture.
        if (needed > caption.rect.width())
            tooWide(button, caption.caption, needed, caption.rect.width());
        else if (caption.rect.left() < caption.area.left() || caption.rect.right() > caption.area.right())
            fault(button, caption.caption,
                  QStringLiteral("drawn at x %1 to %2, over the picture outside %3 to %4")
                      .arg(caption.rect.left())
                      .arg(caption.rect.right())
                      .arg(caption.area.left())
                      .arg(caption.area.right()));
        // A shortened caption needs the whole caption as the tooltip it shows.
        if (caption.cut && button.shownToolTip() != caption.caption)
            fault(button, caption.caption, QStringLiteral("cut without the whole caption as tooltip"));
    }

    void lookAtButton(const QAbstractButton& button)
    {
        // A negative room from skin::textRoom means no limit is checked.
        const int room = skin::textRoom(button);
        const QString text = skin::withoutMnemonic(button.text());
        const int needed = widestLine(button.fontMetrics(), text);
        if (room >= 0 && !text.isEmpty() && needed > room)
            tooWide(button, text, needed, room);
    }

    void lookAtSkinnedTabs(const CSkinTab& tabs)
    {
        // Each tab is checked in both states, since the shown caption, font and rectangle are
        // taken per state.
        for (int tab = 0; tab < tabs.tabCount(); ++tab)
            for (const auto state : {CSkinTab::Normal, CSkinTab::Selected}) {
                const skin::FittedText shown = tabs.shownCaption(tab, state);
                lookAtText(tabs, shown.font, shown.text, tabs.captionRect(tab, state), tabs.captionWraps());
                if (shown.cut && !tabs.toolTipsOn())
                    fault(tabs, tabs.tabText(tab), QStringLiteral("cut without the whole text as tooltip"));
            }
    }

    void lookAtTabs(const QTabBar& tabs)
    {
        // The style's horizontal padding of a tab is added to the text width. E.g. 70 px of text
        // and 24 px of padding need 94 px: a 90 px tab faults unless it elides and its tooltip is
        // the whole text.
        const int space = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
        for (int tab = 0; tab < tabs.count(); ++tab) {
            const QString text = skin::withoutMnemonic(tabs.tabText(tab));
            const int needed = tabs.fontMetrics().horizontalAdvance(text) + space;
            const int room = tabs.tabRect(tab).width();
            if (needed > room && !(tabs.elideMode() != Qt::ElideNone && tabs.tabToolTip(tab) == text))
                tooWide(tabs, text, needed, room);
        }
    }

    void lookAtGroupBox(const QGroupBox& box)
    {
        const QString title = skin::withoutMnemonic(box.title());
        // A 16 px allowance is added beside the title.
        const int needed = box.fontMetrics().horizontalAdvance(title) + 16;
        if (!title.isEmpty() && needed > box.width())
            tooWide(box, title, needed, box.width());
    }

    void lookAtHeader(const QHeaderView& header)
    {
        const QAbstractItemModel* model = header.model();
        if (!model)
            return;
        const bool skinned = qobject_cast<const CNHeaderCtrlEx*>(&header) != nullptr;
        // Skinned headers use their list's fit margin; other headers use twice the style's header
        // margin, one for each side.
        const int margins = skinned ? CNListCtrlEx::kFitMargin : 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        for (int section = 0; section < header.count(); ++section) {
            // Hidden and zero-sized sections show nothing and are skipped.
            if (header.isSectionHidden(section) || header.sectionSize(section) <= 0)
                continue;
            const QString text = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
            const int needed = header.fontMetrics().horizontalAdvance(text) + margins;
            const int room = header.sectionSize(section);
            // A section whose tooltip repeats the text may cut it.
            if (!text.isEmpty() && needed > room
                && model->headerData(section, header.orientation(), Qt::ToolTipRole).toString() != text)
                tooWide(header, text, needed, room);
        }
    }

    // A row as high as its pictures at least, where a list shows any.
    void lookAtRows(const QAbstractItemView& list)
    {
        const QAbstractItemModel* model = list.model();
        if (!model || model->rowCount(list.rootIndex()) == 0)
            return;
        const QModelIndex first = model->index(0, 0, list.rootIndex());
        // The first row's height stands for all rows.
        const int rowHeight = list.visualRect(first).height();
        if (rowHeight <= 0)
            return;
        int picture = 0;
        if (const auto* skinned = qobject_cast<const CNListCtrlEx*>(&list)) {
            // A skinned list's picture needs kImageTop plus its height in the row.
            if (skinned->imageHeight() > 0)
                picture = CNListCtrlEx::kImageTop + skinned->imageHeight();
        } else {
            // Other views: the tallest decoration among the first 50 rows, with icons at the
            // view's icon size, or at the style's small icon size when the view sets none.
            const int rows = std::min(model->rowCount(list.rootIndex()), 50);
            const int small = list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
            const QSize iconSize = list.iconSize().isValid() ? list.iconSize() : QSize(small, small);
            for (int row = 0; row < rows; ++row) {
                const QVariant decoration = model->index(row, 0, list.rootIndex()).data(Qt::DecorationRole);
                // An icon's actualSize can be smaller than the size asked for but never larger, so
                // a small icon is not reported.
                if (decoration.canConvert<QIcon>() && !decoration.value<QIcon>().isNull())
                    picture = std::max(picture, decoration.value<QIcon>().actualSize(iconSize).height());
                else if (decoration.canConvert<QPixmap>() && !decoration.value<QPixmap>().isNull())
                    picture = std::max(picture, decoration.value<QPixmap>().height());
            }
        }
        // E.g. 16 px rows under a 20 px picture fault, and the fault names the first row's text.
        if (picture > rowHeight)
            fault(list, first.data().toString(), QStringLiteral("rows %1 px high under pictures of %2").arg(rowHeight).arg(picture));
    }

    // Held by reference: a Check must not outlive the window it walks.
    const QWidget& m_window;
    QStringList m_faults;
};

// Empty texts are left out, so a place that shows nothing never appears.
void addText(std::vector<ShownText>& texts, const QObject* owner, const QString& place, const QString& text)
{
    if (!text.isEmpty())
        texts.push_back({owner, place, text});
}

void addMenuTexts(std::vector<ShownText>& texts, const QWidget& widget)
{
    for (const QAction* action : widget.actions()) {
        addText(texts, action, QStringLiteral("action"), action->text());
        // QAction's tooltip defaults to its text, so it is listed only when it says something
        // else.
        addText(texts, action, QStringLiteral("action tooltip"), action->toolTip() == action->text() ? QString() : action->toolTip());
    }
}

// A format of the language file as a pattern of what it formats.
QRegularExpression formatPattern(const QString& text)
{
    QString pattern = QRegularExpression::escape(text);
    pattern.replace(QStringLiteral("%s"), QStringLiteral(".*"));
    pattern.replace(QStringLiteral("%d"), QStringLiteral("-?\\d+"));
    // After escaping, a backslash-n in the language text becomes a doubled backslash and n; it
    // then matches any run of whitespace, line breaks included.
    pattern.replace(QStringLiteral("\\\\n"), QStringLiteral("\\s*"));
    // Anchored: the whole shown text must match, not just a part of it.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern), QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

QStringList unfitTexts(const QWidget& window)
{
    return Check(window).run();
}

void expectTextsFit(const QWidget& window)
{
    const QStringList faults = unfitTexts(window);
    // All faults go into one failure, one indented line each, under the window's class and title.
    EXPECT_TRUE(faults.isEmpty()) << "in " << window.metaObject()->className() << " \"" << window.windowTitle().toStdString()
                                  << "\":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
}

std::vector<ShownText> windowTexts(const QWidget& window)
{
    std::vector<ShownText> texts;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // The window itself comes first, so its own title and tooltip are listed too.
    widgets.prepend(const_cast<QWidget*>(&window));
    for (const QWidget* widget : widgets) {
        // Only windows show a title; other widgets add nothing here.
        addText(texts, widget, QStringLiteral("title"), widget->isWindow() ? widget->windowTitle() : QString());
        addText(texts, widget, QStringLiteral("tooltip"), widget->toolTip());
        addMenuTexts(texts, *widget);
        // A FitLabel is listed by its full text, not the shortened one it shows.
        if (const auto* fitted = qobject_cast<const skin::FitLabel*>(widget))
            addText(texts, widget, QStringLiteral("text"), fitted->fullText());
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            addText(texts, widget, QStringLiteral("text"), label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            addText(texts, widget, QStringLiteral("text"), button->text());
        // A skinned button may add a second tooltip entry from its own tooltip text.
        if (const auto* button = qobject_cast<const CNButtonEx*>(widget))
            addText(texts, widget, QStringLiteral("tooltip"), button->toolTipText());
        if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            addText(texts, widget, QStringLiteral("title"), box->title());
        if (const auto* tabs = qobject_cast<const CSkinTab*>(widget))
            for (int tab = 0; tab < tabs->tabCount(); ++tab)
                addText(texts, widget, QStringLiteral("tab %1").arg(tab), tabs->tabText(tab));
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab)
                addText(texts, widget, QStringLiteral("tab %1").arg(tab), tabs->tabText(tab));
        if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            for (int item = 0; item < combo->count(); ++item)
                addText(texts, widget, QStringLiteral("item %1").arg(item), combo->itemText(item));
        // Header texts are read from the model's display role for each section, hidden sections
        // included.
        if (const auto* header = qobject_cast<const QHeaderView*>(widget); header && header->model())
            for (int section = 0; section < header->count(); ++section)
                addText(texts, widget, QStringLiteral("header %1").arg(section),
                        header->model()->headerData(section, header->orientation()).toString());
    }
    return texts;
}

// Reports each text of before that matches a format of languageFile and appears unchanged, at the
// same owner and place, in after.
QStringList untranslatedTexts(const std::vector<ShownText>& before, const std::vector<ShownText>& after,
                              const QString& languageFile, const QList<int>& notLanguage)
{
    // One pattern per language text with at least two characters besides %s and %d: "%s %d" leaves
    // only a space and is dropped, while "Size: %d" keeps "Size:".
    std::vector<QRegularExpression> patterns;
    for (const QString& text : languageTexts(languageFile)) {
        QString literal = text;
        literal.remove(QStringLiteral("%s")).remove(QStringLiteral("%d"));
        if (literal.trimmed().size() >= 2) // "%s" alone would match anything
            patterns.push_back(formatPattern(text));
    }
    const auto isLanguageText = [&patterns](const QString& text) {
        return std::any_of(patterns.begin(), patterns.end(), [&text](const QRegularExpression& p) { return p.match(text).hasMatch(); });
    };
    QStringList left;
    for (const ShownText& old : before) {
        // Owners that are not widgets, such as actions, have no control id and are described by
        // class name.
        const auto* owner = qobject_cast<const QWidget*>(old.owner);
        // Only texts from the language file count, and controls whose id is in notLanguage are
        // skipped.
        if (!isLanguageText(old.text) || (owner && notLanguage.contains(skin::controlId(owner))))
            continue;
        // Owners are compared as pointers, so both lists must come from the same live objects.
        const auto still = std::find_if(after.begin(), after.end(), [&old](const ShownText& now) {
            return now.owner == old.owner && now.place == old.place && now.text == old.text;
        });
        // A text still unchanged in after was not translated; the line names its owner, place and
        // text.
        if (still != after.end())
            left << QStringLiteral("%1 %2 \"%3\"")
                        .arg(owner ? describe(*owner) : QString::fromLatin1(old.owner->metaObject()->className()), old.place, old.text);
    }
    return left;
}

} // namespace testsupport
