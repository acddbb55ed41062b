#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace skin {

// The texts of one list row, kept in one piece: a row costs one allocation however many cells
// it has, and a list of tens of thousands of rows is built and freed in as many steps. Reads
// like a QStringList (size, value, mid); a cell changes through set or insert.
class RowCells {
public:
    RowCells() = default;
    // Rows are written as lists of texts: `row.cells = QStringList{...}`, `{{"a", "b"}, data}`.
    RowCells(const QStringList& texts); // NOLINT(google-explicit-constructor)
    RowCells(std::initializer_list<QString> texts);
    // Without a QString for each text: rows made in bulk from texts formatted on the spot.
    static RowCells fromViews(std::initializer_list<QStringView> texts);

    qsizetype size() const { return m_data.isEmpty() ? 0 : m_data[0].unicode(); }
    bool isEmpty() const { return size() == 0; }
    // The cell's text; empty beyond the last cell.
    QStringView view(qsizetype cell) const;
    // A null QString for an empty cell and beyond the last one.
    QString value(qsizetype cell) const;
    QString operator[](qsizetype cell) const { return value(cell); }
    QStringList mid(qsizetype position, qsizetype length = -1) const;
    QStringList toList() const { return mid(0); }

    // The cell's text, with empty cells added up to it.
    void set(qsizetype cell, QStringView text);
    // A cell put before the given one; a cell beyond the last is added after empty ones.
    void insert(qsizetype cell, QStringView text);

private:
    static constexpr qsizetype kMostCells = 0xFFFF;

    // Each cell's end as two code units (low and high half) after the count.
    static constexpr qsizetype kHeader = 1;
    static qsizetype textsStart(qsizetype cells) { return kHeader + 2 * cells; }
    qsizetype end(qsizetype cell) const;
    void assign(const QStringView* texts, qsizetype count);

    // The cell count, the cells' ends, then the texts one after another.
    QString m_data;
};

} // namespace skin
