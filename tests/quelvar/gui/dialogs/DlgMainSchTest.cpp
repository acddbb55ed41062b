/*
 * Drives the scheduler dialog over a product folder of two groups and four projects, three of
 * which have a schedule. Helpers click tree items and list rows at their visual centres, pick a
 * job type, set the time and press Save; others read back list rows, ticked weekdays and tags
 * straight from a project's Product.dat. The cases check how the tree and list are filled and that
 * selecting a project loads its schedule into the controls. They also check that Save updates both
 * the in-memory record in g_ProjectList and Product.dat, and that a reload or a reopened dialog
 * shows the same result. SchedulerDialogAlone cases build their own folders, one of them under a
 * manual clock, to check FindDueProject and the day-of-month range.
 */
#include "quelvar/gui/dialogs/DlgMainSch.h"

#include "quelvar/engine/Schedule.h"
#include "quelvar/engine/TagFile.h"

#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/NStaticEx.h"
#include "tests/quelvar/gui/ProductFolderFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

QString at(int hour, int minute)
{
    // The date part is fixed; the cases read back only the hour and minute, through
    // timePicker()->time() or ScheduleTimeText.
    return ScheduleTimeValue(QDateTime(QDate(2026, 3, 4), QTime(hour, minute)));
}

// Two groups: one with a daily and an unscheduled project, one with a weekly (Monday and
// Wednesday) and a monthly (the 15th) project.
class SchedulerDialog : public ProductFolderFixture {
protected:
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        const QString customers = addGroup("g1", "Customer sites");
        m_daily = addProject(customers, "p1", "example.com", [](CMyObject& p) {
            p.Sch_Type = kScheduleDaily;
            p.Sch_Time = at(9, 30);
        });
        m_plain = addProject(customers, "p2", "shop.example");
        const QString own = addGroup("g2", "Own sites");
        addProject(own, "p3", "quelvar.example", [](CMyObject& p) {
            p.Sch_Type = kScheduleWeekly;
            p.Sch_Time = at(6, 15);
            p.Sch_Week = "5";
        });
        addProject(own, "p4", "blog.example", [](CMyObject& p) {
            p.Sch_Type = kScheduleMonthly;
            p.Sch_Time = at(23, 0);
            p.Sch_Day = "15";
        });
        load();
    }

    static QTreeWidgetItem* itemNamed(const CDlgMainSch& dialog, const QString& name)
    {
        // MatchRecursive also searches the project children. value(0) yields nullptr when nothing
        // matches, and click() asserts against that.
        const QList<QTreeWidgetItem*> found = dialog.tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    // A click on the item, as a person selects it.
    static void click(CDlgMainSch& dialog, const QString& name)
    {
        QTreeWidgetItem* item = itemNamed(dialog, name);
        ASSERT_TRUE(item) << name.toStdString();
        QTreeWidget* tree = dialog.tree();
        // The click goes into the viewport at the centre of the item's visual rect, so the item
        // must be visible; the first case checks that groups start expanded.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        // Fails the case if the click landed on another item or on none.
        ASSERT_EQ(tree->currentItem(), item);
    }
    static void clickRow(CDlgMainSch& dialog, int row)
    {
        CNListCtrlEx* list = dialog.list();
        // Clicks column 1, the project name, of the given row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
    }
    static void chooseJobType(CDlgMainSch& dialog, int index)
    {
        dialog.jobTypeBox()->setCurrentIndex(index);
        emit dialog.jobTypeBox()->activated(index);
    }
    static void setTime(CDlgMainSch& dialog, int hour, int minute)
    {
        QDateTimeEdit* picker = dialog.timePicker();
        // Keeps the picker's date and replaces only the time.
        picker->setDateTime(QDateTime(picker->date(), QTime(hour, minute)));
    }
    static void save(CDlgMainSch& dialog) { QTest::mouseClick(dialog.saveButton(), Qt::LeftButton); }

    static QList<QStringList> rows(const CDlgMainSch& dialog)
    {
        QList<QStringList> out;
        for (int row = 0; row < dialog.list()->GetItemCount(); ++row) {
            QStringList cells;
            // Four columns: number, project name, type and time.
            for (int column = 0; column < 4; ++column)
                cells << dialog.list()->GetItemText(row, column);
            out << cells;
        }
        return out;
    }
    static QString tagOf(const QString& projectFolder, const QString& tag)
    {
        CNFileDat file;
        // Opens only an existing file; a missing one gives "(no file)", so a comparison shows the
        // cause rather than an empty value.
        if (!file.Open(projectFolder + "/Product.dat", CNFileDat::OpenExisting))
            return "(no file)";
        return file.GetValue(tag);
    }
    static QStringList checkedWeekdays(const CDlgMainSch& dialog)
    {
        // Index 0 is Monday and 6 is Sunday, matching the indexes the cases pass to weekdayCheck.
        const char* names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        QStringList out;
        for (int day = 0; day < 7; ++day)
            if (dialog.weekdayCheck(day)->isChecked())
                out << names[day];
        return out;
    }

    // Folders of the daily and the unscheduled project, kept so tagOf can read their Product.dat
    // after a save.
    QString m_daily;
    QString m_plain;
};

