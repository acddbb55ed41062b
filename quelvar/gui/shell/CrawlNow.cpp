// Crawl-now: the project editor's button that checks the selected project and hands it to
// the crawl-run page.
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/pages/DlgMainCRun.h"
#include "quelvar/gui/shell/AppGlobals.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UrlLinks.h"

#include "platform/MessageBox.h"

#include <QStackedWidget>

namespace {

void refuse(const QString& text)
{
    (void)platform::showMessage({kProgramCaption, text, platform::MessageButtons::Ok, platform::MessageIcon::None});
}

const QString kHttp = QStringLiteral("http://");

} // namespace

// The editor is hidden while a crawl runs; a call that still arrives is refused, since the
// crawler serves one interactive run at a time.
void CDlgMain::CrawlNow()
{
    if (g_CrawlRunning.load())
        return;
    CMyObject* node = m_tree->GetSelectedRecord();
    if (!node || node->Kind != CMyObject::ProjectNode)
        return;
    OnTreeSelChanging(node);

    if (node->URL.isEmpty())
        return refuse(LangText("MESSAGE_1"));
    const QString lower = AsciiLower(node->URL);
    if (!lower.startsWith(kHttp) || lower == kHttp)
        return refuse(LangText("MESSAGE_6"));
    if (const QString start = WithFolderSlash(node->URL); start != node->URL) {
        node->URL = start;
        m_editorPage->LoadProject(node);
    }
    // Exact texts: "0000" addresses per file passes, as it always did.
    if (node->Type == QLatin1String("0"))
        return refuse(LangText("MESSAGE_2"));
    if (node->FileType == QLatin1String("0"))
        return refuse(LangText("MESSAGE_3"));
    if (node->Count.isEmpty() || node->Count == QLatin1String("0"))
        return refuse(LangText("MESSAGE_4"));
    for (const char* none : {"", "0", "00", "000"})
        if (node->Max == QLatin1String(none))
            return refuse(LangText("MESSAGE_5"));

    m_pageStack->setCurrentWidget(m_runPage);
    m_editorPage->SaveProject(node);
    (void)m_runPage->Start(node); // always 1
}
