/*
 * Builds the script editor. A frame chooses the site, the operation (upload or download), the
 * source and the destination; beside it are a list of saved script files and a list of command
 * lines. OnAdd turns the frame's values into Upload or Download lines in the command list.
 * Clicking a script loads its lines, OnSave writes the command list into every selected script,
 * and OnNew and OnDelete create and remove script files. Histories are loaded into the source and
 * destination combos at construction and written back only by reject. OnExecute instead records
 * the first selected script and ends with kExecute.
 */
#include "tormise/gui/dialogs/SetUpDlg.h"

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFormat.h"
#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/FolderChooser.h"
#include "skin/PicComboBox.h"
#include "tormise/ftp/FtpFileNames.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/ScriptFile.h"
#include "tormise/ftp/StringArrayFile.h"
#include "tormise/gui/dialogs/NewFolderOrFileDlg.h"
#include "tormise/gui/dialogs/SelectDialog.h"
#include "tormise/gui/panes/ListCtrlSortable.h"
#include "tormise/gui/views/CommandListBox.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "skin/MenuXP.h"

namespace {

// Shared by every instance; while empty, OnChoose opens a CSelectDialog for uploads.
CSetUpDlg::SelectHook g_selectHook;

constexpr int kSiteItem = 1;
constexpr int kGroupItem = 0;
constexpr int kUploadItem = 0;
constexpr int kDownloadItem = 4;

// The name after the last separator, as the line's file name.
QString fileNamePart(const QString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so "plain" stays whole. "C:\dir/a.txt"
    // gives "a.txt", and "dir/" gives an empty name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

// A value a command line can hold: a quote would split it, a '?' cannot go into the queue.
bool lineValueOk(const QString& value)
{
    // A value like my "file" or what? fails, since either character is refused.
    return !value.contains(u'"') && !value.contains(u'?');
}

// Keeps the newest entries of a history, and of the field's list when it mirrors the history.
void capHistory(QStringList& history, QComboBox* field = nullptr)
{
    // Drops entries from the front, where the oldest are. With a field, its first item goes in
    // step, which matches only while the combo's items follow the history's order.
    while (history.size() > CSetUpDlg::kHistoryLimit) {
        history.removeFirst();
        if (field)
            field->removeItem(0);
    }
}

// Wide enough for a name and a size text in the dialog's font (at 100 and 60 pixels a name
// such as "nightly backup" and a size such as "123.45 KB" are cut); the time takes the rest.
constexpr int kNameWidth = 140;
constexpr int kSizeWidth = 80;

// The script list of the editor: its Delete menu; the time column takes the width the name
// and size columns leave.
class ScriptFilesList : public CListCtrl_SortItemsEx {
public:
    ScriptFilesList(CSetUpDlg& dialog, const CLanguageManager& language)
        : CListCtrl_SortItemsEx(&dialog), m_dialog(dialog), m_language(language)
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        CListCtrl_SortItemsEx::resizeEvent(event);
        // Name and size keep their widths and time gets the rest, at least 120: a 400-pixel
        // viewport gives 400 − 140 − 80 = 180, and 300 would give 80, so 120 is used.
        if (GetColumnCount() == 3)
            header()->resizeSection(2, std::max(120, viewport()->width() - kNameWidth - kSizeWidth));
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        CMenuXP menu(this);
        menu.AppendItem(0u, new CMenuXPText(CSetUpDlg::ID_JB_MENU_DELETE, m_language.GetText("ID_JB_MENU_DELETE")));
        // exec returns the chosen item's id, so only the Delete item reaches OnDelete; dismissing
        // the menu does nothing.
        if (menu.exec(event->globalPos()) == CSetUpDlg::ID_JB_MENU_DELETE)
            m_dialog.OnDelete();
    }

private:
    CSetUpDlg& m_dialog;
    const CLanguageManager& m_language;
};

} // namespace

void CSetUpDlg::setSelectHook(SelectHook hook)
{
    g_selectHook = std::move(hook);
}