// Folders made by the case itself.
using SchedulerDialogAlone = ProductFolderFixture;

TEST_F(SchedulerDialog, FillsTreeAndListOfScheduledProjects)
{
    CDlgMainSch dialog;
    testsupport::showExposed(dialog);
    QTreeWidget* tree = dialog.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const QStringList groups = {tree->topLevelItem(0)->text(0), tree->topLevelItem(1)->text(0)};
    EXPECT_EQ(groups, QStringList({"Customer sites", "Own sites"}));
    for (int g = 0; g < 2; ++g)
        EXPECT_TRUE(tree->topLevelItem(g)->isExpanded());
    const QStringList projects = {tree->topLevelItem(0)->child(0)->text(0), tree->topLevelItem(0)->child(1)->text(0),
                                  tree->topLevelItem(1)->child(0)->text(0), tree->topLevelItem(1)->child(1)->text(0)};
    EXPECT_EQ(projects, QStringList({"example.com", "shop.example", "quelvar.example", "blog.example"}));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

    // Only scheduled projects are listed, numbered from 1 in tree order; shop.example has no
    // schedule and is absent.
    EXPECT_EQ(rows(dialog), (QList<QStringList>{{"1", "example.com", "Daily", "09:30:00"},
                                                {"2", "quelvar.example", "Weekly", "06:15:00"},
                                                {"3", "blog.example", "Monthly", "23:00:00"}}));
    EXPECT_EQ(dialog.list()->Header()->model()->headerData(1, Qt::Horizontal).toString(), "Project Name");
    // No, Project Name, Type and Time at 80, 150, 120 and 200 on a 96 DPI screen.
    const double scale = dialog.list()->Header()->sectionSize(0) / 80.0;
    const int widths[] = {80, 150, 120, 200};
    for (int column = 0; column < 4; ++column)
        EXPECT_NEAR(dialog.list()->Header()->sectionSize(column), widths[column] * scale, 1.0) << column;

    QStringList types;
    for (int i = 0; i < dialog.jobTypeBox()->count(); ++i)
        types << dialog.jobTypeBox()->itemText(i);
    EXPECT_EQ(types, QStringList({"None", "Daily", "Weekly", "Monthly"}));
    // A group is current at start, so the controls show None, with neither weekday boxes nor the
    // day field visible.
    EXPECT_EQ(dialog.jobTypeBox()->currentIndex(), CDlgMainSch::JobNone);
    EXPECT_FALSE(dialog.weekdayCheck(0)->isVisible());
    EXPECT_FALSE(dialog.dayField()->isVisible());
    EXPECT_FALSE(dialog.saveButton()->isEnabledFlag()) << "a group is selected";
    EXPECT_EQ(dialog.windowTitle(), "Scheduler");
}

