#pragma once

// A window's picture for scripts/screenshots.sh: saved as $QV_SCREENSHOT_DIR/<name>.png when
// that is set, with what the window's shape cuts away left transparent. Without it the test
// only checks that the window shows.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace shelltest {

inline void screenshot(QWidget* window, const QString& name)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!window->mask().isEmpty())
        painter.setClipRegion(window->mask());
    window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(image.save(folder + u'/' + name + QStringLiteral(".png")));
}

} // namespace shelltest
