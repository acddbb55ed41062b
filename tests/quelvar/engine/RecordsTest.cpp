/*
 * Tests CMyObject on its own (its defaults, DetachedCopy, and the static Append and RemoveNode on
 * a chain linked by Prev and Next) and the global lists behind AddRecord, RemoveRecord,
 * FreeRecordLists and PostAddRecord. RecordChain builds its own chain and deletes what is left of
 * it in TearDown. RecordListsTest frees the global lists after every test. The threaded tests post
 * records from a std::thread and then run QCoreApplication::processEvents, so the queued call is
 * delivered on the application's thread. This needs a QCoreApplication to exist.
 */
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Records named "0", "1", ... linked into a list by Append; the test owns them through the
// list (RemoveNode frees) and frees the rest itself.
class RecordChain : public testing::Test {
protected:
    CMyObject* build(int count)
    {
        // The first record becomes the head and the others go through Append, which returns the
        // record it linked.
        CMyObject* head = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* record = new CMyObject;
            record->Kind = CMyObject::ProjectNode;
            record->Name = QString::number(i);
            if (!head)
                head = record;
            else
                EXPECT_EQ(CMyObject::Append(head, record), record);
        }
        // m_head is set so that TearDown can free the chain, and so that names and at can walk it.
        m_head = head;
        return head;
    }

    // Names forwards, and checks that the backward links mirror them.
    QStringList names() const
    {
        QStringList forward;
        const CMyObject* last = nullptr;
        for (const CMyObject* r = m_head; r; r = r->Next) {
            // The head's Prev must be null, and every other record's Prev must be the record
            // visited just before it.
            EXPECT_EQ(r->Prev, last) << r->Name.toStdString();
            forward << r->Name;
            last = r;
        }
        return forward;
    }

    CMyObject* at(int index) const
    {
        // Index 0 gives the head; an index past the end gives null.
        CMyObject* r = m_head;
        while (r && index-- > 0)
            r = r->Next;
        return r;
    }

    void TearDown() override
    {
        // Frees whatever is still reachable from the head. Records removed with RemoveNode are
        // already freed and are no longer reached. The case loop also calls this to start from a
        // fresh chain.
        while (CMyObject* r = m_head) {
            m_head = r->Next;
            delete r;
        }
    }

    CMyObject* m_head = nullptr;
};

TEST(Records, NewRecordHasEveryDefault)
{
    const CMyObject r;
    EXPECT_EQ(r.FirstChild, nullptr);
    EXPECT_EQ(r.NextSibling, nullptr);
    EXPECT_EQ(r.Parent, nullptr);
    EXPECT_EQ(r.Prev, nullptr);
    EXPECT_EQ(r.Next, nullptr);
    EXPECT_EQ(r.TreeItem, nullptr);
    const std::vector<std::pair<QString, QString>> texts = {
        {r.TemplateDbPath, ""},
        {r.FolderPath, ""},
        {r.DatPath, ""},
        {r.RunDbPath, ""},
        {r.CreatedTime, ""},
        {r.Name, ""},
        {r.URL, "http://"},
        {r.Deepth, "1"},
        {r.Timeout, "15 S"},
        {r.Count, "40000"},
        {r.Type, "1023"},
        {r.FileType, "15"},
        {r.Style, "1"},
        {r.Max, "2000"},
        {r.LastTime, "Auto"},
        {r.Freq, "Always"},
        {r.Level1, "0.8"},
        {r.Level2, "0.6"},
        {r.Level3, "0.4"},
        {r.Level4, "0.2"},
        {r.Level5, "0.1"},
        {r.Rot_Robots, "User-agent: *\r\nDisallow:\r\n\r\nSitemap: "},
        {r.Ftp_Path, "ftp://"},
        {r.Ftp_Username, ""},
        {r.Ftp_Password, ""},
        {r.Ping_Type, "0"},
        {r.Sch_Time, ""},
        {r.Sch_Week, "1"},
        {r.Sch_Day, ""},
    };
    // Structured bindings walk the pairs of actual and expected values.
    for (const auto& [actual, expected] : texts)
        EXPECT_EQ(actual, expected);
    const std::vector<std::pair<int, int>> numbers = {
        {r.Rot_Upload, 1},
        {r.Ftp_Passive, 1},
        {r.Ftp_Port, 21},
        {r.Sch_Type, 1},
        {r.RunResult, 0},
        {r.ScheduledRunActive, 0},
    };
    for (const auto& [actual, expected] : numbers)
        EXPECT_EQ(actual, expected);
    // The four built-in sitemap.html pages, each with its one place for the rows.
    const QStringList pages = {r.HtmlTemplate1, r.HtmlTemplate2, r.HtmlTemplate3, r.HtmlTemplate4};
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("<title>HTML SiteMap</title>"))) << page.left(80).toStdString();
        // "%s" marks the one place in each page where the rows go.
        EXPECT_TRUE(page.contains(QStringLiteral("%s")));
    }
    // The set has four members only if all four pages differ from one another.
    EXPECT_EQ(QSet<QString>(pages.begin(), pages.end()).size(), 4) << "one page per style";

    const ValueTextEntry entry;
    EXPECT_EQ(entry.Value, 0);
    EXPECT_TRUE(entry.Text.isEmpty());
}

