// Draws every entry of the artwork catalogue and writes the resource files of both programs.
#include "GifWriter.h"
#include "Glyphs.h"
#include "Painting.h"

#include "skin/ArtworkCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMap>
#include <QTextStream>

#include <cstdio>

namespace {

using namespace palette;

QFont font(int pixelSize, int weight = 400)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// ---- The main window's frame, drawn whole at a reference size and cut into its pieces ----

constexpr int kMainW = 1020, kMainH = 686;

QImage mainFrame()
{
    QImage image = solidImage(kMainW, kMainH, body);
    QPainter p(&image);
    const int W = kMainW, H = kMainH;
    // Header band with the toolbar.
    QLinearGradient header(0, 0, 0, 110);
    header.setColorAt(0, QColor(24, 52, 94));
    header.setColorAt(0.55, deep);
    header.setColorAt(1, QColor(46, 104, 168));
    p.fillRect(0, 0, W, 110, header);
    p.fillRect(0, 110, W, 1, sky);
    p.fillRect(0, 111, W, 1, QColor(25, 60, 104));
    verticalGradient(p, QRectF(0, 112, W, 10), QColor(214, 228, 244), body);
    // Logo: a white tile with the sitemap tree, the name and the line under it.
    p.setRenderHint(QPainter::Antialiasing);
    roundedPanel(p, QRectF(20, 24, 54, 54), 12, Qt::white, mist, QColor(255, 255, 255, 0));
    glyph::sitemapTree(p, QRectF(27, 30, 40, 40), skin, deep);
    p.setFont(font(28, 700));
    p.setPen(Qt::white);
    p.drawText(QRectF(88, 24, 210, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quelvar"));
    p.setFont(font(12));
    p.setPen(QColor(190, 215, 242));
    p.drawText(QRectF(90, 58, 210, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sitemap Generator"));
    // Faint sitemap branches behind the window buttons.
    glyph::sitemapTree(p, QRectF(W - 150, 26, 110, 80), QColor(255, 255, 255, 22), QColor(255, 255, 255, 30));
    p.setRenderHint(QPainter::Antialiasing, false);
    // Left button panel, tree frame and page frame.
    p.fillRect(QRect(4, 122, 41, H - 48 - 122), mist);
    p.fillRect(QRect(44, 122, 1, H - 48 - 122), line);
    p.setPen(line);
    p.setBrush(Qt::white);
    p.drawRect(48, 134, 294 - 48, (H - 45) - 134);
    p.drawRect(300, 133, (W - 18) - 300, (H - 48) - 133);
    // Status band.
    QLinearGradient status(0, H - 40, 0, H);
    status.setColorAt(0, deep);
    status.setColorAt(1, QColor(24, 52, 94));
    p.fillRect(0, H - 40, W, 40, status);
    p.fillRect(0, H - 40, W, 1, sky);
    // Window edge.
    p.setPen(QColor(18, 40, 72));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, W - 1, H - 1);
    p.end();
    cutRoundCorners(image, 8, true, true, true, true);
    return image;
}

QImage mainFramePiece(const char* place)
{
    static const QImage whole = mainFrame();
    const QString where = QLatin1String(place);
    const int W = kMainW, H = kMainH;
    if (where == "top-left")
        return whole.copy(0, 0, 301, 134);
    if (where == "top")
        return whole.copy(500, 0, 16, 134);
    if (where == "top-right")
        return whole.copy(W - 200, 0, 200, 134);
    if (where == "left")
        return whole.copy(0, 300, 301, 16);
    if (where == "right")
        return whole.copy(W - 18, 300, 18, 16);
    if (where == "bottom-left")
        return whole.copy(0, H - 48, 301, 48);
    if (where == "bottom")
        return whole.copy(500, H - 48, 16, 48);
    return whole.copy(W - 200, H - 48, 200, 48);
}

// ---- The small dialogs' frame, the same way ----

QImage dialogFrame()
{
    const int W = 360, H = 240;
    QImage image = solidImage(W, H, Qt::white);
    QPainter p(&image);
    QLinearGradient title(0, 0, 0, 34);
    title.setColorAt(0, QColor(36, 82, 140));
    title.setColorAt(1, skin);
    p.fillRect(0, 0, W, 34, title);
    p.fillRect(0, 33, W, 1, QColor(30, 70, 122));
    p.fillRect(0, 34, W, 2, mist);
    p.setRenderHint(QPainter::Antialiasing);
    roundedPanel(p, QRectF(8, 7, 20, 20), 5, Qt::white, mist, QColor(255, 255, 255, 0));
    glyph::sitemapTree(p, QRectF(10, 9, 16, 16), skin, deep);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(30, 70, 122));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, W - 1, H - 1);
    p.end();
    cutRoundCorners(image, 7, true, true, false, false);
    cutRoundCorners(image, 4, false, false, true, true);
    return image;
}

QImage dialogFramePiece(const char* place)
{
    static const QImage whole = dialogFrame();
    const QString where = QLatin1String(place);
    const int W = whole.width(), H = whole.height();
    if (where == "top-left")
        return whole.copy(0, 0, 40, 34);
    if (where == "top")
        return whole.copy(160, 0, 8, 34);
    if (where == "top-right")
        return whole.copy(W - 40, 0, 40, 34);
    if (where == "left")
        return whole.copy(0, 100, 4, 8);
    if (where == "right")
        return whole.copy(W - 4, 100, 4, 8);
    if (where == "bottom-left")
        return whole.copy(0, H - 12, 12, 12);
    if (where == "bottom")
        return whole.copy(160, H - 12, 8, 12);
    return whole.copy(W - 12, H - 12, 12, 12);
}

// ---- Buttons ----

enum class State { Normal,
                   Hover,
                   Pressed,
                   Disabled };

State stateOf(const QString& s)
{
    if (s == "hover")
        return State::Hover;
    if (s == "pressed")
        return State::Pressed;
    if (s == "disabled")
        return State::Disabled;
    return State::Normal;
}

// Face colours of a captioned button family: top, bottom and border per state.
struct Face {
    QColor top, bottom, border;
};

Face faceOf(const QString& family, State state)
{
    struct Family {
        Face normal, hover, pressed, disabled;
    };
    static const QMap<QString, Family> families = {
        {"blue",
         {{Qt::white, QColor(227, 238, 249), QColor(141, 179, 222)},
          {QColor(244, 249, 255), QColor(207, 226, 246), skin},
          {QColor(198, 218, 241), QColor(226, 236, 248), deep},
          {QColor(244, 244, 244), QColor(226, 226, 226), QColor(196, 196, 196)}}},
        {"start",
         {{QColor(244, 251, 244), QColor(210, 236, 211), QColor(129, 199, 132)},
          {QColor(250, 255, 250), QColor(190, 228, 192), green},
          {QColor(180, 220, 182), QColor(214, 238, 215), QColor(46, 125, 50)},
          {QColor(176, 184, 192), QColor(150, 158, 166), QColor(128, 136, 144)}}},
        {"stop",
         {{QColor(254, 243, 243), QColor(246, 212, 211), QColor(229, 115, 115)},
          {QColor(255, 248, 248), QColor(241, 190, 188), red},
          {QColor(236, 180, 178), QColor(248, 220, 219), QColor(170, 40, 40)},
          {QColor(244, 244, 244), QColor(226, 226, 226), QColor(196, 196, 196)}}},
        {"save",
         {{QColor(248, 245, 253), QColor(226, 216, 244), QColor(179, 157, 219)},
          {QColor(252, 250, 255), QColor(212, 196, 240), purple},
          {QColor(200, 184, 232), QColor(230, 222, 246), QColor(70, 36, 128)},
          {Qt::white, QColor(246, 246, 246), QColor(218, 218, 218)}}},
        {"crawl",
         {{QColor(255, 230, 160), QColor(245, 170, 45), QColor(196, 122, 16)},
          {QColor(255, 240, 190), QColor(250, 186, 70), QColor(168, 98, 6)},
          {QColor(232, 150, 30), QColor(252, 210, 120), QColor(140, 80, 0)},
          {QColor(244, 244, 244), QColor(226, 226, 226), QColor(196, 196, 196)}}},
    };
    const Family& f = families[family];
    switch (state) {
    case State::Hover:
        return f.hover;
    case State::Pressed:
        return f.pressed;
    case State::Disabled:
        return f.disabled;
    default:
        return f.normal;
    }
}

QImage captionButton(int w, int h, const QString& family, State state)
{
    QImage image = transparentImage(w, h);
    QPainter p(&image);
    const Face face = faceOf(family, state);
    roundedPanel(p, QRectF(0, 0, w, h), 4, face.top, face.bottom, face.border);
    // A soft highlight along the top edge.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, state == State::Pressed ? 40 : 150), 1));
    p.drawLine(QPointF(4, 1.5), QPointF(w - 4, 1.5));
    return image;
}

QImage arrowButton(const QString& direction, State state, int width = 110)
{
    QImage image = captionButton(width, 32, "blue", state);
    QPainter p(&image);
    const QColor c = state == State::Disabled ? QColor(176, 176, 176) : skin;
    const int shift = state == State::Pressed ? 1 : 0;
    if (direction == "last")
        glyph::circleArrow(p, QRectF(7 + shift, 8 + shift, 16, 16), c, Qt::white, 180);
    else
        glyph::circleArrow(p, QRectF(width - 23 + shift, 8 + shift, 16, 16), c, Qt::white, 0);
    return image;
}

QImage crawlButton(State state)
{
    QImage image = captionButton(140, 32, "crawl", state);
    QPainter p(&image);
    const int shift = state == State::Pressed ? 1 : 0;
    glyph::globe(p, QRectF(7 + shift, 6 + shift, 20, 20), QColor(40, 120, 200), QColor(230, 242, 255));
    return image;
}

// A glossy square tile in the tool's hue with a white symbol.
QImage toolButton(const QString& tool, State state)
{
    QImage image = transparentImage(70, 62);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static const QMap<QString, QColor> hues = {{"new", QColor(67, 160, 71)}, {"delete", red}, {"ftp", QColor(0, 150, 136)}, {"ping", QColor(239, 124, 0)}, {"scheduler", QColor(126, 87, 194)}, {"update", QColor(30, 136, 229)}};
    QColor hue = hues.value(tool, skin);
    if (state == State::Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 38));
        p.drawRoundedRect(QRectF(1, 1, 68, 60), 10, 10);
        hue = hue.lighter(112);
    }
    const int shift = state == State::Pressed ? 1 : 0;
    if (state == State::Pressed)
        hue = hue.darker(118);
    const QRectF tile(12 + shift, 7 + shift, 46, 46);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(tile.translated(0, 2), 11, 11);
    roundedPanel(p, tile, 11, hue.lighter(135), hue, hue.darker(130));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
    const QRectF symbol = tile.adjusted(10, 10, -10, -10);
    if (tool == "new") {
        glyph::document(p, symbol, Qt::white, QColor(255, 255, 255));
        glyph::badge(p, QRectF(symbol.right() - 12, symbol.bottom() - 12, 15, 15), QColor(46, 125, 50));
        glyph::plus(p, QRectF(symbol.right() - 10, symbol.bottom() - 10, 11, 11), Qt::white);
    } else if (tool == "delete") {
        glyph::trash(p, symbol, Qt::white);
    } else if (tool == "ftp") {
        glyph::server(p, symbol.adjusted(-2, 0, -6, 0), QColor(235, 245, 244), QColor(120, 220, 120));
        glyph::arrow(p, QRectF(symbol.right() - 12, symbol.top() - 2, 15, 15), Qt::white, 270);
    } else if (tool == "ping") {
        glyph::waves(p, symbol.adjusted(-2, -2, 2, 2), Qt::white, 3);
    } else if (tool == "scheduler") {
        glyph::clock(p, symbol.adjusted(-1, -1, 1, 1), QColor(255, 255, 255), QColor(90, 60, 150));
    } else if (tool == "update") {
        glyph::arrow(p, symbol, Qt::white, 90);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(symbol.left() + 2, symbol.bottom()), QPointF(symbol.right() - 2, symbol.bottom()));
    }
    return image;
}

