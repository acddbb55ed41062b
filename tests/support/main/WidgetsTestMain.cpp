#include "platform/Clock.h"

#include <QApplication>
#include <gmock/gmock.h>

#include <cstdlib>

// The windows' test programs run under Qt's offscreen platform, with a QApplication.
int main(int argc, char** argv)
{
    platform::settleTimeZone();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
