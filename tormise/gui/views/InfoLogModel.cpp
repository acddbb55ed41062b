/*
 * Holds protocol log lines for a list view, at most m_limit of them, and drops the oldest first to
 * make room. Each line carries its text and flags. The flags are exposed under kFlagsRole and,
 * through protocollog::LineColour, as a foreground colour. m_appended counts every line ever
 * passed to appendLines, including those that were dropped, and clear() does not reset it.
 */
#include "tormise/gui/views/InfoLogModel.h"

#include "skin/SkinColour.h"
#include "tormise/ftp/ProtocolLog.h"

#include <QBrush>

#include <algorithm>

namespace tormise {

InfoLogModel::InfoLogModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int InfoLogModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: any valid parent has no rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant InfoLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_lines.size()))
        return {};
    const Line& line = m_lines[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return line.text;
    case kFlagsRole: return line.flags;
    case Qt::ForegroundRole:
        // Lines for which LineColour gives no colour fall back to the view's default.
        if (const auto colour = protocollog::LineColour(line.flags))
            return QBrush(skin::colourOf(*colour));
        return {};
    default: return {};
    }
}

void InfoLogModel::appendLines(std::vector<Line> lines)
{
    if (lines.empty())
        return;
    // Counted before any trimming, so lines that are discarded still count.
    m_appended += qint64(lines.size());
    // Lines that would only be let go at once never enter the list.
    if (lines.size() > std::size_t(m_limit))
        lines.erase(lines.begin(), lines.end() - m_limit);
    // Room first, so the list never holds more than the limit.
    const std::size_t excess = m_lines.size() + lines.size() > std::size_t(m_limit)
                                   ? m_lines.size() + lines.size() - std::size_t(m_limit)
                                   : 0;
    removeOldest(excess);
    const int first = int(m_lines.size());
    beginInsertRows({}, first, first + int(lines.size()) - 1);
    for (Line& line : lines)
        m_lines.push_back(std::move(line));
    endInsertRows();
}

void InfoLogModel::removeOldest(std::size_t count)
{
    // Asking for more lines than are held removes them all, and asking for zero does nothing.
    count = std::min(count, m_lines.size());
    if (count == 0)
        return;
    beginRemoveRows({}, 0, int(count) - 1);
    m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(count));
    endRemoveRows();
}

void InfoLogModel::clear()
{
    // A full reset rather than a row removal, so attached views drop everything at once.
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

void InfoLogModel::setLimit(int limit)
{
    // A limit below 1 becomes 1. Lowering the limit drops the oldest lines over it straight away.
    m_limit = qMax(1, limit);
    removeOldest(m_lines.size() > std::size_t(m_limit) ? m_lines.size() - std::size_t(m_limit) : 0);
}

QStringList InfoLogModel::texts() const
{
    QStringList out;
    out.reserve(qsizetype(m_lines.size()));
    for (const Line& line : m_lines)
        out.append(line.text);
    return out;
}

} // namespace tormise
