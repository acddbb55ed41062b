#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <variant>

namespace skin {

// The texts of one list row. Texts given as strings are kept as given (shared, not copied);
// texts made on the spot for rows made in bulk are packed into one string, so such a row
// costs one allocation however many cells it has, and a list of tens of thousands of them is
// built and freed in as many steps. Reads like a QStringList (size, value, mid); a cell
// changes through set or insert.
class RowCells {
public:
    RowCells() = default;
    // Rows are written as lists of texts: `row.cells = QStringList{...}`, `{{"a", "b"}, data}`.
    RowCells(QStringList texts); // NOLINT(google-explicit-constructor)
    RowCells(std::initializer_list<QString> texts);
    // The texts packed into one string.
    static RowCells fromViews(std::initializer_list<QStringView> texts);

    qsizetype size() const
    {
        const auto* texts = std::get_if<QStringList>(&m_texts);
        return texts ? texts->size() : packedSize(std::get<QString>(m_texts));
    }
    bool isEmpty() const { return size() == 0; }
    // The cell's text; empty beyond the last cell. Inline: sorting reads it at every comparison.
    QStringView view(qsizetype cell) const
    {
        if (const auto* texts = std::get_if<QStringList>(&m_texts))
            return cell >= 0 && cell < texts->size() ? QStringView(texts->at(cell)) : QStringView();
        const QString& packed = std::get<QString>(m_texts);
        return cell >= 0 && cell < packedSize(packed) ? packedView(packed, cell) : QStringView();
    }
    // The cell's text; a null QString beyond the last cell, and for an empty packed cell.
    QString value(qsizetype cell) const;
    QString operator[](qsizetype cell) const { return value(cell); }
    QStringList mid(qsizetype position, qsizetype length = -1) const;
    QStringList toList() const { return mid(0); }

    // The cell's text, with empty cells added up to it.
    void set(qsizetype cell, const QString& text);
    // A cell put before the given one; a cell beyond the last is added after empty ones.
    void insert(qsizetype cell, const QString& text);

private:
    static constexpr qsizetype kMostPackedCells = 0xFFFF;
    // A packed string: the cell count, each cell's end as two code units (low and high half),
    // then the texts one after another.
    static constexpr qsizetype kHeader = 1;
    static qsizetype textsStart(qsizetype cells) { return kHeader + 2 * cells; }
    static QString pack(const QStringView* texts, qsizetype count);
    static qsizetype packedSize(const QString& packed) { return packed[0].unicode(); }
    static QStringView packedView(const QString& packed, qsizetype cell);
    // The list to change: packed texts are unpacked first (a change is rare).
    QStringList& list();

    std::variant<QStringList, QString> m_texts;
};

} // namespace skin
