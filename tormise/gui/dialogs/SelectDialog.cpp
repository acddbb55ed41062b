/*
 * Implements a chooser that lists one folder's entries through a QFileSystemModel and lets files
 * and folders be selected together. Every way of moving, whether double-clicking a folder, the up
 * button or Enter in the folder box, goes through SetFolder, which clears the selection and the
 * name box. A change of selection rewrites the name box with the selected file names. OnSelect
 * then takes the selected folders from the list and the files from the name box text, so a name
 * edited there is what gets returned. m_loaded follows whether the model has finished loading the
 * folder shown.
 */
#include "tormise/gui/dialogs/SelectDialog.h"

#include "tormise/ftp/LanguageManager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The name box's text for the selected files: one name as it is, several each in quotes.
QString nameBoxText(const QStringList& names)
{
    // An empty list skips this branch and joins nothing, giving an empty string; names a.txt and
    // b.txt give "a.txt" "b.txt".
    if (names.size() == 1)
        return names.first();
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(u'"' + name + u'"');
    return quoted.join(u' ');
}

// The names of a name box holding quotes: the texts between pairs of quotes. What stands
// between two quoted names, or after the last one, is no name.
QStringList quotedNames(const QString& text)
{
    QStringList names;
    QString current;
    bool inQuotes = false;
    for (const QChar c : text) {
        // A quote either opens a name or closes one (kept only if non-empty), and current restarts
        // either way; "a b" x "c" gives a b and c, while x, an empty "" and an unclosed "d give
        // nothing.
        if (c == u'"') {
            if (inQuotes && !current.isEmpty())
                names.append(current);
            current.clear();
            inQuotes = !inQuotes;
        } else if (inQuotes) {
            current += c;
        }
    }
    return names;
}

} // namespace

CSelectDialog::CSelectDialog(const CLanguageManager& language, const QString& startFolder, QWidget* parent)
    : QDialog(parent), m_language(language), m_model(new QFileSystemModel(this)), m_folderLabel(new QLabel(this)),
      m_folderBox(new QLineEdit(this)), m_up(new QToolButton(this)), m_list(new QTreeView(this)),
      m_nameLabel(new QLabel(this)), m_names(new QLineEdit(this)), m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this))
{
    // No "." or ".." rows, so the parent is reached only through the up button or the folder box;
    // without QDir::Hidden, hidden entries stay out.
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
    // Read only: the view cannot rename, move or delete files through the model.
    m_model->setReadOnly(true);
    m_list->setModel(m_model);
    // A flat list: folders are not expanded in place; double-clicking one enters it instead.
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->resizeSection(0, 260);
    m_up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));

    auto* top = new QHBoxLayout;
    top->addWidget(m_folderLabel);
    top->addWidget(m_folderBox, 1);
    top->addWidget(m_up);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_nameLabel);
    buttons->addWidget(m_names, 1);
    buttons->addSpacing(5);
    buttons->addWidget(m_ok);
    buttons->addSpacing(5);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addSpacing(5);
    layout->addLayout(buttons);
    resize(640, 420);

    // The model reports every directory it loads; only the one shown sets m_loaded, and QDir
    // comparison lets differently written forms of the same path match.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        if (QDir(path) == QDir(m_folder))
            m_loaded = true;
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateNameBox(); });
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_model->isDir(index))
            (void)SetFolder(m_model->filePath(index)); // a listed folder
        else
            OnFileNameOk();
    });
    connect(m_up, &QToolButton::clicked, this, [this] {
        QDir folder(m_folder);
        // cdUp fails at a root, and the button then does nothing.
        if (folder.cdUp())
            (void)SetFolder(folder.absolutePath()); // a parent that exists
    });
    connect(m_folderBox, &QLineEdit::returnPressed, this, [this] {
        // A typed path that is no folder is replaced by the current folder, so the box never shows
        // a place the list is not showing.
        if (!SetFolder(m_folderBox->text()))
            m_folderBox->setText(QDir::toNativeSeparators(m_folder));
    });
    connect(m_ok, &QPushButton::clicked, this, &CSelectDialog::OnSelect);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    applyTexts();
    // A start folder that is missing or is a file falls back to the home folder.
    if (!SetFolder(startFolder))
        (void)SetFolder(QDir::homePath()); // the home folder is there
}

