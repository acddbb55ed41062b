/*
 * Shows the groups as top-level items and their sites as children, and keeps those items in step
 * with the site and group maps. Each add, apply, delete or rename changes the map first, saves the
 * table it touched, and then updates the items. An item's text is its map key, so going from an
 * item to its record always passes through text(0). Changes the code makes to the tree run under a
 * QSignalBlocker, so currentItemChanged and itemChanged reach report() and onItemChanged only for
 * the person's own actions. LoadTree sets the paths and the writable flags that every save relies
 * on.
 */
#include "tormise/gui/sites/TwoLevelTreeCtrl.h"

#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/MenuXP.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/gui/dialogs/NewFolderOrFileDlg.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QSignalBlocker>

namespace {

bool sameNoCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The match ignores case, so "FTP Sites" also counts as the default group.
bool isDefaultGroup(const QString& name)
{
    return sameNoCase(name, QLatin1String(CTwoLevelTreeCtrl::kDefaultGroup));
}

} // namespace

// The menu ids are bound to their text keys and handlers here. OnCommand and the context menu both
// run through m_commands.
CTwoLevelTreeCtrl::CTwoLevelTreeCtrl(const CLanguageManager& language, QWidget* parent)
    : QTreeWidget(parent), m_language(language),
      m_commands(this, {
                           {ID_TREE_MENU_NEW_SITE, TextKey("ID_TREE_MENU_NEW_SITE"), [this] { newSite(); }},
                           {ID_TREE_MENU_NEW_GROUP, TextKey("ID_TREE_MENU_NEW_GROUP"), [this] { newGroup(); }},
                           {ID_TREE_MENU_DELETE, TextKey("ID_TREE_MENU_DELETE"), [this] { DeleteSelected(); }},
                           {ID_TREE_MENU_RENAME, TextKey("ID_TREE_MENU_RENAME"),
                            [this] {
                                // This only opens the inline editor on the current item. The
                                // rename itself happens in onItemChanged once editing ends.
                                if (QTreeWidgetItem* item = currentItem())
                                    editItem(item);
                            }},
                       })
{
    skin::setControlId(this, IDC_TREE);
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts when an item that is already selected is clicked again, or when the
    // platform's edit key is pressed. A double-click does not start it.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // The fields beside the tree always show the item the person selected, by mouse or keys.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { report(item); });
    // itemChanged also fires for text set by code, which is why every such change is made under a
    // blocker.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { onItemChanged(item); });
}

void CTwoLevelTreeCtrl::LoadTree(const QString& groupPath, const QString& sitePath)
{
    m_groupPath = groupPath;
    m_sitePath = sitePath;
    {
        // Blocked so that the items being removed report nothing about records that are about to
        // be deleted.
        const QSignalBlocker quiet(this);
        clear();
    }
    // These pointed at items that clear() has just destroyed.
    m_editItem = nullptr;
    m_defaultGroup = nullptr;
    m_sites.DeleteAll();
    m_groups.DeleteAll();
    // CannotRead makes a table unwritable for the rest of the session. The other results leave it
    // writable.
    m_sitesWritable = reportLoad(LoadSiteTable(sitePath, m_sites), sitePath);
    m_groupsWritable = reportLoad(LoadGroupTable(groupPath, m_groups), groupPath);

    QTreeWidgetItem* lastSite = nullptr;
    // For each group, every site is scanned and placed under it when the site's group field
    // matches the group name without case. A site whose group matches no group gets no item.
    for (const auto& [groupName, group] : m_groups) {
        QTreeWidgetItem* groupItem = addGroupItem(groupName);
        for (const auto& [siteName, site] : m_sites)
            if (sameNoCase(site->group, groupName))
                lastSite = addSiteItem(groupItem, siteName);
        groupItem->setExpanded(true);
    }
    // The last site added, meaning the last site of the last group that has any, is selected and
    // reported. With no sites at all, report(nullptr) marks that a group or nothing is selected.
    selectQuietly(lastSite);
    report(lastSite);
}

