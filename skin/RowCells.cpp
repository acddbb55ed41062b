/*
 * Stores a row's cell texts in one of two forms: as a QStringList, or packed into one QString. In
 * the packed form, the first code unit is the cell count, then come two code units per cell for
 * its end offset, then the concatenated texts. fromViews builds the packed form through pack.
 * view, value and mid read either form, decoding offsets through packedView. set and insert first
 * turn a packed row into a list through list(), and it stays a list from then on.
 */
#include "skin/RowCells.h"

#include <algorithm>
#include <cstring>

namespace skin {

RowCells::RowCells(QStringList texts)
    : m_texts(std::move(texts))
{
}

RowCells::RowCells(std::initializer_list<QString> texts)
    : m_texts(QStringList(texts))
{
}

RowCells RowCells::fromViews(std::initializer_list<QStringView> texts)
{
    // The count must fit the single leading code unit, so at most 0xFFFF cells are packed and any
    // further views are dropped.
    const qsizetype count = std::min(qsizetype(texts.size()), kMostPackedCells);
    RowCells cells;
    // With zero views the default-held empty list stays, so a packed string always has its count
    // unit.
    if (count > 0)
        cells.m_texts = pack(texts.begin(), count);
    return cells;
}

QString RowCells::pack(const QStringView* texts, qsizetype count)
{
    qsizetype total = 0;
    for (qsizetype cell = 0; cell < count; ++cell)
        total += texts[cell].size();
    // Example: for "ab" and "c" the count is 2 and the texts start at 1 + 4 = 5, so 8 units: [2,
    // 2,0, 3,0, a,b,c].
    QString packed(textsStart(count) + total, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(packed.data());
    out[0] = char16_t(count);
    char16_t* text = out + textsStart(count);
    quint32 end = 0;
    for (qsizetype cell = 0; cell < count; ++cell) {
        const QStringView piece = texts[cell];
        if (!piece.isEmpty())
            std::memcpy(text + end, piece.utf16(), size_t(piece.size()) * sizeof(char16_t));
        end += quint32(piece.size());
        // Ends are cumulative from the texts' start, low half first, so a row whose texts total
        // more than 65535 units still fits.
        out[kHeader + 2 * cell] = char16_t(end & 0xFFFF);
        out[kHeader + 2 * cell + 1] = char16_t(end >> 16);
    }
    return packed;
}

QStringView RowCells::packedView(const QString& packed, qsizetype cell)
{
    const auto* header = reinterpret_cast<const char16_t*>(packed.constData());
    const auto end = [header](qsizetype of) {
        return qsizetype(header[kHeader + 2 * of]) | qsizetype(header[kHeader + 2 * of + 1]) << 16;
    };
    // A cell starts where the previous one ends; in the example, cell 1 spans ends 2 to 3, which
    // gives "c".
    const qsizetype start = cell == 0 ? 0 : end(cell - 1);
    return QStringView(packed).sliced(textsStart(packedSize(packed)) + start, end(cell) - start);
}

QString RowCells::value(qsizetype cell) const
{
    if (const auto* texts = std::get_if<QStringList>(&m_texts))
        return texts->value(cell);
    const QStringView text = view(cell);
    // An empty packed cell reads as a null QString, just as a list row's value does beyond its
    // last cell.
    return text.isEmpty() ? QString() : text.toString();
}

QStringList RowCells::mid(qsizetype position, qsizetype length) const
{
    if (const auto* texts = std::get_if<QStringList>(&m_texts))
        return texts->mid(position, length);
    const qsizetype count = size();
    const qsizetype first = std::clamp<qsizetype>(position, 0, count);
    // A negative length runs to the end and the range is clipped to the cells present; position 2,
    // length 5 on 4 cells gives cells 2 and 3.
    const qsizetype last = length < 0 ? count : std::clamp<qsizetype>(position + length, first, count);
    QStringList texts;
    texts.reserve(last - first);
    for (qsizetype cell = first; cell < last; ++cell)
        texts << value(cell);
    return texts;
}

QStringList& RowCells::list()
{
    // The row is unpacked once; the variant then holds a list for good.
    if (std::holds_alternative<QString>(m_texts))
        m_texts = toList();
    return std::get<QStringList>(m_texts);
}

void RowCells::set(qsizetype cell, const QString& text)
{
    if (cell < 0)
        return;
    QStringList& texts = list();
    // Pads with null strings until the cell exists; set(3) on a one-cell row adds cells 1 and 2
    // empty.
    while (texts.size() <= cell)
        texts << QString();
    texts[cell] = text;
}

void RowCells::insert(qsizetype cell, const QString& text)
{
    if (cell < 0)
        return;
    QStringList& texts = list();
    // Pads only up to cell, so the inserted text lands right after the padding.
    while (texts.size() < cell)
        texts << QString();
    texts.insert(cell, text);
}

} // namespace skin
