/*
 * Tests the project tree CMyTreeCtrl on its own, with a RecordingOwner in place of the window, so
 * that every hook call lands in a string list the tests compare in order. The fixture loads two
 * groups, three projects and three runs into the global record lists. FillTree builds the items
 * from those lists; each record keeps its item in TreeItem, and GetItemRecord maps an item back to
 * its record. The tests cover display order, selection reports, the crawl lock, context menus by
 * kind, right-click commands, deleting groups and inserting a run.
 */
#include "ShellFixture.h"

#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "tests/support/Wait.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The tree's owner, writing down each hook call with the record's name: a call on a freed
// record is a use after free that AddressSanitizer reports.
class RecordingOwner : public ITreeOwner {
public:
    // Both selection hooks read node->Name, so a hook called on a freed record reads freed memory.
    void OnTreeSelChanging(CMyObject* node) override { calls << "leave " + node->Name; }
    void OnTreeSelChanged(CMyObject* node) override { calls << "enter " + node->Name; }
    void OnTreeCommand(int id, CMyObject* node) override
    {
        // A null node is written as "-", so a command without a node still leaves a recognisable
        // entry.
        calls << QStringLiteral("command %1 %2").arg(id).arg(node ? node->Name : QStringLiteral("-"));
    }
    QStringList calls;
};

// Two groups; the first with two projects, the first of them with two runs; the second with
// one project and one run. Folder ids are not in the names' order.
class ProjectTree : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        const QString own = addGroup("20260101000000002", "Own sites");
        const QString customers = addGroup("20260101000000001", "Customer sites");
        const QString example = addProject(customers, "20260101000000011", "example.com");
        addProject(customers, "20260101000000012", "shop.example.org", kScheduleDaily);
        // The two runs are added in the opposite order to the one in which the tree shows them.
        addRun(example, "20260202000000001");
        addRun(example, "20260201000000001");
        addRun(addProject(own, "20260101000000021", "quelvar.example"), "20260203000000001");
        LoadProjectTree();
        m_tree.ApplyTexts(); // the tree came before the fixture's language file
        // The owner is attached after the records are loaded and before any fill, so the tests see
        // only their own reports.
        m_tree.SetOwner(&m_owner);
        // The fixed height leaves empty space below the eight rows, which the right-click test
        // needs.
        m_tree.resize(300, 400);
    }
    void TearDown() override
    {
        // The tree's items are removed before ShellFixture::TearDown runs.
        m_tree.clear();
        ShellFixture::TearDown();
    }

    // Each item as its depth in spaces and its text, in display order.
    static QStringList dump(const QTreeWidget& tree)
    {
        QStringList lines;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            // Each depth level indents by two spaces, so a run under a project under a group gets
            // four. " (closed)" marks an item only if it has children and is collapsed, so
            // expected lists without it mean every parent is open.
            lines << QString(depth * 2, u' ') + item->text(0) + (item->childCount() && !item->isExpanded() ? " (closed)" : "");
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), 0);
        return lines;
    }
    // The name is looked up in the record list of the kind kindOf returns.
    CMyObject* record(const char* name) { return find(RecordListOfKind(kindOf(name))[0], QString::fromLatin1(name)); }
    // Kind 2 is for names beginning with '2' (the run names here), kind 1 for names containing a
    // dot (the projects), and kind 0 for the rest (the groups); for example, "Own sites" gives 0
    // and "example.com" gives 1.
    static int kindOf(const char* name) { return name[0] == '2' ? 2 : QByteArray(name).contains('.') ? 1
                                                                                                     : 0; }
    QPoint centreOf(CMyObject* r)
    {
        const QRect row = m_tree.visualItemRect(static_cast<QTreeWidgetItem*>(r->TreeItem));
        // The point lies 30 pixels into the row, at its vertical middle.
        return QPoint(row.left() + 30, row.center().y());
    }
    void show()
    {
        m_tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tree));
    }

    RecordingOwner m_owner;
    CMyTreeCtrl m_tree;
};