// Replaces the selected site's record, possibly under a new name. Nothing selected gives a message
// and 0. A selected group gives 0 silently.
int CTwoLevelTreeCtrl::ApplySite(std::unique_ptr<CFtpSiteInfo> record)
{
    QTreeWidgetItem* item = currentItem();
    if (!item) {
        say(m_language.GetText("SELECT_SITE"));
        return 0;
    }
    if (!IsSiteItem(item))
        return 0;
    const QString oldName = item->text(0);
    // The clash check compares the exact key. Keeping the old name is allowed, because the record
    // then simply replaces itself.
    if (record->name != oldName && m_sites.Lookup(record->name)) {
        // Storing it would replace that other site.
        say(m_language.GetText("SITE_ALREADY_EXIST"));
        return 0;
    }
    // The group always comes from the item's parent, whatever the record held.
    record->group = item->parent()->text(0);
    const QString name = record->name;
    // When the name is unchanged, the remove followed by the set replaces the record in place.
    m_sites.RemoveKey(oldName);
    m_sites.SetAt(name, std::move(record));
    saveSites();
    setTextQuietly(item, name);
    // Selected quietly and not reported, because the caller already holds the fields it supplied.
    selectQuietly(item);
    return 1;
}

int CTwoLevelTreeCtrl::AddSite(std::unique_ptr<CFtpSiteInfo> record)
{
    if (m_sites.Lookup(record->name)) {
        say(m_language.GetText("SITE_ALREADY_EXIST"));
        return 0;
    }
    // The target group is the selected group, or the parent of the selected site. For example,
    // with site "x" selected under "work", the new site goes into "work".
    QTreeWidgetItem* selected = currentItem();
    QTreeWidgetItem* groupItem = IsSiteItem(selected) ? selected->parent() : selected;
    if (!groupItem) {
        // m_defaultGroup is also set when a group is loaded or added, so an existing "FTP Sites"
        // group is reused rather than created a second time.
        if (!m_defaultGroup) {
            auto group = std::make_unique<CFtpSiteGroupInfo>();
            group->name = QString::fromLatin1(kDefaultGroup);
            m_groups.SetAt(QString::fromLatin1(kDefaultGroup), std::move(group));
            saveGroups();
            m_defaultGroup = addGroupItem(QString::fromLatin1(kDefaultGroup));
        }
        groupItem = m_defaultGroup;
    }
    record->group = groupItem->text(0);
    const QString name = record->name;
    QTreeWidgetItem* item = addSiteItem(groupItem, name);
    groupItem->setExpanded(true);
    m_sites.SetAt(name, std::move(record));
    saveSites();
    selectQuietly(item);
    report(item);
    return 1;
}

// The clash check ignores case, so "Work" is refused while "work" exists. The new group goes to
// the end of the top level and is selected and reported as a group.
int CTwoLevelTreeCtrl::AddGroup(std::unique_ptr<CFtpSiteGroupInfo> record)
{
    if (groupExists(record->name)) {
        say(m_language.GetText("GRP_ALREADY_EXIST"));
        return 0;
    }
    const QString name = record->name;
    m_groups.SetAt(name, std::move(record));
    saveGroups();
    QTreeWidgetItem* item = addGroupItem(name);
    selectQuietly(item);
    report(item);
    return 1;
}

void CTwoLevelTreeCtrl::DeleteSelected()
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    // Any answer other than Yes leaves everything as it was.
    if (platform::showMessage({QStringLiteral("Tormise"), m_language.GetText("DELETE_SURE"), platform::MessageButtons::YesNo,
                               platform::MessageIcon::Question})
        != platform::MessageAnswer::Yes)
        return;
    const QString name = item->text(0);
    if (IsSiteItem(item)) {
        m_sites.RemoveKey(name);
        saveSites();
    } else {
        m_groups.RemoveKey(name);
        removeSitesOfGroup(name);
        saveSites();
        saveGroups();
        if (item == m_defaultGroup)
            m_defaultGroup = nullptr;
    }
    // Deleting the item also destroys its children, so an edit pending on the item or on one of
    // its sites is dropped.
    if (m_editItem == item || (m_editItem && m_editItem->parent() == item))
        m_editItem = nullptr;
    {
        // Nothing is selected afterwards: no other site's fields appear in its place.
        const QSignalBlocker quiet(this);
        setCurrentItem(nullptr);
        delete item;
    }
    // Emits a null record with group set to true, which clears the fields beside the tree.
    report(nullptr);
}