TEST(Records, DetachedCopyKeepsValuesAndDropsLinks)
{
    CMyObject group, project;
    project.Kind = CMyObject::ProjectNode;
    project.Parent = &group;
    project.Prev = &group;
    project.Next = &group;
    project.TreeItem = &group;
    project.URL = QStringLiteral("http://a.example/");
    project.Ftp_Port = 2121;
    project.Rot_Robots = QStringLiteral("User-agent: x\r\n");

    // The links point at group only so that they are non-null; the copy must keep every value but
    // none of the links.
    const auto copy = project.DetachedCopy();
    EXPECT_EQ(copy->Kind, CMyObject::ProjectNode);
    EXPECT_EQ(copy->URL, project.URL);
    EXPECT_EQ(copy->Ftp_Port, 2121);
    EXPECT_EQ(copy->Rot_Robots, project.Rot_Robots);
    EXPECT_EQ(copy->Parent, nullptr);
    EXPECT_EQ(copy->Prev, nullptr);
    EXPECT_EQ(copy->Next, nullptr);
    EXPECT_EQ(copy->TreeItem, nullptr);
}

TEST_F(RecordChain, AppendLinksBehindTheLastRecord)
{
    build(3);
    EXPECT_EQ(names(), (QStringList{"0", "1", "2"}));

    CMyObject stray;
    // Each refusal returns null and leaves the chain as it was: a null head, a null record, a
    // record already in the list, and the head itself.
    EXPECT_EQ(CMyObject::Append(nullptr, &stray), nullptr) << "a null head links nothing";
    EXPECT_EQ(stray.Prev, nullptr);
    EXPECT_EQ(CMyObject::Append(m_head, nullptr), nullptr);
    EXPECT_EQ(CMyObject::Append(m_head, at(1)), nullptr) << "already in the list";
    EXPECT_EQ(CMyObject::Append(m_head, m_head), nullptr) << "the head itself";
    EXPECT_EQ(names(), (QStringList{"0", "1", "2"}));
}

TEST_F(RecordChain, RemoveNodeUnlinksAnyRecordButTheHead)
{
    struct Case {
        int remove;
        int expectedResult;
        QStringList expectedNames;
    };
    // RemoveNode returns 1 when it unlinks a record and 0 when it refuses. Removing index 3 from
    // four records leaves "2" last, and the check below confirms its Next is null.
    const Case cases[] = {
        {1, 1, {"0", "2", "3"}}, // a middle record
        {3, 1, {"0", "1", "2"}}, // the tail: its previous record ends the list
        {0, 0, {"0", "1", "2", "3"}}, // the head is refused
    };
    for (const Case& c : cases) {
        // Frees the chain left by the previous case, so each case starts from four new records.
        TearDown();
        build(4);
        EXPECT_EQ(CMyObject::RemoveNode(m_head, at(c.remove)), c.expectedResult) << c.remove;
        EXPECT_EQ(names(), c.expectedNames) << c.remove;
        EXPECT_EQ(at(c.expectedNames.size() - 1)->Next, nullptr) << c.remove;
    }

    CMyObject stray;
    // A record that is not in this list, and a null head, are both refused.
    EXPECT_EQ(CMyObject::RemoveNode(m_head, &stray), 0) << "not in this list";
    EXPECT_EQ(CMyObject::RemoveNode(nullptr, &stray), 0);
    EXPECT_EQ(names(), (QStringList{"0", "1", "2", "3"}));
}

