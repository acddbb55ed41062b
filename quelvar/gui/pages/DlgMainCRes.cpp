#include "quelvar/gui/pages/DlgMainCRes.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/SafeFormat.h"
#include "skin/ControlId.h"
#include "skin/NListCtrlEx.h"

#include <QLabel>

namespace {

CNListCtrlEx* makeList(QWidget* parent, int id, int columns)
{
    auto* list = new CNListCtrlEx(parent);
    skin::setControlId(list, id);
    for (int c = 0; c < columns; ++c)
        list->InsertColumn(c, QString());
    return list;
}

} // namespace

CDlgMainCRes::CDlgMainCRes(QWidget* parent, SiteCrawler* crawler)
    : CMainPage(parent), m_crawler(crawler ? *crawler : g_Crawler)
{
    m_added = makeList(this, IDC_LIST_ADDED, 4);
    m_deleted = makeList(this, IDC_LIST_DELETED, 4);
    m_deadLinks = makeList(this, IDC_LIST_DEADLINK, 2);
    m_deleted->hide();
    m_deadLinks->hide();
    m_total = new QLabel(this);
    skin::setControlId(m_total, IDC_STC_MAIN_CLOG_TOTAL);
}

CDlgMainCRes::~CDlgMainCRes()
{
    // The loader posts through the rows' bridge: it ends before the bridge goes.
    m_loader.wait();
}

bool CDlgMainCRes::StartLoad(CMyObject* run)
{
    setRecord(run);
    if (!run || m_loader.isRunning())
        return false;
    m_loader.wait();
    m_rows.reset();
    m_rows = std::make_unique<quelvar::QueuedResultRows>(this, static_cast<quelvar::ResultRowsView&>(*this), m_loader);
    return m_loader.start(m_crawler, run->URL, run->LastTime);
}

void CDlgMainCRes::addPages(const QList<ResultPageRow>& rows)
{
    std::vector<CListRowsModel::Row> items;
    items.reserve(size_t(rows.size()));
    for (const ResultPageRow& row : rows)
        items.push_back({{row.url, row.priority, row.lastModified, row.changeFrequency}});
    m_added->AppendItems(std::move(items));
}

void CDlgMainCRes::addDeadLinks(const QList<RunDeadLinkRow>& rows)
{
    std::vector<CListRowsModel::Row> items;
    items.reserve(size_t(rows.size()));
    for (const RunDeadLinkRow& row : rows)
        items.push_back({{row.url, row.reason}});
    m_deadLinks->AppendItems(std::move(items));
}

void CDlgMainCRes::loadFinished(int result)
{
    // A load cut short keeps the rows it gave and shows no total.
    if (result != -1)
        return;
    const CNListCtrlEx* lists[] = {m_added, m_deleted, m_deadLinks};
    m_total->setText(platform::safeFormat(LangText(QStringLiteral("IDC_STC_MAIN_CLOG_TOTAL")),
                                          {lists[m_tab]->GetItemCount()}));
    m_total->adjustSize();
    update();
}
