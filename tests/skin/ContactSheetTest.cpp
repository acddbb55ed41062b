// Renders every control and every picture of both programs into one sheet, to look at.
#include "skin/Artwork.h"
#include "skin/BackGround.h"
#include "skin/ControlId.h"
#include "skin/DlgSkinHelper.h"
#include "skin/MyDialog.h"
#include "skin/NButtonEx.h"
#include "skin/NStaticEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImageReader>
#include <QPainter>

namespace {

// Sends an enter event at (2,2) straight to the widget, so a button paints its hover face without
// a shown window or a real pointer.
void hoverOver(QWidget* widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

// ids must hold at least four values, in the order normal, hover, pressed, disabled; the bitmaps
// size the button while move has already fixed its top-left corner.
CNButtonEx* button(QWidget* parent, int style, QPoint at, std::initializer_list<int> ids)
{
    auto* b = new CNButtonEx(parent);
    b->move(at);
    b->SetDrawStyle(style);
    const std::vector<int> v(ids);
    b->SetBitmaps(v[0], v[1], v[2], v[3]);
    return b;
}

// Style 4 is the captioned style; the colour is set before the text.
CNButtonEx* captioned(QWidget* parent, QPoint at, std::initializer_list<int> ids, std::uint32_t colour, const QString& text)
{
    CNButtonEx* b = button(parent, 4, at, ids);
    b->SetTextColor(colour);
    b->SetText(text);
    return b;
}

// The generator's main window with its frame, toolbar and editor page, a project selected.
class MainWindowMock : public CMyDialog {
public:
    // Background parts 1 to 8 take the picture ids in parts in the same order, and the window is
    // handed to the background after all of them are set.
    MainWindowMock()
        : CMyDialog(102)
    {
        resize(1020, 686);
        const int parts[8] = {173, 174, 175, 179, 180, 176, 177, 178};
        for (int part = 1; part <= 8; ++part)
            m_background.SetBitmap(part, parts[part - 1]);
        m_background.SetWindow(this);
        m_background.SetBkColor(0xFFFFFF);
        // A row of header buttons 34 pixels apart along the top edge; the fourth one is shown
        // hovered.
        button(this, 2, {878, 0}, {192, 191, 181, 181});
        button(this, 2, {912, 0}, {189, 188, 190, 190});
        button(this, 2, {946, 0}, {186, 185, 187, 187});
        hoverOver(button(this, 2, {980, 0}, {183, 182, 184, 184}));
        button(this, 2, {844, 7}, {263, 263, 263, 263});
        // Six toolbar buttons at the x positions in toolX, each row of tools giving the four
        // faces; only the fourth (i == 3) is hovered.
        const int tools[6][4] = {{220, 219, 221, 221}, {214, 213, 215, 215}, {217, 216, 218, 218}, {223, 222, 224, 224}, {229, 228, 212, 212}, {226, 225, 227, 227}};
        const int toolX[6] = {312, 399, 482, 567, 652, 737};
        for (int i = 0; i < 6; ++i) {
            CNButtonEx* tool = button(this, 2, {toolX[i], 20}, {tools[i][0], tools[i][1], tools[i][2], tools[i][3]});
            if (i == 3)
                hoverOver(tool);
        }
        // Three buttons down the left side, 37 pixels apart, whose disabled face reuses the normal
        // one; the middle one is hovered.
        button(this, 2, {13, 138}, {195, 194, 196, 195});
        hoverOver(button(this, 2, {13, 175}, {202, 201, 203, 202}));
        button(this, 2, {13, 212}, {199, 198, 200, 199});

        auto* version = new CNStaticEx(this);
        version->SetTextColor(0xFFFFFF);
        version->SetText(QStringLiteral("Version 1.0.0"));
        // Sits 22 pixels above the bottom of the 686-high window, with the link beside it at the
        // same height.
        version->setGeometry(10, 686 - 22, 110, 16);
        auto* link = new CNStaticExLink(this);
        link->SetTextColor(0x7AD6FF);
        link->SetFontStyle(QStringLiteral("Verdana"), 15, 700);
        link->SetText(QStringLiteral("New version 1.1 available"));
        link->setGeometry(122, 686 - 22, 220, 16);

        auto* page = new QWidget(this);
        // The page spans width 1020 - 18 - 301 = 701 and height 686 - 48 - 134 = 504. It fills no
        // background of its own, so what paintTabs draws at its place shows around its buttons.
        page->setGeometry(301, 134, 1020 - 18 - 301, 686 - 48 - 134);
        m_page = page;
        const int pw = page->width(), ph = page->height();
        // Buttons sit 40 pixels above the page's bottom edge, at ph - 40 = 464; Last is disabled
        // through the returned pointer.
        hoverOver(captioned(page, {pw - 160, ph - 40}, {272, 271, 270, 270}, 0x014075, QStringLiteral("Crawl now")));
        captioned(page, {10, ph - 40}, {327, 335, 334, 338}, 0xB47841, QStringLiteral("&Last"))->EnableButton(0);
        captioned(page, {200, ph - 40}, {330, 329, 328, 339}, 0xB47841, QStringLiteral("&Next"));
    }

protected:
    // Painting runs from the back: frame background first, then the six white labels under the
    // toolbar buttons, the tree and the tab page, each over what came before.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_background.Paint(&painter, rect());
        const char* captions[6] = {"New", "Delete", "FTP", "Ping", "Scheduler", "Update"};
        // The label boxes are 85 wide and mostly 85 apart; the fourth starts at 554 and is 96
        // wide.
        const QRect places[6] = {{305, 85, 85, 20}, {390, 85, 85, 20}, {475, 85, 85, 20}, {554, 85, 96, 20}, {645, 85, 85, 20}, {730, 85, 85, 20}};
        for (int i = 0; i < 6; ++i)
            DrawLabelText(painter, {QString::fromLatin1(captions[i]), this, places[i], 0xFFFFFF,
                                    QStringLiteral("Verdana"), 18, 400});
        paintTree(painter);
        paintTabs(painter);
    }

private:
    // Draws a fixed project tree: each depth indents 18 pixels, and rows step down 21 pixels from
    // y 142.
    void paintTree(QPainter& painter)
    {
        const QPixmap group = skin::loadBitmap(166), project = skin::loadBitmap(273), run = skin::loadBitmap(164);
        struct Node {
            int depth;
            const QPixmap* icon;
            const char* name;
        };
        const Node nodes[] = {{0, &group, "Customer sites"}, {1, &project, "example.com"}, {2, &run, "2026-12-01 03:00"}, {2, &run, "2026-12-08 03:00"}, {1, &project, "shop.example.org"}, {0, &group, "Own sites"}, {1, &project, "quelvar.example"}};
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        int y = 142;
        for (const Node& n : nodes) {
            const int x = 58 + n.depth * 18;
            // Highlighting compares name pointers, so only the node holding nodes[1]'s pointer
            // gets the blue bar and white text.
            if (n.name == nodes[1].name)
                painter.fillRect(QRect(x + 18, y - 1, 100, 18), QColor(59, 120, 186));
            painter.drawPixmap(x, y, *n.icon);
            painter.setPen(n.name == nodes[1].name ? Qt::white : QColor(30, 40, 50));
            painter.drawText(QRect(x + 21, y - 1, 180, 18), Qt::AlignVCenter, QString::fromLatin1(n.name));
            y += 21;
        }
    }

    void paintTabs(QPainter& painter)
    {
        // The painter belongs to the window, so the tab page is drawn in window coordinates at the
        // page's position.
        const QPoint origin = m_page->pos();
        painter.fillRect(QRect(origin, m_page->size()), Qt::white);
        const QPixmap normal = skin::loadBitmap(160), hover = skin::loadBitmap(159), selected = skin::loadBitmap(158);
        const char* names[5] = {"Site Info", "XML Setup", "Scheduler", "FTP & Ping", "Robots"};
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        // Five tab pictures 134 pixels apart: the first uses the selected face with blue text and
        // the third the hover face, with every other tab in the normal face and all but the first
        // in white text.
        for (int i = 0; i < 5; ++i) {
            const QPoint at = origin + QPoint(10 + 134 * i, 10);
            painter.drawPixmap(at, i == 0 ? selected : i == 2 ? hover
                                                              : normal);
            painter.setPen(i == 0 ? QColor(59, 120, 186) : Qt::white);
            painter.drawText(QRect(at, QSize(130, 30)), Qt::AlignCenter, QString::fromLatin1(names[i]));
        }
        painter.setPen(QColor(59, 120, 186));
        painter.drawLine(origin + QPoint(8, 40), origin + QPoint(m_page->width() - 12, 40));
        painter.setPen(QColor(169, 196, 228));
        painter.drawRect(QRect(origin + QPoint(8, 44), QSize(m_page->width() - 20, m_page->height() - 100)));
        const int styles[4] = {286, 384, 385, 386};
        for (int i = 0; i < 4; ++i)
            painter.drawPixmap(origin + QPoint(36 + 130 * i, 90), skin::loadBitmap(styles[i]));
        painter.setPen(QColor(30, 40, 50));
        for (int i = 0; i < 4; ++i)
            painter.drawText(QRect(origin + QPoint(36 + 130 * i, 200), QSize(80, 18)), Qt::AlignCenter,
                             QStringLiteral("Style %1").arg(i + 1));
    }

    CBackGround m_background;
    QWidget* m_page = nullptr;
};

// A small skinned dialog as every little window of the generator is built.
class SmallDialogMock : public QWidget {
public:
    // The same eight-part background with the small dialog's own picture ids plus a title;
    // CDlgSkinHelper places the close button.
    SmallDialogMock(const QString& title, QSize size)
    {
        resize(size);
        const int parts[8] = {235, 236, 237, 242, 241, 238, 239, 240};
        for (int part = 1; part <= 8; ++part)
            m_background.SetBitmap(part, parts[part - 1]);
        m_background.SetWindow(this);
        m_background.SetTitle(title, 36, 8);
        m_close = new CNButtonEx(this);
        CDlgSkinHelper::PlaceCloseButton(this, m_close);
    }
    CNButtonEx* close() const { return m_close; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_background.Paint(&painter, rect());
    }

private:
    CBackGround m_background;
    CNButtonEx* m_close;
};

// Renders the widget and its children into a transparent image, which needs no shown window, then
// copies it onto the sheet clipped to the widget's shape.
void place(QPainter& sheet, QWidget* widget, QPoint at)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The window's own shape: what it cuts away shows the sheet.
    QRegion shape = widget->mask().isEmpty() ? QRegion(widget->rect()) : widget->mask();
    sheet.save();
    sheet.setClipRegion(shape.translated(at));
    sheet.drawImage(at, image);
    sheet.restore();
}