CSetUpDlg::CSetUpDlg(const CLanguageManager& language, QWidget* parent)
    : QDialog(parent), m_language(language), m_frame(new QGroupBox(this)), m_rows(new QGridLayout),
      m_siteLabel(new QLabel(this)), m_site(new CPicComboBox(this)), m_operationLabel(new QLabel(this)),
      m_operation(new CPicComboBox(this)), m_fromLabel(new QLabel(this)), m_source(new QComboBox(this)),
      m_choose(new QPushButton(QStringLiteral("..."), this)), m_toLabel(new QLabel(this)),
      m_destination(new QComboBox(this)), m_add(new QPushButton(QStringLiteral("+"), this)),
      m_disconnectLabel(new QLabel(this)), m_disconnect(new QLineEdit(this)), m_hidden(new QPushButton(this)),
      m_scriptLabel(new QLabel(this)), m_scripts(new ScriptFilesList(*this, language)),
      m_commandLabel(new QLabel(this)), m_commands(new CCommandListBox(language, this)), m_new(new QPushButton(this)),
      m_delete(new QPushButton(this)), m_save(new QPushButton(this)), m_execute(new QPushButton(this))
{
    // Site tables that cannot be read leave the site combo empty.
    (void)LoadSiteTable(platform::resolveInProgramFolder(ftpfiles::kSiteTable), m_siteTable);
    (void)LoadGroupTable(platform::resolveInProgramFolder(ftpfiles::kGroupTable), m_groupTable);

    skin::setControlId(m_site, IDC_SITE_COMBO);
    skin::setControlId(m_operation, IDC_OPERATION_COMBO);
    skin::setControlId(m_source, IDC_SOURCE);
    skin::setControlId(m_choose, IDC_CHOOSE);
    skin::setControlId(m_destination, IDC_DESTINATION);
    skin::setControlId(m_add, IDC_ADD);
    skin::setControlId(m_disconnect, IDC_DISCONNECT_SITE);
    skin::setControlId(m_scripts, IDC_SCRIPT_LIST);
    skin::setControlId(m_commands, IDC_COMMAND_LIST);
    skin::setControlId(m_new, IDC_NEW);
    skin::setControlId(m_delete, IDC_DELETE);
    skin::setControlId(m_save, IDC_SAVE);
    skin::setControlId(m_execute, IDC_EXECUTE);
    setWindowIcon(skin::loadIcon(128));
    m_source->setEditable(true);
    m_source->setInsertPolicy(QComboBox::NoInsert);
    m_destination->setEditable(true);
    m_destination->setInsertPolicy(QComboBox::NoInsert);
    m_disconnect->setReadOnly(true);
    m_choose->setFixedWidth(32);
    m_add->setFixedWidth(32);
    m_hidden->hide();
    m_hidden->setEnabled(false);

    // The layouts must exist before the fill steps below, since placeRows puts the source and
    // destination into the grid.
    layOut();

    fillSites();
    setUpOperationAndScripts();

    loadHistory(platform::resolveInProgramFolder(ftpfiles::kSourceHistory), m_sourceHistory, m_source);
    loadHistory(platform::resolveInProgramFolder(ftpfiles::kDestinationHistory), m_destinationHistory, m_destination);
    setTexts();

    // Connected last: filling the controls starts nothing.
    connect(m_site, &QComboBox::activated, this, [this] { OnSiteChanged(); });
    connect(m_operation, &QComboBox::activated, this, [this] { OnOperationChanged(); });
    connect(m_choose, &QPushButton::clicked, this, &CSetUpDlg::OnChoose);
    connect(m_add, &QPushButton::clicked, this, &CSetUpDlg::OnAdd);
    connect(m_new, &QPushButton::clicked, this, &CSetUpDlg::OnNew);
    connect(m_delete, &QPushButton::clicked, this, &CSetUpDlg::OnDelete);
    connect(m_save, &QPushButton::clicked, this, &CSetUpDlg::OnSave);
    connect(m_execute, &QPushButton::clicked, this, &CSetUpDlg::OnExecute);
    connect(m_scripts, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { OnScriptClicked(index.row()); });
}