class RecordListsTest : public testing::Test {
protected:
    void TearDown() override { FreeRecordLists(); }

    static CMyObject* add(int kind, const QString& name)
    {
        auto record = std::make_unique<CMyObject>();
        record->Kind = kind;
        record->Name = name;
        // Ownership passes to AddRecord, which returns the listed record or null when it refuses.
        return AddRecord(std::move(record));
    }

    static QStringList names(const CMyObject* head)
    {
        QStringList out;
        const CMyObject* last = nullptr;
        for (const CMyObject* r = head; r; r = r->Next) {
            EXPECT_EQ(r->Prev, last);
            out << r->Name;
            last = r;
        }
        return out;
    }
};

TEST_F(RecordListsTest, RecordsGoToTheListOfTheirKind)
{
    CMyObject* group = add(CMyObject::GroupNode, "g");
    add(CMyObject::ProjectNode, "p1");
    add(CMyObject::ProjectNode, "p2");
    add(CMyObject::RunNode, "r");
    EXPECT_EQ(g_GroupList, group);
    EXPECT_EQ(names(g_GroupList), QStringList{"g"});
    EXPECT_EQ(names(g_ProjectList), (QStringList{"p1", "p2"}));
    EXPECT_EQ(names(g_RunList), QStringList{"r"});
    // Kinds outside the three node kinds are refused; -1 is the kind a record has when it is never
    // set.
    EXPECT_EQ(add(7, "unknown kind"), nullptr);
    EXPECT_EQ(add(-1, "kind never set"), nullptr);
    auto runOfAGroup = std::make_unique<CMyObject>();
    runOfAGroup->Kind = CMyObject::RunNode;
    runOfAGroup->Parent = group;
    // A run is refused when its parent is a group, not a listed project, and the run list stays
    // unchanged.
    EXPECT_EQ(AddRecord(std::move(runOfAGroup)), nullptr) << "a run's parent is a listed project";
    EXPECT_EQ(names(g_RunList), QStringList{"r"});
}

TEST_F(RecordListsTest, RemovingTheHeadPromotesItsSuccessor)
{
    CMyObject* first = add(CMyObject::ProjectNode, "a");
    CMyObject* second = add(CMyObject::ProjectNode, "b");
    CMyObject* third = add(CMyObject::ProjectNode, "c");

    // Removing the head moves g_ProjectList on to the next record, and removing the tail clears
    // the Next of the new last record.
    EXPECT_TRUE(RemoveRecord(first));
    EXPECT_EQ(g_ProjectList, second);
    EXPECT_EQ(names(g_ProjectList), (QStringList{"b", "c"}));
    EXPECT_TRUE(RemoveRecord(third));
    EXPECT_EQ(names(g_ProjectList), QStringList{"b"});
    EXPECT_EQ(second->Next, nullptr);
    EXPECT_TRUE(RemoveRecord(second));
    EXPECT_EQ(g_ProjectList, nullptr);

    CMyObject* run = add(CMyObject::RunNode, "r");
    CMyObject* last = add(CMyObject::RunNode, "s");
    CMyObject outside;
    outside.Kind = CMyObject::RunNode;
    // Prev and Next that point into the list do not make a record part of it; RemoveRecord still
    // refuses it.
    outside.Prev = run; // links of its own never make a record listed
    outside.Next = last;
    EXPECT_FALSE(RemoveRecord(&outside));
    EXPECT_EQ(names(g_RunList), (QStringList{"r", "s"}));
    EXPECT_TRUE(RemoveRecord(last));
    outside.Prev = outside.Next = nullptr;
    outside.Kind = CMyObject::GroupNode;
    EXPECT_FALSE(RemoveRecord(&outside)) << "empty list";
    EXPECT_EQ(g_RunList, run);
}

