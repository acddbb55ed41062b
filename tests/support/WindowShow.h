#pragma once

// For window tests (Qt Widgets): showing a window and, for scripts/screenshots.sh, its
// picture.

#include "tests/support/TestLanguage.h"
#include "tests/support/widgets/WindowTexts.h"

#include <QApplication>
#include <QBitmap>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// Shows the window and waits until it is on screen.
inline void showExposed(QWidget& window)
{
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << window.windowTitle().toStdString();
}

// A case named *Screenshot* shows its window, checks that every text in it can be read whole
// (expectTextsFit) and, when scripts/screenshots.sh runs it with QV_SCREENSHOT_DIR set, saves
// it as <name>.png there (<name>-long.png in the long test language). A window with a shape
// keeps it: what lies outside is the screen's grey.
inline void showAndShoot(QWidget& window, const QString& name)
{
    showExposed(window);
    expectTextsFit(window);
    const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QImage picture(window.size(), QImage::Format_RGB32);
    picture.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&picture);
    if (!window.mask().isEmpty())
        painter.setClipRegion(window.mask());
    painter.drawPixmap(0, 0, window.grab());
    painter.end();
    const QString path = folder + u'/' + name + (longLanguageRun() ? QStringLiteral("-long") : QString()) + QStringLiteral(".png");
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

// Acts once on the widget find gives, as soon as it gives one: a modal dialog or a popup
// opened by a call that returns only when it has closed.
inline void whenFound(std::function<QWidget*()> find, std::function<void(QWidget&)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, act] {
        if (QWidget* found = find()) {
            poll->stop();
            poll->deleteLater();
            act(*found);
        }
    });
    poll->start(10);
}

// Answers the next modal dialog of type Dialog once it shows: a test never waits on a real
// modal loop of its own.
template <class Dialog>
void whenShown(std::function<void(Dialog&)> act)
{
    whenFound([] { return qobject_cast<Dialog*>(QApplication::activeModalWidget()); },
              [act](QWidget& dialog) { act(static_cast<Dialog&>(dialog)); });
}

// Answers the next popup menu once it opens.
inline void whenMenuShown(std::function<void(QMenu&)> act)
{
    whenFound([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
              [act](QWidget& menu) { act(static_cast<QMenu&>(menu)); });
}

} // namespace testsupport
