/*
 * Asks for one line of text in a small dialog with a title label, an edit, and OK and Cancel
 * buttons. OK stores the typed line and accepts; the close button rejects.
 */
#include "quelvar/gui/dialogs/DlgMainCResErr.h"

#include "quelvar/engine/TextHelpers.h"

#include "skin/ControlId.h"
#include "skin/NButtonEx.h"
#include "skin/NStaticEx.h"

#include <QLineEdit>

#include <tuple>

namespace {

enum ControlIds {
    IDC_CLOSE = 1000,
    IDC_EDIT_TEXT = 1232,
    IDC_STC_TITLE = 1237,
};

} // namespace

CDlgMainCResErr::CDlgMainCResErr(QWidget* parent)
    : SmallDialog(380, 170, parent)
{
    // The small dialog's own close button gets this dialog's close id.
    skin::setControlId(closeButton(), IDC_CLOSE);
    // The label's pointer is not kept, because its text is set once here.
    addControl<CNStaticEx>(IDC_STC_TITLE, 24, 50, 332, 22)->SetText(LangText(QStringLiteral("IDC_STC_TITLE")));
    m_line = addControl<QLineEdit>(IDC_EDIT_TEXT, 24, 76, 332, 24);
    // addOkCancel returns the pair of buttons, which std::tie splits into the two members.
    std::tie(m_ok, m_cancel) = addOkCancel(156, 124);
    setTitle(LangText(QStringLiteral("IDD_DIALOG_WEB_SPIDER_ERR")));
    m_line->setFocus();

    connect(m_ok, &QPushButton::clicked, this, &CDlgMainCResErr::OnOK);
    connect(closeButton(), &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgMainCResErr::OnOK()
{
    // The check is on the untrimmed text, so a line of only spaces counts as not empty.
    if (m_line->text().isEmpty())
        return;
    m_text = m_line->text();
    accept();
}
