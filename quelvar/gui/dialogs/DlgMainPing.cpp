#include "quelvar/gui/dialogs/DlgMainPing.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/SitemapStyles.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UrlLinks.h"

#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/ItemData.h"
#include "skin/NButtonEx.h"
#include "skin/PicComboBox.h"
#include "skin/PictureEx.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>

namespace {

enum ControlIds {
    IDC_COMBO_RECORDS = 1244,
    IDC_LIST_RESULTS = 1104,
    IDC_BUTTON_START = 1100,
    IDC_CLOSE = 1000,
    IDC_PICTURE = 0xFFFF,
};

// Every engine's check: its id, its mask bit, and its row in the column of checks; the
// engines the ping sender has no address for are hidden and never ticked.
struct EngineCheckPlace {
    int id;
    int bit;
    int row; // -1: hidden
};
constexpr EngineCheckPlace kEngineChecks[] = {
    {1103, 0x1, 0}, // Google
    {1111, 0x8, 1}, // Yahoo
    {1106, 0x4, 2}, // Bing
    {1109, 0x80, 3}, // Inktomi
    {1247, 0x100, 4}, // Ask
    {1112, 0x2, -1}, // Baidu
    {1107, 0x10, -1}, // Alexa
    {1110, 0x20, -1}, // Altavista
    {1108, 0x40, -1}, // Lycos
};

constexpr std::array<int, 3> kStartEnabled = {275, 274, 276};
constexpr std::array<int, 3> kStartDisabled = {287, 287, 287};
constexpr std::uint32_t kStartTextColour = 0xB47841;
constexpr std::uint32_t kStartDisabledColour = 0xFFFFFF;

constexpr int kAnimation = 302;
constexpr QPoint kPictureAt(500, 177);
constexpr int kItemHeight = 18;

CMyObject* recordOf(const QVariant& data)
{
    return skin::itemRecord<CMyObject>(data);
}

QStandardItem* itemOf(CMyObject* record)
{
    auto* item = new QStandardItem(record->Name);
    item->setData(skin::itemData(record), Qt::UserRole);
    return item;
}

// The records of a list by their parent, each in list order.
QHash<const CMyObject*, QList<CMyObject*>> childrenByParent(CMyObject* head)
{
    QHash<const CMyObject*, QList<CMyObject*>> children;
    for (CMyObject* record = head; record; record = record->Next)
        children[record->Parent] << record;
    return children;
}

} // namespace

CDlgMainPing::CDlgMainPing(QWidget* parent)
    : SmallDialog(660, 380, parent)
{
    createControls();
    fillRecordBox();
    enableStart(false);
    applyLanguage();
    m_report = std::make_unique<quelvar::QueuedPingReport>(this, static_cast<quelvar::PingView&>(*this), m_run);

    connect(m_records, &QComboBox::activated, this, &CDlgMainPing::OnRecordChosen);
    connect(m_start, &QPushButton::clicked, this, &CDlgMainPing::OnStart);
    connect(closeButton(), &QPushButton::clicked, this, &CDlgMainPing::OnClose);
}

// The run ends by its own time-outs; its reports still on their way go with the bridge.
CDlgMainPing::~CDlgMainPing()
{
    m_run.wait();
}

void CDlgMainPing::createControls()
{
    skin::setControlId(closeButton(), IDC_CLOSE);

    m_records = new CPicComboBox(this);
    placeControl(m_records, IDC_COMBO_RECORDS, 20, 48, 620, 26);
    m_records->setEditable(true);
    m_records->setInsertPolicy(QComboBox::NoInsert);
    m_records->SetImageList({skin::loadBitmap(166), skin::loadBitmap(273), skin::loadBitmap(164)});
    m_records->SetKindResolver([](const QVariant& itemData) {
        const CMyObject* record = recordOf(itemData);
        return record ? record->GetKind() : -1;
    });
    m_records->SetItemHeight(kItemHeight);

    for (const EngineCheckPlace& spot : kEngineChecks) {
        auto* check = new QCheckBox(this);
        placeControl(check, spot.id, 24, 92 + 30 * std::max(spot.row, 0), 116, 22);
        check->setVisible(spot.row >= 0);
        m_engines.push_back({spot.bit, check});
    }

    m_results = new QListWidget(this);
    placeControl(m_results, IDC_LIST_RESULTS, 150, 90, 330, 270);

    m_start = new CNButtonEx(this);
    placeControl(m_start, IDC_BUTTON_START, 513, 110, 96, 28);
    m_start->SetTextColor(kStartTextColour);
    m_start->SetDrawStyle(4);
    m_start->SetText(QStringLiteral("start"));

    m_picture = new CPictureEx(this);
    skin::setControlId(m_picture, IDC_PICTURE);
    m_picture->move(dpi().ScaleX(kPictureAt.x()), dpi().ScaleY(kPictureAt.y()));
    if (m_picture->Load(kAnimation)) {
        m_picture->resize(m_picture->pictureSize());
        // Shows the first frame and holds it until a ping runs.
        (void)m_picture->Draw(); // false only when already playing
        m_picture->Stop();
    }
}