void CSelectDialog::applyTexts()
{
    // Run at construction and again by exec, so m_okText and m_nameLabelText set by the caller
    // after construction still reach the buttons.
    setWindowTitle(m_language.GetText(TextKey("SELECT_DLG_TITLE")));
    m_folderLabel->setText(m_language.GetText(TextKey("SELECT_DLG_LOOK_IN")));
    m_up->setToolTip(m_language.GetText(TextKey("SELECT_DLG_UP")));
    m_cancel->setText(m_language.GetText(TextKey("BTN_CANCEL")));
    m_ok->setText(m_okText);
    m_nameLabel->setText(m_nameLabelText);
}

int CSelectDialog::exec()
{
    applyTexts();
    return QDialog::exec();
}

bool CSelectDialog::SetFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // Anything that is not an existing directory, a file path included, is refused and leaves the
    // current folder, list and boxes untouched.
    if (folder.isEmpty() || !info.isDir())
        return false;
    // Kept absolute and cleaned: "/home/u/docs/../pics/" becomes "/home/u/pics". base() and the
    // directoryLoaded match rely on this form.
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    m_loaded = false;
    m_list->clearSelection();
    // setRootPath starts loading in the background; rows appear later, and m_loaded turns true
    // when directoryLoaded names this folder.
    m_list->setRootIndex(m_model->setRootPath(m_folder));
    m_folderBox->setText(QDir::toNativeSeparators(m_folder));
    m_names->clear();
    return true;
}

QString CSelectDialog::base() const
{
    // "/home/u" gives "/home/u/", while a root such as "/" already ends with the separator and
    // stays as it is.
    return m_folder.endsWith(u'/') ? m_folder : m_folder + u'/';
}

QStringList CSelectDialog::selectedNamesInListOrder(bool folders) const
{
    // selectedRows comes in the order rows were selected; sorting by row gives the order the list
    // shows.
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList names;
    for (const QModelIndex& index : rows)
        if (m_model->isDir(index) == folders)
            names.append(m_model->fileName(index));
    return names;
}

void CSelectDialog::updateNameBox()
{
    // Only files go into the name box; OnSelect takes selected folders from the list itself.
    m_names->setText(nameBoxText(selectedNamesInListOrder(false)));
}

void CSelectDialog::OnSelect()
{
    m_results.clear();
    // Counts folders and files together; it is compared below with the folders found.
    const qsizetype selected = m_list->selectionModel()->selectedRows().size();
    if (selected == 0)
        return; // nothing chosen in the list: the dialog stays
    for (const QString& name : selectedNamesInListOrder(true)) {
        const QString path = base() + name;
        // Checked again on disk, so a folder removed since it was listed is left out.
        if (QFileInfo(path).isDir())
            m_results.append(path);
    }
    // The name box is read only when folders do not cover every selected row: with 2 folders and 1
    // file selected, 2 < 3. Text without quotes is one name taken whole, so a single name holding
    // spaces stays intact.
    if (m_results.size() < selected) {
        const QString text = m_names->text();
        const QStringList names = text.contains(u'"') ? quotedNames(text) : QStringList{text};
        for (const QString& name : names)
            if (!name.isEmpty())
                m_results.append(base() + name);
    }
    done(QDialog::Accepted);
}

void CSelectDialog::OnFileNameOk()
{
    m_results.clear();
    const QString text = m_names->text();
    // The name box text is used as it stands, so a file renamed there is returned under the typed
    // name, joined to the current folder.
    if (m_list->selectionModel()->selectedRows().size() == 1 && !text.isEmpty()) {
        m_results.append(base() + text);
        done(QDialog::Accepted);
        return;
    }
    QApplication::beep(); // several items: the Select button takes them
}