// Returns 0 when the dialog is cancelled or when the name is blank once trimmed. For example, "  "
// gives 0 and leaves name unchanged.
int CTwoLevelTreeCtrl::AskName(QString& name, bool group)
{
    CNewFolderOrFileDlg dialog(m_language, this);
    dialog.SetTitle(group ? m_language.GetText("NEW_FTP_GROUP_DLG_TITLE") : m_language.GetText("NEW_FTP_SITE_DLG_TITLE"));
    dialog.SetHint(group ? m_language.GetText("NEW_FTP_GROUP_HINT") : m_language.GetText("NEW_FTP_SITE_HINT"));
    if (dialog.exec() != 1)
        return 0;
    const QString typed = dialog.Name().trimmed();
    if (typed.isEmpty())
        return 0;
    name = typed;
    return 1;
}

void CTwoLevelTreeCtrl::OnCommand(int commandId)
{
    (void)m_commands.Run(commandId); // another id does nothing
}

void CTwoLevelTreeCtrl::newSite()
{
    QString name;
    if (AskName(name, false)) {
        auto site = std::make_unique<CFtpSiteInfo>();
        site->name = name;
        (void)AddSite(std::move(site)); // a refusal has been said
    }
}

void CTwoLevelTreeCtrl::newGroup()
{
    QString name;
    if (AskName(name, true)) {
        auto group = std::make_unique<CFtpSiteGroupInfo>();
        group->name = name;
        (void)AddGroup(std::move(group)); // a refusal has been said
    }
}

std::unique_ptr<CMenuXP> CTwoLevelTreeCtrl::BuildMenu(bool itemHit)
{
    // The texts are refreshed on every build, so a change of language shows in the next menu.
    m_commands.SetTexts(m_language);
    auto menu = std::make_unique<CMenuXP>(this);
    auto* newMenu = new CMenuXP(menu.get());
    newMenu->setTitle(m_language.GetText("ID_TREE_MENU_NEW"));
    newMenu->AppendAction(m_commands.Action(ID_TREE_MENU_NEW_SITE));
    newMenu->AppendAction(m_commands.Action(ID_TREE_MENU_NEW_GROUP));
    menu->addMenu(newMenu);
    // The "new" submenu always stays enabled. Only delete and rename depend on whether an item was
    // hit.
    const unsigned greyed = itemHit ? 0 : CMenuXP::MF_GRAYED;
    menu->AppendAction(m_commands.Action(ID_TREE_MENU_DELETE), greyed);
    menu->AppendAction(m_commands.Action(ID_TREE_MENU_RENAME), greyed);
    return menu;
}

// Compares exact, case-sensitive text and returns the first match.
QTreeWidgetItem* CTwoLevelTreeCtrl::FindGroupItem(const QString& name) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0) == name)
            return topLevelItem(i);
    return nullptr;
}

// Walks groups and then their children in tree order, returning the first site with exactly this
// text.
QTreeWidgetItem* CTwoLevelTreeCtrl::FindSiteItem(const QString& name) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j)
            if (topLevelItem(i)->child(j)->text(0) == name)
                return topLevelItem(i)->child(j);
    return nullptr;
}

// Records which item is being edited and its text before the edit. onItemChanged uses these to
// tell the person's edit apart from other changes and to put the old name back when a rename is
// refused.
bool CTwoLevelTreeCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTreeWidget::edit(index, trigger, event);
    if (editing) {
        m_editItem = itemFromIndex(index);
        m_editText = m_editItem ? m_editItem->text(0) : QString();
    }
    return editing;
}

void CTwoLevelTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The event position is in widget coordinates, but itemAt expects viewport coordinates.
    QTreeWidgetItem* hit = itemAt(viewport()->mapFrom(this, event->pos()));
    // Not quiet: the selection moves to the hit item and is reported, so the menu's actions act on
    // it.
    if (hit)
        setCurrentItem(hit);
    const std::unique_ptr<CMenuXP> menu = BuildMenu(hit != nullptr);
    (void)menu->exec(event->globalPos()); // the chosen action has run
}

void CTwoLevelTreeCtrl::report(QTreeWidgetItem* item)
{
    // For a site, the record under its text is sent, which is null when that text is no key. A
    // group or no item sends null with group set to true.
    if (IsSiteItem(item))
        emit selectionReported(m_sites.Lookup(item->text(0)), false);
    else
        emit selectionReported(nullptr, true);
}

// Emits no currentItemChanged, so each caller decides for itself whether to call report().
void CTwoLevelTreeCtrl::selectQuietly(QTreeWidgetItem* item)
{
    const QSignalBlocker quiet(this);
    setCurrentItem(item);
}

QTreeWidgetItem* CTwoLevelTreeCtrl::addGroupItem(const QString& name)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, QIcon(skin::loadBitmap(kGroupImage)));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    const QSignalBlocker quiet(this);
    addTopLevelItem(item);
    // Any case variant is taken as the default group. If several load, the last one added wins.
    if (isDefaultGroup(name))
        m_defaultGroup = item;
    return item;
}

QTreeWidgetItem* CTwoLevelTreeCtrl::addSiteItem(QTreeWidgetItem* group, const QString& name)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, QIcon(skin::loadBitmap(kSiteImage)));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    const QSignalBlocker quiet(this);
    group->addChild(item);
    return item;
}

void CTwoLevelTreeCtrl::setTextQuietly(QTreeWidgetItem* item, const QString& text)
{
    const QSignalBlocker quiet(this);
    item->setText(0, text);
}

void CTwoLevelTreeCtrl::onItemChanged(QTreeWidgetItem* item)
{
    // Only the item whose edit began in edit() is acted on. Clearing m_editItem at once means any
    // later itemChanged for the item is ignored.
    if (!item || item != m_editItem)
        return;
    m_editItem = nullptr;
    const QString newName = item->text(0).trimmed();
    const QString oldName = m_editText;
    bool renamed = false;
    // The rename is refused when the name is empty after trimming, when it equals the old name
    // apart from case, or when the old name is the default group's. For example, editing "work"
    // into " Work " trims to "Work", which matches "work", so the text goes back to "work".
    if (!newName.isEmpty() && !sameNoCase(newName, oldName) && !isDefaultGroup(oldName))
        renamed = IsSiteItem(item) ? renameSite(oldName, newName) : renameGroup(oldName, newName);
    // The text is always rewritten: with the trimmed name on success, or with the old name on
    // refusal.
    setTextQuietly(item, renamed ? newName : oldName);
    // A group renamed to the default name becomes the default group only while none is set.
    if (renamed && !IsSiteItem(item) && isDefaultGroup(newName) && !m_defaultGroup)
        m_defaultGroup = item;
    if (renamed)
        report(item);
}

// False when the old name is no key. The clash check compares the exact key. The record is copied
// under the new name and the old key is dropped.
bool CTwoLevelTreeCtrl::renameSite(const QString& oldName, const QString& newName)
{
    const CFtpSiteInfo* old = m_sites.Lookup(oldName);
    if (!old)
        return false;
    if (m_sites.Lookup(newName)) {
        say(m_language.GetText("SITE_ALREADY_EXIST"));
        return false;
    }
    auto site = std::make_unique<CFtpSiteInfo>(*old);
    site->name = newName;
    m_sites.RemoveKey(oldName);
    m_sites.SetAt(newName, std::move(site));
    saveSites();
    return true;
}