TEST_F(RecordListsTest, AddingAfterRemovalsGoesBehindWhatIsLastNow)
{
    add(CMyObject::ProjectNode, "a");
    add(CMyObject::ProjectNode, "b");
    CMyObject* c = add(CMyObject::ProjectNode, "c");
    // After the tail is removed, the next record goes behind "b", which is now last.
    EXPECT_TRUE(RemoveRecord(c));
    add(CMyObject::ProjectNode, "d");
    EXPECT_EQ(names(g_ProjectList), (QStringList{"a", "b", "d"}));

    // Once the list has been emptied, or freed with FreeRecordLists, the next add starts a new
    // list.
    while (g_ProjectList)
        EXPECT_TRUE(RemoveRecord(g_ProjectList));
    add(CMyObject::ProjectNode, "e");
    add(CMyObject::ProjectNode, "f");
    EXPECT_EQ(names(g_ProjectList), (QStringList{"e", "f"}));

    FreeRecordLists();
    add(CMyObject::ProjectNode, "g");
    add(CMyObject::ProjectNode, "h");
    EXPECT_EQ(names(g_ProjectList), (QStringList{"g", "h"}));
}

TEST_F(RecordListsTest, WorkerHandsItsRecordToTheGuiThread)
{
    CMyObject* project = add(CMyObject::ProjectNode, "p");
    std::atomic<bool> posted = false;
    CMyObject* addedRecord = nullptr;
    QThread* addedOn = nullptr;
    std::thread worker([&] {
        auto run = std::make_unique<CMyObject>();
        run->Kind = CMyObject::RunNode;
        run->Name = QStringLiteral("20260101120000000");
        run->Parent = project;
        PostAddRecord(std::move(run), [&](CMyObject* r) {
            addedRecord = r;
            addedOn = QThread::currentThread();
        });
        posted = true;
    });
    worker.join();
    EXPECT_TRUE(posted);
    // The worker has finished, but the list is only changed once the application thread handles
    // the posted call.
    EXPECT_EQ(g_RunList, nullptr) << "nothing changes before the GUI thread runs";
    // Events are processed in 50 ms slices, for at most 5000 ms, until the callback has run.
    for (QDeadlineTimer deadline(5000); !addedRecord && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_NE(addedRecord, nullptr);
    // The callback runs on the application's thread and receives the record that is now listed.
    EXPECT_EQ(addedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(g_RunList, addedRecord);
    EXPECT_EQ(addedRecord->Parent, project);

    bool calledForRefused = false;
    // A new record has no kind, so it is refused and the callback is never called for it.
    PostAddRecord(std::make_unique<CMyObject>(), [&](CMyObject*) { calledForRefused = true; });
    EXPECT_FALSE(calledForRefused) << "a record without a kind is not added";
}

// A record that tells when it is freed.
struct WatchedRecord : CMyObject {
    explicit WatchedRecord(std::atomic<bool>* freedFlag)
        : freed(freedFlag) {}
    ~WatchedRecord() override { *freed = true; }
    std::atomic<bool>* freed;
};

TEST_F(RecordListsTest, PostedRunThatCannotBeAddedIsFreed)
{
    struct Case {
        const char* what;
        std::function<void(CMyObject* project)> beforeDelivery;
    };
    // Either the queued call is dropped before delivery, or the run's project is removed before
    // delivery. In both cases the run must be freed, must not be listed, and its callback must not
    // run.
    const Case cases[] = {
        // What the application does with the calls still queued when it ends.
        {"application ends first",
         [](CMyObject*) { QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall); }},
        {"its project is deleted first", [](CMyObject* project) { EXPECT_TRUE(RemoveRecord(project)); }},
    };
    for (const Case& c : cases) {
        CMyObject* project = add(CMyObject::ProjectNode, "p");
        std::atomic<bool> freed = false;
        bool added = false;
        std::thread worker([&] {
            auto run = std::make_unique<WatchedRecord>(&freed);
            run->Kind = CMyObject::RunNode;
            run->Parent = project;
            PostAddRecord(std::move(run), [&](CMyObject*) { added = true; });
        });
        worker.join();
        c.beforeDelivery(project);
        QCoreApplication::processEvents();
        EXPECT_TRUE(freed) << c.what;
        EXPECT_FALSE(added) << c.what;
        EXPECT_EQ(g_RunList, nullptr) << c.what;
        // Frees the project that is still listed so that the next case starts from empty lists.
        FreeRecordLists();
    }
}

} // namespace