// Frame buttons of the main window: white line symbols on the header.
QImage windowButton(const QString& which, State state)
{
    QImage image = transparentImage(32, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (state == State::Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(which == "close" ? QColor(214, 69, 65, 230) : QColor(255, 255, 255, 45));
        p.drawRoundedRect(QRectF(1, 1, 30, 22), 4, 4);
    } else if (state == State::Pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(which == "close" ? QColor(160, 40, 40, 240) : QColor(0, 0, 0, 70));
        p.drawRoundedRect(QRectF(1, 1, 30, 22), 4, 4);
    }
    const QPointF o(state == State::Pressed ? 1 : 0, state == State::Pressed ? 1 : 0);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (which == "setup") {
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(10, 8 + i * 4) + o, QPointF(22, 8 + i * 4) + o);
    } else if (which == "minimise") {
        p.drawLine(QPointF(10, 16) + o, QPointF(22, 16) + o);
    } else if (which == "maximise") {
        p.drawRect(QRectF(10.5, 6.5, 11, 11).translated(o));
        p.drawLine(QPointF(10.5, 8) + o, QPointF(21.5, 8) + o);
    } else if (which == "restore") {
        p.drawRect(QRectF(9.5, 9.5, 9, 8).translated(o));
        p.drawPolyline(QPolygonF({QPointF(12.5, 9.5), QPointF(12.5, 6.5), QPointF(22.5, 6.5), QPointF(22.5, 14.5),
                                  QPointF(18.5, 14.5)})
                           .translated(o));
    } else {
        p.drawLine(QPointF(11, 7) + o, QPointF(21, 17) + o);
        p.drawLine(QPointF(21, 7) + o, QPointF(11, 17) + o);
    }
    return image;
}

