/*
 * Runs the add-project dialog. The user either picks an existing group or names a new one, and
 * also names the project. OnCreate first validates the names and stores the choice in members,
 * then creates the records. Creation writes the folder and tag file of each new node before the
 * node's record is added to the global lists. If the project cannot be written, a group made for
 * it is deleted again from disk and from the lists. The getters expose the controls and, after
 * Accepted, the chosen group and the new project.
 */
#include "quelvar/gui/dialogs/DlgMainAdd.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/RecordNames.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/KillPoint.h"
#include "platform/SafeFormat.h"
#include "skin/ControlId.h"
#include "skin/ItemData.h"
#include "skin/NButtonEx.h"
#include "skin/NStaticEx.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Each control's id, set through addControl or setControlId.
enum ControlIds {
    IDC_RADIO_SELECT_EXIST = 1143,
    IDC_RADIO_CREATE_NEW_GROUP = 1144,
    IDC_COMBO_GROUP = 1145,
    IDC_EDIT_GROUP = 1146,
    IDC_EDIT_PROJECT = 1147,
    IDC_BUTTON_CLOSE = 1261,
    IDC_STATIC_NGP_HINT = 1262,
    IDC_BUTTON_OK = 1263,
};

CMyObject* recordAt(const QComboBox* box, int index)
{
    return skin::itemRecord<CMyObject>(box->itemData(index));
}

// A fresh folder of the node with its tag file; on failure nothing of it is left. A folder
// that is there already belongs to another node and is left alone.
bool makeNodeOnDisk(const CMyObject& record, TagRange tags)
{
    // Nothing has been created before these checks, so returning false here needs no clean-up.
    if (QFileInfo::exists(record.FolderPath) || !QDir().mkpath(record.FolderPath))
        return false;
    // Marks the point where the folder exists but the tag file does not yet.
    platform::killPoint("node-folder-made");
    if (CreateTagFile(record.DatPath, record, tags))
        return true;
    DeleteFolderTree(record.FolderPath + u'/', QStringLiteral("*.*"));
    return false;
}

} // namespace

