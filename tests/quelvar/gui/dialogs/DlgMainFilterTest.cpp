/*
 * Checks the URL filter dialog on two list controls set up the way the result pages hold them: an
 * "added" list of nine addresses and a "deleted" list of one. A search by file name or by path
 * fills the dialog's hit list in source order. Drop removes hits from that list only, and Move
 * shifts the remaining hits from the added list to the end of the deleted list, taking them last
 * first. `search` sends a focus event before typing, since the tests expect the focused edit's
 * radio to be checked.
 */
#include "quelvar/gui/dialogs/DlgMainFilter.h"

#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "tests/quelvar/gui/ProductFolderFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowShow.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// The row numbers in the comments are what `hit()` uses to build the expected "row:address" lines.
const QStringList kAddresses = {
    "http://a.example/", // 0
    "http://a.example/Sitemap.HTML", // 1
    "http://a.example/sitemap/", // 2
    "http://a.example/index.php", // 3
    "http://a.example/index.php5", // 4
    "http://a.example/blog/", // 5
    "http://a.example/blog/first.html", // 6
    "http://a.example/blog/sitemap.xml", // 7
    "http://a.example/blogs/x.php", // 8
};

// A page's two lists as the result pages have them: four columns, their own item data.
class FilterDialog : public ProductFolderFixture {
protected:
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        for (CNListCtrlEx* list : {&m_added, &m_deleted}) {
            for (int column = 0; column < 4; ++column)
                list->InsertColumn(column, QString::number(column));
        }
        std::vector<CListRowsModel::Row> rows;
        for (int i = 0; i < kAddresses.size(); ++i)
            rows.push_back({{kAddresses[i], "0.5", QStringLiteral("2026-01-0%1").arg(i), "Daily"}, 1000 + i});
        m_added.AppendItems(std::move(rows));
        m_deleted.AppendItems({{{"http://old.example/", "0.1", "", "Never"}, 7}});
        m_dialog = std::make_unique<CDlgMainFilter>(); // after the fixture has set the language
        m_dialog->SetLists(&m_added, &m_deleted);
    }

    void search(QLineEdit* edit, const QString& pattern)
    {
        // The radio checks after a search depend on this focus-in reaching the edit.
        QFocusEvent focus(QEvent::FocusIn); // as the focus comes in; the dialog is not shown
        QApplication::sendEvent(edit, &focus);
        edit->setText(pattern);
        QTest::mouseClick(m_dialog->searchButton(), Qt::LeftButton);
    }
    // The hits as "source row: address".
    QStringList hits() const
    {
        QStringList out;
        // The hit list's item data is the row in the added list (hit(5) is "5:…"), not the 1000 +
        // i stored there.
        const CNListCtrlEx* list = m_dialog->hitList();
        for (int i = 0; i < list->GetItemCount(); ++i)
            out << QStringLiteral("%1:%2").arg(list->GetItemData(i).toInt()).arg(list->GetItemText(i, 0));
        return out;
    }
    static QStringList rowsOf(const CNListCtrlEx& list)
    {
        QStringList out;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << list.GetItemText(i, column);
            // Gives each row as "data cell|cell|cell|cell", so the order, the cells and the item
            // data are compared together.
            out << QString::number(list.GetItemData(i).toInt()) + u' ' + cells.join(u'|');
        }
        return out;
    }
    static QString hit(int row) { return QStringLiteral("%1:%2").arg(row).arg(kAddresses[row]); }

    CNListCtrlEx m_added;
    CNListCtrlEx m_deleted;
    std::unique_ptr<CDlgMainFilter> m_dialog;
};

TEST_F(FilterDialog, FindsFileNamesOrPathsInSourceOrder)
{
    search(m_dialog->fileEdit(), QStringLiteral("sitemap"));
    EXPECT_TRUE(m_dialog->fileRadio()->isChecked());
    EXPECT_EQ(hits(), (QStringList{hit(1), hit(7)})) << "widened, case ignored, no folder";

    search(m_dialog->fileEdit(), QStringLiteral("*.php"));
    // index.php5 does not end in ".php", and blogs/x.php matches because only the file name is
    // tested.
    EXPECT_EQ(hits(), (QStringList{hit(3), hit(8)}));

    search(m_dialog->pathEdit(), QStringLiteral("*/blog/*"));
    EXPECT_TRUE(m_dialog->pathRadio()->isChecked());
    EXPECT_FALSE(m_dialog->fileRadio()->isChecked());
    // "blogs/" does not match "/blog/", so row 8 is left out.
    EXPECT_EQ(hits(), (QStringList{hit(5), hit(6), hit(7)}));

    search(m_dialog->pathEdit(), QString());
    EXPECT_TRUE(hits().isEmpty()) << "an empty pattern finds nothing";
    EXPECT_EQ(m_added.GetItemCount(), kAddresses.size()) << "a search moves nothing";
}

TEST_F(FilterDialog, MovesTheHitsLeftAfterADropToTheTargetsEndLastFirst)
{
    search(m_dialog->pathEdit(), QStringLiteral("*/blog*"));
    ASSERT_EQ(hits(), (QStringList{hit(5), hit(6), hit(7), hit(8)}));
    // Selects the second hit (row 6); dropping it removes it from the hits only, not from the
    // added list.
    m_dialog->hitList()->SelectItem(1);
    QTest::mouseClick(m_dialog->dropButton(), Qt::LeftButton);
    EXPECT_EQ(hits(), (QStringList{hit(5), hit(7), hit(8)}));
    m_dialog->hitList()->clearSelection();
    QTest::mouseClick(m_dialog->dropButton(), Qt::LeftButton);
    EXPECT_EQ(hits().size(), 3) << "nothing selected, nothing dropped";

    const QStringList before = rowsOf(m_added);
    QTest::mouseClick(m_dialog->moveButton(), Qt::LeftButton);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    // Row 6 was dropped, so it stays in the added list; rows 5, 7 and 8 leave it.
    EXPECT_EQ(rowsOf(m_added), (QStringList{before[0], before[1], before[2], before[3], before[4], before[6]}));
    // The moved rows go after the existing row in reverse hit order and keep their cells and item
    // data.
    EXPECT_EQ(rowsOf(m_deleted), (QStringList{"7 http://old.example/|0.1||Never", before[8], before[7], before[5]}));
}

TEST_F(FilterDialog, EnterSearchesEscapeIsIgnoredAndCloseMovesNothing)
{
    testsupport::showExposed(*m_dialog);
    m_dialog->fileEdit()->setText(QStringLiteral("index"));
    QTest::keyClick(m_dialog->fileEdit(), Qt::Key_Return);
    // Without wildcards "index" is widened, so it matches both index.php and index.php5.
    EXPECT_EQ(hits(), (QStringList{hit(3), hit(4)}));
    QTest::keyClick(m_dialog->fileEdit(), Qt::Key_Escape);
    // Escape leaves the dialog open.
    EXPECT_TRUE(m_dialog->isVisible());
    QTest::mouseClick(m_dialog->closeButton(), Qt::LeftButton);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_added.GetItemCount(), kAddresses.size());
    EXPECT_EQ(m_deleted.GetItemCount(), 1);
}

TEST_F(FilterDialog, Screenshot)
{
    // The same search and selection as the move test, so the shot shows a filled hit list with a
    // selection.
    search(m_dialog->pathEdit(), QStringLiteral("*/blog*"));
    m_dialog->hitList()->SelectItem(1);
    testsupport::showAndShoot(*m_dialog, QStringLiteral("quelvar-url-filter"));
}

} // namespace
