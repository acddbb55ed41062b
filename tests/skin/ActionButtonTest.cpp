/*
 * bindButton ties a CNButtonEx to a QAction. The button's enabled flag follows the action's state
 * from the start and after later changes, and a click triggers the action only while it is
 * enabled.
 */
#include "SkinTestSupport.h"

#include "skin/ActionButton.h"
#include "skin/NButtonEx.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

TEST(ActionButton, AClickTriggersTheActionAndItsStateGreysTheButton)
{
    QWidget window;
    auto* button = new CNButtonEx(&window);
    button->resize(40, 20);
    QAction action(&window);
    action.setEnabled(false);
    QSignalSpy triggered(&action, &QAction::triggered);
    skin::bindButton(button, &action);
    window.show();

    EXPECT_FALSE(button->isEnabledFlag()) << "the button starts as the action is";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 0);

    action.setEnabled(true);
    EXPECT_TRUE(button->isEnabledFlag());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
}