// The frame with its rows above, the scripts and their lines side by side, the buttons below.
void CSetUpDlg::layOut()
{
    auto* top = new QHBoxLayout;
    top->addWidget(m_siteLabel);
    top->addWidget(m_site, 1);
    top->addSpacing(12);
    top->addWidget(m_operationLabel);
    top->addWidget(m_operation);
    auto* inner = new QVBoxLayout(m_frame);
    inner->addLayout(top);
    inner->addLayout(m_rows);
    // Column 1 stretches, so the combos and the disconnect field take the width and the buttons in
    // column 2 stay narrow.
    m_rows->setColumnStretch(1, 1);
    m_rows->addWidget(m_fromLabel, 0, 0);
    m_rows->addWidget(m_toLabel, 1, 0);
    m_rows->addWidget(m_disconnectLabel, 2, 0);
    m_rows->addWidget(m_disconnect, 2, 1);
    placeRows();

    auto* scriptsColumn = new QVBoxLayout;
    scriptsColumn->addWidget(m_scriptLabel);
    scriptsColumn->addWidget(m_scripts, 1);
    auto* commandsColumn = new QVBoxLayout;
    commandsColumn->addWidget(m_commandLabel);
    commandsColumn->addWidget(m_commands, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(scriptsColumn, 1);
    lists->addLayout(commandsColumn, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {m_new, m_delete, m_save, m_execute})
        buttons->addWidget(button);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_frame);
    column->addLayout(lists, 1);
    column->addLayout(buttons);
    resize(820, 500);
}

void CSetUpDlg::setUpOperationAndScripts()
{
    m_operation->SetImageList({skin::loadBitmap(182), skin::loadBitmap(150)});
    m_operation->SetItemHeight(16);
    m_operation->addItem(m_language.GetText("OPR_COMBO_UPLOAD"), kUploadItem);
    m_operation->addItem(m_language.GetText("OPR_COMBO_DOWNLOAD"), kDownloadItem);
    // Upload is index 0; OnChoose and OnAdd test for index 0 to tell an upload from a download.
    m_operation->setCurrentIndex(0);

    m_scripts->Header()->setSectionsMovable(false);
    m_scripts->SetShowSelectionAlways(true);
    m_scripts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_scripts->SetImageList({skin::loadBitmap(190)});
    m_scripts->SetRowHeight(18);
    m_scripts->InsertColumn(0, QStringLiteral("Name"), LVCFMT_LEFT, kNameWidth);
    m_scripts->InsertColumn(1, QStringLiteral("Size"), LVCFMT_LEFT, kSizeWidth);
    m_scripts->InsertColumn(2, QStringLiteral("Time"), LVCFMT_LEFT, 140);
    fillScripts();
}

void CSetUpDlg::fillSites()
{
    m_site->SetImageList({skin::loadBitmap(140), skin::loadBitmap(141)});
    m_site->SetItemHeight(16);
    // Each group is followed by the sites whose group name matches it regardless of case; a site
    // in no listed group is never added.
    for (const auto& [groupName, group] : m_groupTable) {
        m_site->addItem(group->name, kGroupItem);
        for (const auto& [siteName, site] : m_siteTable)
            if (site->GetGroupName().compare(group->name, Qt::CaseInsensitive) == 0)
                m_site->addItem(site->name, kSiteItem);
    }
    // Index 1 is the first entry after the first group heading. With only one entry, index 0 is
    // chosen; with none, -1 leaves nothing selected.
    m_site->setCurrentIndex(m_site->count() > 1 ? 1 : m_site->count() - 1);
    m_disconnect->setText(m_site->count() > 1 ? m_site->itemText(1) : QString());
}

void CSetUpDlg::fillScripts()
{
    // A full rebuild from the files on disk, so sizes and times are read again.
    m_scripts->DeleteAllItems();
    std::vector<CListRowsModel::Row> rows;
    for (const ScriptFileRow& file : ListScriptFiles())
        rows.push_back({QStringList{file.name, file.sizeText, file.timeText}, 0, 0});
    m_scripts->AppendItems(std::move(rows));
}

void CSetUpDlg::appendScriptRow(const QString& name)
{
    // Lists the files again and appends just the row for this name, so a new script shows its size
    // and time without rebuilding the list; a name not found adds no row.
    for (const ScriptFileRow& file : ListScriptFiles())
        if (file.name == name)
            m_scripts->AppendItems({{QStringList{file.name, file.sizeText, file.timeText}, 0, 0}});
}

