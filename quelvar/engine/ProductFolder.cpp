#include "quelvar/engine/ProductFolder.h"

#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/TagFile.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ProductFolderPath()
{
    return GetModuleFolder() + files::kProductFolder;
}

QString TemplateDatabasePath()
{
    return GetModuleFolder() + files::kTemplateDatabase;
}

const std::array<RecordTag, kProductTagCount>& ProductTags()
{
    using R = CMyObject;
    static const std::array<RecordTag, kProductTagCount> table{{
        {tags::kName, &R::Name},
        {tags::kUrl, &R::URL},
        {tags::kDeepth, &R::Deepth},
        {tags::kTimeout, &R::Timeout},
        {tags::kCount, &R::Count},
        {tags::kType, &R::Type},
        {tags::kFileType, &R::FileType},
        {tags::kStyle, &R::Style},
        {tags::kMax, &R::Max},
        {tags::kLastTime, &R::LastTime},
        {tags::kFreq, &R::Freq},
        {tags::kLevel1, &R::Level1},
        {tags::kLevel2, &R::Level2},
        {tags::kLevel3, &R::Level3},
        {tags::kLevel4, &R::Level4},
        {tags::kLevel5, &R::Level5},
        {tags::kRotUpload, nullptr, &R::Rot_Upload},
        {tags::kRotRobots, &R::Rot_Robots},
        {tags::kPingType, &R::Ping_Type},
        {tags::kFtpUsername, &R::Ftp_Username},
        {tags::kFtpPassword, &R::Ftp_Password},
        {tags::kFtpPassive, nullptr, &R::Ftp_Passive},
        {tags::kFtpPort, nullptr, &R::Ftp_Port},
        {tags::kFtpPath, &R::Ftp_Path},
        {tags::kSchType, nullptr, &R::Sch_Type},
        {tags::kSchTime, &R::Sch_Time},
        {tags::kSchWeek, &R::Sch_Week},
        {tags::kSchDay, &R::Sch_Day},
    }};
    return table;
}

bool SetRecordTags(CNFileDat& file, const CMyObject& record, TagRange range)
{
    const auto& table = ProductTags();
    const int first = qMax(range.first, 1);
    const int last = qMin(range.last, kProductTagCount);
    bool allSet = true;
    for (int i = first; i <= last; ++i) {
        const RecordTag& entry = table[i - 1];
        const QString value = entry.text ? record.*entry.text : QString::number(record.*entry.number);
        allSet = file.SetValue(entry.tag, value) == 1 && allSet;
    }
    return allSet;
}

bool CreateTagFile(const QString& path, const CMyObject& record, TagRange range)
{
    CNFileDat file;
    if (!file.Open(path, CNFileDat::CreateNew))
        return false;
    const bool allSet = SetRecordTags(file, record, range);
    return file.Save() == 1 && allSet;
}

bool UpdateTagFile(const QString& path, const CMyObject& record, TagRange range)
{
    CNFileDat file;
    if (!file.Open(path, CNFileDat::OpenExisting))
        return false;
    const bool allSet = SetRecordTags(file, record, range);
    return file.Save() == 1 && allSet;
}

namespace {

// Sub-folders in name order, the order the nodes are listed in.
QStringList subFolders(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name | QDir::IgnoreCase);
}

// A node folder without its tag file is what a kill leaves between making the folder and
// writing the file (and, for a run, copying its database and opening it). Such a folder goes
// when it holds nothing but that: nothing at all, or a run database that no crawl wrote into
// (a run's Log.dat is written before its first page). False, and the folder kept, otherwise.
bool removeUnbegunNode(const QString& folder, const QString& databaseName)
{
    QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const QStringList databaseFiles = {databaseName, databaseName + QStringLiteral("-wal"),
                                       databaseName + QStringLiteral("-shm"), databaseName + QStringLiteral("-journal")};
    for (const QString& name : entries) {
        const QFileInfo entry(dir.filePath(name));
        if (databaseName.isEmpty() || !databaseFiles.contains(name) || entry.isSymLink() || !entry.isFile())
            return false;
    }
    if (entries.contains(databaseName) && RunDatabaseHoldsResults(dir.filePath(databaseName)))
        return false;
    for (const QString& name : databaseFiles)
        (void)QFile::remove(dir.filePath(name)); // the last connection may have taken the log along
    return QDir().rmdir(dir.absolutePath());
}

