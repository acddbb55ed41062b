/*
 * Settles the process time zone, then hands the arguments to RunTormise.
 */
#include "tormise/gui/app/FtpApp.h"

#include "platform/Clock.h"

int main(int argc, char** argv)
{
    platform::settleTimeZone();
    return tormise::RunTormise(argc, argv);
}
