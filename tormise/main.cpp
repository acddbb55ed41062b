#include "tormise/gui/app/FtpApp.h"

int main(int argc, char** argv)
{
    return tormise::RunTormise(argc, argv);
}
