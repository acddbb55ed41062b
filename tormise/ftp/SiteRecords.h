#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

// A stored FTP site and the group it is filed under, as the site manager keeps them in
// tree.dat and grp.dat.
class CFtpSiteInfo {
public:
    static constexpr const char* kClassName = "CFtpSiteInfo";
    static constexpr std::uint16_t kSchema = 1;

    QString name;
    QString address;
    QString user;
    QString password;
    QString remotePath = QStringLiteral("/");
    QString localPath;
    QString group = QStringLiteral("Ftp Sites");
    std::int32_t anonymous = 0;
    std::int32_t lowercase = 1;
    std::int32_t passive = 1;
    std::int32_t port = 21;

    QString GetPortText() const { return QString::number(port); }
    QString GetGroupName() const { return group; }
};

class CFtpSiteGroupInfo {
public:
    static constexpr const char* kClassName = "CFtpSiteGroupInfo";
    static constexpr std::uint16_t kSchema = 16;

    QString name;
    QString GetGroupName() const { return name; }
};

// Name -> record; owns its records. Keys compare as exact text.
template <typename Record>
class CFtpObjectMap {
public:
    void SetAt(const QString& key, std::unique_ptr<Record> record) { m_items[key] = std::move(record); }
    Record* Lookup(const QString& key) const
    {
        auto it = m_items.find(key);
        return it == m_items.end() ? nullptr : it->second.get();
    }
    bool RemoveKey(const QString& key) { return m_items.erase(key) > 0; }
    void DeleteAll() { m_items.clear(); }
    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::map<QString, std::unique_ptr<Record>> m_items;
};

using CFtpSiteMap = CFtpObjectMap<CFtpSiteInfo>;
using CFtpGroupMap = CFtpObjectMap<CFtpSiteGroupInfo>;

// Outcome of loading a site file. A file that is not a valid archive is renamed aside
// (to "<name>.damaged") so the next save starts clean and the user's data can still be
// recovered by hand; the map keeps what it held before.
enum class [[nodiscard]] SiteFileResult{Ok, Created, Damaged, CannotRead, CannotWrite};

// Paths are full paths; callers build them from the program folder (ftpfiles::kSiteTable).
// Loading adds to the map (an existing key is replaced). A missing file is created empty,
// with its folder. tree.dat holds passwords and is written readable by the owner only.
SiteFileResult LoadSiteTable(const QString& path, CFtpSiteMap& map);
SiteFileResult SaveSiteTable(const CFtpSiteMap& map, const QString& path);
SiteFileResult LoadGroupTable(const QString& path, CFtpGroupMap& map);
SiteFileResult SaveGroupTable(const CFtpGroupMap& map, const QString& path);
