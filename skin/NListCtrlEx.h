#pragma once

#include "skin/RowCells.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QPixmap>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

#include <vector>

// Column alignment of a report list.
enum ListColumnFormat { LVCFMT_LEFT = 0,
                        LVCFMT_RIGHT = 1,
                        LVCFMT_CENTER = 2 };

// Rows of a report list: one text per column, a value the owner attaches, an image index.
class CListRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        skin::RowCells cells;
        QVariant data = QVariant();
        int image = -1;
    };
    struct Column {
        QString heading;
        int format = LVCFMT_LEFT;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A column's heading (a language change sets it again).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

    int insertColumn(int column, const QString& heading, int format);
    void setHeading(int column, const QString& heading);
    // Every row's cell of the column to the text, in one change.
    void fillColumn(int column, const QString& text);
    int columnFormat(int column) const;
    int insertRow(int row, Row value);
    void appendRows(std::vector<Row> rows);
    // Every row replaced in one change (a reset: the selection goes): a list made off the
    // window's thread is taken as it is.
    void setRows(std::vector<Row> rows);
    void removeRowsAt(std::vector<int> rows);
    void clearRows();
    Row* row(int index);
    const Row* row(int index) const;
    void setCell(int row, int column, const QString& text);
    // Orders the rows by the texts of one column: shorter texts first, equal lengths by
    // case-sensitive comparison; reversed when not ascending.
    void sortByColumn(int column, bool ascending);

private:
    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
};

// Flat white header with a soft bottom band, a hover face and the sort arrow.
class CNHeaderCtrlEx : public QHeaderView {
    Q_OBJECT
public:
    explicit CNHeaderCtrlEx(QWidget* parent = nullptr);

    float heightScale = 1.0f;
    int headerHeight = 0;
    bool hovering = false;
    bool ascending = true;
    int sortColumn = 0;
    int hoverItem = -1;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintNormalFace(QPainter* painter, const QRect& rect) const;
    void paintHoverFace(QPainter* painter, const QRect& rect) const;
};

// Report list with fixed row height, striped rows, an icon column, texts cut with "..." and
// click-to-sort. A double click emits itemDoubleClicked with the item (-1 off the rows); a
// press on an item's icon emits iconClicked (when an owner wants it).
class CNListCtrlEx : public QTreeView {
    Q_OBJECT
public:
    explicit CNListCtrlEx(QWidget* parent = nullptr);

    // The list in the manner of a report-view list control.
    int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT, int width = 100);
    void SetColumnText(int column, const QString& heading);
    int GetColumnCount() const;
    int InsertItem(int index, const QString& text, int image = -1);
    [[nodiscard]] bool SetItemText(int item, int subItem, const QString& text);
    QString GetItemText(int item, int subItem) const;
    [[nodiscard]] bool SetItemData(int item, const QVariant& value);
    QVariant GetItemData(int item) const;
    int GetItemCount() const;
    [[nodiscard]] bool DeleteItem(int item);
    bool DeleteAllItems();
    // Bulk changes for lists of tens of thousands of rows: one model notification each.
    void AppendItems(std::vector<CListRowsModel::Row> rows);
    void SetItems(std::vector<CListRowsModel::Row> rows);
    void DeleteItems(std::vector<int> items);
    int GetFirstSelectedItem() const;
    QList<int> GetSelectedItems() const;
    void SelectItem(int item, bool select = true);
    void SetImageList(const QList<QPixmap>& images);
    // The picture that follows the cursor while items are dragged: each item's image and
    // first text, one under the other (the first kDragPictureItems, then "...").
    QPixmap DragPicture(const QList<int>& items) const;
    static constexpr int kDragPictureItems = 10;
    // How far right of and below the cursor the picture begins.
    static constexpr int kDragPictureOffset = 10;
    void SortItems(int column);

    void SetStripedRows(int flag);
    void SetRowHeight(int height);
    void SetLinkColumn(int column)
    {
        m_linkColumn = column;
        viewport()->update();
    }
    void SetSortable(int flag) { m_sortable = flag; }
    // Selection shown also while the list has no focus.
    void SetShowSelectionAlways(bool on)
    {
        m_showSelAlways = on;
        viewport()->update();
    }
    // Icon presses go to an owner only when one is set.
    void SetOwnerWnd(QObject* owner) { m_owner = owner; }

    CNHeaderCtrlEx* Header() const { return m_header; }
    CListRowsModel* Rows() const { return m_model; }
    int sortColumn() const { return m_sortColumn; }
    bool isAscending() const { return m_ascending; }

    static constexpr int kIconAreaLeft = 3;
    static constexpr int kIconAreaWidth = 21;
    // A row's image is drawn this far below the row's top.
    static constexpr int kImageTop = 3;
    // Room a cell or header text keeps free beside it; a text that needs more is cut.
    static constexpr int kFitMargin = 12;
    // The height of the tallest image of the list's image list; 0 without one.
    int imageHeight() const;

signals:
    void itemDoubleClicked(CNListCtrlEx* list, int item);
    void iconClicked(CNListCtrlEx* list, int item);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool inIconArea(const QPoint& point, int item) const;
    void onSectionClicked(int column);
    // A cell's text cut to its column's width, as skin::fitText gives it.
    QString fittedText(QStringView text, int width) const;

    CListRowsModel* m_model;
    CNHeaderCtrlEx* m_header;
    QList<QPixmap> m_images;
    int m_sortable = 1;
    int m_sortColumn = 0;
    bool m_ascending = false;
    int m_striped = 0;
    int m_rowHeight = 0;
    int m_imageRowHeight = 0; // the least a row with a picture may be
    int m_linkColumn = -1;
    bool m_showSelAlways = false;
    QObject* m_owner = nullptr;
    // Fitting a text shapes it several times, and a list repaints the same texts again and
    // again (a queue run repaints after every job): what was fitted for the font is kept.
    mutable QHash<QPair<QString, int>, QString> m_fitted;
    mutable QFont m_fittedFont;
};