// Each group, then each of its projects, each followed by its stored runs.
void CDlgMainPing::fillRecordBox()
{
    const auto projects = childrenByParent(g_ProjectList);
    const auto runs = childrenByParent(g_RunList);
    auto* model = new QStandardItemModel(0, 1, m_records);
    for (CMyObject* group = g_GroupList; group; group = group->Next) {
        model->appendRow(itemOf(group));
        for (CMyObject* project : projects.value(group)) {
            model->appendRow(itemOf(project));
            for (CMyObject* run : runs.value(project))
                model->appendRow(itemOf(run));
        }
    }
    m_records->setModel(model);
    m_records->setCurrentIndex(model->rowCount() > 0 ? 0 : -1);
    m_records->lineEdit()->selectAll();
}

void CDlgMainPing::applyLanguage()
{
    setTitle(LangText(QStringLiteral("PING_Dlg_Tilte")));
    m_start->SetText(LangText(QStringLiteral("IDC_BUTTON_START")));
    const QHash<int, QString> names = {
        {0x1, LangText(QStringLiteral("IDC_CHECK_GOOGLE"))},
        {0x2, LangText(QStringLiteral("IDC_CHECK_BAIDU"))},
        {0x4, LangText(QStringLiteral("IDC_CHECK_BING"))},
        {0x8, LangText(QStringLiteral("IDC_CHECK_YAHOO"))},
        {0x10, LangText(QStringLiteral("IDC_CHECK_ATEXA"))},
        {0x20, LangText(QStringLiteral("IDC_CHECK_ALTVISTA"))},
        {0x40, LangText(QStringLiteral("IDC_CHECK_LYCOS"))},
        {0x80, LangText(QStringLiteral("IDC_CHECK_INKTOM"))},
        {0x100, QStringLiteral("Ask Spider")}, // the one engine without a text of its own
    };
    for (const EngineCheck& engine : m_engines)
        engine.check->setText(names.value(engine.bit));
}

QCheckBox* CDlgMainPing::engineCheck(int bit) const
{
    for (const EngineCheck& engine : m_engines)
        if (engine.bit == bit)
            return engine.check;
    return nullptr;
}

void CDlgMainPing::enableStart(bool enabled)
{
    if (enabled)
        quelvar::setupButton(*m_start, true, kStartEnabled, kStartTextColour);
    else
        quelvar::setupButton(*m_start, false, kStartDisabled, kStartDisabledColour);
}

// The address is filled in once the box has shown the choice.
void CDlgMainPing::OnRecordChosen()
{
    if (!m_busy)
        QMetaObject::invokeMethod(this, &CDlgMainPing::fillInAddress, Qt::QueuedConnection);
}

// A stored run gives the address of the sitemap its generation publishes: the run's own
// scheme and host, and the file name the writer uses.
void CDlgMainPing::fillInAddress()
{
    const int index = m_records->currentIndex();
    if (index < 0)
        return;
    enableStart(false);
    const CMyObject* record = recordOf(m_records->itemData(index));
    if (!record || record->GetKind() != CMyObject::RunNode)
        return;
    m_records->setEditText(GetSiteAddress(record->URL) + kSitemapXml);
    m_records->lineEdit()->selectAll();
    enableStart(true);
}

// The engines and the address are read here, on the dialog's thread, before the worker
// starts; the busy flag is set here too, so a second press starts nothing.
void CDlgMainPing::OnStart()
{
    if (m_busy)
        return;
    int mask = 0;
    for (const EngineCheck& engine : m_engines)
        if (engine.check->isChecked())
            mask |= engine.bit;
    m_busy = 1;
    (void)m_picture->Draw(); // false only when already playing
    if (!m_run.start(mask, m_records->currentText())) {
        m_picture->Stop();
        m_busy = 0;
    }
}

void CDlgMainPing::clearLines()
{
    m_results->clear();
}

void CDlgMainPing::addLine(const QString& line)
{
    m_results->addItem(line);
    m_results->scrollToBottom();
}

void CDlgMainPing::showExchangeError(const QString& error)
{
    tell(error, platform::MessageIcon::Error);
}

void CDlgMainPing::pingFinished()
{
    m_picture->Stop();
    m_busy = 0;
}

void CDlgMainPing::OnClose()
{
    if (m_busy)
        return;
    m_picture->Stop();
    done(kResultClose);
}

void CDlgMainPing::reject()
{
    OnClose();
}
