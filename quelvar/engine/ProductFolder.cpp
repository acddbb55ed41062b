#include "quelvar/engine/ProductFolder.h"

#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/TagFile.h"
#include "quelvar/engine/TextHelpers.h"

#include <QDir>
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

// A record for the node in folder when its tag file opens and names it; null otherwise.
// The file stays loaded in tagFile for the caller to read further tags.
std::unique_ptr<CMyObject> openNode(const QString& folder, const QString& datName, CNFileDat& tagFile)
{
    const QString datPath = folder + u'/' + datName;
    if (!QFileInfo(datPath).isFile())
        return nullptr;
    if (!tagFile.Open(datPath, CNFileDat::OpenExisting))
        return nullptr;
    const QString name = tagFile.GetValue(tags::kName);
    tagFile.Close();
    if (name.isEmpty())
        return nullptr;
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

void LoadProjectTree()
{
    Q_ASSERT(!g_GroupList && !g_ProjectList && !g_RunList);
    const QString root = ProductFolderPath();
    if (QFileInfo(root).isDir())
        LoadGroups(root);
}

void LoadGroups(const QString& folder)
{
    for (const QString& name : subFolders(folder)) {
        CNFileDat file;
        auto group = openNode(folder + u'/' + name, kGroupDatName, file);
        if (!group)
            continue;
        group->Kind = CMyObject::GroupNode;
        if (CMyObject* kept = AddRecord(std::move(group)))
            LoadProjects(kept->FolderPath, kept);
    }
}

void LoadProjects(const QString& groupFolder, CMyObject* group)
{
    for (const QString& name : subFolders(groupFolder)) {
        CNFileDat file;
        auto project = openNode(groupFolder + u'/' + name, kProductDatName, file);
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
            LoadRuns(kept->FolderPath, kept);
    }
}

void LoadRuns(const QString& projectFolder, CMyObject* project)
{
    for (const QString& name : subFolders(projectFolder)) {
        CNFileDat file;
        auto run = openNode(projectFolder + u'/' + name, kLogDatName, file);
        if (!run)
            continue;
        run->Parent = project;
        run->Kind = CMyObject::RunNode;
        readTags(file, *run, false);
        // Refused, and freed, when the project is not listed.
        (void)AddRecord(std::move(run));
    }
}
