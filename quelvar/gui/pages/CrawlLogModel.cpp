#include "quelvar/gui/pages/CrawlLogModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <iterator>

namespace quelvar {

CrawlLogModel::CrawlLogModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int CrawlLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant CrawlLogModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(m_lines.size()))
        return {};
    return m_lines[std::size_t(index.row())];
}

void CrawlLogModel::applyEdits(const std::vector<CrawlerLogEdit>& edits)
{
    if (edits.empty())
        return;
    // Where every line ends up once the changes are made one after another: a row the list
    // holds now by that row, a new line as -1 - its change. Lines keep their order, so the
    // rows that stay and the runs of new lines between them are all there is to tell a view.
    const int before = int(m_lines.size());
    std::deque<int> rows(std::size_t(before), 0);
    for (int row = 0; row < before; ++row)
        rows[std::size_t(row)] = row;
    for (std::size_t k = 0; k < edits.size(); ++k) {
        const CrawlerLogEdit& edit = edits[k];
        const int count = int(rows.size());
        if (edit.removal) {
            if (edit.position >= 0 && edit.position < count)
                rows.erase(rows.begin() + edit.position);
        } else {
            const int at = edit.position < 0 ? count : std::min(edit.position, count);
            rows.insert(rows.begin() + at, -1 - int(k));
        }
    }

    std::vector<bool> stays(std::size_t(before), false);
    for (const int row : rows)
        if (row >= 0)
            stays[std::size_t(row)] = true;
    // The rows that go, a run at a time from the bottom, so the rows above keep their numbers.
    for (int last = before - 1; last >= 0;) {
        if (stays[std::size_t(last)]) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !stays[std::size_t(first - 1)])
            --first;
        beginRemoveRows({}, first, last);
        m_lines.erase(m_lines.begin() + first, m_lines.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
    // The new lines, a run at a time from the top: above each run, the list is already final.
    for (int first = 0; first < int(rows.size());) {
        if (rows[std::size_t(first)] >= 0) {
            ++first;
            continue;
        }
        int end = first;
        while (end < int(rows.size()) && rows[std::size_t(end)] < 0)
            ++end;
        beginInsertRows({}, first, end - 1);
        std::vector<QString> run;
        run.reserve(std::size_t(end - first));
        for (int i = first; i < end; ++i)
            run.push_back(edits[std::size_t(-1 - rows[std::size_t(i)])].line);
        m_lines.insert(m_lines.begin() + first, std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
        endInsertRows();
        first = end;
    }
    findLongestRow();
}

void CrawlLogModel::clear()
{
    beginResetModel();
    m_lines.clear();
    m_longestRow = -1;
    endResetModel();
}

void CrawlLogModel::findLongestRow()
{
    m_longestRow = -1;
    qsizetype longest = -1;
    for (std::size_t row = 0; row < m_lines.size(); ++row)
        if (m_lines[row].size() > longest) {
            longest = m_lines[row].size();
            m_longestRow = int(row);
        }
}

QSize CrawlLogRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int longest = m_lines.longestRow();
    return QStyledItemDelegate::sizeHint(option, longest < 0 ? index : m_lines.index(longest));
}

void CrawlLogRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QString text = opt.text;
    // The style draws the row's background, selection and focus; the text is drawn here.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (text.isEmpty())
        return;

    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(text, opt.font);
    layout.setTextOption(textOption);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    const QRect block = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                            QSize(textRect.width(), qCeil(height)), textRect);
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
    layout.draw(painter, QPointF(textRect.x(), block.y()));
    painter->restore();
}

} // namespace quelvar
