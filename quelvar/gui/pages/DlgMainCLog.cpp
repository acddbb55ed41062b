#include "quelvar/gui/pages/DlgMainCLog.h"

#include "quelvar/gui/dialogs/DlgMainCResFile.h"
#include "quelvar/gui/pages/EntryLists.h"
#include "quelvar/gui/pages/PageButton.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/SitemapStyles.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"
#include "skin/ControlId.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/NStaticEx.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr std::uint32_t kGenerateTextColour = 0x014075;

EntryListsPlace storedRunPlace()
{
    using P = CDlgMainCLog;
    EntryListsPlace place;
    place.tabId = P::IDC_TAB;
    place.addedId = P::IDC_LIST_ADDED;
    place.deletedId = P::IDC_LIST_DELETED;
    place.deadLinkId = P::IDC_LIST_ERROR;
    place.totalId = P::IDC_STC_MAIN_CLOG_TOTAL;
    place.moveIds = {P::IDC_BTN_BOF, P::IDC_BTN_LAST, P::IDC_BTN_NEXT, P::IDC_BTN_EOF};
    place.editId = P::IDC_BTN_EDIT;
    place.deleteId = P::IDC_BTN_DELETE;
    place.restoreId = P::IDC_BTN_RESTORE;
    place.timeId = P::IDC_BTN_TIME;
    place.clearId = P::IDC_BTN_CLEAR;
    place.filterId = P::IDC_BTN_FILTER;
    place.tabStrip = QRect(QPoint(5, 133), QPoint(680, 169));
    place.listTop = 170;
    place.total = QPoint(10, 40);
    place.pageColumns = {350, 50, 150, 80};
    place.deadLinkColumns = {320, 271};
    return place;
}

// The settings block above the tab strip: a label and its edit per value, then the file-type
// boxes and the style buttons, each row 30 pixels below the last.
struct Field {
    int labelId;
    int editId;
    int x; // the label's left; the edit follows it
    int y;
    int labelWidth;
    int editWidth;
};
constexpr Field kFields[] = {
    {CDlgMainCLog::IDC_STATIC_SITE_URL, CDlgMainCLog::IDC_EDIT_URL, 15, 12, 110, 400},
    {CDlgMainCLog::IDC_STATIC_DIR_DEPTH, CDlgMainCLog::IDC_EDIT_DEPTH, 15, 42, 110, 50},
    {CDlgMainCLog::IDC_STATIC_TOTAL_COUNT, CDlgMainCLog::IDC_EDIT_COUNT, 190, 42, 110, 70},
    // Wide enough for a language that says "pages per sitemap" at more length.
    {CDlgMainCLog::IDC_STATIC_MAX_COUNT, CDlgMainCLog::IDC_EDIT_MAX, 385, 42, 180, 70},
    {CDlgMainCLog::IDC_STATIC_SITE_COUNT, CDlgMainCLog::IDC_EDIT_SITE_COUNT, 540, 12, 80, 60},
};
constexpr int kRowHeight = 22;
constexpr int kFileTypeRow = 72;
constexpr int kStyleRow = 102;
constexpr int kChoiceLeft = 130;
const std::array<int, 4> kFileTypeIds = {CDlgMainCLog::IDC_CHECK_XML, CDlgMainCLog::IDC_CHECK_GZ,
                                         CDlgMainCLog::IDC_CHECK_HTML, CDlgMainCLog::IDC_CHECK_TXT};
const std::array<const char*, 4> kFileTypeCaptions = {"Sitemap.xml", "Sitemap.xml.gz", "Sitemap.html", "Sitemap.txt"};
constexpr std::array<int, 4> kFileTypeWidths = {110, 130, 115, 110};
constexpr int kStyleWidth = 90;

} // namespace

