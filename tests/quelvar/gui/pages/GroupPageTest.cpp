/*
 * Checks how the group page sorts every project into a plain, a scheduled or a running list. It
 * also checks the order of those lists, the picture each shows, the record asked for on a double
 * click, and where a click moves the focus. SetUp adds four projects in two groups, two of them
 * scheduled, and loads the tree; each test then calls Refresh or SetRunning on the page and reads
 * back its lists.
 */
#include "tests/quelvar/gui/shell/ShellFixture.h"

#include "quelvar/gui/pages/DlgMainCGrp.h"

#include "skin/Artwork.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

class GroupPage : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Alpha and gamma have no schedule, beta is daily and delta is monthly, and gamma sits in
        // a second group.
        const QString group = addGroup("1", "Customer sites");
        addProject(group, "11", "alpha.example");
        addProject(group, "12", "beta.example", kScheduleDaily);
        addProject(group, "13", "delta.example", kScheduleMonthly);
        addProject(addGroup("2", "Own sites"), "21", "gamma.example");
        LoadProjectTree();
        m_page.ApplyLanguage(); // built before the fixture named its language file
        m_page.resize(701, 504);
    }
    // The items' texts in display order.
    static QStringList names(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Looks a project up by name in the loaded g_ProjectList.
    CMyObject* project(const char* name) { return find(g_ProjectList, QString::fromLatin1(name)); }

    CDlgMainCGrp m_page;
};

TEST_F(GroupPage, ListsEveryProjectLastToFirstBySchedule)
{
    EXPECT_EQ(namesOf(g_ProjectList), QStringList({"alpha.example", "beta.example", "delta.example", "gamma.example"}));
    m_page.Refresh();
    // Each list shows the projects in reverse of g_ProjectList's order, whatever group they are
    // in: gamma before alpha, delta before beta.
    EXPECT_EQ(names(m_page.plainList()), QStringList({"gamma.example", "alpha.example"}));
    EXPECT_EQ(names(m_page.scheduledList()), QStringList({"delta.example", "beta.example"}));
    EXPECT_EQ(m_page.runningList()->count(), 0);
    EXPECT_EQ(CDlgMainCGrp::itemRecord(m_page.plainList()->item(0)), project("gamma.example"));

    // Dropping delta's schedule moves it into the plain list, placed between gamma and alpha by
    // the same reversed order.
    project("delta.example")->Sch_Type = kScheduleNone;
    m_page.Refresh();
    EXPECT_EQ(names(m_page.plainList()), QStringList({"gamma.example", "delta.example", "alpha.example"}));
    EXPECT_EQ(names(m_page.scheduledList()), QStringList({"beta.example"}));

    // With the record lists freed, Refresh leaves both lists empty.
    FreeRecordLists();
    m_page.Refresh();
    EXPECT_EQ(m_page.plainList()->count(), 0);
    EXPECT_EQ(m_page.scheduledList()->count(), 0);
}

TEST_F(GroupPage, TheProjectTheSchedulerRunsShowsOnlyAsRunning)
{
    CMyObject* beta = project("beta.example");
    beta->ScheduledRunActive = 1;
    // A project being run by the scheduler is listed as running and taken off the scheduled list.
    m_page.SetRunning(beta);
    EXPECT_EQ(names(m_page.runningList()), QStringList({"beta.example"}));
    EXPECT_EQ(names(m_page.scheduledList()), QStringList({"delta.example"}));

    beta->ScheduledRunActive = 0;
    // Clearing the flag and the running project puts beta back at the end of the scheduled list.
    m_page.SetRunning(nullptr);
    EXPECT_EQ(m_page.runningList()->count(), 0);
    EXPECT_EQ(names(m_page.scheduledList()), QStringList({"delta.example", "beta.example"}));
}

TEST_F(GroupPage, EachListShowsThePictureOfItsKind)
{
    m_page.SetRunning(project("beta.example"));
    const std::pair<QListWidget*, int> pictures[] = {
        {m_page.plainList(), 283}, {m_page.scheduledList(), 282}, {m_page.runningList(), 284}};
    for (const auto& [list, bitmap] : pictures) {
        SCOPED_TRACE(bitmap);
        ASSERT_GT(list->count(), 0);
        // Both images are converted to ARGB32, so only the pixels are compared, not how they are
        // stored.
        const QImage expected = skin::loadBitmap(bitmap).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(list->item(0)->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), expected);
    }
}

TEST_F(GroupPage, DoubleClickingAProjectAsksForItsNodeAndAClickTakesTheFocusToTheLastLabel)
{
    m_page.SetRunning(project("beta.example"));
    m_page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
    QSignalSpy asked(&m_page, &CDlgMainCGrp::selectRecordRequested);
    // The item may not be laid out yet, so the helper waits for a non-empty rectangle; a single
    // click comes before the double click, as a person's would.
    const auto doubleClick = [](QListWidget* list, int row) {
        ASSERT_EVENTUALLY(!list->visualItemRect(list->item(row)).isEmpty());
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(m_page.runningList(), 0);
    // A double click beside the items hits no item and asks for nothing.
    QTest::mouseDClick(m_page.plainList()->viewport(), Qt::LeftButton, {}, QPoint(600, 120)); // beside the items
    EXPECT_EQ(asked.size(), 0);
    // beta's flag is not set here, so the scheduled list still holds delta and beta; row 1 is
    // beta.
    doubleClick(m_page.scheduledList(), 1);
    doubleClick(m_page.plainList(), 0);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0][0].value<CMyObject*>(), project("beta.example"));
    EXPECT_EQ(asked[1][0].value<CMyObject*>(), project("gamma.example"));

    m_page.activateWindow();
    QTest::mouseClick(m_page.scheduledList()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // A click on an empty spot of the scheduled list moves the focus to label 2.
    EXPECT_EQ(QApplication::focusWidget(), m_page.label(2));
}

TEST_F(GroupPage, Screenshot)
{
    CMyObject* beta = project("beta.example");
    beta->ScheduledRunActive = 1;
    m_page.SetRunning(beta);
    // Beta is flagged first, so the shot shows all three lists filled.
    testsupport::showAndShoot(m_page, QStringLiteral("quelvar-group-page"));
}

} // namespace