bool CTwoLevelTreeCtrl::renameGroup(const QString& oldName, const QString& newName)
{
    if (groupExists(newName)) {
        say(m_language.GetText("GRP_ALREADY_EXIST"));
        return false;
    }
    // The group entry is rebuilt holding only the new name. Sites whose group matches the old name
    // without case are moved to the new name.
    auto group = std::make_unique<CFtpSiteGroupInfo>();
    group->name = newName;
    m_groups.RemoveKey(oldName);
    m_groups.SetAt(newName, std::move(group));
    renameSitesOfGroup(oldName, newName);
    saveSites();
    saveGroups();
    return true;
}

bool CTwoLevelTreeCtrl::groupExists(const QString& name) const
{
    // Sites find their group without case: two groups told apart by case alone would share
    // them, and deleting one would delete the other's sites.
    for (const auto& [key, group] : m_groups)
        if (sameNoCase(key, name))
            return true;
    return false;
}

void CTwoLevelTreeCtrl::removeSitesOfGroup(const QString& group)
{
    // Names are collected first and removed after the loop, so the map is not changed while it is
    // being walked.
    QStringList names;
    for (const auto& [name, site] : m_sites)
        if (sameNoCase(site->group, group))
            names.append(name);
    for (const QString& name : names)
        m_sites.RemoveKey(name);
}

void CTwoLevelTreeCtrl::renameSitesOfGroup(const QString& oldName, const QString& newName)
{
    for (const auto& [name, site] : m_sites)
        if (sameNoCase(site->group, oldName))
            site->group = newName;
}

void CTwoLevelTreeCtrl::saveSites()
{
    // A table that could not be read gets a message instead of a write. The change already made to
    // the map stays in memory.
    if (!m_sitesWritable) {
        say(platform::safeFormat(m_language.GetText("SITE_FILE_READ_ERROR"), {m_sitePath}));
        return;
    }
    reportSave(SaveSiteTable(m_sites, m_sitePath), m_sitePath);
}

void CTwoLevelTreeCtrl::saveGroups()
{
    if (!m_groupsWritable) {
        say(platform::safeFormat(m_language.GetText("SITE_FILE_READ_ERROR"), {m_groupPath}));
        return;
    }
    reportSave(SaveGroupTable(m_groups, m_groupPath), m_groupPath);
}

bool CTwoLevelTreeCtrl::reportLoad(SiteFileResult result, const QString& path)
{
    // Ok and Created load silently. A damaged file is reported together with the path it was set
    // aside to. CannotWrite is reported the way a failed save is, but the table stays writable.
    // Only CannotRead returns false.
    switch (result) {
    case SiteFileResult::Ok:
    case SiteFileResult::Created: return true;
    case SiteFileResult::Damaged:
        // Set aside by the load: a save now starts a new file and loses nothing.
        say(platform::safeFormat(m_language.GetText("SITE_FILE_DAMAGED"), {path, path + QStringLiteral(".damaged")}));
        return true;
    case SiteFileResult::CannotWrite: reportSave(result, path); return true;
    case SiteFileResult::CannotRead: say(platform::safeFormat(m_language.GetText("SITE_FILE_READ_ERROR"), {path})); return false;
    }
    // Reached only for a value that none of the cases name, and that value is treated as
    // unwritable.
    return false;
}

void CTwoLevelTreeCtrl::reportSave(SiteFileResult result, const QString& path)
{
    // Both Ok and Created count as a successful save.
    if (result != SiteFileResult::Ok && result != SiteFileResult::Created)
        say(platform::safeFormat(m_language.GetText("SITE_FILE_SAVE_ERROR"), {path}));
}

void CTwoLevelTreeCtrl::say(const QString& text)
{
    platform::showMessage({QStringLiteral("Tormise"), text, platform::MessageButtons::Ok, platform::MessageIcon::Warning});
}
