/*
 * Builds the About dialog. The icon, at 32 pixels, spans two text rows; the version line, in bold,
 * sits beside it with a second line below; an OK button sits at the right. Texts come from the
 * language tables, and the version is read from the program file and placed into the ABOUT_VERSION
 * text.
 */
#include "tormise/gui/dialogs/AboutDlg.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFormat.h"
#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "tormise/ftp/FtpUpdateCheck.h"
#include "tormise/ftp/LanguageManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(const CLanguageManager& language, QWidget* parent)
    : QDialog(parent), m_icon(new QLabel(this)), m_version(new QLabel(this)), m_second(new QLabel(this)),
      m_ok(new QPushButton(this))
{
    skin::setControlId(m_version, IDC_VERSION);
    // The OK button carries control id 1, the same value done() ends the dialog with.
    skin::setControlId(m_ok, 1);
    const QIcon icon = skin::loadIcon(128);
    setWindowIcon(icon);
    m_icon->setPixmap(icon.pixmap(32, 32));

    setWindowTitle(language.GetText("ABOUT_DLG_TITLE"));
    m_ok->setText(language.GetText("IDOK_POP_NEWFF"));
    const QString version = tormise::CAutoUpdater::GetFileVersion(platform::programFile());
    m_version->setText(platform::safeFormat(language.GetText("ABOUT_VERSION"), {version}));
    m_second->setText(language.GetText("ABOUT_COPYRIGHT"));

    QFont bold = m_version->font();
    bold.setBold(true);
    m_version->setFont(bold);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    grid->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_version, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_second, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // The empty row 2 keeps an 8-pixel gap between the text and the button row.
    grid->setRowMinimumHeight(2, 8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    grid->addLayout(buttons, 3, 0, 1, 2);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(1); });
    // Fixed to its natural size, but at least 320 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}