// A record for the node in folder when its tag file opens and names it; null otherwise, with
// the folder added to unreadable unless it was a cut node and is gone. The file stays loaded
// in tagFile for the caller to read further tags.
std::unique_ptr<CMyObject> openNode(const QString& folder, const QString& datName, const QString& databaseName,
                                    CNFileDat& tagFile, QStringList* unreadable)
{
    const QString datPath = folder + u'/' + datName;
    // What a kill left of writes it cut short; nothing writes while the tree loads.
    platform::removeWriteTemporaries(folder);
    const auto report = [&] {
        if (unreadable)
            *unreadable << QDir::toNativeSeparators(folder);
        return nullptr;
    };
    if (!QFileInfo::exists(datPath))
        return removeUnbegunNode(folder, databaseName) ? nullptr : report();
    if (!QFileInfo(datPath).isFile() || !tagFile.Open(datPath, CNFileDat::OpenExisting))
        return report();
    const QString name = tagFile.GetValue(tags::kName);
    tagFile.Close();
    if (name.isEmpty())
        return report();
    auto record = std::make_unique<CMyObject>();
    record->FolderPath = folder;
    record->DatPath = datPath;
    record->Name = name;
    return record;
}

void readTags(const CNFileDat& file, CMyObject& record, bool robotsTags)
{
    for (const RecordTag& entry : ProductTags()) {
        if (!robotsTags && (entry.tag == tags::kRotUpload || entry.tag == tags::kRotRobots))
            continue;
        if (entry.text)
            record.*entry.text = file.GetValue(entry.tag);
        else
            record.*entry.number = file.GetInt(entry.tag);
    }
}

} // namespace

void LoadProjectTree(QStringList* unreadable)
{
    Q_ASSERT(!g_GroupList && !g_ProjectList && !g_RunList);
    const QString root = ProductFolderPath();
    if (QFileInfo(root).isDir())
        LoadGroups(root, unreadable);
}

void LoadGroups(const QString& folder, QStringList* unreadable)
{
    for (const QString& name : subFolders(folder)) {
        CNFileDat file;
        auto group = openNode(folder + u'/' + name, kGroupDatName, QString(), file, unreadable);
        if (!group)
            continue;
        group->Kind = CMyObject::GroupNode;
        if (CMyObject* kept = AddRecord(std::move(group)))
            LoadProjects(kept->FolderPath, kept, unreadable);
    }
}

void LoadProjects(const QString& groupFolder, CMyObject* group, QStringList* unreadable)
{
    for (const QString& name : subFolders(groupFolder)) {
        CNFileDat file;
        auto project = openNode(groupFolder + u'/' + name, kProductDatName, QString(), file, unreadable);
        if (!project)
            continue;
        project->TemplateDbPath = TemplateDatabasePath();
        project->Kind = CMyObject::ProjectNode;
        project->Parent = group;
        readTags(file, *project, true);
        if (project->Sch_Type == -1)
            project->Sch_Type = 1;
        // Refused when the group is not listed: its projects have nowhere to hang.
        if (CMyObject* kept = AddRecord(std::move(project)))
            LoadRuns(kept->FolderPath, kept, unreadable);
    }
}

void LoadRuns(const QString& projectFolder, CMyObject* project, QStringList* unreadable)
{
    for (const QString& name : subFolders(projectFolder)) {
        CNFileDat file;
        // A run's folder and database are named after its id.
        auto run = openNode(projectFolder + u'/' + name, kLogDatName, name + QStringLiteral(".mdb"), file, unreadable);
        if (!run)
            continue;
        run->Parent = project;
        run->Kind = CMyObject::RunNode;
        readTags(file, *run, false);
        // Refused, and freed, when the project is not listed.
        (void)AddRecord(std::move(run));
    }
}