CDlgMainAdd::CDlgMainAdd(QWidget* parent)
    : SmallDialog(420, 240, parent)
{
    createControls();
    (g_GroupList ? m_existingRadio : m_newRadio)->setChecked(true);
    applyRadio();
    // Walks the linked group list through Next and stores each record's pointer as its item's
    // data.
    for (CMyObject* group = g_GroupList; group; group = group->Next)
        m_groupBox->addItem(group->Name, skin::itemData(group));
    m_groupBox->setCurrentIndex(-1);
    applyLanguage();
    m_projectEdit->setFocus();

    // toggled fires both when the radio is checked and when it is unchecked, so this one
    // connection follows both directions.
    connect(m_existingRadio, &QRadioButton::toggled, this, &CDlgMainAdd::applyRadio);
    connect(m_create, &QPushButton::clicked, this, &CDlgMainAdd::OnCreate);
    connect(closeButton(), &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgMainAdd::createControls()
{
    skin::setControlId(closeButton(), IDC_BUTTON_CLOSE);
    m_existingRadio = addControl<QRadioButton>(IDC_RADIO_SELECT_EXIST, 24, 52, 176, 22);
    m_groupBox = addControl<QComboBox>(IDC_COMBO_GROUP, 204, 51, 192, 24);
    m_newRadio = addControl<QRadioButton>(IDC_RADIO_CREATE_NEW_GROUP, 24, 88, 176, 22);
    m_groupEdit = addControl<QLineEdit>(IDC_EDIT_GROUP, 204, 87, 192, 24);
    m_hint = addControl<CNStaticEx>(IDC_STATIC_NGP_HINT, 24, 128, 372, 22);
    m_projectEdit = addControl<QLineEdit>(IDC_EDIT_PROJECT, 24, 152, 372, 24);
    m_create = addControl<CNButtonEx>(IDC_BUTTON_OK, 300, 196, 96, 28);
    quelvar::setupActionButton(*m_create);
}

void CDlgMainAdd::applyLanguage()
{
    setTitle(LangText(QStringLiteral("IDM_TRE_PRO_ADD")));
    m_existingRadio->setText(LangText(QStringLiteral("IDC_RADIO_SELECT_EXIST")));
    m_newRadio->setText(LangText(QStringLiteral("IDC_RADIO_CREATE_NEW_GROUP")));
    m_hint->SetText(LangText(QStringLiteral("IDC_STATIC_NGP_HINT")));
    m_create->SetText(LangText(QStringLiteral("IDC_BUTTON_OK")));
}

void CDlgMainAdd::applyRadio()
{
    // Only the input of the chosen way is editable: the combo for an existing group, the edit for
    // a new one.
    const bool existing = m_existingRadio->isChecked();
    m_groupBox->setEnabled(existing);
    m_groupEdit->setEnabled(!existing);
}

void CDlgMainAdd::OnCreate()
{
    // create runs only after every name has passed, and on any failure the dialog stays open for
    // another try.
    if (validate() && create())
        accept();
}

void CDlgMainAdd::refuse(const QString& text, bool selectAll)
{
    tell(text, platform::MessageIcon::Warning);
    m_projectEdit->setFocus();
    if (selectAll)
        m_projectEdit->selectAll();
}

bool CDlgMainAdd::validate()
{
    // This is set before any refusal, so it always reflects the radio at the last attempt.
    m_useExisting = !m_newRadio->isChecked();
    // Trimmed before checking and storing, so "  Shop " is checked and saved as "Shop".
    const QString projectName = m_projectEdit->text().trimmed();
    if (!IsUsableRecordName(projectName)) {
        refuse(LangText(QStringLiteral("AFX_MSG_INVALID_PROJECT_NAME")), false);
        return false;
    }
    QString groupName;
    if (m_useExisting) {
        if (m_groupBox->currentIndex() < 0) {
            // This uses tell rather than refuse, so the focus is not moved to the project name.
            tell(LangText(QStringLiteral("ID_MESSAGEBOX_15")), platform::MessageIcon::Warning);
            return false;
        }
        // m_group may be set here even if the project name is then refused; create reads it only
        // when m_useExisting is true.
        m_group = recordAt(m_groupBox, m_groupBox->currentIndex());
        // A project name only has to be unique within the chosen group.
        if (ProjectNameTaken(projectName, m_group)) {
            refuse(LangText(QStringLiteral("ATTENTION_PROJECT_EXIST")), true);
            return false;
        }
        groupName = m_groupBox->currentText();
    } else {
        // A new group has no projects yet, so only the group name needs a duplicate check.
        groupName = m_groupEdit->text().trimmed();
        if (!IsUsableRecordName(groupName)) {
            refuse(LangText(QStringLiteral("AFX_MSG_INVALID_GROUP_NAME")), false);
            return false;
        }
        if (GroupNameTaken(groupName)) {
            refuse(LangText(QStringLiteral("ATTENTION_GROUP_EXIST")), true);
            return false;
        }
    }
    // Both names are stored only when every check has passed.
    m_groupName = groupName;
    m_projectName = projectName;
    return true;
}

// A node is on disk (folder and tag file) before its record joins the lists, and a project
// that cannot be written takes its new group away with it: the tree never shows a node that
// the next start would not find.
bool CDlgMainAdd::create()
{
    CMyObject* group = m_useExisting ? m_group : nullptr;
    QString newGroupFolder;
    if (!m_useExisting) {
        auto record = std::make_unique<CMyObject>();
        record->Kind = CMyObject::GroupNode;
        // The group folder goes under the product folder and takes a time-stamp id as its name;
        // the tag file goes inside it.
        record->FolderPath = ProductFolderPath() + u'/' + MakeTimeStampId();
        record->DatPath = record->FolderPath + u'/' + kGroupDatName;
        record->Name = m_groupName;
        record->CreatedTime = FormatLogTime();
        // On failure, nothing of the group is on disk or in the lists, so returning is enough.
        if (!makeNodeOnDisk(*record, kGroupDatTags)) {
            tell(platform::safeFormat(LangText(QStringLiteral("ID_MSG_NODE_NOT_CREATED")), {record->FolderPath}),
                 platform::MessageIcon::Error);
            return false;
        }
        // The folder is remembered so that a failing project can remove the group again.
        newGroupFolder = record->FolderPath;
        // AddRecord takes ownership and returns the pointer that becomes the project's parent.
        group = AddRecord(std::move(record));
    }

    auto project = std::make_unique<CMyObject>();
    project->Kind = CMyObject::ProjectNode;
    project->TemplateDbPath = TemplateDatabasePath();
    // The project folder is nested inside its group's folder.
    project->FolderPath = group->FolderPath + u'/' + MakeTimeStampId();
    project->DatPath = project->FolderPath + u'/' + kProductDatName;
    project->CreatedTime = FormatLogTime();
    project->Parent = group;
    project->Name = m_projectName;
    // On failure an existing group is left untouched; only a group made just above is undone, on
    // disk and in the list.
    if (!makeNodeOnDisk(*project, kNewProjectTags)) {
        if (!newGroupFolder.isEmpty()) {
            DeleteFolderTree(newGroupFolder + u'/', QStringLiteral("*.*"));
            (void)RemoveRecord(group); // it was added just above, so it is in the list
        }
        tell(platform::safeFormat(LangText(QStringLiteral("ID_MSG_NODE_NOT_CREATED")), {project->FolderPath}),
             platform::MessageIcon::Error);
        return false;
    }
    // The results are set only after both nodes exist, so the getters stay null after any failure.
    m_group = group;
    m_project = AddRecord(std::move(project));
    return true;
}
