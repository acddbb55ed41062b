#include <QApplication>
#include <gmock/gmock.h>

#include <cstdlib>

// Every test executable runs under Qt's offscreen platform, with a QApplication so that
// window tests and event-loop tests share one main.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
