/*
 * Builds the XML Setup tab from fixed tables of dialog-unit places, then moves a project's sitemap
 * fields into its controls and back. LoadProject and SaveProject translate between the project's
 * text fields and the controls: the file check boxes as one bit mask, the style radios through a
 * button group with ids 1 to 4, and the combo lists by exact item text. The URLs-per-file edit is
 * checked on every change, including the text LoadProject sets, and its last text is kept in
 * m_maxText.
 */
#include "quelvar/gui/editor/DlgMainCProXml.h"

#include "quelvar/gui/editor/TabControls.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/MessageBox.h"
#include "skin/Artwork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace quelvar::editor;

namespace {

// A control's id and its rectangle in dialog units, in the form addDlu takes them.
struct Place {
    int id;
    int x;
    int y;
    int width;
    int height;
};

// Headings and labels, in the order ApplyLanguage sets them.
constexpr std::array<Place, 11> kLabels{{
    {1149, 21, 8, 150, 11},
    {1153, 21, 42, 150, 11},
    {1154, 21, 148, 92, 10},
    {1156, 167, 149, 169, 8},
    {1184, 21, 168, 92, 10},
    {1185, 213, 168, 80, 8},
    {1199, 21, 199, 92, 10},
    {1198, 21, 215, 92, 10},
    {1197, 21, 230, 92, 10},
    {1196, 213, 198, 80, 8},
    {1195, 213, 215, 80, 8},
}};

struct FileBox {
    Place place;
    const char* text;
};
// Each box's index is its bit in the project's FileType mask.
constexpr std::array<FileBox, 4> kFileBoxes{{
    {{1150, 30, 24, 78, 10}, "Sitemap.xml"},
    {{1151, 112, 25, 82, 10}, "Sitemap.xml.gz"},
    {{1152, 198, 25, 80, 10}, "Sitemap.html"},
    {{1240, 282, 25, 80, 9}, "Sitemap.txt"},
}};

// The style previews (bitmap, id, place) and the radios under them.
struct Style {
    int bitmap;
    int pictureId;
    int x;
    int radioId;
    int radioX;
};
// Style i gets group id i + 1. Each picture is 53 x 65 dialog units at y 57, and its radio is 44 x
// 8 at y 128.
constexpr std::array<Style, 4> kStyles{{
    {286, 1233, 24, 1178, 26},
    {384, 1236, 111, 1179, 112},
    {385, 1237, 197, 1180, 200},
    {386, 1238, 283, 1181, 285},
}};

constexpr std::array<Place, 5> kLevelLists{{
    {1189, 116, 196, 43, 39},
    {1190, 116, 212, 43, 39},
    {1191, 116, 228, 43, 38},
    {1192, 296, 197, 43, 43},
    {1193, 296, 213, 43, 41},
}};

// The highest number of URLs per file that OnMaxChanged lets stand; the lowest is 1.
constexpr int kMaxPerFile = 50000;

template <class Control>
Control* add(QWidget* parent, const Place& p)
{
    return addDlu<Control>(parent, p.id, p.x, p.y, p.width, p.height);
}

} // namespace

CDlgMainCProXml::CDlgMainCProXml(QWidget* parent)
    : CProjectTab(parent)
{
    // The page takes its design size before any child is placed, so attachLayout at the end
    // records the places at that size.
    resize(tabDesignSize());
    for (std::size_t i = 0; i < kLabels.size(); ++i)
        m_labels[i] = add<QLabel>(this, kLabels[i]);
    for (std::size_t bit = 0; bit < kFileBoxes.size(); ++bit) {
        m_files[bit] = add<QCheckBox>(this, kFileBoxes[bit].place);
        m_files[bit]->setText(QString::fromLatin1(kFileBoxes[bit].text));
    }
    // The user cannot uncheck sitemap.xml, so SaveProject keeps bit 0 of the mask set.
    m_files[0]->setEnabled(false);
    for (std::size_t i = 0; i < kStyles.size(); ++i) {
        auto* picture = new QLabel(this);
        placeDlu(picture, kStyles[i].pictureId, kStyles[i].x, 57, 53, 65);
        picture->setPixmap(skin::loadBitmap(kStyles[i].bitmap));
        picture->setScaledContents(true);
        // The picture then takes the bitmap's own size in place of its template size.
        picture->resize(picture->pixmap().size());
        m_styles[i] = addDlu<QRadioButton>(this, kStyles[i].radioId, kStyles[i].radioX, 128, 44, 8);
        m_styleGroup.addButton(m_styles[i], int(i) + 1);
    }
    m_max = addDlu<QLineEdit>(this, IDC_EDIT_MAX, 116, 147, 43, 12);
    acceptDigitsOnly(m_max);
    m_lastMod = addDlu<QComboBox>(this, IDC_COMBO_LASTMOD, 116, 166, 43, 33);
    m_freq = addDlu<QComboBox>(this, IDC_COMBO_FREQ, 296, 166, 43, 30);
    for (std::size_t i = 0; i < kLevelLists.size(); ++i)
        m_levels[i] = add<QComboBox>(this, kLevelLists[i]);

    // This runs before the connection below, so the starting text does not run the check.
    m_max->setText(m_maxText);
    connect(m_max, &QLineEdit::textChanged, this, &CDlgMainCProXml::OnMaxChanged);
    m_freq->addItems({QStringLiteral("Always"), QStringLiteral("Hourly"), QStringLiteral("Daily"), QStringLiteral("Weekly"),
                      QStringLiteral("Monthly"), QStringLiteral("Yearly"), QStringLiteral("Never")});
    m_lastMod->addItems({QStringLiteral("Auto"), QStringLiteral("Current"), QStringLiteral("None")});
    for (std::size_t level = 0; level < m_levels.size(); ++level) {
        for (int i = 0; i < 10; ++i)
            m_levels[level]->addItem(QStringLiteral("0.") + QString::number(i));
        m_levels[level]->addItem(QStringLiteral("1.0"));
        // Items run from 0.0 to 1.0 at indices 0 to 10, so the defaults are 1.0, 0.8, 0.6, 0.4 and
        // 0.2 for depths 1 to 5.
        m_levels[level]->setCurrentIndex(10 - 2 * int(level));
    }
    ApplyLanguage();
    m_files[0]->setChecked(true);
    attachLayout();
}