void CSetUpDlg::loadHistory(const QString& path, QStringList& history, QComboBox* field)
{
    // A history that cannot be read starts empty; the damaged file is set aside.
    (void)LoadOrCreateStringArrayFile(path, history);
    field->addItems(history);
    // The first history entry is shown; an empty history gets -1, which leaves the editable box
    // blank.
    field->setCurrentIndex(history.isEmpty() ? -1 : 0);
}

void CSetUpDlg::setTexts()
{
    setWindowTitle(m_language.GetText("ID_SETUP_DLG_TITLE"));
    m_siteLabel->setText(m_language.GetText("STATIC_CONNECT"));
    m_operationLabel->setText(m_language.GetText("STATIC_OPERATION"));
    m_fromLabel->setText(m_language.GetText("STAIC_FROM"));
    m_toLabel->setText(m_language.GetText("STATIC_TO"));
    m_disconnectLabel->setText(m_language.GetText("STATIC_DISCONNECT"));
    m_frame->setTitle(m_language.GetText("STATIC_FRAME"));
    m_scriptLabel->setText(m_language.GetText("STATIC_SCRIPT"));
    m_commandLabel->setText(m_language.GetText("STATIC_COMMAND"));
    m_scripts->SetHeadings({m_language.GetText("JB_LIST_NAME"), m_language.GetText("JB_LIST_SIZE"),
                            m_language.GetText("JB_LIST_DATE")});
    m_new->setText(m_language.GetText("BTN_NEW_JB"));
    m_delete->setText(m_language.GetText("BTN_DELETE_JB"));
    m_save->setText(m_language.GetText("BTN_SAVE_JB"));
    m_execute->setText(m_language.GetText("BTN_EXEC_JB"));
}

void CSetUpDlg::placeRows()
{
    // Taken out before being placed again, so each widget holds one cell after a swap.
    for (QWidget* widget : {static_cast<QWidget*>(m_source), static_cast<QWidget*>(m_choose),
                            static_cast<QWidget*>(m_destination), static_cast<QWidget*>(m_add)})
        m_rows->removeWidget(widget);
    // The labels keep their rows (From on row 0, To on row 1) while the two combos and their
    // buttons trade rows when m_swapped is set.
    const int sourceRow = m_swapped ? 1 : 0;
    m_rows->addWidget(m_source, sourceRow, 1);
    m_rows->addWidget(m_choose, sourceRow, 2);
    m_rows->addWidget(m_destination, 1 - sourceRow, 1);
    m_rows->addWidget(m_add, 1 - sourceRow, 2);
}

void CSetUpDlg::message(const char* key)
{
    platform::showMessage({windowTitle(), m_language.GetText(key)});
}

void CSetUpDlg::OnSiteChanged()
{
    const QString text = m_site->currentText().trimmed();
    // A group heading cannot stay chosen: the selection moves to index 1, the entry after the
    // first heading, and that entry becomes the disconnect site.
    const bool group = std::any_of(m_groupTable.begin(), m_groupTable.end(),
                                   [&](const auto& item) { return item.second->name == text; });
    if (group && m_site->count() > 1) {
        m_site->setCurrentIndex(1);
        m_disconnect->setText(m_site->itemText(1));
    } else {
        m_disconnect->setText(m_site->currentText());
    }
}

void CSetUpDlg::OnOperationChanged()
{
    // placeRows reads this flag, so the rows swap at each change of operation.
    m_swapped = !m_swapped;
    placeRows();
    // Names chosen for an upload are no download's names.
    m_selectedNames.clear();
}

