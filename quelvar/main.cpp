#include "quelvar/gui/shell/SiteMapApp.h"
#include "quelvar/gui/shell/TrayIcon.h"

#include "skin/Artwork.h"
#include "skin/MessageBoxHandler.h"

#include "platform/Clock.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::settleTimeZone();
    QApplication app(argc, argv);
    skin::setArtworkProgram(artwork::Program::Quelvar);
    skin::installMessageBoxHandler(skin::loadIcon(TrayIcon::kIconId));
    CSiteMapApp theApp;
    // False once the main window has ended (or at once when another copy runs).
    (void)theApp.InitInstance();
    return 0;
}
