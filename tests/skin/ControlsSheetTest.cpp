// Renders the tab strip, the picture combo, the menus, the report list and the animated picture into one sheet,
// to look at.
#include "skin/Artwork.h"
#include "skin/MenuXP.h"
#include "skin/NListCtrlEx.h"
#include "skin/PicComboBox.h"
#include "skin/PictureEx.h"
#include "skin/SkinTab.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Same helper as the other sheet: dark grey, bold 11-point text with its baseline at the given
// point.
void heading(QPainter& sheet, QPoint at, const QString& text)
{
    sheet.setPen(QColor(40, 50, 60));
    sheet.setFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold));
    sheet.drawText(at, text);
}

} // namespace

TEST(SkinTabContactSheet, ShowsTabsComboMenusAndPicture)
{
    QImage sheetImage(1100, 560, QImage::Format_RGB32);
    sheetImage.fill(QColor(228, 231, 235));
    QPainter sheet(&sheetImage);

    heading(sheet, {20, 28}, QStringLiteral("Tab strip: selected, normal, hovered"));
    QWidget page;
    page.resize(700, 50);
    page.setAutoFillBackground(true);
    page.setPalette(QPalette(Qt::white));
    auto* tabs = new CSkinTab(&page);
    tabs->setGeometry(0, 0, 700, 50);
    const char* names[5] = {"Site Info", "XML Setup", "Scheduler", "FTP & Ping", "Robots"};
    tabs->SetTabCount(5);
    tabs->ActivateToolTips(1);
    tabs->SetTextFormat(1);
    tabs->SetColors(0xBA783B, 0xFFFFFF);
    // Five tabs spaced 134 pixels apart, each given the pictures 160, 159 and 158 and its name as
    // tooltip.
    for (int i = 0; i < 5; ++i) {
        tabs->SetTabRect(i, 10 + 134 * i, 10, 140 + 134 * i, 40);
        tabs->SetTabPoint(i, 0, 6);
        tabs->SetTabFont(i, -12);
        tabs->SetTabBitmaps(i, 160, 159, 158);
        tabs->SetTabToolTip(i, QString::fromLatin1(names[i]));
    }
    tabs->SetCurSel(0);
    page.show();
    // The page is shown first so the move reaches the tab strip; 10 + 134 * 2 + 60 = 338 lies over
    // the third tab, which is grabbed hovered.
    QTest::mouseMove(tabs, {10 + 134 * 2 + 60, 25});
    sheet.drawImage(20, 40, page.grab().toImage());

    heading(sheet, {20, 128}, QStringLiteral("Picture combo"));
    CPicComboBox combo;
    combo.SetImageList({skin::loadBitmap(166), skin::loadBitmap(273), skin::loadBitmap(164)});
    const std::pair<const char*, int> items[] = {{"Customer sites", 0}, {"example.com", 1}, {"2026-12-01 03:00", 2}, {"2026-12-08 03:00", 2}, {"Own sites", 0}, {"quelvar.example", 1}};
    // Each item's data is an index into the three-picture image list.
    for (auto [text, kind] : items)
        combo.addItem(QString::fromLatin1(text), kind);
    combo.setCurrentIndex(1);
    combo.resize(240, 26);
    QImage list(240, 6 * 18, QImage::Format_RGB32);
    list.fill(Qt::white);
    {
        QPainter p(&list);
        for (int i = 0; i < combo.count(); ++i)
            combo.DrawItem(&p, QRect(0, i * 18, 240, 18), i, i == 2, Qt::white, Qt::black);
    }
    sheet.drawImage(20, 140, combo.grab().toImage());
    sheet.drawImage(20, 172, list);

    heading(sheet, {300, 128}, QStringLiteral("Menus: set-up, states, key names"));
    CMenuXP setup;
    setup.AppendItem(0, new CMenuXPText(1025, QStringLiteral("&Settings"), skin::loadIcon(348)));
    setup.AppendItem(0, new CMenuXPText(1026, QStringLiteral("&Update"), skin::loadIcon(136)));
    setup.AppendItem(0, new CMenuXPText(1027, QStringLiteral("&Home page"), skin::loadIcon(346)));
    setup.AppendItem(CMenuXP::MF_CHECKED, new CMenuXPText(1, QStringLiteral("Checked")));
    setup.AppendItem(CMenuXP::MF_CHECKED, new CMenuXPText(2, QStringLiteral("Checked with icon"), skin::loadIcon(132)));
    setup.AppendItem(CMenuXP::MF_GRAYED, new CMenuXPText(3, QStringLiteral("Disabled"), skin::loadIcon(348)));
    setup.AppendItem(0, new CMenuXPText(4, QStringLiteral("&Open\tCtrl+O")));
    setup.AppendItem(0, new CMenuXPText(5, QStringLiteral("\tLeading TAB shows nothing")));
    setup.SetDefaultItem(1025);
    // The menu is popped up so it has a window to grab, with the Update item made active.
    setup.popup(QPoint(0, 0));
    setup.setActiveAction(setup.actionOf(1026));
    sheet.drawImage(300, 140, setup.grab().toImage());

    heading(sheet, {20, 318}, QStringLiteral("Report list: stripes, selection, link column, cut text, sort arrow"));
    CNListCtrlEx report;
    report.resize(740, 210);
    // The column widths add up to 710, inside the 740-wide list.
    report.InsertColumn(0, QStringLiteral("Address"), LVCFMT_LEFT, 330);
    report.InsertColumn(1, QStringLiteral("Status"), LVCFMT_CENTER, 90);
    report.InsertColumn(2, QStringLiteral("Size"), LVCFMT_RIGHT, 90);
    report.InsertColumn(3, QStringLiteral("Found on"), LVCFMT_LEFT, 200);
    report.SetImageList({skin::loadBitmap(273)});
    report.SetStripedRows(1);
    report.SetRowHeight(20);
    report.SetLinkColumn(3);
    const char* rows[][4] = {
        {"http://example.com/", "200", "18,204", "http://example.com/"},
        {"http://example.com/products/garden/tools/hand/trowels-and-forks.html", "200", "9,771", "http://example.com/"},
        {"http://example.com/about.html", "404", "0", "http://example.com/products/garden/tools/index.html"},
        {"http://example.com/contact.html", "200", "4,120", "http://example.com/about.html"},
        {"http://example.com/news/2026/12/winter-opening-hours.html", "301", "0", "http://example.com/"},
        {"http://example.com/sitemap.xml", "200", "1,536", "http://example.com/robots.txt"},
    };
    for (const auto& row : rows) {
        // Each row is appended at the current count, so the rows keep the table's order; each gets
        // picture 0.
        const int item = report.InsertItem(report.GetItemCount(), QString::fromLatin1(row[0]), 0);
        for (int column = 1; column < 4; ++column)
            ASSERT_TRUE(report.SetItemText(item, column, QString::fromLatin1(row[column])));
    }
    report.SetShowSelectionAlways(true);
    report.SelectItem(2);
    report.show();
    // A mouse move 40 pixels into the Size header section goes to the header's viewport, so the
    // header is grabbed hovered there.
    const QPoint overSize(report.Header()->sectionViewportPosition(2) + 40, 8);
    QMouseEvent hover(QEvent::MouseMove, overSize, report.Header()->viewport()->mapToGlobal(overSize), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(report.Header()->viewport(), &hover);
    sheet.drawImage(20, 330, report.grab().toImage());

    heading(sheet, {800, 128}, QStringLiteral("Animated picture: three moments"));
    CPictureEx picture;
    ASSERT_TRUE(picture.Load(302));
    ASSERT_TRUE(picture.Draw());
    // Polls until the animation reaches frames 0, 2 and 4 in turn and draws each canvas 130 pixels
    // below the last.
    for (int shot = 0; shot < 3; ++shot) {
        const int frame = shot * 2;
        ASSERT_EVENTUALLY_EQ(picture.currentFrame(), frame);
        sheet.drawImage(800, 140 + shot * 130, picture.canvas());
    }
    // The animation is stopped and the menu closed before the sheet is finished.
    picture.Stop();
    setup.close();
    sheet.end();

    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/contact-sheet-2.png");
    EXPECT_TRUE(sheetImage.save(path)) << qPrintable(path);
}