void heading(QPainter& sheet, QPoint at, const QString& text)
{
    sheet.setPen(QColor(40, 50, 60));
    sheet.setFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold));
    sheet.drawText(at, text);
}

// The sheet is built in sections, then the used height is saved as a PNG. The main window goes at
// the top left, the small dialogs, face rows and pane on the right, and every artwork entry in
// rows from y 790.
TEST(ContactSheet, RendersEveryControlAndPicture)
{
    QImage sheetImage(1720, 2600, QImage::Format_RGB32);
    sheetImage.fill(QColor(228, 231, 235));
    QPainter sheet(&sheetImage);
    sheet.setRenderHint(QPainter::TextAntialiasing);

    heading(sheet, {20, 28}, QStringLiteral("Quelvar main window"));
    MainWindowMock main;
    place(sheet, &main, {20, 40});

    heading(sheet, {1060, 28}, QStringLiteral("Small skinned dialogs"));
    SmallDialogMock rename(QStringLiteral("Rename"), {400, 170});
    auto* hint = new CNStaticEx(&rename);
    hint->SetTextColor(0x503C28);
    hint->setGeometry(20, 48, 360, 18);
    hint->SetText(QStringLiteral("Enter a new name for the project:"));
    auto* edit = new QWidget(&rename);
    edit->setGeometry(20, 72, 360, 24);
    edit->setAutoFillBackground(true);
    captioned(&rename, {284, 120}, {280, 279, 278, 278}, 0xB47841, QStringLiteral("&OK"));
    hoverOver(rename.close());
    place(sheet, &rename, {1060, 40});

    SmallDialogMock scheduler(QStringLiteral("Scheduler"), {400, 170});
    captioned(&scheduler, {20, 56}, {300, 299, 297, 298}, 0x9E345F, QStringLiteral("Save"));
    // The disabled Save button uses id 298 for all faces and gets a light grey disabled caption;
    // the disabled start button below gets a white one.
    CNButtonEx* saveOff = captioned(&scheduler, {130, 56}, {298, 298, 298, 298}, 0x9E345F, QStringLiteral("Save"));
    saveOff->SetDisabledTextColor(0xC0C0C0);
    saveOff->EnableButton(0);
    CNButtonEx* start = captioned(&scheduler, {20, 100}, {287, 287, 287, 287}, 0xB47841, QStringLiteral("start"));
    start->SetDisabledTextColor(0xFFFFFF);
    start->EnableButton(0);
    captioned(&scheduler, {130, 100}, {275, 274, 276, 287}, 0xB47841, QStringLiteral("start"));
    captioned(&scheduler, {240, 100}, {290, 289, 291, 312}, 0xB47841, QStringLiteral("Stop"));
    button(&scheduler, 2, {240, 60}, {321, 322, 320, 320});
    button(&scheduler, 2, {272, 61}, {352, 353, 354, 354});
    place(sheet, &scheduler, {1060, 230});

    heading(sheet, {1060, 432}, QStringLiteral("Button faces: normal, hover, pressed, disabled"));
    QWidget faces;
    faces.resize(640, 226);
    faces.setAutoFillBackground(true);
    struct Row {
        std::initializer_list<int> ids;
        int style;
        std::uint32_t colour;
        const char* caption;
    };
    const Row rows[] = {{{280, 279, 278, 278}, 4, 0xB47841, "Create"},
                        {{300, 299, 297, 298}, 4, 0x9E345F, "Save"},
                        {{272, 271, 270, 270}, 4, 0x014075, "Crawl now"},
                        {{330, 329, 328, 339}, 4, 0xB47841, "Next"},
                        {{195, 194, 196, 195}, 2, 0, ""}};
    // One row per face set, 44 pixels apart; each button is drawn four times, the second hovered,
    // the third hovered and down, the fourth disabled, each 8 pixels after the previous one's
    // width.
    int y = 8;
    for (const Row& row : rows) {
        int x = 8;
        for (int state = 0; state < 4; ++state) {
            CNButtonEx* b = row.style == 4 ? captioned(&faces, {x, y}, row.ids, row.colour, QString::fromLatin1(row.caption))
                                           : button(&faces, 2, {x, y}, row.ids);
            if (state == 1)
                hoverOver(b);
            if (state == 2) {
                hoverOver(b);
                b->setDown(true);
            }
            if (state == 3)
                b->EnableButton(0);
            x += b->width() + 8;
        }
        y += 44;
    }
    place(sheet, &faces, {1060, 444});

    heading(sheet, {1060, 690}, QStringLiteral("Tormise pane buttons (remote side)"));
    // The pane's ids are looked up among the Tormise pictures; Quelvar is selected again right
    // after the buttons are built.
    skin::setArtworkProgram(artwork::Program::Tormise);
    QWidget pane;
    pane.resize(280, 52);
    pane.setAutoFillBackground(true);
    const int paneButtons[6][4] = {{155, 153, 154, 172}, {152, 165, 166, 173}, {161, 159, 160, 174}, {175, 176, 177, 178}, {158, 156, 157, 158}, {163, 162, 164, 163}};
    for (int i = 0; i < 6; ++i) {
        CNButtonEx* b = button(&pane, 2, {5 + 45 * i, 2},
                               {paneButtons[i][0], paneButtons[i][1], paneButtons[i][2], paneButtons[i][3]});
        if (i == 1 || i == 2)
            b->EnableButton(0); // not connected yet
        if (i == 4)
            hoverOver(b);
    }
    skin::setArtworkProgram(artwork::Program::Quelvar);
    place(sheet, &pane, {1060, 700});

    heading(sheet, {20, 770}, QStringLiteral("Every picture, by program and resource id"));
    sheet.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    QPoint cursor(20, 790);
    int rowHeight = 0;
    int drawn = 0;
    // Walks every artwork entry, turns each into one picture and lays the pictures out left to
    // right in wrapping rows.
    for (const artwork::Entry& e : artwork::kEntries) {
        QImage picture;
        if (e.kind == artwork::Kind::Animation) {
            QByteArray bytes = skin::loadAnimation(e.program, e.id);
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            // Frames sit side by side with 4-pixel gaps: three frames 32 wide give 3 * 32 + 2 * 4
            // = 104 pixels.
            QImage strip(e.width * reader.imageCount() + 4 * (reader.imageCount() - 1), e.height, QImage::Format_RGB32);
            strip.fill(QColor(228, 231, 235));
            QPainter p(&strip);
            // Reads frames until the reader has none left, the i-th starting at i * (width + 4).
            for (int i = 0; reader.canRead(); ++i)
                p.drawImage(i * (e.width + 4), 0, reader.read());
            picture = strip;
        } else {
            picture = QImage(skin::artworkPath(e.program, e.kind, e.id, e.suffix));
        }
        // Every entry must load; a missing picture stops the test and names its id.
        ASSERT_FALSE(picture.isNull()) << e.id;
        // Each cell is at least 52 wide plus 12 of gap, leaving room for its label. A cell that
        // would pass 20 pixels short of the right edge starts a new row below the tallest picture
        // of the last one, with 20 pixels left for the label.
        const int cellWidth = std::max(picture.width(), 52) + 12;
        if (cursor.x() + cellWidth > sheetImage.width() - 20) {
            cursor = QPoint(20, cursor.y() + rowHeight + 20);
            rowHeight = 0;
        }
        // Pictures that sit on the window's dark header are shown on it.
        const QString family = QString::fromLatin1(e.role).section(QLatin1Char('/'), 0, 0);
        const bool onHeader = family.startsWith(QLatin1String("win-")) || family.startsWith(QLatin1String("tool-")) || family == QLatin1String("dialog-close");
        sheet.fillRect(QRect(cursor, picture.size()), onHeader ? QColor(31, 74, 128) : QColor(255, 255, 255));
        sheet.drawImage(cursor, picture);
        sheet.setPen(QColor(70, 80, 90));
        // The label reads Q or T for the program, then the id and the suffix, two pixels under the
        // picture.
        sheet.drawText(QRect(cursor.x(), cursor.y() + picture.height() + 2, cellWidth, 14), Qt::AlignLeft,
                       QStringLiteral("%1 %2%3").arg(e.program == artwork::Program::Quelvar ? "Q" : "T").arg(e.id).arg(e.suffix));
        rowHeight = std::max(rowHeight, picture.height());
        cursor.rx() += cellWidth;
        ++drawn;
    }
    sheet.end();
    EXPECT_EQ(drawn, int(std::size(artwork::kEntries)));
    // Crops to the rows actually used, 30 pixels below the last row, but never past the sheet's
    // 2600 pixels.
    const QImage used = sheetImage.copy(0, 0, sheetImage.width(), std::min(sheetImage.height(), cursor.y() + rowHeight + 30));
    // The sheet is written next to the test executable.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/contact-sheet.png");
    EXPECT_TRUE(used.save(path)) << qPrintable(path);
}

} // namespace
