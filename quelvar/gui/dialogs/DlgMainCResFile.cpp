/*
 * Shows the progress and outcome of a sitemap generation. The dialog is its own
 * SitemapProgressView: MakeProgress hands out a QueuedSitemapProgress whose callbacks reach
 * showStage, showUploadError, showFailure and showOmission on this dialog's thread. The info line
 * and the detail lines are kept as language keys with arguments, so ApplyLanguage can translate
 * them again. The buttons stay hidden and closing is refused until ShowInfo1 marks the run
 * finished; Open and Copy then act on the sitemap's folder and close the dialog.
 */
#include "quelvar/gui/dialogs/DlgMainCResFile.h"

#include "quelvar/gui/shell/AppGlobals.h"

#include "quelvar/engine/SitemapStyles.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "platform/TextFile.h"
#include "skin/ControlId.h"
#include "skin/FolderChooser.h"
#include "skin/NButtonEx.h"
#include "skin/NStaticEx.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

namespace {

enum ControlIds {
    IDC_OPEN = 1235,
    IDC_OK = 1236,
    IDC_INFO = 1237,
    IDC_COPY = 1238,
    IDC_DETAIL = 1239,
};

} // namespace

CDlgMainCResFile::CDlgMainCResFile(QWidget* parent)
    : SmallDialog(480, 250, parent)
{
    // OK stands where the small dialogs have their close button.
    skin::setControlId(closeButton(), IDC_OK);
    // Room for an info line of two lines and a few notes under it, in any language.
    m_info = addControl<CNStaticEx>(IDC_INFO, 24, 48, 432, 40);
    // Word wrap with top alignment lets a long text grow downward inside its fixed box.
    m_info->setWordWrap(true);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detail = addControl<CNStaticEx>(IDC_DETAIL, 24, 92, 432, 104);
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detail->SetTextColor(0x0000C0);
    m_open = addControl<CNButtonEx>(IDC_OPEN, 24, 204, 180, 28);
    quelvar::setupActionButton(*m_open);
    m_open->SetTextColor(kOpenTextColour);
    // Unlike Open, Copy is a plain Qt button.
    m_copy = addControl<QPushButton>(IDC_COPY, 356, 204, 100, 28);
    // An empty path puts the dialog into its starting state: buttons hidden, no details, the first
    // info text.
    Reset(QString());

    connect(m_open, &QPushButton::clicked, this, &CDlgMainCResFile::OnOpen);
    // The close button is wired to OnOK, not reject, so it closes the dialog only after finishing.
    connect(closeButton(), &QPushButton::clicked, this, &CDlgMainCResFile::OnOK);
    connect(m_copy, &QPushButton::clicked, this, &CDlgMainCResFile::OnCopyTo);
}

void CDlgMainCResFile::Reset(const QString& sitemapPath, LangKey failedKey)
{
    // Every flag is cleared, so the same dialog can show another generation; failedKey is kept for
    // showFailure.
    m_filePath = sitemapPath;
    m_failedKey = failedKey;
    m_failed = false;
    m_finished = false;
    m_uploadFailed = false;
    for (QWidget* w : {static_cast<QWidget*>(m_open), static_cast<QWidget*>(closeButton()), static_cast<QWidget*>(m_copy)})
        w->hide();
    m_details.clear();
    // The key is stored before ApplyLanguage, which shows m_infoKey and the cleared detail list.
    m_infoKey = LangKey("IDC_STC_INFO0");
    ApplyLanguage();
}

void CDlgMainCResFile::ApplyLanguage()
{
    // The texts are read from stored keys rather than set once, so a language change also
    // translates the info and any details already shown.
    closeButton()->SetToolTipText(LangText(QStringLiteral("ID_OK")));
    m_open->SetText(LangText(QStringLiteral("IDC_BTN_OPEN")));
    m_copy->setText(LangText(QStringLiteral("IDC_BTN_COPY")));
    setTitle(LangText(QStringLiteral("IDD_DLG_MAIN_CRES_FILE")));
    setInfo(m_infoKey);
    showDetails();
}

std::unique_ptr<quelvar::QueuedSitemapProgress> CDlgMainCResFile::MakeProgress()
{
    // The returned object keeps a pointer to this dialog as its view, so it must be destroyed
    // before the dialog.
    return std::make_unique<quelvar::QueuedSitemapProgress>(this, static_cast<quelvar::SitemapProgressView&>(*this));
}

void CDlgMainCResFile::setInfo(LangKey key)
{
    // The key is kept so that ApplyLanguage can show the same line in another language.
    m_infoKey = key;
    m_info->SetText(LangText(key));
    update();
}

void CDlgMainCResFile::addDetail(LangKey key, const QVariant& first, const QVariant& second)
{
    // The key and its arguments are stored rather than the text, and the whole list is formatted
    // again.
    m_details.push_back({key, first, second});
    showDetails();
}

void CDlgMainCResFile::showDetails()
{
    QStringList lines;
    for (const Detail& detail : m_details)
        lines << platform::safeFormat(LangText(detail.key), {detail.first, detail.second});
    m_detail->SetText(lines.join(u'\n'));
}

void CDlgMainCResFile::ShowInfo4()
{
    setInfo(LangKey("IDC_STC_INFO4"));
}

