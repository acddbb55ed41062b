#pragma once

#include "tormise/ftp/LocalFileHelper.h"

#include <QIcon>

namespace tormise {

// The picture of a local row or place: the desktop theme's where it has one, else the file
// icons Qt draws itself.
QIcon localIcon(LocalRow::Icon icon);

} // namespace tormise