void CSetUpDlg::OnChoose()
{
    // An upload chooses files and folders; a download chooses one folder in the branch below.
    if (m_operation->currentIndex() == 0) {
        const QString okText = m_language.GetText("OFN_SELECT");
        const QString nameLabel = m_language.GetText("OFN_STATIC_NAME");
        std::optional<QStringList> chosen;
        if (g_selectHook) {
            chosen = g_selectHook(okText, nameLabel);
        } else {
            CSelectDialog chooser(m_language, QDir::homePath(), this);
            chooser.m_okText = okText;
            chooser.m_nameLabelText = nameLabel;
            if (chooser.exec() == QDialog::Accepted)
                chosen = chooser.Results();
        }
        if (!chosen || chosen->isEmpty())
            return;
        // Full paths are kept for OnAdd, while the box shows short names each followed by a comma:
        // /a/x.txt and /b/y.txt show as x.txt,y.txt,
        m_selectedNames = *chosen;
        QString names;
        for (const QString& path : m_selectedNames)
            names += fileNamePart(path) + u',';
        m_source->addItem(names);
        m_source->setCurrentIndex(m_source->count() - 1);
        // Only a single chosen path goes into the history; capHistory is given no field, since the
        // source combo holds entries that are not in the history.
        if (m_selectedNames.size() == 1) {
            m_sourceHistory.append(m_selectedNames.first());
            capHistory(m_sourceHistory);
        }
        return;
    }
    const QString folder = skin::chooseFolder(this, QStringLiteral("Select One Directory"), QString());
    if (folder.isEmpty())
        return;
    m_source->addItem(folder);
    m_source->setCurrentIndex(m_source->count() - 1);
    m_sourceHistory.append(folder);
    capHistory(m_sourceHistory);
}

void CSetUpDlg::OnAdd()
{
    const QString source = m_source->currentText();
    if (source.isEmpty()) {
        message("PLEASE_INPUT_SOURCE");
        return;
    }
    const QString destination = m_destination->currentText();
    if (destination.isEmpty()) {
        message("PLEASE_IPUT_DESTINATION");
        return;
    }
    const QString site = m_site->currentText();
    const bool upload = m_operation->currentIndex() == 0;
    // Paths from the chooser take the place of the source text while any are held.
    const QStringList sources = m_selectedNames.isEmpty() ? QStringList{source} : m_selectedNames;
    QStringList lines;
    for (const QString& each : sources) {
        // Any bad value returns before lines is added to the list, so one bad source discards
        // every line of this Add.
        if (!lineValueOk(each) || !lineValueOk(destination) || !lineValueOk(site)) {
            message("SCRIPT_VALUE_INVALID");
            return;
        }
        // In a download the destination combo sits in the From row and holds the remote file:
        // "/pub/a.zip" with source "D:/in" gives Download "/pub/a.zip" "D:/in/a.zip" "site".
        if (upload)
            lines.append(platform::safeFormat(QStringLiteral("Upload \"%s\" \"%s\" \"%s\""), {each, destination, site}));
        else
            lines.append(platform::safeFormat(QStringLiteral("Download \"%s\" \"%s/%s\" \"%s\""),
                                              {destination, each, fileNamePart(destination), site}));
    }
    m_commands->addItems(lines);
    m_commands->UpdateHorizontalExtent();

    // Added only when no item begins with it: "/pub" is not added while "/pub/x" is listed.
    if (m_destination->findText(destination, Qt::MatchStartsWith) < 0) {
        m_destination->addItem(destination);
        m_destinationHistory.append(destination);
        // Trims the history and the combo together, since destination items come only from the
        // history and from this step, in the same order.
        capHistory(m_destinationHistory, m_destination);
    }
}

QStringList CSetUpDlg::CommandLines() const
{
    QStringList lines;
    for (int row = 0; row < m_commands->count(); ++row)
        lines.append(m_commands->item(row)->text());
    return lines;
}

void CSetUpDlg::OnScriptClicked(int row)
{
    m_commands->clear();
    QStringList lines;
    // A missing or unreadable script shows no lines.
    if (ReadStringArrayFile(ScriptFilePath(m_scripts->GetItemText(row, 0)), lines) == StringArrayFileResult::Ok)
        m_commands->addItems(lines);
    // Run even when nothing loaded, so the horizontal scroll range fits the now empty list.
    m_commands->UpdateHorizontalExtent();
}

QStringList CSetUpDlg::selectedScripts() const
{
    QStringList names;
    QList<int> rows = m_scripts->GetSelectedItems();
    // Sorted so names come in list order, not in the order they were selected.
    std::sort(rows.begin(), rows.end());
    for (const int row : rows)
        names.append(m_scripts->GetItemText(row, 0));
    return names;
}

