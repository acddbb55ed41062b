#include "skin/RowCells.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace skin {

namespace {

using Views = QVarLengthArray<QStringView, 8>;

} // namespace

RowCells::RowCells(const QStringList& texts)
{
    Views views(texts.begin(), texts.end());
    assign(views.data(), views.size());
}

RowCells::RowCells(std::initializer_list<QString> texts)
{
    Views views(texts.begin(), texts.end());
    assign(views.data(), views.size());
}

RowCells RowCells::fromViews(std::initializer_list<QStringView> texts)
{
    RowCells cells;
    cells.assign(texts.begin(), qsizetype(texts.size()));
    return cells;
}

void RowCells::assign(const QStringView* texts, qsizetype count)
{
    count = std::min(count, kMostCells);
    if (count <= 0) {
        m_data.clear();
        return;
    }
    qsizetype total = 0;
    for (qsizetype cell = 0; cell < count; ++cell)
        total += texts[cell].size();
    QString data(textsStart(count) + total, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(data.data());
    out[0] = char16_t(count);
    char16_t* text = out + textsStart(count);
    quint32 at = 0;
    for (qsizetype cell = 0; cell < count; ++cell) {
        const QStringView piece = texts[cell];
        if (!piece.isEmpty())
            std::memcpy(text + at, piece.utf16(), size_t(piece.size()) * sizeof(char16_t));
        at += quint32(piece.size());
        out[kHeader + 2 * cell] = char16_t(at & 0xFFFF);
        out[kHeader + 2 * cell + 1] = char16_t(at >> 16);
    }
    m_data = std::move(data);
}

qsizetype RowCells::end(qsizetype cell) const
{
    const char16_t* header = reinterpret_cast<const char16_t*>(m_data.constData());
    return qsizetype(header[kHeader + 2 * cell]) | qsizetype(header[kHeader + 2 * cell + 1]) << 16;
}

QStringView RowCells::view(qsizetype cell) const
{
    const qsizetype count = size();
    if (cell < 0 || cell >= count)
        return {};
    const qsizetype start = cell == 0 ? 0 : end(cell - 1);
    return QStringView(m_data).sliced(textsStart(count) + start, end(cell) - start);
}

QString RowCells::value(qsizetype cell) const
{
    const QStringView text = view(cell);
    return text.isEmpty() ? QString() : text.toString();
}

QStringList RowCells::mid(qsizetype position, qsizetype length) const
{
    const qsizetype count = size();
    const qsizetype first = std::clamp<qsizetype>(position, 0, count);
    const qsizetype last = length < 0 ? count : std::clamp<qsizetype>(position + length, first, count);
    QStringList texts;
    texts.reserve(last - first);
    for (qsizetype cell = first; cell < last; ++cell)
        texts << value(cell);
    return texts;
}

void RowCells::set(qsizetype cell, QStringView text)
{
    if (cell < 0 || cell >= kMostCells)
        return;
    // The views read the old texts until the new piece is made.
    Views views(std::max(size(), cell + 1));
    for (qsizetype i = 0; i < views.size(); ++i)
        views[i] = i == cell ? text : view(i);
    assign(views.data(), views.size());
}

void RowCells::insert(qsizetype cell, QStringView text)
{
    const qsizetype count = size();
    if (cell < 0 || cell >= kMostCells || count >= kMostCells)
        return;
    Views views;
    views.reserve(std::max(count, cell) + 1);
    for (qsizetype i = 0; i < std::max(count, cell) + 1; ++i)
        views.append(i < cell ? view(i) : i == cell ? text
                                                    : view(i - 1));
    assign(views.data(), views.size());
}

} // namespace skin
