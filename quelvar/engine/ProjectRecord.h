#pragma once

#include <QMetaType>
#include <QString>

#include <memory>

// One node of the project tree: a group (Kind 0), a project inside a group (Kind 1) or a
// stored run of a project (Kind 2). The settings are kept as the texts their tag file holds
// (see ProductFolder.h for which tag stores which field); only Rot_Upload, Ftp_Passive,
// Ftp_Port and Sch_Type are numbers. Numeric texts (Deepth, Count, Type, FileType, Style, Max,
// Ping_Type, Sch_Week, Sch_Day, Sch_Time) are converted where they are used.
//
// Records live in one of the three global lists of RecordLists.h, chosen by Kind, from the
// moment they are added until the tree deletes them. The hierarchy is carried by Parent
// alone; FirstChild and NextSibling stay null.
//
// Records are not copyable: a worker that needs a record's values takes DetachedCopy() on the
// GUI thread before it starts.
class CMyObject {
public:
    enum NodeKind { GroupNode = 0,
                    ProjectNode = 1,
                    RunNode = 2 };

    CMyObject();
    virtual ~CMyObject();
    CMyObject& operator=(const CMyObject&) = delete;

    virtual int GetKind() const { return Kind; }

    // Links record behind the last record of the list that starts at head and returns it.
    // Returns null and links nothing when head is null, record is null or record is already
    // in the list (linking it twice would make the list a loop).
    [[nodiscard]] static CMyObject* Append(CMyObject* head, CMyObject* record);

    // Unlinks record from the list that starts at head and deletes it: 1. Refuses (0,
    // nothing changed) when record is the head itself or is not in the list. Callers use
    // RemoveRecord (RecordLists.h), which also handles the head.
    [[nodiscard]] static int RemoveNode(CMyObject* head, CMyObject* record);

    // A copy of every field with the links cleared (FirstChild, NextSibling, Parent, Prev,
    // Next, TreeItem): what a worker may hold without touching the lists.
    std::unique_ptr<CMyObject> DetachedCopy() const;

    CMyObject* FirstChild = nullptr;
    CMyObject* NextSibling = nullptr;
    CMyObject* Parent = nullptr; // the group of a project, the project of a run
    CMyObject* Prev = nullptr; // neighbours in the record's global list
    CMyObject* Next = nullptr;
    int Kind = -1; // every creator sets it
    void* TreeItem = nullptr; // the record's item in the project tree, set by the tree

    QString TemplateDbPath; // projects: the empty run database every run copies
    QString FolderPath; // the node's folder
    QString DatPath; // its Group.dat, Product.dat or Log.dat
    QString RunDbPath; // runs: <run folder>/<run id>.mdb
    QString CreatedTime; // set by the new-project wizard only; in no tag file

    QString Name; // shown in the tree; a run's name is its run id
    QString URL = QStringLiteral("http://");
    QString Deepth = QStringLiteral("1");
    QString Timeout = QStringLiteral("15 S");
    QString Count = QStringLiteral("40000");
    QString Type = QStringLiteral("1023"); // accepted page extensions, bit 0 .html ... bit 9 .net
    QString FileType = QStringLiteral("15"); // bit 0 sitemap.xml, 1 .xml.gz, 2 .html, 3 .txt
    QString Style = QStringLiteral("1"); // "1" to "4"
    QString Max = QStringLiteral("2000"); // addresses per sitemap file
    QString LastTime = QStringLiteral("Auto"); // "Auto", "Current" or "None"
    QString Freq = QStringLiteral("Always");
    QString Level1 = QStringLiteral("0.8"); // priority of the pages found at depth 1 ... 5
    QString Level2 = QStringLiteral("0.6");
    QString Level3 = QStringLiteral("0.4");
    QString Level4 = QStringLiteral("0.2");
    QString Level5 = QStringLiteral("0.1");
    int Rot_Upload = 1; // 1: upload robots.txt with the sitemap files
    QString Rot_Robots = QStringLiteral("User-agent: *\r\nDisallow:\r\n\r\nSitemap: ");
    QString Ftp_Path = QStringLiteral("ftp://");
    QString Ftp_Username;
    QString Ftp_Password; // kept in clear, as the tag file holds it
    int Ftp_Passive = 1;
    int Ftp_Port = 21;
    QString Ping_Type = QStringLiteral("0"); // search engines to ping, bit mask
    int Sch_Type = 1; // 1 none, 2 daily, 3 weekly, 4 monthly
    QString Sch_Time; // seconds since 1970-01-01 UTC
    QString Sch_Week = QStringLiteral("1"); // bit 0 Monday ... bit 6 Sunday
    QString Sch_Day; // day of the month
    QString HtmlTemplate1; // sitemap.html page of style 1 ... 4
    QString HtmlTemplate2;
    QString HtmlTemplate3;
    QString HtmlTemplate4;
    int RunResult = 0; // runs: the crawler's code when its database failed to open
    int ScheduledRunActive = 0; // projects: 1 while a scheduled run of it is under way

private:
    CMyObject(const CMyObject&) = default;
};

// A number with a text: a row of the ping table, the item data of the result lists.
struct ValueTextEntry {
    int Value = 0;
    QString Text;
};

// Record pointers ride in list rows and tree items (skin/ItemData.h).
Q_DECLARE_METATYPE(CMyObject*)
Q_DECLARE_METATYPE(ValueTextEntry*)