QImage dialogClose(State state)
{
    QImage image = transparentImage(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (state != State::Normal) {
        p.setPen(Qt::NoPen);
        p.setBrush(state == State::Hover ? red : QColor(160, 40, 40));
        p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 4, 4);
    }
    const int shift = state == State::Pressed ? 1 : 0;
    glyph::cross(p, QRectF(2 + shift, 2 + shift, 16, 16), Qt::white, 1.8);
    return image;
}

QImage languageButton(const QString& language)
{
    QImage image = transparentImage(28, 20);
    QPainter p(&image);
    p.fillRect(QRect(3, 4, 24, 15), QColor(0, 0, 0, 60));
    p.fillRect(QRect(1, 2, 26, 17), Qt::white);
    glyph::flag(p, QRectF(2, 3, 24, 15), language);
    return image;
}

// Square light tiles with a coloured symbol: the left panel and the FTP client's panes.
QImage tileButton(int size, State state, const std::function<void(QPainter&, QRectF, QColor)>& symbol, QColor symbolColour)
{
    QImage image = transparentImage(size, size);
    QPainter p(&image);
    Face face{Qt::white, mist, line};
    if (state == State::Hover)
        face = {QColor(246, 250, 255), QColor(200, 222, 246), skin};
    else if (state == State::Pressed)
        face = {QColor(190, 213, 240), QColor(222, 234, 248), deep};
    else if (state == State::Disabled)
        face = {QColor(246, 246, 246), QColor(232, 232, 232), QColor(204, 204, 204)};
    roundedPanel(p, QRectF(0, 0, size, size), size > 30 ? 6 : 4, face.top, face.bottom, face.border);
    const qreal inset = size * 0.2;
    const qreal shift = state == State::Pressed ? 1 : 0;
    const QColor c = state == State::Disabled ? QColor(182, 182, 182) : symbolColour;
    symbol(p, QRectF(inset + shift, inset + shift, size - 2 * inset, size - 2 * inset), c);
    return image;
}