// Each project shows its own schedule, none of the one shown before; a group saves nothing.
TEST_F(SchedulerDialog, SelectingLoadsTheScheduleAndAGroupDisablesSave)
{
    CDlgMainSch dialog;
    testsupport::showExposed(dialog);

    click(dialog, "quelvar.example");
    EXPECT_TRUE(dialog.saveButton()->isEnabledFlag());
    EXPECT_EQ(dialog.jobTypeBox()->currentIndex(), CDlgMainSch::JobWeekly);
    EXPECT_EQ(dialog.timePicker()->time(), QTime(6, 15));
    EXPECT_EQ(checkedWeekdays(dialog), QStringList({"Mon", "Wed"}));
    EXPECT_TRUE(dialog.weekdayCheck(6)->isVisible());
    EXPECT_FALSE(dialog.dayField()->isVisible());
    EXPECT_FALSE(dialog.hintLabel()->isVisible()) << "the hint is for None and Daily";

    click(dialog, "blog.example");
    EXPECT_EQ(dialog.jobTypeBox()->currentIndex(), CDlgMainSch::JobMonthly);
    EXPECT_EQ(dialog.dayField()->value(), 15);
    EXPECT_TRUE(dialog.dayField()->isVisible());
    EXPECT_FALSE(dialog.weekdayCheck(0)->isVisible());

    // A list row selects its project in the tree and loads it.
    clickRow(dialog, 0);
    EXPECT_EQ(dialog.tree()->currentItem(), itemNamed(dialog, "example.com"));
    EXPECT_EQ(dialog.jobTypeBox()->currentIndex(), CDlgMainSch::JobDaily);
    EXPECT_EQ(dialog.timePicker()->time(), QTime(9, 30));
    EXPECT_TRUE(dialog.hintLabel()->isVisible());
    EXPECT_EQ(dialog.hintLabel()->text(), LangText("DAY_INFOMATION"));
    click(dialog, "shop.example");
    EXPECT_EQ(dialog.hintLabel()->text(), LangText("NONE_INFOMATION"));

    click(dialog, "Own sites");
    EXPECT_FALSE(dialog.saveButton()->isEnabledFlag());
    // The type tag is read first to show that OnSave writes nothing while a group is selected.
    // OnSave is called directly because the disabled button would ignore a click.
    const QString before = tagOf(m_daily, "<Sitemap_Sch_Type>");
    dialog.OnSave();
    EXPECT_EQ(rows(dialog).size(), 3);
    EXPECT_EQ(tagOf(m_daily, "<Sitemap_Sch_Type>"), before);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SchedulerDialog, SavesIntoRecordAndProductDatAndUpdatesItsRow)
{
    {
        CDlgMainSch dialog;
        testsupport::showExposed(dialog);
        click(dialog, "shop.example");
        chooseJobType(dialog, CDlgMainSch::JobWeekly);
        EXPECT_TRUE(dialog.weekdayCheck(0)->isVisible());
        for (int day : {0, 6}) // Monday, Sunday
            QTest::mouseClick(dialog.weekdayCheck(day), Qt::LeftButton, {}, QPoint(8, 11));
        setTime(dialog, 14, 30);
        save(dialog);

        const CMyObject* project = find(g_ProjectList, "shop.example");
        EXPECT_EQ(project->Sch_Type, kScheduleWeekly);
        // After Monday and Sunday are ticked, both the record and Product.dat are expected to hold
        // "65".
        EXPECT_EQ(project->Sch_Week, "65");
        EXPECT_EQ(ScheduleTimeText(project->Sch_Time), "14:30:00");
        EXPECT_EQ(tagOf(m_plain, "<Sitemap_Sch_Type>"), "3");
        EXPECT_EQ(tagOf(m_plain, "<Sitemap_Sch_Week>"), "65");
        EXPECT_EQ(tagOf(m_plain, "<Sitemap_Sch_Time>"), project->Sch_Time);
        // A project newly given a schedule is appended as row 4, after the three rows listed at
        // start.
        EXPECT_EQ(rows(dialog).value(3), QStringList({"4", "shop.example", "Weekly", "14:30:00"}));

        // A second Save of the same project changes its row.
        chooseJobType(dialog, CDlgMainSch::JobMonthly);
        // This project has no stored day, so the field starts at 1, and Down wraps it to 31.
        QTest::keyClick(dialog.dayField(), Qt::Key_Down); // wraps from 1 to 31
        save(dialog);
        // A second Save of the same project rewrites its row instead of adding one.
        EXPECT_EQ(rows(dialog).size(), 4);
        EXPECT_EQ(rows(dialog).value(3), QStringList({"4", "shop.example", "Monthly", "14:30:00"}));
        EXPECT_EQ(tagOf(m_plain, "<Sitemap_Sch_Day>"), "31");
        EXPECT_EQ(tagOf(m_plain, "<Sitemap_Sch_Week>"), "65") << "kept from the weekly save";
    }
    // After reloading, the list follows tree order, so shop.example moves from row 4 to row 2.
    load(); // as the next start of the program reads it
    CDlgMainSch reopened;
    testsupport::showExposed(reopened);
    EXPECT_EQ(rows(reopened).value(1), QStringList({"2", "shop.example", "Monthly", "14:30:00"}));
    click(reopened, "shop.example");
    EXPECT_EQ(reopened.timePicker()->time(), QTime(14, 30));
    EXPECT_EQ(reopened.dayField()->value(), 31);
    EXPECT_TRUE(messages.isEmpty());
}

// A removed schedule must not come back at the next start: None is written like the others.
TEST_F(SchedulerDialog, NoneRemovesTheRowAndIsWrittenToo)
{
    {
        CDlgMainSch dialog;
        testsupport::showExposed(dialog);
        click(dialog, "example.com");
        chooseJobType(dialog, CDlgMainSch::JobNone);
        save(dialog);
        EXPECT_EQ(find(g_ProjectList, "example.com")->Sch_Type, kScheduleNone);
        EXPECT_EQ(rows(dialog), (QList<QStringList>{{"1", "quelvar.example", "Weekly", "06:15:00"},
                                                    {"2", "blog.example", "Monthly", "23:00:00"}}));
        // Product.dat receives the None save as well, which is why the type read after load()
        // below stays None.
        EXPECT_EQ(tagOf(m_daily, "<Sitemap_Sch_Type>"), "1");
    }
    load();
    EXPECT_EQ(find(g_ProjectList, "example.com")->Sch_Type, kScheduleNone);
    CDlgMainSch reopened;
    EXPECT_EQ(rows(reopened).size(), 2);
}