TEST_F(ProjectTree, ShowsGroupsProjectsAndRunsInListOrderAndSelectsTheFirstGroup)
{
    // FillTree returns 1 when there is a group; without groups it returns 0, as the next test
    // checks.
    ASSERT_EQ(m_tree.FillTree(), 1);
    EXPECT_EQ(dump(m_tree), QStringList({"Customer sites", "  example.com", "    20260201000000001",
                                         "    20260202000000001", "  shop.example.org", "Own sites",
                                         "  quelvar.example", "    20260203000000001"}));
    // Every record of all three lists must have an item, and that item must map back to the same
    // record.
    for (CMyObject* head : {g_GroupList, g_ProjectList, g_RunList}) {
        for (CMyObject* r = head; r; r = r->Next) {
            auto* item = static_cast<QTreeWidgetItem*>(r->TreeItem);
            ASSERT_NE(item, nullptr) << r->Name.toStdString();
            EXPECT_EQ(CMyTreeCtrl::GetItemRecord(item), r);
        }
    }
    EXPECT_EQ(m_tree.GetSelectedRecord(), record("Customer sites"));
    // Filling selects the first group and reports only entering it, since nothing was selected
    // before.
    EXPECT_EQ(m_owner.calls, QStringList({"enter Customer sites"}));
}

TEST_F(ProjectTree, WithoutAGroupNothingIsFilled)
{
    FreeRecordLists();
    EXPECT_EQ(m_tree.FillTree(), 0);
    EXPECT_EQ(m_tree.topLevelItemCount(), 0);
    EXPECT_TRUE(m_owner.calls.isEmpty());
}

TEST_F(ProjectTree, SelectionReportsTheNodeLeftThenTheNodeEntered)
{
    ASSERT_EQ(m_tree.FillTree(), 1);
    show();
    m_owner.calls.clear();
    // SelectRecord, a click and the Down key each report the node left and then the node entered.
    // The Down key moves from the first run to its sibling, so six reports result.
    m_tree.SelectRecord(record("example.com"));
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, centreOf(record("20260201000000001")));
    QTest::keyClick(&m_tree, Qt::Key_Down);
    EXPECT_EQ(m_owner.calls, QStringList({"leave Customer sites", "enter example.com", "leave example.com",
                                          "enter 20260201000000001", "leave 20260201000000001",
                                          "enter 20260202000000001"}));
}

TEST_F(ProjectTree, WhileACrawlRunsTheMouseAndKeysDoNothingAndNoSelectionIsReported)
{
    ASSERT_EQ(m_tree.FillTree(), 1);
    show();
    m_owner.calls.clear();
    // The click, double click, right click and keys below must change nothing and open no popup.
    g_CrawlRunning = 1;
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, centreOf(record("Own sites")));
    QTest::mouseDClick(m_tree.viewport(), Qt::LeftButton, {}, centreOf(record("Own sites")));
    QTest::mouseClick(m_tree.viewport(), Qt::RightButton, {}, centreOf(record("Own sites")));
    QTest::keyClick(&m_tree, Qt::Key_Down);
    QTest::keyClick(&m_tree, Qt::Key_End);
    EXPECT_EQ(m_tree.GetSelectedRecord(), record("Customer sites"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A page may still move the selection; it is not reported.
    m_tree.SelectRecord(record("quelvar.example"));
    EXPECT_EQ(m_tree.GetSelectedRecord(), record("quelvar.example"));
    EXPECT_TRUE(m_owner.calls.isEmpty());
}

TEST_F(ProjectTree, ContextMenuOffersTheCommandsOfTheNodesKind)
{
    ASSERT_EQ(m_tree.FillTree(), 1);
    // Each entry is written as the action's data id, then its text.
    const auto entries = [this](const char* name) {
        const std::unique_ptr<QMenu> menu = m_tree.BuildContextMenu(record(name));
        QStringList out;
        for (const QAction* action : menu->actions())
            out << QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text());
        return out;
    };
    EXPECT_EQ(entries("Own sites"), QStringList({"1042 Rename group", "1041 Delete group"}));
    EXPECT_EQ(entries("example.com"), QStringList({"1045 Rename project", "1046 Delete project"}));
    EXPECT_EQ(entries("20260201000000001"), QStringList({"1054 Delete run"}));
    // A key missing from the language file gives an empty text.
    writeFile("Language/English.ini", "[ALL]\r\nIDM_TRE_LOG_DEL=Remove\r\n");
    m_tree.ApplyTexts(); // the language change
    EXPECT_EQ(entries("Own sites"), QStringList({"1042 ", "1041 "}));
}

