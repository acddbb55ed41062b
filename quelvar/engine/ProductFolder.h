#pragma once

#include "quelvar/engine/ProjectRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class CNFileDat;

// The folder tree that holds what the user creates, under the program folder:
//   Product/<group id>/Group.dat
//   Product/<group id>/<project id>/Product.dat
//   Product/<group id>/<project id>/<run id>/Log.dat and <run id>.mdb
// Ids are MakeTimeStampId texts taken when the node is created.

inline const QString kGroupDatName = QStringLiteral("Group.dat");
inline const QString kProductDatName = QStringLiteral("Product.dat");
inline const QString kLogDatName = QStringLiteral("Log.dat");

// <program folder>/Product, without a trailing "/".
QString ProductFolderPath();
// <program folder>/Template/Template.mdb, the empty database every run copies.
QString TemplateDatabasePath();

// The tags of Product.dat, in the order the file holds them. Group.dat holds the first
// (the name) and Log.dat the first sixteen.
namespace tags {
inline const QString kName = QStringLiteral("<Sitemap_Name>");
inline const QString kUrl = QStringLiteral("<Sitemap_URL>");
inline const QString kDeepth = QStringLiteral("<Sitemap_Deepth>");
inline const QString kTimeout = QStringLiteral("<Sitemap_Timeout>");
inline const QString kCount = QStringLiteral("<Sitemap_Count>");
inline const QString kType = QStringLiteral("<Sitemap_Type>");
inline const QString kFileType = QStringLiteral("<Sitemap_FileType>");
inline const QString kStyle = QStringLiteral("<Sitemap_Style>");
inline const QString kMax = QStringLiteral("<Sitemap_Max>");
inline const QString kLastTime = QStringLiteral("<Sitemap_LastTime>");
inline const QString kFreq = QStringLiteral("<Sitemap_Freq>");
inline const QString kLevel1 = QStringLiteral("<Sitemap_Level1>");
inline const QString kLevel2 = QStringLiteral("<Sitemap_Level2>");
inline const QString kLevel3 = QStringLiteral("<Sitemap_Level3>");
inline const QString kLevel4 = QStringLiteral("<Sitemap_Level4>");
inline const QString kLevel5 = QStringLiteral("<Sitemap_Level5>");
inline const QString kRotUpload = QStringLiteral("<Sitemap_Rot_Upload>");
inline const QString kRotRobots = QStringLiteral("<Sitemap_Rot_Robots>");
inline const QString kPingType = QStringLiteral("<Sitemap_Ping_Type>");
inline const QString kFtpUsername = QStringLiteral("<Sitemap_Ftp_Username>");
inline const QString kFtpPassword = QStringLiteral("<Sitemap_Ftp_Password>");
inline const QString kFtpPassive = QStringLiteral("<Sitemap_Ftp_Passive>");
inline const QString kFtpPort = QStringLiteral("<Sitemap_Ftp_Port>");
inline const QString kFtpPath = QStringLiteral("<Sitemap_Ftp_Path>");
inline const QString kSchType = QStringLiteral("<Sitemap_Sch_Type>");
inline const QString kSchTime = QStringLiteral("<Sitemap_Sch_Time>");
inline const QString kSchWeek = QStringLiteral("<Sitemap_Sch_Week>");
inline const QString kSchDay = QStringLiteral("<Sitemap_Sch_Day>");
} // namespace tags

// One tag with the record field it stores: a text field, or one of the four numbers
// (written as decimal text, read back with GetInt).
struct RecordTag {
    QString tag;
    QString CMyObject::*text = nullptr;
    int CMyObject::*number = nullptr;
};

inline constexpr int kProductTagCount = 28;
const std::array<RecordTag, kProductTagCount>& ProductTags();

// A run of the table above by position, 1-based and inclusive; who writes which.
struct TagRange {
    int first;
    int last;
};
inline constexpr TagRange kGroupDatTags{1, 1}; // Group.dat; also a rename
inline constexpr TagRange kNewProjectTags{1, 5}; // the wizard creates Product.dat
inline constexpr TagRange kProjectSaveTags{2, 28}; // the editor's save
inline constexpr TagRange kScheduleTags{25, 28}; // the scheduler dialog
inline constexpr TagRange kRunLogTags{1, 16}; // Log.dat of a kept run
inline constexpr TagRange kRunOutputTags{7, 8}; // FileType and Style, which a regeneration sets

// Sets the tags of the range from the record, in table order. False when a value was refused
// (it holds something shaped like a tag); the other values are set all the same.
[[nodiscard]] bool SetRecordTags(CNFileDat& file, const CMyObject& record, TagRange range);

// Creates the tag file (it must not exist yet) with the tags of the range, whole in one step:
// a kill leaves no file or the whole one.
[[nodiscard]] bool CreateTagFile(const QString& path, const CMyObject& record, TagRange range);
// Sets the tags of the range in the existing tag file and saves it.
[[nodiscard]] bool UpdateTagFile(const QString& path, const CMyObject& record, TagRange range);

// Rebuilds the three record lists (empty on entry) from ProductFolderPath(): groups in name
// order, below each its projects, below each project its runs. Runs on the GUI thread at the
// start, before anything writes into the tree, and clears what a kill left there: temporary
// files of cut writes, and node folders cut before their tag file was written (empty, or
// for a run holding only a database no crawl wrote into). A folder whose tag file is missing,
// cannot be read or names nothing is skipped with everything below it, and added to
// unreadable (native separators) so that the person learns of it; files that are not nodes are
// ignored. The node folders are read side by side by a few helper threads; the lists are
// changed on this thread only. betweenNodes, when given, is called after each node on this
// thread, so that the caller may let its event loop turn during a long load; what it runs must
// leave the lists and the Product folder alone.
void LoadProjectTree(QStringList* unreadable = nullptr, std::function<void()> betweenNodes = {});
void LoadGroups(const QString& folder, QStringList* unreadable = nullptr);
void LoadProjects(const QString& groupFolder, CMyObject* group, QStringList* unreadable = nullptr);
void LoadRuns(const QString& projectFolder, CMyObject* project, QStringList* unreadable = nullptr);