QImage smallButton(int w, int h, State state, bool clock)
{
    QImage image = transparentImage(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(0, 0, w, h).adjusted(2, 1, -2, -1);
    const QRectF round(disc.center().x() - disc.height() / 2, disc.top(), disc.height(), disc.height());
    const qreal shift = state == State::Pressed ? 1 : 0;
    if (clock) {
        if (state != State::Normal) {
            roundedPanel(p, QRectF(0, 0, w, h), 4, state == State::Hover ? QColor(246, 250, 255) : QColor(200, 220, 242),
                         state == State::Hover ? QColor(210, 228, 248) : QColor(224, 236, 248), skin);
        }
        glyph::clock(p, round.adjusted(2 + shift, 2 + shift, -2 + shift, -2 + shift), Qt::white, skin);
        return image;
    }
    p.setPen(QPen(state == State::Normal ? QColor(229, 115, 115) : red.darker(state == State::Pressed ? 130 : 100), 1));
    p.setBrush(state == State::Normal ? QColor(255, 246, 246) : (state == State::Hover ? red : red.darker(130)));
    p.drawEllipse(round.translated(shift, shift));
    glyph::cross(p, round.adjusted(3, 3, -3, -3).translated(shift, shift), state == State::Normal ? red : Qt::white, 2);
    return image;
}

// The tools beside the result lists: moves, edit, delete, restore, time, clear, filter.
QImage listTool(const QString& what, State state)
{
    using Symbol = std::function<void(QPainter&, QRectF, QColor)>;
    // A triangle with a bar at its tip: to the top or the end of the list.
    const auto toEnd = [](bool up) {
        return [up](QPainter& p, QRectF b, QColor c) {
            const QRectF bar(b.left(), up ? b.top() : b.bottom() - 2, b.width(), 2);
            p.fillRect(bar, c);
            glyph::triangle(p, up ? b.adjusted(0, 3, 0, 0) : b.adjusted(0, 0, 0, -3), c, up);
        };
    };
    static const QMap<QString, std::pair<Symbol, QColor>> symbols = {
        {"top", {toEnd(true), skin}},
        {"up", {[](QPainter& p, QRectF b, QColor c) { glyph::triangle(p, b.adjusted(0, 2, 0, -2), c, true); }, skin}},
        {"down", {[](QPainter& p, QRectF b, QColor c) { glyph::triangle(p, b.adjusted(0, 2, 0, -2), c, false); }, skin}},
        {"bottom", {toEnd(false), skin}},
        {"edit", {[](QPainter& p, QRectF b, QColor c) { glyph::pencil(p, b, c); }, skin}},
        {"delete", {[](QPainter& p, QRectF b, QColor c) { glyph::cross(p, b, c, 2); }, red}},
        {"restore", {[](QPainter& p, QRectF b, QColor c) { glyph::refresh(p, b, c); }, green}},
        {"time", {[](QPainter& p, QRectF b, QColor c) { glyph::clock(p, b, Qt::white, c); }, skin}},
        {"clear", {[](QPainter& p, QRectF b, QColor c) { glyph::trash(p, b, c); }, red}},
        {"filter", {[](QPainter& p, QRectF b, QColor c) {
                        p.setRenderHint(QPainter::Antialiasing);
                        p.setPen(Qt::NoPen);
                        p.setBrush(c);
                        const qreal mid = b.center().x();
                        p.drawPolygon(QPolygonF({b.topLeft(), b.topRight(), QPointF(mid + 1.5, b.center().y()),
                                                 QPointF(mid + 1.5, b.bottom()), QPointF(mid - 1.5, b.bottom() - 2),
                                                 QPointF(mid - 1.5, b.center().y())}));
                    },
                    amber}},
    };
    const auto& [symbol, colour] = symbols[what];
    return tileButton(26, state, symbol, colour);
}

QImage tab(State state, bool selected)
{
    QImage image = transparentImage(130, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.moveTo(0.5, 30);
    shape.lineTo(0.5, 6);
    shape.quadTo(0.5, 0.5, 6, 0.5);
    shape.lineTo(124, 0.5);
    shape.quadTo(129.5, 0.5, 129.5, 6);
    shape.lineTo(129.5, 30);
    QLinearGradient g(0, 0, 0, 30);
    if (selected) {
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(246, 250, 254));
        p.setPen(QPen(skin, 1));
    } else if (state == State::Hover) {
        g.setColorAt(0, QColor(118, 168, 222));
        g.setColorAt(1, QColor(79, 138, 203));
        p.setPen(QPen(deep, 1));
    } else {
        g.setColorAt(0, QColor(84, 142, 206));
        g.setColorAt(1, skin);
        p.setPen(QPen(deep, 1));
    }
    p.setBrush(g);
    p.drawPath(shape);
    if (selected) {
        p.setPen(QPen(QColor(255, 160, 40), 2));
        p.drawLine(QPointF(6, 1.5), QPointF(124, 1.5));
    }
    return image;
}

QImage nodeIcon(const QString& kind, int size)
{
    QImage image = transparentImage(size, size);
    QPainter p(&image);
    const QRectF box(0, 0, size, size);
    if (kind == "group") {
        glyph::folder(p, box, amber);
    } else if (kind == "project") {
        glyph::globe(p, box, QColor(40, 120, 200), QColor(230, 242, 255));
    } else if (kind == "run") {
        glyph::document(p, box, Qt::white, QColor(90, 110, 130));
        glyph::badge(p, QRectF(size * 0.45, size * 0.45, size * 0.55, size * 0.55), green);
        glyph::tick(p, QRectF(size * 0.5, size * 0.5, size * 0.45, size * 0.45), Qt::white);
    }
    return image;
}

QImage largeProject(const QString& state)
{
    QImage image = transparentImage(32, 32);
    QPainter p(&image);
    glyph::document(p, QRectF(2, 0, 28, 30), Qt::white, QColor(110, 130, 150));
    glyph::globe(p, QRectF(9, 9, 17, 17), QColor(40, 120, 200), QColor(230, 242, 255));
    if (state == "running") {
        glyph::badge(p, QRectF(16, 16, 16, 16), green);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(22, 20), QPointF(28, 24), QPointF(22, 28)}));
    } else if (state == "scheduled") {
        glyph::clock(p, QRectF(16, 16, 16, 16), QColor(255, 250, 235), QColor(200, 110, 0));
    }
    return image;
}

