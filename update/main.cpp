/*
 * Settles the time zone, then runs the updater application.
 */
#include "update/gui/UpdateDialog.h"

#include "platform/Clock.h"

int main(int argc, char** argv)
{
    platform::settleTimeZone();
    return update::RunUpdateApp(argc, argv);
}
