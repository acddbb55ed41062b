#include "quelvar/engine/ProductFolder.h"

#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/TagFile.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/TextFile.h"
#include "platform/WorkerThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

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

// The sub-folders among a folder's entries in name order, letter case aside (as QDir lists
// them sorted by Name | IgnoreCase): the order the nodes are listed in.
QStringList subFolders(const std::vector<platform::FolderEntry>& entries)
{
    std::vector<std::pair<QString, QString>> folders; // lower case, name
    for (const platform::FolderEntry& entry : entries)
        if (entry.isFolder)
            folders.emplace_back(entry.name.toLower(), entry.name);
    std::sort(folders.begin(), folders.end());
    QStringList names;
    names.reserve(qsizetype(folders.size()));
    for (auto& folder : folders)
        names << std::move(folder.second);
    return names;
}

// A node folder without its tag file is what a kill leaves between making the folder and
// writing the file (and, for a run, copying its database and opening it). Such a folder goes
// when it holds nothing but that: nothing at all, or a run database that no crawl wrote into
// (a run's Log.dat is written before its first page). False, and the folder kept, otherwise.
// entries: what the one listing of the folder found.
bool removeUnbegunNode(const QString& folder, const std::vector<platform::FolderEntry>& entries,
                       const QString& databaseName)
{
    const QStringList databaseFiles = {databaseName, databaseName + QStringLiteral("-wal"),
                                       databaseName + QStringLiteral("-shm"), databaseName + QStringLiteral("-journal")};
    bool hasDatabase = false;
    for (const platform::FolderEntry& entry : entries) {
        const QFileInfo info(folder + u'/' + entry.name);
        if (databaseName.isEmpty() || !databaseFiles.contains(entry.name) || info.isSymLink() || !info.isFile())
            return false;
        hasDatabase = hasDatabase || entry.name == databaseName;
    }
    if (hasDatabase && RunDatabaseHoldsResults(folder + u'/' + databaseName))
        return false;
    for (const QString& name : databaseFiles)
        (void)QFile::remove(folder + u'/' + name); // the last connection may have taken the log along
    return QDir().rmdir(folder);
}

void readTags(const CNFileDat& file, CMyObject& record, bool robotsTags)
{
    for (const RecordTag& entry : ProductTags()) {
        if (!robotsTags && (entry.number == &CMyObject::Rot_Upload || entry.text == &CMyObject::Rot_Robots))
            continue;
        if (entry.text)
            record.*entry.text = file.GetValue(entry.tag);
        else
            record.*entry.number = file.GetInt(entry.tag);
    }
}

// What each level of the tree is made of.
struct NodeLevel {
    CMyObject::NodeKind kind;
    const QString& datName;
};
constexpr int kLevels = 3;
const std::array<NodeLevel, kLevels> kNodeLevels{{
    {CMyObject::GroupNode, kGroupDatName},
    {CMyObject::ProjectNode, kProductDatName},
    {CMyObject::RunNode, kLogDatName},
}};

// What reading one node folder found: the node's record (null when it is skipped), whether the
// folder goes on the list of those that could not be read, and its sub-folders in name order.
struct NodeRead {
    std::unique_ptr<CMyObject> record;
    bool unreadable = false;
    QStringList children;
};

// Reads the node in folder, touching nothing but that folder and its record, so that nodes
// may be read side by side. The folder is listed once: that clears what a kill left of writes
// cut short (nothing writes while the tree loads), tells whether the tag file is there and
// names the sub-folders.
NodeRead readNode(const QString& folder, const QString& name, int level, const QString& templatePath)
{
    const NodeLevel& at = kNodeLevels[level];
    NodeRead read;
    // A run's folder and database are named after its id.
    const QString databaseName = at.kind == CMyObject::RunNode ? name + QStringLiteral(".mdb") : QString();
    const std::optional<std::vector<platform::FolderEntry>> listing = platform::removeWriteTemporaries(folder);
    if (!listing) {
        // Not the same as a folder without its tag file: nothing in it may go.
        read.unreadable = true;
        return read;
    }
    const std::vector<platform::FolderEntry>& entries = *listing;
    const bool listed = std::any_of(entries.begin(), entries.end(),
                                    [&](const platform::FolderEntry& e) { return e.name == at.datName; });
    if (!listed) {
        // Unless it was a cut node and is gone now.
        read.unreadable = !removeUnbegunNode(folder, entries, databaseName);
        return read;
    }
    const QString datPath = folder + u'/' + at.datName;
    CNFileDat file;
    if (!file.Open(datPath, CNFileDat::OpenExisting)) {
        read.unreadable = true;
        return read;
    }
    file.Close();
    const QString nodeName = file.GetValue(tags::kName);
    if (nodeName.isEmpty()) {
        read.unreadable = true;
        return read;
    }
    auto record = std::make_unique<CMyObject>();
    record->Kind = at.kind;
    record->FolderPath = folder;
    record->DatPath = datPath;
    record->Name = nodeName;
    if (at.kind == CMyObject::ProjectNode) {
        record->TemplateDbPath = templatePath;
        readTags(file, *record, true);
        if (record->Sch_Type == -1)
            record->Sch_Type = 1;
    } else if (at.kind == CMyObject::RunNode) {
        readTags(file, *record, false);
    }
    read.record = std::move(record);
    if (level + 1 < kLevels)
        read.children = subFolders(entries);
    return read;
}