void CDlgMainCProXml::ApplyLanguage()
{
    m_labels[0]->setText(LangText("IDC_STATIC_SITEMAP_TYPE"));
    m_labels[1]->setText(LangText("IDC_STATIC_STYLE_HINIT"));
    m_labels[2]->setText(LangText("IDC_STATIC_MAX_COUNT"));
    m_labels[3]->setText(LangText("IDC_STATIC_LESS_THAN_3000"));
    m_labels[4]->setText(LangText("IDC_STATIC_LAST_MODIFY"));
    m_labels[5]->setText(LangText("IDC_STATIC_MODIFY_INTERVAL"));
    m_labels[6]->setText(LangText("IDC_STATIC_FIRST"));
    m_labels[7]->setText(LangText("IDC_STATIC_SECOND"));
    m_labels[8]->setText(LangText("IDC_STATIC_THIRD"));
    m_labels[9]->setText(LangText("IDC_STATIC_FORTH"));
    m_labels[10]->setText(LangText("IDC_STATIC_FIFTH"));
    m_styles[0]->setText(LangText("IDC_RADIO_STYLE_1"));
    m_styles[1]->setText(LangText("IDC_RADIO_STYLE_2"));
    m_styles[2]->setText(LangText("IDC_RADIO_STYLE_3"));
    m_styles[3]->setText(LangText("IDC_RADIO_STYLE_4"));
}

// Also when the program sets the text: a stored number out of range is refused as it loads.
void CDlgMainCProXml::OnMaxChanged(const QString& text)
{
    m_maxText = text;
    const int max = leadingNumber(text);
    // Only the leading digits count: "120x" passes as 120, while an empty edit, 0 or 60000 is
    // refused.
    if (max >= 1 && max <= kMaxPerFile)
        return;
    platform::showMessage({QString(), LangText("MORE_THAN_3000"), platform::MessageButtons::Ok, platform::MessageIcon::Warning});
    // Setting the default runs this handler again; 200 passes, so m_maxText ends as "200".
    m_max->setText(QString::fromLatin1(kDefaultMax));
}

void CDlgMainCProXml::LoadProject(CMyObject* project)
{
    if (!project)
        return;
    setRecord(project);
    // Bit 0 is ignored and forced on. FileType "5" (binary 101) checks .html and leaves .xml.gz
    // and .txt unchecked.
    const int mask = leadingNumber(project->FileType);
    m_files[0]->setChecked(true);
    for (int bit = 1; bit < int(m_files.size()); ++bit)
        m_files[std::size_t(bit)]->setChecked((mask >> bit) & 1);
    const QStringList styles{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    // A Style outside "1" to "4" gives indexOf -1 and so id 0, which no button has, so no style is
    // checked.
    checkOnly(m_styleGroup, int(styles.indexOf(project->Style)) + 1);
    // This runs OnMaxChanged, so a stored number out of range is replaced by the default with a
    // warning.
    m_max->setText(project->Max);
    // Text that is not among the items selects the first item: Auto, Always or 0.0.
    selectText(m_lastMod, project->LastTime, 0);
    selectText(m_freq, project->Freq, 0);
    const QString* levels[] = {&project->Level1, &project->Level2, &project->Level3, &project->Level4, &project->Level5};
    for (std::size_t i = 0; i < m_levels.size(); ++i)
        selectText(m_levels[i], *levels[i], 0);
}

void CDlgMainCProXml::SaveProject(CMyObject* project)
{
    if (!project)
        return;
    int mask = 0;
    for (int bit = 0; bit < int(m_files.size()); ++bit)
        if (m_files[std::size_t(bit)]->isChecked())
            mask |= 1 << bit;
    // Sitemap.xml with .html gives 1 | 4, stored as "5".
    project->FileType = QString::number(mask);
    // With no style checked, the project keeps its old Style.
    if (m_styleGroup.checkedId() > 0)
        project->Style = QString::number(m_styleGroup.checkedId());
    project->Max = m_max->text();
    // A list with no current item leaves its field as it was.
    const auto take = [](const QComboBox* list, QString& field) {
        if (list->currentIndex() >= 0)
            field = list->currentText();
    };
    take(m_lastMod, project->LastTime);
    take(m_freq, project->Freq);
    QString* levels[] = {&project->Level1, &project->Level2, &project->Level3, &project->Level4, &project->Level5};
    for (std::size_t i = 0; i < m_levels.size(); ++i)
        take(m_levels[i], *levels[i]);
}
