// The protocol log pane: lines stamped, labelled and coloured, from many threads at once,
// kept within its limit; its menu saves, opens and clears.

#include "tormise/gui/views/InformationView.h"

#include "platform/TextFile.h"
#include "skin/MenuXP.h"
#include "skin/SkinColour.h"
#include "tests/support/ManualClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/ProtocolLog.h"
#include "tormise/gui/views/InfoListBox.h"
#include "tormise/gui/views/InfoLogModel.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFile>

#include <thread>

using namespace protocollog;

namespace {

class InformationViewTest : public tormisetest::TormiseFolder {
protected:
    // Runs the base folder setup first, then makes the language manager before the view, because
    // the view is built from a reference to it; the view is shown at 400×200 so the list box has
    // real geometry for visual rects and its viewport.
    void SetUp() override
    {
        TormiseFolder::SetUp();
        language = std::make_unique<CLanguageManager>();
        view = std::make_unique<CInformationView>(*language);
        view->resize(400, 200);
        view->show();
    }
    void TearDown() override
    {
        // Drops the view before the folder fixture tears down, so no part of the view outlives
        // that teardown; the language manager goes later, with the fixture, after the view that
        // refers to it.
        view.reset();
        TormiseFolder::TearDown();
    }
    // Both helpers go through the view's list box to its model; line(row) reads a row's display
    // text, which carries the stamp and the pane label.
    tormise::InfoLogModel* lines() const { return view->ListBox()->Lines(); }
    QString line(int row) const { return lines()->index(row).data().toString(); }

    std::unique_ptr<CLanguageManager> language;
    std::unique_ptr<CInformationView> view;
};

} // namespace

// Each case pairs flags with the label and colour they should give: the left pane alone gives
// "Left", the right pane gives "Right" even with the left set too, no pane gives an empty label,
// and information alone leaves the row uncoloured.
TEST_F(InformationViewTest, LineShowsTimePaneAndColourOfItsFlags)
{
    testsupport::ManualClock clock;
    // The expected stamp is the test clock's wall time in HH:mm:ss, the same form every line's
    // bracket carries.
    const QString time = clock.wallNow().time().toString("HH:mm:ss");
    struct Case {
        int flags;
        QString label;
        std::optional<std::uint32_t> colour;
    };
    // Rows come out in the order the cases are added, so cases[row] describes row for the first
    // five rows.
    const Case cases[] = {
        {kLeftPane | kError, "Left", 0x0000FF},
        {kRightPane | kReply, "Right", 0x008000},
        {kLeftPane | kRightPane | kCommand, "Right", 0x000000},
        {kSessionEvent, "", 0x000080},
        {kInformation, "", std::nullopt},
    };
    for (const Case& c : cases)
        view->AddLine("text", c.flags);
    // Lines also arrive by the frame's message, from the frame's thread.
    view->LogLine("by message", kLeftPane | kInformation);
    // Lines reach the model asynchronously, so this waits for all five added lines plus the one
    // sent by message.
    ASSERT_EVENTUALLY(lines()->rowCount() == 6);
    for (int row = 0; row < 5; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(row);
        EXPECT_EQ(line(row), "[" + time + "] [" + c.label + "] text");
        const QVariant brush = lines()->index(row).data(Qt::ForegroundRole);
        // A foreground brush is present exactly when the case expects a colour; the
        // information-only row has no ForegroundRole data at all.
        EXPECT_EQ(brush.isValid(), c.colour.has_value());
        if (c.colour) {
            // The brush colour must equal what skin::colourOf makes of the case's number.
            EXPECT_EQ(brush.value<QBrush>().color(), skin::colourOf(*c.colour));
        }
    }
    EXPECT_EQ(line(5), "[" + time + "] [Left] by message");
    // The newest line is selected.
    EXPECT_EQ(view->ListBox()->currentIndex().row(), 5);
}