// One node folder of the tree, the parent it hangs under, and what reading it found.
struct TreeNode {
    QString folder;
    QString name;
    CMyObject* parent = nullptr;
    NodeRead read;
    size_t firstChild = 0; // its children's range in the next level
    size_t endChild = 0;
};

// At most this many threads read beside the GUI thread: the reads are system calls on cached
// folders and files, which spread well over a few cores.
constexpr int kMaxHelpers = 3;
// Fewer nodes than this are read on the GUI thread alone.
constexpr size_t kNodesWorthHelpers = 64;

// Reads every node of one level, on the calling thread and a few helpers side by side, each
// taking the next node not yet taken. The calling thread calls betweenNodes after each of its
// nodes, so that it answers its events while the helpers read on.
void readLevel(std::vector<TreeNode>& nodes, int level, const QString& templatePath,
               const std::function<void()>& betweenNodes)
{
    std::atomic<size_t> next{0};
    const auto readNext = [&]() -> bool {
        const size_t i = next.fetch_add(1);
        if (i >= nodes.size())
            return false;
        nodes[i].read = readNode(nodes[i].folder, nodes[i].name, level, templatePath);
        return true;
    };
    const int helperCount = nodes.size() < kNodesWorthHelpers ? 0 : std::clamp(QThread::idealThreadCount() - 1, 0, kMaxHelpers);
    std::array<platform::WorkerThread, kMaxHelpers> helpers;
    for (int i = 0; i < helperCount; ++i) {
        // A helper refused leaves its share to the others.
        (void)helpers[i].start([&readNext] {
            while (readNext()) {
            }
        });
    }
    while (readNext()) {
        if (betweenNodes)
            betweenNodes();
    }
    for (platform::WorkerThread& helper : helpers)
        helper.wait();
}

// Emits the folders that could not be read in the order a walk of the tree meets them.
void collectUnreadable(const std::vector<std::vector<TreeNode>>& levels, size_t level, size_t begin, size_t end,
                       QStringList* unreadable)
{
    for (size_t i = begin; i < end; ++i) {
        const TreeNode& node = levels[level][i];
        if (node.read.unreadable)
            *unreadable << QDir::toNativeSeparators(node.folder);
        if (level + 1 < levels.size())
            collectUnreadable(levels, level + 1, node.firstChild, node.endChild, unreadable);
    }
}

// Loads the nodes named under folder, at level firstLevel, with everything below them: level
// by level, each level's folders read side by side, then its records added in tree order. So
// each list gets its records in the order a walk of the tree meets them.
void loadNodes(const QString& folder, const QStringList& names, CMyObject* parent, int firstLevel,
               QStringList* unreadable, const std::function<void()>& betweenNodes)
{
    const QString templatePath = TemplateDatabasePath();
    std::vector<std::vector<TreeNode>> levels;
    std::vector<TreeNode> nodes;
    for (const QString& name : names)
        nodes.push_back({folder + u'/' + name, name, parent, {}, 0, 0});
    for (int level = firstLevel; level < kLevels && !nodes.empty(); ++level) {
        readLevel(nodes, level, templatePath, betweenNodes);
        std::vector<TreeNode> below;
        for (TreeNode& node : nodes) {
            node.firstChild = below.size();
            if (node.read.record) {
                node.read.record->Parent = node.parent;
                // Refused, and freed, when the parent is not listed: what is below has nowhere
                // to hang.
                if (CMyObject* kept = AddRecord(std::move(node.read.record)))
                    for (const QString& child : node.read.children)
                        below.push_back({kept->FolderPath + u'/' + child, child, kept, {}, 0, 0});
            }
            node.endChild = below.size();
            if (betweenNodes)
                betweenNodes();
        }
        levels.push_back(std::move(nodes));
        nodes = std::move(below);
    }
    if (unreadable && !levels.empty())
        collectUnreadable(levels, 0, 0, levels.front().size(), unreadable);
}

void loadLevel(const QString& folder, CMyObject* parent, int level, QStringList* unreadable)
{
    loadNodes(folder, subFolders(platform::listFolder(folder).value_or(std::vector<platform::FolderEntry>())), parent,
              level, unreadable, {});
}

} // namespace

void LoadProjectTree(QStringList* unreadable, std::function<void()> betweenNodes)
{
    Q_ASSERT(!g_GroupList && !g_ProjectList && !g_RunList);
    const QString root = ProductFolderPath();
    if (QFileInfo(root).isDir())
        loadNodes(root, subFolders(platform::listFolder(root).value_or(std::vector<platform::FolderEntry>())), nullptr, 0,
                  unreadable, betweenNodes);
}

void LoadGroups(const QString& folder, QStringList* unreadable)
{
    loadLevel(folder, nullptr, 0, unreadable);
}

void LoadProjects(const QString& groupFolder, CMyObject* group, QStringList* unreadable)
{
    loadLevel(groupFolder, group, 1, unreadable);
}

void LoadRuns(const QString& projectFolder, CMyObject* project, QStringList* unreadable)
{
    loadLevel(projectFolder, project, 2, unreadable);
}
