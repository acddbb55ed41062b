#include "quelvar/gui/shell/SiteMapApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CSiteMapApp theApp;
    // False once the main window has ended (or at once when another copy runs).
    (void)theApp.InitInstance();
    return 0;
}
