#include "tormise/gui/dialogs/FileReplaceDlg.h"

#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/SessionHost.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ButtonSpec {
    int id;
    int result;
    TextKey key;
};

// clang-format off
constexpr ButtonSpec kButtons[] = {
    {CFileReplaceDlg::IDC_BUTTON_OVERWRITE,      ISessionHost::kReplaceOverwrite,    TextKey("IDC_BUTTON_OVERWRITE")},
    {CFileReplaceDlg::IDC_BUTTON_OVER_WRITE_ALL, ISessionHost::kReplaceOverwriteAll, TextKey("IDC_BUTTON_OVER_WRITE_ALL")},
    {CFileReplaceDlg::IDC_BUTTON_SKIP,           ISessionHost::kReplaceSkip,         TextKey("IDC_BUTTON_SKIP")},
    {CFileReplaceDlg::IDC_BUTTON_SKIP_ALL,       ISessionHost::kReplaceSkipAll,      TextKey("IDC_BUTTON_SKIP_ALL")},
    {CFileReplaceDlg::IDC_BUTTON_RENAME,         ISessionHost::kReplaceRename,       TextKey("IDC_BUTTON_RENAME")},
    {CFileReplaceDlg::IDC_BTN_RESUME,            ISessionHost::kReplaceResume,       TextKey("IDC_BTN_RESUME")},
};
// clang-format on

} // namespace

CFileReplaceDlg::CFileReplaceDlg(const CLanguageManager& language, QWidget* parent)
    : QDialog(parent), m_fileIcon(new QLabel(this)), m_time(new QLabel(this)), m_size(new QLabel(this)),
      m_path(new QLabel(this))
{
    setWindowIcon(skin::loadIcon(128));
    skin::setControlId(m_time, IDC_STATIC_TIME);
    skin::setControlId(m_size, IDC_STATIC_SIZE);
    skin::setControlId(m_path, IDC_STATIC_PATH);
    m_path->setWordWrap(true);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* heading = new QLabel(language.GetText("IDC_STATIC_HEAD_HINT"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* newFile = new QLabel(language.GetText("IDC_STATIC_NEW_FILE"), this);
    auto* existing = new QLabel(language.GetText("IDC_STATIC_EXISTING_FILE"), this);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->addWidget(m_fileIcon, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(existing, 0, 1, 1, 2);
    grid->addWidget(new QLabel(language.GetText("REPLACE_LAST_ACCESS"), this), 1, 1);
    grid->addWidget(m_time, 1, 2);
    grid->addWidget(new QLabel(language.GetText("REPLACE_SIZE"), this), 2, 1);
    grid->addWidget(m_size, 2, 2);
    grid->addWidget(new QLabel(language.GetText("REPLACE_PATH"), this), 3, 1, Qt::AlignTop);
    grid->addWidget(m_path, 3, 2);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new QPushButton(language.GetText(spec.key), this);
        skin::setControlId(button, spec.id);
        const int result = spec.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
        m_buttons.append(button);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(heading);
    column->addWidget(newFile);
    column->addSpacing(4);
    column->addLayout(grid);
    column->addSpacing(8);
    column->addLayout(buttons);
    setMinimumWidth(520);
}

QString CFileReplaceDlg::SizeText(qint64 bytes)
{
    const QLocale c = QLocale::c();
    if ((quint64(bytes) >> 32) == 0) {
        const double kb = double(quint32(bytes)) / 1024.0;
        if (kb < 1024.0)
            return c.toString(kb, 'f', 2) + QStringLiteral(" KB");
        return c.toString(kb / 1024.0, 'f', 2) + QStringLiteral(" MB");
    }
    return c.toString(double(bytes) / 1048576.0, 'f', 4) + QStringLiteral(" MB");
}

QPushButton* CFileReplaceDlg::Button(int id) const
{
    for (QPushButton* button : m_buttons)
        if (skin::controlId(button) == id)
            return button;
    return nullptr;
}

QLabel* CFileReplaceDlg::Field(int id) const
{
    for (QLabel* label : {m_time, m_size, m_path})
        if (skin::controlId(label) == id)
            return label;
    return nullptr;
}

void CFileReplaceDlg::showEvent(QShowEvent* event)
{
    fill();
    QDialog::showEvent(event);
}

void CFileReplaceDlg::fill()
{
    const QFileInfo file(m_existingFile);
    m_fileIcon->setPixmap(QFileIconProvider().icon(file).pixmap(32, 32));
    const QDateTime accessed = file.lastRead();
    m_time->setText(accessed.isValid() ? accessed.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    m_size->setText(SizeText(file.size()));
    m_path->setText(QDir::toNativeSeparators(m_existingFile));
    setWindowTitle(m_captionPrefix + QStringLiteral("     ") + file.fileName());
}
