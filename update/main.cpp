#include "update/gui/UpdateDialog.h"

int main(int argc, char** argv)
{
    return update::RunUpdateApp(argc, argv);
}
