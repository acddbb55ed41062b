#include "platform/Clock.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

// The GUI-free libraries' test programs: an event loop for queued calls and signals, and
// no Qt Gui or Widgets at all.
int main(int argc, char** argv)
{
    platform::settleTimeZone();
    QCoreApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
