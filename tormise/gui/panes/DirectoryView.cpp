#include "tormise/gui/panes/DirectoryView.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFormat.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/LocalFileHelper.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/panes/DirComboBox.h"
#include "tormise/gui/panes/LocalDirListCtrl.h"
#include "tormise/gui/panes/SummeryStatic.h"

#include <QDir>
#include <QFileInfo>
#include <QPalette>

CDirectoryView::CDirectoryView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent)
    : QWidget(parent), m_router(router), m_language(language), m_summary(new CSummeryStatic(this)),
      m_summaryFields(QString::fromLatin1(CLocalDirListCtrl::kZeroSummary))
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    tormise::LocalFileHelper::Hooks hooks;
    hooks.folderChanged = [this](bool atComputer) {
        if (CftpApp* app = CftpApp::instance())
            app->m_currentLocalFolder = m_helper->currentPath();
        (void)OnFrameMessage({tormise::msg::kTotalSpaceColumn, atComputer ? 1 : 0, 0}); // no answer
    };
    hooks.log = [this](const QString& text, int flags) {
        const int colour = m_router.Send(this, {tormise::msg::kPaneColour, 0, 0}).toInt();
        (void)m_router.Send(this, {tormise::msg::kLogLine, text, flags | colour}); // no answer
    };
    m_helper = std::make_unique<tormise::LocalFileHelper>(m_language.GetText(TextKey("LOCAL_COMPUTER_NAME")), hooks);
    m_localCombo = new CDirComboBox(this);
    m_localList = new CLocalDirListCtrl(*m_helper, m_language, m_router, this, this);
    m_localCombo->Fill(*m_helper);
    connect(m_localCombo, &CDirComboBox::openRequested, this, [this](const QString& path) { (void)ShowLocalFolder(path); });
    connect(m_localList, &CLocalDirListCtrl::folderOpened, this,
            [this](const QString& path) { m_localCombo->SetPathText(path, m_helper->computerName()); });
    connect(m_localList, &CLocalDirListCtrl::summaryChanged, this, &CDirectoryView::showSummary);
    setTexts();
    OpenStartFolder();
}

CDirectoryView::~CDirectoryView() = default;

void CDirectoryView::setTexts()
{
    if (m_remote) {
        const QString kind = m_language.GetText(QStringLiteral("REMOTE_VIEW_TITLE"));
        m_summary->SetText(kind + QLatin1String(CSummeryStatic::kSeparator) + QDir::toNativeSeparators(platform::programFolder()));
    } else {
        showSummary(m_summaryFields);
    }
    m_localList->SetTexts(m_totalSpaceColumn);
}

void CDirectoryView::showSummary(const QString& fields)
{
    m_summaryFields = fields;
    if (m_remote)
        return;
    QStringList parts;
    SplitFields(fields, parts);
    if (parts.size() < 5)
        return; // every sender sends five
    const int files = parts[0].toInt();
    const int folders = parts[1].toInt();
    m_summary->SetText(platform::safeFormat(m_language.GetText(TextKey("LOCAL_SUMMERY")),
                                            {files, folders, files + folders, parts[2].toInt(), parts[3],
                                             m_language.GetText(TextKey("LOCAL_BROWSER_NAME"))}));
}

bool CDirectoryView::ShowLocalFolder(const QString& pathOrPlace)
{
    if (!m_helper->openPath(pathOrPlace))
        return false;
    m_localList->Fill();
    m_localCombo->SetPathText(m_helper->currentPath(), m_helper->computerName());
    showSummary(QString::fromLatin1(CLocalDirListCtrl::kZeroSummary));
    return true;
}

void CDirectoryView::OpenStartFolder()
{
    const QString saved = ReadSystemSetting(QStringLiteral("Local_path"));
    if (!saved.isEmpty() && QFileInfo(saved).isDir() && ShowLocalFolder(saved))
        return;
    if (m_localCombo->count() > 0)
        (void)ShowLocalFolder(m_localCombo->itemText(0)); // the first place is the home folder
}

QVariant CDirectoryView::OnFrameMessage(const tormise::FrameMessage& message)
{
    switch (message.id) {
    case tormise::msg::kIsRemoteMode: return m_remote ? 1 : 0;
    case tormise::msg::kSwitchToRemote:
        m_remote = true;
        m_localCombo->hide();
        m_localList->hide();
        setTexts();
        return 1;
    case tormise::msg::kLanguageChanged:
        setTexts();
        return 1;
    case tormise::msg::kCaptionColour:
        if (message.w.toInt() == 1)
            m_summary->SetColours(CSummeryStatic::kInactiveTop, CSummeryStatic::kInactiveBottom);
        else
            m_summary->SetColours(CSummeryStatic::kActiveTop, CSummeryStatic::kActiveBottom);
        return {};
    case tormise::msg::kTotalSpaceColumn:
        m_totalSpaceColumn = message.w.toInt() == 1;
        m_localList->SetTexts(m_totalSpaceColumn);
        return {};
    case tormise::msg::kRefresh:
        if (message.w.toInt() != 1 && m_helper->refresh() != tormise::LocalFileHelper::kFileOrTop)
            m_localList->Fill();
        return {};
    default: return {};
    }
}

void CDirectoryView::resizeEvent(QResizeEvent*)
{
    const int cx = width();
    const int cy = height();
    m_localCombo->setGeometry(42, 50, cx - 47, m_localCombo->sizeHint().height());
    m_localList->setGeometry(1, 80, cx - 2, cy - 121);
    m_summary->setGeometry(1, cy - 40, cx - 2, 39);
}