QImage resultStrip()
{
    QImage image = solidImage(48, 16, magenta);
    QPainter p(&image);
    glyph::document(p, QRectF(0, 0, 16, 16), Qt::white, skin);
    glyph::document(p, QRectF(16, 0, 16, 16), QColor(250, 250, 250), QColor(150, 150, 150));
    glyph::cross(p, QRectF(23, 7, 10, 10), red, 2);
    glyph::brokenLink(p, QRectF(32, 0, 16, 16), QColor(120, 120, 130));
    return image;
}

QImage stylePreview(int style)
{
    struct Colours {
        QColor heading, intro, border;
    };
    static const Colours sets[] = {{QColor(0x00, 0x99, 0xCC), QColor(0xCF, 0xEB, 0xF7), QColor(0x25, 0x80, 0xB2)},
                                   {QColor(0xF9, 0x4A, 0x4A), QColor(0xF7, 0xDF, 0xDF), QColor(0xF9, 0x4A, 0x4A)},
                                   {QColor(0x1D, 0xC0, 0x1D), QColor(0xC8, 0xFA, 0xC8), QColor(0x1D, 0xC0, 0x1D)},
                                   {QColor(0xB1, 0x21, 0xE0), QColor(0xEE, 0xD5, 0xF6), QColor(0xB1, 0x21, 0xE0)}};
    const Colours& c = sets[style - 1];
    QImage image = solidImage(80, 104, Qt::white);
    QPainter p(&image);
    p.setPen(QColor(190, 198, 208));
    p.drawRect(0, 0, 79, 103);
    p.setFont(font(9, 700));
    p.setPen(c.heading);
    p.drawText(QRect(5, 4, 72, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("XML Sitemap"));
    p.fillRect(QRect(5, 19, 70, 18), c.intro);
    p.setPen(c.border);
    p.drawRect(5, 19, 69, 17);
    p.fillRect(QRect(9, 24, 50, 2), c.border.lighter(140));
    p.fillRect(QRect(9, 29, 38, 2), c.border.lighter(140));
    p.fillRect(QRect(5, 42, 70, 7), c.heading);
    for (int row = 0; row < 7; ++row) {
        const int y = 51 + row * 7;
        if (row % 2)
            p.fillRect(QRect(5, y, 70, 7), QColor(242, 242, 242));
        p.fillRect(QRect(8, y + 3, 34 + (row * 7) % 12, 1), QColor(60, 110, 190));
        p.fillRect(QRect(52, y + 3, 8, 1), QColor(120, 120, 120));
        p.fillRect(QRect(64, y + 3, 8, 1), QColor(120, 120, 120));
    }
    return image;
}

QImage splash()
{
    QImage image(456, 300, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 456, 300);
    g.setColorAt(0, QColor(20, 44, 80));
    g.setColorAt(0.6, deep);
    g.setColorAt(1, skin);
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    glyph::sitemapTree(p, QRectF(250, 40, 220, 200), QColor(255, 255, 255, 26), QColor(255, 255, 255, 38));
    roundedPanel(p, QRectF(40, 70, 84, 84), 18, Qt::white, mist, QColor(255, 255, 255, 0));
    glyph::sitemapTree(p, QRectF(50, 80, 64, 64), skin, deep);
    p.setFont(font(44, 700));
    p.setPen(Qt::white);
    p.drawText(QRectF(142, 70, 300, 54), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quelvar"));
    p.setFont(font(17));
    p.setPen(QColor(196, 220, 246));
    p.drawText(QRectF(146, 124, 300, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sitemap Generator"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(40, 232, 376, 6), 3, 3);
    p.setBrush(gold);
    p.drawRoundedRect(QRectF(40, 232, 150, 6), 3, 3);
    p.setFont(font(11));
    p.setPen(QColor(196, 220, 246));
    p.drawText(QRectF(40, 244, 376, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Loading projects..."));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, 455, 299), 14, 14);
    p.end();
    cutRoundCorners(image, 14, true, true, true, true);
    return image;
}

QImage appIcon(const QString& program, int size)
{
    QImage image = transparentImage(size, size);
    QPainter p(&image);
    const qreal s = size;
    if (program == "quelvar") {
        roundedPanel(p, QRectF(0, 0, s, s), s * 0.22, QColor(84, 142, 206), deep, deep.darker(120));
        glyph::sitemapTree(p, QRectF(s * 0.12, s * 0.14, s * 0.76, s * 0.76), Qt::white, Qt::white);
    } else {
        roundedPanel(p, QRectF(0, 0, s, s), s * 0.22, QColor(38, 166, 154), QColor(0, 105, 92), QColor(0, 80, 70));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.16, s * 0.2, s * 0.3, s * 0.6));
        p.drawRect(QRectF(s * 0.54, s * 0.2, s * 0.3, s * 0.6));
        glyph::arrow(p, QRectF(s * 0.28, s * 0.3, s * 0.44, s * 0.4), amber, 0);
    }
    return image;
}

QImage smallIcon(const QString& role)
{
    QImage image = transparentImage(16, 16);
    QPainter p(&image);
    const QRectF box(0, 0, 16, 16);
    const QString family = role.section('/', 0, 0), what = role.section('/', 1);
    if (family == "flag") {
        glyph::flag(p, QRectF(0, 3, 16, 11), what);
    } else if (what == "settings") {
        glyph::gear(p, box, QColor(90, 110, 140));
    } else if (what == "update") {
        glyph::circleArrow(p, box, green, Qt::white, 90);
    } else if (what == "homepage") {
        glyph::house(p, box, red, QColor(250, 240, 220));
    } else if (what == "parent-folder") {
        glyph::folder(p, box, amber);
        glyph::arrow(p, QRectF(4, 5, 9, 9), QColor(46, 125, 50), 270);
    } else if (what == "cached-overlay") {
        glyph::badge(p, QRectF(0, 9, 7, 7), skin);
    }
    return image;
}

QImage tormiseSmall(const QString& role)
{
    QImage image = transparentImage(16, 16);
    QPainter p(&image);
    const QRectF box(0, 0, 16, 16);
    const QString family = role.section('/', 0, 0), what = role.section('/', 1);
    const QColor up(30, 136, 229), down(46, 160, 67);
    if (family == "site") {
        if (what == "group")
            glyph::folder(p, box, amber);
        else
            glyph::server(p, box, QColor(120, 144, 170), QColor(120, 230, 120));
    } else if (family == "script") {
        glyph::document(p, box, Qt::white, purple);
        glyph::gear(p, QRectF(7, 7, 9, 9), purple);
    } else if (what == "site-to-site") {
        glyph::swap(p, box, QColor(0, 137, 123));
    } else {
        const bool upload = what.startsWith("upload");
        glyph::arrow(p, QRectF(0, 0, 14, 16), upload ? up : down, upload ? 270 : 90);
        if (what.endsWith("aborted")) {
            glyph::badge(p, QRectF(7, 7, 9, 9), amber);
            glyph::pause(p, QRectF(8, 8, 7, 7), Qt::white);
        } else if (what.endsWith("failed")) {
            glyph::badge(p, QRectF(7, 7, 9, 9), red);
            glyph::cross(p, QRectF(7.5, 7.5, 8, 8), Qt::white, 1.4);
        }
    }
    return image;
}

QImage menuMark(const QString& what)
{
    QImage image = transparentImage(13, 13);
    QPainter p(&image);
    if (what == "check")
        glyph::tick(p, QRectF(0, 0, 13, 13), navy);
    else if (what == "radio")
        glyph::dot(p, QRectF(0, 0, 13, 13), navy);
    return image;
}

// The arrow pointer, its tip on the hot spot, with a round sign at its foot: a plus for copying,
// an arrow for moving.
QImage markCursor(const QString& what)
{
    QImage image = transparentImage(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF tip(artwork::kCursorHotSpotX, artwork::kCursorHotSpotY);
    const QPolygonF pointer({tip, tip + QPointF(0, 20), tip + QPointF(5, 15), tip + QPointF(9, 23),
                             tip + QPointF(12, 22), tip + QPointF(8, 14), tip + QPointF(14, 14)});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(pointer);
    const QRectF sign(17, 17, 14, 14);
    const bool copy = what == "copy";
    glyph::badge(p, sign, copy ? green : skin);
    const QRectF inner = sign.adjusted(3, 3, -3, -3);
    if (copy)
        glyph::plus(p, inner, Qt::white);
    else
        glyph::arrow(p, inner, Qt::white, 0);
    return image;
}

QImage sortMark(bool ascending)
{
    QImage image = transparentImage(8, 8);
    QPainter p(&image);
    glyph::triangle(p, QRectF(0, 0, 8, 8), QColor(100, 112, 126), ascending);
    return image;
}

QImage paneButton(const QString& what, State state, int size)
{
    using Symbol = std::function<void(QPainter&, QRectF, QColor)>;
    static const QMap<QString, std::pair<Symbol, QColor>> symbols = {
        {"transfer", {[](QPainter& p, QRectF b, QColor c) { glyph::arrow(p, b, c, 0); }, skin}},
        {"refresh", {[](QPainter& p, QRectF b, QColor c) { glyph::refresh(p, b, c); }, green}},
        {"changer", {[](QPainter& p, QRectF b, QColor c) { glyph::swap(p, b, c); }, QColor(239, 124, 0)}},
        {"connect", {[](QPainter& p, QRectF b, QColor c) { glyph::plug(p, b, c, false); }, green}},
        {"disconnect", {[](QPainter& p, QRectF b, QColor c) { glyph::plug(p, b, c, true); }, red}},
        {"abort", {[](QPainter& p, QRectF b, QColor c) { glyph::stopSign(p, b, c); }, red}},
        {"up", {[](QPainter& p, QRectF b, QColor c) { glyph::arrow(p, b, c, 270); }, skin}},
    };
    const auto& [symbol, colour] = symbols[what];
    return tileButton(size, state, symbol, colour);
}

// ---- The ping dialog's animation: waves leaving a dish toward a globe ----

QList<QImage> pingFrames()
{
    QList<QImage> frames;
    for (int f = 0; f < 6; ++f) {
        QImage frame = solidImage(135, 123, Qt::white);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        glyph::globe(p, QRectF(82, 8, 46, 46), QColor(40, 120, 200), QColor(230, 242, 255));
        // Dish on a stand.
        p.setPen(QPen(QColor(90, 100, 115), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(30, 96), QPointF(22, 116));
        p.drawLine(QPointF(30, 96), QPointF(40, 116));
        p.setPen(QPen(QColor(70, 80, 95), 1));
        p.setBrush(QColor(200, 210, 222));
        p.drawChord(QRectF(8, 62, 50, 50), 30 * 16, 180 * 16);
        p.setBrush(amber);
        p.drawEllipse(QPointF(44, 78), 3.5, 3.5);
        // Three waves travel outward; each frame moves them one step.
        for (int w = 0; w < 3; ++w) {
            const qreal phase = (f + w * 2) % 6;
            const qreal r = 14 + phase * 11;
            QColor c = skin;
            c.setAlpha(int(255 * (1.0 - phase / 7.0)));
            p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(44 - r, 78 - r, 2 * r, 2 * r), 15 * 16, 60 * 16);
        }
        if (f == 5) {
            p.setPen(Qt::NoPen);
            p.setBrush(gold);
            p.drawEllipse(QPointF(105, 31), 5, 5);
        }
        frames.append(frame);
    }
    return frames;
}

QImage drawEntry(const artwork::Entry& e)
{
    const QString role = QLatin1String(e.role);
    const QString family = role.section('/', 0, 0);
    const QString what = role.section('/', 1);
    const State state = stateOf(what);
    const QByteArray whatBytes = what.toLatin1();
    if (family == "main-frame")
        return mainFramePiece(whatBytes.constData());
    if (family == "dialog-frame")
        return dialogFramePiece(whatBytes.constData());
    if (family == "dialog-close")
        return dialogClose(state);
    if (family.startsWith("win-"))
        return windowButton(family.mid(4), state);
    if (family == "language-button")
        return languageButton(what);
    if (family.startsWith("tool-"))
        return toolButton(family.mid(5), state);
    if (family == "panel-add")
        return tileButton(
            32, state, [](QPainter& p, QRectF b, QColor c) { glyph::plus(p, b, c); }, green);
    if (family == "panel-rename")
        return tileButton(
            32, state, [](QPainter& p, QRectF b, QColor c) { glyph::pencil(p, b, c); }, skin);
    if (family == "panel-delete")
        return tileButton(
            32, state, [](QPainter& p, QRectF b, QColor c) { glyph::cross(p, b, c); }, red);
    if (family == "node")
        return nodeIcon(what, 16);
    if (family == "project-large")
        return largeProject(what);
    if (family == "result-rows")
        return resultStrip();
    if (family == "button-crawl")
        return crawlButton(state);
    if (family == "button-last" || family == "button-next")
        return arrowButton(family.mid(7), state);
    if (family == "button-prev-wide" || family == "button-generate")
        return arrowButton(family == "button-generate" ? "next" : "last", state, e.width);
    if (family.startsWith("button-"))
        return captionButton(e.width, e.height, family.mid(7), state);
    if (family.startsWith("list-"))
        return listTool(family.mid(5), state);
    if (family == "small-delete")
        return smallButton(e.width, e.height, state, false);
    if (family == "small-now")
        return smallButton(e.width, e.height, state, true);
    if (family == "tab")
        return tab(state, what == "selected");
    if (family == "sort")
        return sortMark(what == "ascending");
    if (family == "style-preview")
        return stylePreview(what.toInt());
    if (family == "splash")
        return splash();
    if (family == "app")
        return appIcon(what, e.width);
    if (family == "flag" || family == "menu" || family == "list")
        return smallIcon(role);
    if (family.startsWith("pane-"))
        return paneButton(family.mid(5), state, e.width);
    if (family == "menu-mark")
        return menuMark(what);
    if (family == "cursor")
        return markCursor(what);
    if (family == "site" || family == "script" || family == "queue")
        return tormiseSmall(role);
    return QImage();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_artwork <repository root>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    QMap<artwork::Program, QStringList> files;
    for (const artwork::Entry& e : artwork::kEntries) {
        const QString folder = QStringLiteral("%1/res/artwork/%2").arg(artwork::programFolder(e.program), artwork::kindFolder(e.kind));
        root.mkpath(folder);
        const QString name = QStringLiteral("%1/%2%3%4").arg(artwork::kindFolder(e.kind)).arg(e.id).arg(e.suffix, artwork::kindExtension(e.kind));
        const QString path = root.filePath(QStringLiteral("%1/res/artwork/%2").arg(artwork::programFolder(e.program), name));
        if (e.kind == artwork::Kind::Animation) {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(writeAnimatedGif(pingFrames(), 12)) < 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        } else {
            const QImage image = drawEntry(e);
            if (image.size() != QSize(e.width, e.height)) {
                std::fprintf(stderr, "%s drawn at the wrong size\n", e.role);
                return 1;
            }
            if (!image.save(path, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        files[e.program].append(name);
    }
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString program = QLatin1String(artwork::programFolder(it.key()));
        QFile qrc(root.filePath(QStringLiteral("%1/res/artwork/%1_artwork.qrc").arg(program)));
        if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return 1;
        QTextStream out(&qrc);
        out << "<!-- Written by tools/artwork; do not edit. -->\n<RCC>\n  <qresource prefix=\"/" << program << "\">\n";
        QStringList names = it.value();
        names.sort();
        for (const QString& name : names)
            out << "    <file>" << name << "</file>\n";
        out << "  </qresource>\n</RCC>\n";
    }
    return 0;
}
