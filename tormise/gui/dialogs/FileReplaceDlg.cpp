/*
 * Builds the dialog that asks what to do when a transfer's target already exists. It shows a block
 * for the new file and a block for the existing one, each with time, size and path, and six
 * buttons. Each button ends the dialog with its ISessionHost replace answer, so exec() returns
 * that answer. The rows and the title are filled in showEvent each time the dialog is shown, and
 * Button and Field find controls by their control ids.
 */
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

// One button: its control id, the answer it ends the dialog with, and the text key of its caption.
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
    : QDialog(parent), m_language(language), m_fileIcon(new QLabel(this))
{
    setWindowIcon(skin::loadIcon(128));

    auto* heading = new QLabel(language.GetText("IDC_STATIC_HEAD_HINT"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    // The file type's picture stands beside the file being sent.
    grid->addWidget(m_fileIcon, 0, 0, 4, 1, Qt::AlignTop);
    m_newRows = addFileRows(grid, 0, language.GetText("IDC_STATIC_NEW_FILE"),
                            {IDC_STATIC_NEW_TIME, IDC_STATIC_NEW_SIZE, IDC_STATIC_NEW_PATH});
    // Row 4 stays empty as an 8-pixel gap, and the existing file's block starts at row 5.
    grid->setRowMinimumHeight(4, 8);
    m_existingRows = addFileRows(grid, 5, language.GetText("IDC_STATIC_EXISTING_FILE"),
                                 {IDC_STATIC_TIME, IDC_STATIC_SIZE, IDC_STATIC_PATH});
    grid->setColumnStretch(2, 1);

    // Two rows of three: room for captions that say more than one word.
    auto* buttons = new QGridLayout;
    // Column 0 stretches, so the buttons sit to the right in columns 1 to 3.
    buttons->setColumnStretch(0, 1);
    int place = 0;
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new QPushButton(language.GetText(spec.key), this);
        skin::setControlId(button, spec.id);
        const int result = spec.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        // place 4 gives row 1, column 2; the six buttons fill two rows of three in table order.
        buttons->addWidget(button, place / 3, 1 + place % 3);
        m_buttons.append(button);
        ++place;
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(heading);
    column->addSpacing(6);
    column->addLayout(grid);
    column->addSpacing(8);
    column->addLayout(buttons);
    setMinimumWidth(520);
}

CFileReplaceDlg::FileRows CFileReplaceDlg::addFileRows(QGridLayout* grid, int row, const QString& heading, std::array<int, 3> ids)
{
    FileRows rows{new QLabel(heading, this), new QLabel(this), new QLabel(this), new QLabel(this), new QLabel(this)};
    grid->addWidget(rows.heading, row, 1, 1, 2);
    // The heading sits at row, then time, size and path at row+1 to row+3, with captions in column
    // 1 and values in column 2. The size and path captions are not kept in FileRows.
    grid->addWidget(rows.timeLabel, row + 1, 1);
    grid->addWidget(rows.time, row + 1, 2);
    grid->addWidget(new QLabel(m_language.GetText("REPLACE_SIZE"), this), row + 2, 1);
    grid->addWidget(rows.size, row + 2, 2);
    grid->addWidget(new QLabel(m_language.GetText("REPLACE_PATH"), this), row + 3, 1, Qt::AlignTop);
    grid->addWidget(rows.path, row + 3, 2);
    skin::setControlId(rows.time, ids[0]);
    skin::setControlId(rows.size, ids[1]);
    skin::setControlId(rows.path, ids[2]);
    rows.path->setWordWrap(true);
    rows.path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return rows;
}

QString CFileReplaceDlg::SizeText(qint64 bytes)
{
    // The C locale keeps the decimal point a dot whatever the user's locale is.
    const QLocale c = QLocale::c();
    // Sizes with zero high 32 bits are shown in KB below 1024 KB and in MB above, both with two
    // decimals; larger sizes show MB with four decimals. For example, 1536 bytes gives "1.50 KB"
    // and 3145728 gives "3.00 MB".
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
    // The first button whose control id matches, or null when none does.
    for (QPushButton* button : m_buttons)
        if (skin::controlId(button) == id)
            return button;
    return nullptr;
}

QLabel* CFileReplaceDlg::Field(int id) const
{
    // Searches only the value labels of both blocks, the new file's first; the heading and caption
    // labels are not searched.
    for (const FileRows* rows : {&m_newRows, &m_existingRows})
        for (QLabel* label : {rows->time, rows->size, rows->path})
            if (skin::controlId(label) == id)
                return label;
    return nullptr;
}

void CFileReplaceDlg::showEvent(QShowEvent* event)
{
    // The type's picture of the file here, which the system can tell.
    const PromptFile& local = m_newFile.remote ? m_existingFile : m_newFile;
    m_fileIcon->setPixmap(QFileIconProvider().icon(QFileInfo(local.path)).pixmap(32, 32));
    fill(m_newRows, m_newFile);
    fill(m_existingRows, m_existingFile);
    // Title: the caption prefix, five spaces, then the existing file's name without its folders.
    setWindowTitle(m_captionPrefix + QStringLiteral("     ") + QFileInfo(m_existingFile.path).fileName());
    QDialog::showEvent(event);
}

// A time or size the server did not give stays empty.
void CFileReplaceDlg::fill(const FileRows& rows, const PromptFile& file)
{
    // The caption says last access when lastRead is set, and last change otherwise.
    rows.timeLabel->setText(m_language.GetText(file.lastRead ? TextKey("REPLACE_LAST_ACCESS") : TextKey("REPLACE_LAST_CHANGE")));
    // Valid times are shown in local time as yyyy-MM-dd HH:mm:ss.
    rows.time->setText(file.time.isValid() ? file.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    rows.size->setText(file.size >= 0 ? SizeText(file.size) : QString());
    // Local paths get the platform's separators; remote paths stay as the server gave them.
    rows.path->setText(file.remote ? file.path : QDir::toNativeSeparators(file.path));
}