CDlgMainCLog::CDlgMainCLog(QWidget* parent)
    : CMainPage(parent)
{
    m_lists = new CEntryLists(this, storedRunPlace());
    m_lists->restoredPriority = [this](const QString& address) { return restoredPriority(address); };
    m_lists->forgetDeadLink = [this](const QString& address) {
        if (record())
            (void)DeleteDeadLinkFromRun(runDatabase(), address); // the row has left the list either way
    };

    for (size_t i = 0; i < std::size(kFields); ++i) {
        const Field& f = kFields[i];
        auto* label = new CNStaticEx(this);
        skin::setControlId(label, f.labelId);
        label->setGeometry(f.x, f.y + 2, f.labelWidth, kRowHeight - 2);
        m_labels[i] = label;
        auto* edit = new QLineEdit(this);
        skin::setControlId(edit, f.editId);
        edit->setReadOnly(true); // shown only: nothing reads it back
        edit->setFocusPolicy(Qt::ClickFocus); // the page opens with nothing selected
        edit->setGeometry(f.x + f.labelWidth, f.y, f.editWidth, kRowHeight);
        m_edits[i] = edit;
    }
    const std::pair<int, int> choiceLabels[] = {{IDC_STATIC_SITE_FILE, kFileTypeRow}, {IDC_STATIC_SITE_STYLE, kStyleRow}};
    for (size_t i = 0; i < 2; ++i) {
        auto* label = new CNStaticEx(this);
        skin::setControlId(label, choiceLabels[i].first);
        label->setGeometry(15, choiceLabels[i].second + 2, 110, kRowHeight - 2);
        m_labels[std::size(kFields) + i] = label;
    }
    int x = kChoiceLeft;
    for (size_t bit = 0; bit < m_fileTypes.size(); ++bit) {
        auto* check = new QCheckBox(QString::fromLatin1(kFileTypeCaptions[bit]), this);
        skin::setControlId(check, kFileTypeIds[bit]);
        check->setGeometry(x, kFileTypeRow, kFileTypeWidths[bit], kRowHeight);
        check->setFocusPolicy(Qt::NoFocus);
        x += kFileTypeWidths[bit];
        m_fileTypes[bit] = check;
    }
    for (size_t i = 0; i < m_styles.size(); ++i) {
        auto* radio = new QRadioButton(this);
        skin::setControlId(radio, IDC_RADIO_STYLE_1 + int(i));
        radio->setGeometry(kChoiceLeft + int(i) * kStyleWidth, kStyleRow, kStyleWidth, kRowHeight);
        radio->setFocusPolicy(Qt::NoFocus);
        m_styles[i] = radio;
    }

    m_generate = quelvar::makePageButton(this, IDC_BTN_GEN_XML, {424, 425, 426, 427});
    m_generate->SetTextColor(kGenerateTextColour);
    connect(m_generate, &QPushButton::clicked, this, &CDlgMainCLog::OnGenerate);
    // "Save" has no action here: the lists reach the run only through Generate.
    m_save = new QPushButton(QStringLiteral("Save"), this);
    skin::setControlId(m_save, IDC_BTN_SAVE);
    m_save->hide();
    m_files = new CDlgMainCResFile(this);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CDlgMainCLog::OnTimer);

    resize(700, 500);
    layOut();
    ApplyLanguage();
}

CDlgMainCLog::~CDlgMainCLog()
{
    // The workers post through the bridges: they end before the bridges go.
    m_loader.stop();
    m_loader.wait();
    m_generation.wait();
}

void CDlgMainCLog::SetModalRunner(std::function<int(QDialog&)> runner)
{
    m_runModal = runner;
    m_lists->runModal = std::move(runner);
}

QLineEdit* CDlgMainCLog::edit(int id) const
{
    for (QLineEdit* e : m_edits)
        if (skin::controlId(e) == id)
            return e;
    return nullptr;
}

void CDlgMainCLog::ApplyLanguage()
{
    m_lists->ApplyLanguage();
    // The tree's IDM_EDT reads "Rename"; the tool edits an entry.
    m_lists->button(IDC_BTN_EDIT)->SetToolTipText(LangText(QStringLiteral("IDC_BTN_ADDPAGE_EDT")));
    const QString labels[] = {LangText(QStringLiteral("IDC_STATIC_SITE_URL")),
                              LangText(QStringLiteral("IDC_STATIC_DIR_DEPTH")),
                              LangText(QStringLiteral("IDC_STATIC_TOTAL_COUNT")),
                              LangText(QStringLiteral("IDC_STATIC_MAX_COUNT")),
                              LangText(QStringLiteral("IDC_STATIC_SITE_COUNT")),
                              LangText(QStringLiteral("IDC_STATIC_SITE_FILE")),
                              LangText(QStringLiteral("IDC_STATIC_SITE_STYLE"))};
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->SetText(labels[i]);
    const QString styles[] = {LangText(QStringLiteral("IDC_RADIO_STYLE_1")), LangText(QStringLiteral("IDC_RADIO_STYLE_2")),
                              LangText(QStringLiteral("IDC_RADIO_STYLE_3")), LangText(QStringLiteral("IDC_RADIO_STYLE_4"))};
    for (size_t i = 0; i < m_styles.size(); ++i)
        m_styles[i]->setText(styles[i]);
    m_generate->SetText(LangText(QStringLiteral("IDC_BTN_GEN_XML")));
    m_files->ApplyLanguage();
}

void CDlgMainCLog::resizeEvent(QResizeEvent* event)
{
    CMainPage::resizeEvent(event);
    layOut();
}

void CDlgMainCLog::layOut()
{
    const int w = width();
    const int h = height();
    m_lists->layOut(w, h);
    m_generate->move(w - 160, h - 50);
}

// --- showing and loading ------------------------------------------------------------------