void CDlgMainCResFile::ShowInfo3()
{
    setInfo(LangKey("IDC_STC_INFO3"));
}

void CDlgMainCResFile::ShowInfo1()
{
    setInfo(m_uploadFailed ? LangKey("IDC_STC_INFO_NOT_UPLOADED") : LangKey("IDC_STC_INFO1"));
    // Setting this lets OnOK and reject close the dialog, and the three buttons appear.
    m_finished = true;
    m_open->show();
    closeButton()->show();
    m_copy->show();
}

void CDlgMainCResFile::showStage(SitemapStage stage)
{
    switch (stage) {
    // Written files show the third info text; an updated database shows the fourth.
    case SitemapStage::FilesWritten: ShowInfo3(); break;
    case SitemapStage::DatabaseUpdated: ShowInfo4(); break;
    case SitemapStage::Finished: ShowInfo1(); break;
    }
}

// Which file failed, and what the server holds now: the earlier files, or some new ones. The
// failure is also said, as the upload has always done, in a box of its own in the library's or
// the server's words.
void CDlgMainCResFile::showUploadError(const FtpUploadFailure& failure)
{
    // This is set before any final ShowInfo1 reads it.
    m_uploadFailed = true;
    // The first detail names the failed file, or gives only the failure text when the file is
    // empty.
    if (failure.file.isEmpty())
        addDetail(LangKey("IDC_STC_INFO_UPLOAD_FAILED"), failure.text);
    else
        addDetail(LangKey("IDC_STC_INFO_UPLOAD_FILE_FAILED"), failure.file, failure.text);
    // The second detail tells what the server holds: the earlier files when nothing was replaced,
    // otherwise the replaced names; for example, {"a.xml", "b.xml"} gives "a.xml, b.xml".
    if (failure.replaced.isEmpty())
        addDetail(LangKey("IDC_STC_INFO_SERVER_KEPT"));
    else
        addDetail(LangKey("IDC_STC_INFO_SERVER_MIXED"), failure.replaced.join(QStringLiteral(", ")));
    (void)platform::showMessage({kProgramCaption, failure.text, platform::MessageButtons::Ok, platform::MessageIcon::Error});
}

// The generation ends here; the page can be closed and the crawl is still in the database.
void CDlgMainCResFile::showFailure(const SitemapFailure& failure)
{
    m_failed = true;
    // A failure while writing files lists those files; any other stage shows the failure text.
    if (failure.stage == SitemapStage::FilesWritten)
        addDetail(LangKey("IDC_STC_INFO_FILES_FAILED"), failure.files.join(", "));
    else
        addDetail(LangKey("IDC_STC_INFO_SAVE_FAILED"), failure.text);
    // ShowInfo1 shows the buttons and marks the run finished; setInfo follows it so the failed key
    // replaces the info that ShowInfo1 set.
    ShowInfo1();
    setInfo(m_failedKey);
}

void CDlgMainCResFile::showOmission(const SitemapOmission& omission)
{
    // Either nothing could be written at all, or the number of omitted addresses is given; for
    // example, three addresses give 3.
    if (omission.nothingToWrite)
        addDetail(LangKey("IDC_STC_INFO_NO_URLSET"));
    else
        addDetail(LangKey("IDC_STC_INFO_OMITTED"), int(omission.addresses.size()));
}

void CDlgMainCResFile::showFolder(const QString& folder)
{
    (void)platform::openDocument(QUrl::fromLocalFile(folder).toString()); // a failed start is not reported
}

void CDlgMainCResFile::OnOpen()
{
    // Opens the folder holding the sitemap file, not the file itself.
    showFolder(QFileInfo(m_filePath).absolutePath());
    // OnOK closes only when finished, and the Open button is shown only then.
    OnOK();
}

void CDlgMainCResFile::OnOK()
{
    if (m_finished)
        accept();
}

void CDlgMainCResFile::reject()
{
    // Any reject while the writer is still running is ignored, so the dialog cannot close
    // mid-generation.
    if (m_finished)
        QDialog::reject();
}

const QStringList& CDlgMainCResFile::CopiedFiles()
{
    // The list is built once, on the first call.
    static const QStringList names = {kSitemapXml, kSitemapGz, kSitemapTxt, kSitemapHtml, kRobotsTxt, kSitemapXsl};
    return names;
}

void CDlgMainCResFile::OnCopyTo()
{
    const QString destination = skin::chooseFolder(this, QStringLiteral("Browser"), QString());
    // An empty result, with no folder chosen, copies nothing and leaves the dialog open.
    if (destination.isEmpty())
        return;
    // The files are taken from the folder of the sitemap path given to Reset.
    const QDir source = QFileInfo(m_filePath).absoluteDir();
    const QDir target(destination);
    for (const QString& name : CopiedFiles()) {
        // A file this generation did not make is skipped; one that cannot be copied too.
        QByteArray bytes;
        if (platform::readWholeFile(source.filePath(name), &bytes))
            (void)platform::writeFileAtomically(target.filePath(name), bytes);
    }
    // After copying, the target folder is opened and the dialog closes through OnOK.
    showFolder(target.absolutePath());
    OnOK();
}