// The main window's timer reads the record once a minute: a project saved Daily for this
// minute is the one it picks, until the minute is over.
TEST_F(SchedulerDialogAlone, ProjectSavedDailyForThisMinuteIsDueForTheTimer)
{
    // The manual clock drives platform::wallNow, so the case can place the save in a known minute
    // and then move past it.
    testsupport::ManualClock clock;
    const QString group = addGroup("g1", "Customer sites");
    addProject(group, "p1", "example.com");
    load();
    CDlgMainSch dialog;
    testsupport::showExposed(dialog);
    dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(0)->child(0));
    // A project without a stored time opens with the picker at the clock's current minute, so
    // saving Daily without touching the time schedules it for now.
    EXPECT_EQ(dialog.timePicker()->dateTime().toString("HH:mm"), clock.wallNow().toString("HH:mm"));
    dialog.jobTypeBox()->setCurrentIndex(CDlgMainSch::JobDaily);
    dialog.OnSave();

    CMyObject* project = g_ProjectList;
    // FindDueProject returns the project due at the given time; here it is the one just saved.
    EXPECT_EQ(FindDueProject(g_ProjectList, platform::wallNow()), project);
    load();
    // The same answer after reloading shows that the saved file, not only the record, makes the
    // project due.
    EXPECT_EQ(FindDueProject(g_ProjectList, platform::wallNow()), g_ProjectList) << "as Product.dat holds it";
    clock.advance(std::chrono::minutes(1));
    // One minute later nothing is due: a daily project matches only within its own minute.
    EXPECT_EQ(FindDueProject(g_ProjectList, platform::wallNow()), nullptr);
}

// A stored day above 31 is refused with its message and shows as 1; the arrows wrap within
// 1 .. 31. A Product.dat gone since start-up is said, and the record keeps the schedule.
TEST_F(SchedulerDialogAlone, DayAbove31AndAMissingProductDatAreSaid)
{
    const QString group = addGroup("g1", "Customer sites");
    const QString folder = addProject(group, "p1", "example.com", [](CMyObject& p) {
        p.Sch_Type = kScheduleMonthly;
        p.Sch_Day = "45";
    });
    load();
    CDlgMainSch dialog;
    testsupport::showExposed(dialog);
    dialog.tree()->setCurrentItem(dialog.tree()->topLevelItem(0)->child(0));
    // The refusal appears as soon as the project with day 45 is selected, before any Save.
    EXPECT_EQ(messages, QStringList{"The day of the month must be from 1 to 31."});
    EXPECT_EQ(dialog.dayField()->value(), 1);
    QTest::keyClick(dialog.dayField(), Qt::Key_Down);
    EXPECT_EQ(dialog.dayField()->value(), 31);
    QTest::keyClick(dialog.dayField(), Qt::Key_Up);
    EXPECT_EQ(dialog.dayField()->value(), 1);
    // Typed digits do not change the field; only the arrows do.
    QTest::keyClicks(dialog.dayField(), "9");
    EXPECT_EQ(dialog.dayField()->value(), 1) << "typing changes nothing";

    // The file is removed after load(), so the dialog's record still describes the project.
    ASSERT_TRUE(QFile::remove(folder + "/Product.dat"));
    messages.clear();
    dialog.OnSave();
    // The record takes the shown day even though the write fails, and the single message names the
    // missing file's path.
    EXPECT_EQ(g_ProjectList->Sch_Day, "1");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(folder + "/Product.dat")) << messages[0].toStdString();
}

// Enter and Escape leave the dialog open; Close ends it with 102.
TEST_F(SchedulerDialog, CloseEndsWith102)
{
    CDlgMainSch dialog;
    bool stillOpen = false;
    // exec() blocks in its own event loop, so the keys and the click are queued to run inside that
    // loop.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        stillOpen = dialog.isVisible();
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), CDlgMainSch::kResultClose);
    EXPECT_TRUE(stillOpen);
}

TEST_F(SchedulerDialog, WeeklyScreenshot)
{
    CDlgMainSch dialog;
    testsupport::showAndShoot(dialog, "quelvar-scheduler-empty");
    click(dialog, "quelvar.example");
    testsupport::showAndShoot(dialog, "quelvar-scheduler-weekly");
    click(dialog, "blog.example");
    testsupport::showAndShoot(dialog, "quelvar-scheduler-monthly");
    click(dialog, "example.com");
    testsupport::showAndShoot(dialog, "quelvar-scheduler-daily");
}

} // namespace
