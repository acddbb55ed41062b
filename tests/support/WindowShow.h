#pragma once

// For window tests (Qt Widgets): showing a window and, for scripts/screenshots.sh, its
// picture.

#include "tests/support/TestLanguage.h"
#include "tests/support/widgets/WindowTexts.h"

#include <QApplication>
#include <QBitmap>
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

// Answers the next modal dialog of type Dialog once it shows: a test never waits on a real
// modal loop of its own.
template <class Dialog>
void whenShown(std::function<void(Dialog&)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start(10);
}

} // namespace testsupport