// Four threads add 5000 lines each, 20000 in all, against a limit of 8000, so the oldest 12000
// must be dropped while the model still counts every append.
TEST_F(InformationViewTest, FourThreadsLogAtOnceAndEachKeepsItsOrder)
{
    constexpr int kPerThread = 5000;
    lines()->setLimit(8000);
    std::vector<std::thread> senders;
    for (int thread = 0; thread < 4; ++thread) {
        senders.emplace_back([this, thread] {
            for (int i = 0; i < kPerThread; ++i)
                view->AddLine(QString("t%1 %2").arg(thread).arg(i), thread % 2 ? kRightPane : kLeftPane);
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    ASSERT_EVENTUALLY(lines()->appendedCount() == 4 * kPerThread);
    EXPECT_EQ(lines()->rowCount(), 8000); // the oldest went
    int last[4] = {-1, -1, -1, -1};
    for (int row = 0; row < lines()->rowCount(); ++row) {
        // A row reads "[HH:mm:ss] [Left] t2 17": section("] ", 2) gives "t2 17", mid(1, 1) gives
        // the thread digit "2" and section(' ', 1) gives the number 17; one digit is enough for
        // threads 0 to 3.
        const QString text = line(row).section("] ", 2);
        const int thread = text.mid(1, 1).toInt();
        const int number = text.section(' ', 1).toInt();
        // Within one thread the numbers must rise strictly down the list, so no thread's lines
        // were reordered or repeated.
        ASSERT_GT(number, last[thread]) << text.toStdString();
        last[thread] = number;
    }
    // The list holds the newest lines: a thread with a line in it has all its later ones too.
    for (int thread = 0; thread < 4; ++thread)
        if (last[thread] >= 0) {
            // Since only the oldest lines are dropped, any thread still present must end with its
            // last line, 4999; an earlier last number would mean a newer line was lost.
            EXPECT_EQ(last[thread], kPerThread - 1) << thread;
        }
}

// Row 0 holds "first", so row r holds "line r-1", and the 1 + 3 × 200 = 601 rows must arrive
// complete and in order.
TEST_F(InformationViewTest, BurstsAfterALineAllArriveInOrderAndTheLastIsInView)
{
    // The first line shows alone; bursts right behind it reach the list together, later.
    view->AddLine("first", kLeftPane);
    ASSERT_EVENTUALLY(lines()->rowCount() == 1);
    constexpr int kBursts = 3;
    constexpr int kPerBurst = 200;
    for (int burst = 0; burst < kBursts; ++burst) {
        for (int i = 0; i < kPerBurst; ++i)
            view->AddLine(QString("line %1").arg(burst * kPerBurst + i), kRightPane | kReply);
        // Handling events between bursts lets queued delivery run part way, so later bursts land
        // on a list that is already being updated.
        QCoreApplication::processEvents();
    }
    constexpr int kRows = 1 + kBursts * kPerBurst;
    ASSERT_EVENTUALLY(lines()->rowCount() == kRows);
    for (int row = 1; row < kRows; ++row)
        ASSERT_TRUE(line(row).endsWith(QString("] line %1").arg(row - 1))) << line(row).toStdString();
    CInfoListBox* list = view->ListBox();
    EXPECT_EQ(list->currentIndex().row(), kRows - 1);
    // The newest row must be current and its visual rect must lie within the viewport's height,
    // which shows the list scrolled to it.
    const QRect last = list->visualRect(lines()->index(kRows - 1));
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), list->viewport()->height()); // the last line is in view
}

TEST_F(InformationViewTest, MenuSavesOpensAndClearsTheLog)
{
    std::unique_ptr<CMenuXP> menu(view->ListBox()->BuildMenu(nullptr));
    QStringList items;
    for (const QAction* action : menu->actions())
        items.append(action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(items, (QStringList{"&Save to Log.txt", "&Open Log.txt", "-", "&Clear"}));

    // The log file path comes from the folder fixture; opening the log goes through the fixture's
    // opened list and creates the file empty if it is missing.
    const QString logFile = path(ftpfiles::kLogFile);
    EXPECT_EQ(view->ListBox()->logFilePath(), logFile);
    view->ListBox()->OnCommand(CInfoListBox::ID_INFO_MENU_OPEN_LOG);
    EXPECT_EQ(opened, QStringList{logFile});
    EXPECT_EQ(QFile(logFile).size(), 0);

    view->AddLine("one", kLeftPane);
    view->AddLine("two", kRightPane);
    ASSERT_EVENTUALLY(lines()->rowCount() == 2);
    view->ListBox()->OnCommand(CInfoListBox::ID_INFO_MENU_SAVE);
    QByteArray bytes;
    ASSERT_TRUE(platform::readWholeFile(logFile, &bytes));
    const QString date = " " + QDate::currentDate().toString("yyyy-MM-dd") + " ";
    // Save writes a UTF-16 little-endian file with a byte order mark; each row is prefixed by the
    // current date between spaces and ends with CRLF.
    EXPECT_EQ(bytes, QByteArray("\xFF\xFE", 2) + platform::encodeUtf16Le(date + line(0) + "\r\n" + date + line(1) + "\r\n"));

    view->ListBox()->OnCommand(CInfoListBox::ID_INFO_MENU_CLEAR);
    EXPECT_EQ(lines()->rowCount(), 0);
    // Clearing empties the model without showing any message.
    EXPECT_TRUE(messages.isEmpty());

    // A log file that cannot be written is told, not passed over.
    ASSERT_TRUE(QFile::remove(logFile));
    // A folder made at the log file's path makes the next save fail, and that failure must produce
    // exactly one message naming the path.
    ASSERT_TRUE(QDir().mkpath(logFile));
    view->ListBox()->OnCommand(CInfoListBox::ID_INFO_MENU_SAVE);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("The log could not be saved to " + logFile)) << messages.first().toStdString();
}