void CDlgMainCLog::ShowRun(CMyObject* run)
{
    if (!run)
        return;
    setRecord(run);
    const QString values[] = {run->URL, run->Deepth, run->Count, run->Max};
    for (size_t i = 0; i < std::size(values); ++i) {
        m_edits[i]->setText(values[i]);
        m_edits[i]->setCursorPosition(0);
    }
    const int mask = run->FileType.trimmed().toInt();
    for (size_t bit = 0; bit < m_fileTypes.size(); ++bit)
        m_fileTypes[bit]->setChecked(mask & (1 << bit));
    // No button is checked for a style outside "1".."4", which an exclusive group cannot show.
    for (QRadioButton* radio : m_styles)
        radio->setAutoExclusive(false);
    for (size_t i = 0; i < m_styles.size(); ++i)
        m_styles[i]->setChecked(run->Style == QString::number(i + 1));
    for (QRadioButton* radio : m_styles)
        radio->setAutoExclusive(true);
    // A second selection within the delay starts it again: one load, for the run shown.
    m_timer.start(platform::timerInterval(std::chrono::milliseconds(kLoadDelayMs)));
}

QString CDlgMainCLog::runDatabase() const
{
    const CMyObject* run = record();
    return run ? RunDatabaseFile(run->FolderPath, run->Name) : QString();
}

void CDlgMainCLog::endLoad()
{
    m_loader.stop();
    m_loader.wait();
    m_rows.reset();
    m_loading = false;
}

void CDlgMainCLog::OnTimer()
{
    m_timer.stop();
    if (!record())
        return;
    if (m_generation.isRunning()) {
        // The lists are being written out: they are loaded once that is over.
        m_timer.start(platform::timerInterval(std::chrono::milliseconds(kLoadDelayMs)));
        return;
    }
    endLoad();
    m_lists->clear();
    m_rows = std::make_unique<quelvar::QueuedStoredRunRows>(this, static_cast<quelvar::StoredRunRowsView&>(*this),
                                                            m_loader);
    ++m_loadsStarted;
    m_loading = m_loader.start(runDatabase(), RunResultRules(*record()));
}

void CDlgMainCLog::addPages(const QList<ResultPageRow>& rows)
{
    m_lists->addPages(rows);
}

void CDlgMainCLog::addDeletedPages(const QList<ResultPageRow>& rows)
{
    m_lists->addDeletedPages(rows);
}

void CDlgMainCLog::addDeadLinks(const QList<RunDeadLinkRow>& rows)
{
    m_lists->addDeadLinks(rows);
}

// The counts always tell what the lists hold, also after a load that could not read the run.
void CDlgMainCLog::loadFinished(int)
{
    m_loading = false;
    // A loaded list starts with its first row selected.
    for (CNListCtrlEx* list : {m_lists->addedList(), m_lists->deletedList()})
        if (list->GetItemCount() > 0 && list->GetFirstSelectedItem() < 0)
            list->SelectItem(0);
    m_edits[4]->setText(QString::number(m_lists->addedList()->GetItemCount()));
    m_lists->refreshTotal();
}

void CDlgMainCLog::DetachRecord(const CMyObject* leaving)
{
    if (leaving && leaving == record()) {
        m_timer.stop();
        endLoad();
        m_generation.wait(); // its files go with the run's folder
        m_lists->clear();
    }
    CMainPage::DetachRecord(leaving);
}

// --- the lists' questions -----------------------------------------------------------------

// Checked as a crawl of this run would check it, so the priority is the run's own for the
// address's depth; an address outside the run's site gets none.
QString CDlgMainCLog::restoredPriority(const QString& address) const
{
    const CMyObject* run = record();
    if (!run)
        return QString();
    SiteCrawler crawler;
    crawler.Configure(*run);
    QString link = address;
    int depth = 0;
    if (crawler.NormalizeLink(&link, &depth) != crawlcode::kOk || depth < 1 || depth > RunDatabase::kDepthTables)
        return QString();
    const QString levels[] = {run->Level1, run->Level2, run->Level3, run->Level4, run->Level5};
    return levels[depth - 1];
}

// --- generating ---------------------------------------------------------------------------

void CDlgMainCLog::OnGenerate()
{
    CMyObject* run = record();
    // The lists are the run's only once its load is complete.
    if (!run || m_timer.isActive() || m_loading || m_generation.isRunning())
        return;
    int mask = 0;
    for (size_t bit = 0; bit < m_fileTypes.size(); ++bit)
        mask |= m_fileTypes[bit]->isChecked() ? 1 << bit : 0;
    run->FileType = QString::number(mask);
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i]->isChecked())
            run->Style = QString::number(i + 1);
    if (!UpdateTagFile(run->DatPath, *run, kRunOutputTags))
        return; // a run whose Log.dat is gone is not generated again

    SitemapSnapshot snapshot = SitemapSnapshot::FromRecord(*run);
    snapshot.added = m_lists->addedRows();
    snapshot.deleted = m_lists->deletedRows();
    m_files->Reset(QDir(run->FolderPath).filePath(kSitemapXml), LangKey("IDC_STC_INFO_REGEN_FAILED"));
    m_progress = m_files->MakeProgress();
    if (!m_generation.startStoredRun(std::move(snapshot), runDatabase(), m_progress->progress()))
        m_progress->progress().failed({SitemapStage::FilesWritten, {}, QString()});
    (void)(m_runModal ? m_runModal(*m_files) : m_files->exec()); // it ends only after the regeneration
    m_generation.wait();
    m_progress.reset();
}
