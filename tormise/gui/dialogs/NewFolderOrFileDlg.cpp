/*
 * Builds the one-name prompt: a hint above a line edit, and OK and Cancel at the right below. Each
 * edit to the text is copied into m_name, so Name() returns what was last typed even after the
 * dialog has closed. OK ends the dialog with 1 and Cancel with 2, the codes callers compare exec's
 * result against.
 */
#include "tormise/gui/dialogs/NewFolderOrFileDlg.h"

#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "tormise/ftp/LanguageManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CNewFolderOrFileDlg::CNewFolderOrFileDlg(const CLanguageManager& language, QWidget* parent)
    : QDialog(parent), m_hint(new QLabel(this)), m_edit(new QLineEdit(this)), m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this))
{
    skin::setControlId(m_hint, IDC_STATIC_HINT);
    skin::setControlId(m_edit, IDC_EDIT_NAME);
    // The ids 1 and 2 are the same numbers the two buttons end the dialog with below.
    skin::setControlId(m_ok, 1);
    skin::setControlId(m_cancel, 2);
    setWindowIcon(skin::loadIcon(128));
    m_ok->setText(language.GetText("IDOK_POP_NEWFF"));
    m_cancel->setText(language.GetText("IDCANCEL"));
    // Typing or pasting cannot make the name longer than kMaxName (255) characters.
    m_edit->setMaxLength(kMaxName);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_name = text; });
    connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(2); });
    // As the default button, OK is pressed by Enter in the name edit.
    m_ok->setDefault(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(m_hint);
    column->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    column->addSpacing(6);
    column->addLayout(buttons);
    setMinimumWidth(340);
}

void CNewFolderOrFileDlg::SetHint(const QString& hint)
{
    m_hint->setText(hint);
}
