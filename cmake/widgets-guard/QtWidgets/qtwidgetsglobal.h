// Every Qt Widgets header includes <QtWidgets/qtwidgetsglobal.h>. A GUI-free library sees this
// folder ahead of Qt's own headers, so a Widgets header anywhere in it stops the build here.
#error "a GUI-free library includes a Qt Widgets header"
// A missing include is fatal: the compiler stops instead of piling up errors from the rest.
#include "widgets-guard-stop"