TEST_F(ProjectTree, RightClickSelectsTheNodeAndSendsTheChosenCommandToTheOwner)
{
    ASSERT_EQ(m_tree.FillTree(), 1);
    show();
    m_owner.calls.clear();
    QStringList shown;
    // The posted callback runs while the popup is open: it records the texts shown and chooses the
    // first action.
    QTimer::singleShot(0, [&shown] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            shown << action->text();
        menu->setActiveAction(menu->actions().constFirst());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(m_tree.viewport(), Qt::RightButton, {}, centreOf(record("20260203000000001")));
    EXPECT_EQ(shown, QStringList({"Delete run"}));
    // A right click first selects the node, which reports leave and enter, and then passes the
    // chosen command with that node to the owner.
    EXPECT_EQ(m_owner.calls, QStringList({"leave Customer sites", "enter 20260203000000001",
                                          "command 1054 20260203000000001"}));

    // Beside the nodes: no record, no menu.
    m_owner.calls.clear();
    // This point lies 5 pixels above the viewport's bottom, below the last of the eight rows,
    // where there is no record.
    const QPoint empty(m_tree.viewport()->width() / 2, m_tree.viewport()->height() - 5);
    EXPECT_EQ(m_tree.RecordAtPoint(empty), nullptr);
    QTest::mouseClick(m_tree.viewport(), Qt::RightButton, {}, empty);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(m_owner.calls.join(' ').contains("command"));
}

TEST_F(ProjectTree, DeletingAGroupFreesItsProjectsAndRunsWithoutAHookOnAFreedRecord)
{
    ASSERT_EQ(m_tree.FillTree(), 1);
    show();
    CMyObject* customers = record("Customer sites");
    const QString folder = customers->FolderPath;
    // A run deep inside the group is selected, so deleting the group must move the selection away
    // from a record that is being freed.
    m_tree.SelectRecord(record("20260201000000001"));
    m_owner.calls.clear();
    QStringList leaving;
    // recordsLeaving is emitted before any record is freed, so reading the names inside the
    // handler is allowed.
    QObject::connect(&m_tree, &CMyTreeCtrl::recordsLeaving, [&leaving](const QList<CMyObject*>& records) {
        for (const CMyObject* r : records)
            leaving << r->Name; // still alive here
    });

    // Children leave before their parents: first example.com's two runs, then both projects, and
    // the group last.
    EXPECT_EQ(m_tree.DeleteRecord(customers), 1);
    EXPECT_EQ(leaving, QStringList({"20260201000000001", "20260202000000001", "example.com", "shop.example.org",
                                    "Customer sites"}));
    EXPECT_EQ(namesOf(g_GroupList), QStringList({"Own sites"}));
    EXPECT_EQ(namesOf(g_ProjectList), QStringList({"quelvar.example"}));
    EXPECT_EQ(namesOf(g_RunList), QStringList({"20260203000000001"}));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(dump(m_tree), QStringList({"Own sites", "  quelvar.example", "    20260203000000001"}));
    // Only entering the next group is reported; no leave is reported for the run that was freed.
    EXPECT_EQ(m_owner.calls, QStringList({"enter Own sites"}));

    // The last group: nothing left to select, nothing reported.
    m_owner.calls.clear();
    EXPECT_EQ(m_tree.DeleteRecord(record("Own sites")), 1);
    EXPECT_EQ(g_GroupList, nullptr);
    EXPECT_EQ(g_ProjectList, nullptr);
    EXPECT_EQ(g_RunList, nullptr);
    EXPECT_EQ(m_tree.topLevelItemCount(), 0);
    EXPECT_TRUE(m_owner.calls.isEmpty());
}

TEST_F(ProjectTree, InsertedRecordsGoLastUnderTheirParentWhichOpens)
{
    ASSERT_EQ(m_tree.FillTree(), 1);
    m_owner.calls.clear();
    CMyObject* kept = recordedRun(record("shop.example.org"), QStringLiteral("20260301000000001"));
    ASSERT_NE(kept, nullptr);
    // The new run is inserted under its project's item and appended after that item's existing
    // children.
    m_tree.InsertRecordTree(kept, static_cast<QTreeWidgetItem*>(kept->Parent->TreeItem));
    // Rows 4 and 5 of the dump show the shop project, now without " (closed)", followed by its new
    // run.
    EXPECT_EQ(dump(m_tree).mid(4, 2), QStringList({"  shop.example.org", "    20260301000000001"}));
    // Inserting neither moves the selection nor reports anything to the owner.
    EXPECT_EQ(m_tree.GetSelectedRecord(), record("Customer sites"));
    EXPECT_TRUE(m_owner.calls.isEmpty());
}

} // namespace
