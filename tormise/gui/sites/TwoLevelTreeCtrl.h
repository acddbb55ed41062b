#pragma once

#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/frame/CommandActions.h"

#include <QTreeWidget>

#include <memory>

class CLanguageManager;
class CMenuXP;

// The site manager's tree: groups at the root, their sites under them. It owns the site and
// group maps while the dialog is open and saves tree.dat and grp.dat after every change.
// Names stay unique: a site key is exact text, a group is matched without case (its sites
// are), so a name another entry already uses is refused.
class CTwoLevelTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int IDC_TREE = 1007;
    static constexpr int ID_TREE_MENU_RENAME = 202;
    static constexpr int ID_TREE_MENU_DELETE = 203;
    static constexpr int ID_TREE_MENU_NEW_SITE = 204;
    static constexpr int ID_TREE_MENU_NEW_GROUP = 205;
    static constexpr int kGroupImage = 140;
    static constexpr int kSiteImage = 141;
    // The group a site made with nothing selected goes to; it cannot be renamed.
    static constexpr char kDefaultGroup[] = "ftp sites";

    explicit CTwoLevelTreeCtrl(const CLanguageManager& language, QWidget* parent = nullptr);

    void LoadTree(const QString& groupPath, const QString& sitePath);
    // Each returns 1 when the record was taken, 0 when it was refused (and discarded).
    int ApplySite(std::unique_ptr<CFtpSiteInfo> record);
    int AddSite(std::unique_ptr<CFtpSiteInfo> record);
    int AddGroup(std::unique_ptr<CFtpSiteGroupInfo> record);
    void DeleteSelected();
    // 1 with the trimmed name when the prompt was confirmed with a name.
    int AskName(QString& name, bool group);
    void OnCommand(int commandId);
    // The right-click menu of the tree's actions; rename and delete greyed without an item.
    std::unique_ptr<CMenuXP> BuildMenu(bool itemHit);

    const CFtpSiteMap& Sites() const { return m_sites; }
    const CFtpGroupMap& Groups() const { return m_groups; }
    QTreeWidgetItem* DefaultGroupItem() const { return m_defaultGroup; }
    QTreeWidgetItem* FindGroupItem(const QString& name) const;
    QTreeWidgetItem* FindSiteItem(const QString& name) const;
    static bool IsSiteItem(const QTreeWidgetItem* item) { return item && item->parent(); }

signals:
    // Which site is selected: the record (null when none or missing) and whether a group or
    // nothing is selected.
    void selectionReported(CFtpSiteInfo* site, bool group);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void newSite();
    void newGroup();
    void report(QTreeWidgetItem* item);
    void selectQuietly(QTreeWidgetItem* item);
    QTreeWidgetItem* addGroupItem(const QString& name);
    QTreeWidgetItem* addSiteItem(QTreeWidgetItem* group, const QString& name);
    void setTextQuietly(QTreeWidgetItem* item, const QString& text);
    void onItemChanged(QTreeWidgetItem* item);
    bool renameSite(const QString& oldName, const QString& newName);
    bool renameGroup(const QString& oldName, const QString& newName);
    bool groupExists(const QString& name) const;
    void removeSitesOfGroup(const QString& group);
    void renameSitesOfGroup(const QString& oldName, const QString& newName);
    void saveSites();
    void saveGroups();
    // Reports a load's failure; false when the file must not be written this session.
    bool reportLoad(SiteFileResult result, const QString& path);
    void reportSave(SiteFileResult result, const QString& path);
    void say(const QString& text);

    const CLanguageManager& m_language;
    CommandActions m_commands;
    CFtpSiteMap m_sites;
    CFtpGroupMap m_groups;
    QString m_groupPath;
    QString m_sitePath;
    // A file that could not be read is never written over with what was not read.
    bool m_sitesWritable = true;
    bool m_groupsWritable = true;
    QTreeWidgetItem* m_defaultGroup = nullptr;
    QTreeWidgetItem* m_editItem = nullptr;
    QString m_editText;
};
