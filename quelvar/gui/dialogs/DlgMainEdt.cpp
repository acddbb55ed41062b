/*
 * Renames the record it is given. The constructor chooses the title and hint by whether the record
 * is a group or a project and fills in the current name. OnOK trims the name, rejects an unusable
 * or taken name, then writes it to the record and its tag file before accepting. Every refusal
 * shows a message and leaves the dialog open.
 */
#include "quelvar/gui/dialogs/DlgMainEdt.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordNames.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/SafeFormat.h"
#include "skin/ControlId.h"
#include "skin/NButtonEx.h"
#include "skin/NStaticEx.h"

#include <QLineEdit>

namespace {

enum ControlIds {
    IDC_CLOSE = 1000,
    IDC_OK = 1133,
    IDC_EDIT_NAME = 1134,
    IDC_STATIC_HINT = 1135,
};

// Any kind other than GroupNode is handled as a project, for the title, the hint, the messages and
// the name check.
bool isGroup(const CMyObject& record)
{
    return record.Kind == CMyObject::GroupNode;
}

} // namespace

CDlgMainEdt::CDlgMainEdt(CMyObject* record, QWidget* parent)
    : SmallDialog(380, 170, parent), m_record(record)
{
    skin::setControlId(closeButton(), IDC_CLOSE);
    m_hint = addControl<CNStaticEx>(IDC_STATIC_HINT, 24, 50, 332, 22);
    m_name = addControl<QLineEdit>(IDC_EDIT_NAME, 24, 76, 332, 24);
    m_ok = addControl<CNButtonEx>(IDC_OK, 260, 124, 96, 28);
    quelvar::setupActionButton(*m_ok);
    m_ok->SetText(LangText(QStringLiteral("IDC_BUTTON_OK")));

    if (m_record) {
        const bool group = isGroup(*m_record);
        setTitle(group ? LangText(QStringLiteral("IDM_TRE_GRP_EDT")) : LangText(QStringLiteral("IDM_TRE_PRO_EDT")));
        m_hint->SetText(group ? LangText(QStringLiteral("IDC_STATIC_POP_GROUP_HINT_EDIT")) : LangText(QStringLiteral("IDC_STATIC_NGP_HINT")));
        m_name->setText(m_record->Name);
    }
    // The whole old name is selected, so typing replaces it.
    m_name->setFocus();
    m_name->selectAll();

    connect(m_ok, &QPushButton::clicked, this, &CDlgMainEdt::OnOK);
    connect(closeButton(), &QPushButton::clicked, this, [this] { done(kResultClose); });
}

void CDlgMainEdt::OnOK()
{
    // Without a record, OK does nothing and the dialog stays open.
    if (!m_record)
        return;
    const bool group = isGroup(*m_record);
    // Surrounding spaces are dropped before any check, so "  Shop " is checked and stored as
    // "Shop".
    const QString name = m_name->text().trimmed();
    if (!IsUsableRecordName(name)) {
        tell(group ? LangText(QStringLiteral("AFX_MSG_INVALID_GROUP_NAME")) : LangText(QStringLiteral("AFX_MSG_INVALID_PROJECT_NAME")),
             platform::MessageIcon::Warning);
        m_name->setFocus();
        m_name->selectAll();
        return;
    }
    // Project names are checked within the record's parent; both checks are also given the record
    // itself.
    const bool taken = group ? GroupNameTaken(name, m_record) : ProjectNameTaken(name, m_record->Parent, m_record);
    if (taken) {
        tell(group ? LangText(QStringLiteral("ATTENTION_GROUP_EXIST")) : LangText(QStringLiteral("ATTENTION_PROJECT_EXIST")),
             platform::MessageIcon::Warning);
        return;
    }
    // The record keeps its old name unless the tag file takes the new one: a name shown but
    // not stored would be gone at the next start.
    const QString oldName = m_record->Name;
    m_record->Name = name;
    if (!UpdateTagFile(m_record->DatPath, *m_record, kGroupDatTags)) {
        m_record->Name = oldName;
        // The message names the tag file that could not be written; the dialog stays open with the
        // new name still in the edit, so OK can be tried again.
        tell(platform::safeFormat(LangText(QStringLiteral("ID_MSG_NAME_NOT_SAVED")), {m_record->DatPath}),
             platform::MessageIcon::Error);
        return;
    }
    accept();
}