void CSetUpDlg::OnSave()
{
    // With no scripts, one is created and selected first. If the name prompt is cancelled, the
    // list stays empty and the empty-selection message follows.
    if (m_scripts->GetItemCount() == 0) {
        OnNew();
        m_scripts->SelectItem(0);
    }
    const QStringList names = selectedScripts();
    if (names.isEmpty())
        message("SELECT_JIAOBEN_FILE");
    const QStringList lines = CommandLines();
    for (const QString& name : names) {
        const QString path = ScriptFilePath(name);
        if (path.isEmpty() || !WriteScriptFile(path, lines))
            message("SCRIPT_CANNOT_SAVE");
    }
    // Rebuilt so the saved files show their new sizes and times.
    fillScripts();
}

bool CSetUpDlg::askScriptName(QString& name)
{
    CNewFolderOrFileDlg dialog(m_language, this);
    dialog.SetTitle(m_language.GetText("ID_DLG_TITLE_CREATE_NEW_SCRIPT"));
    dialog.SetHint(m_language.GetText("IDC_STATIC_SCRIPT_FILE"));
    // 1 is CNewFolderOrFileDlg's OK code; Cancel, Escape and closing give 2.
    if (dialog.exec() != 1)
        return false;
    name = dialog.Name();
    return true;
}

void CSetUpDlg::OnNew()
{
    QString name;
    // Only OK makes a script.
    if (!askScriptName(name) || name.isEmpty())
        return;
    // A name holding ".." is refused before a path is built, and an empty path from ScriptFilePath
    // counts as an invalid name too.
    const QString path = name.contains(QStringLiteral("..")) ? QString() : ScriptFilePath(name);
    if (path.isEmpty()) {
        message("SCRIPT_NAME_INVALID");
        return;
    }
    // An existing script is never overwritten here.
    if (QFileInfo::exists(path)) {
        message("FILE_EXIST_ALREADY");
        return;
    }
    // An empty script file is written so that it is listed with a size and time at once.
    if (!WriteScriptFile(path, {})) {
        message("SCRIPT_CANNOT_SAVE");
        return;
    }
    appendScriptRow(name);
}

void CSetUpDlg::OnDelete()
{
    const QStringList names = selectedScripts();
    if (names.isEmpty()) {
        message("SELECT_JIAOBEN_FILE");
        return;
    }
    const platform::MessageAnswer answer = platform::showMessage(
        {windowTitle(), m_language.GetText("DELETE_SURE"), platform::MessageButtons::YesNo, platform::MessageIcon::Question});
    // Any answer other than No goes on to delete.
    if (answer == platform::MessageAnswer::No)
        return;
    // Every selected row goes from the list, even one whose path was empty and whose file was left
    // alone.
    QList<int> rows = m_scripts->GetSelectedItems();
    for (const QString& name : names) {
        const QString path = ScriptFilePath(name);
        if (!path.isEmpty())
            (void)QFile::remove(path); // a file already gone leaves only its row to remove
    }
    m_scripts->DeleteItems(std::vector<int>(rows.begin(), rows.end()));
}

void CSetUpDlg::OnExecute()
{
    const int first = m_scripts->GetFirstSelectedItem();
    // The first selected script's name, or an empty name when none is selected.
    m_chosenScript = first >= 0 ? m_scripts->GetItemText(first, 0) : QString();
    done(kExecute);
}

void CSetUpDlg::saveHistories()
{
    // A history that cannot be written costs only its suggestions next time.
    (void)WriteStringArrayFile(platform::resolveInProgramFolder(ftpfiles::kDestinationHistory), m_destinationHistory);
    (void)WriteStringArrayFile(platform::resolveInProgramFolder(ftpfiles::kSourceHistory), m_sourceHistory);
}

void CSetUpDlg::reject()
{
    // Histories are saved only on this path (Escape, the window's close); done(kExecute) in
    // OnExecute does not pass through reject and saves none.
    saveHistories();
    QDialog::reject();
}
