/*
 * Maps each kind of local row to an icon. The parent row takes a skin icon. Removable and optical
 * drives try the desktop theme's named icon and fall back to Qt's drive icon, and every other kind
 * comes straight from Qt's file icon provider.
 */
#include "tormise/gui/panes/LocalIcons.h"

#include "skin/Artwork.h"

#include <QFileIconProvider>

namespace tormise {

QIcon localIcon(LocalRow::Icon icon)
{
    const QFileIconProvider icons;
    switch (icon) {
    case LocalRow::Icon::Parent: return skin::loadIcon(187);
    case LocalRow::Icon::Folder: return icons.icon(QFileIconProvider::Folder);
    case LocalRow::Icon::File: return icons.icon(QFileIconProvider::File);
    case LocalRow::Icon::Volume: return icons.icon(QFileIconProvider::Drive);
    case LocalRow::Icon::Removable: return QIcon::fromTheme(QStringLiteral("drive-removable-media"), icons.icon(QFileIconProvider::Drive));
    case LocalRow::Icon::Optical: return QIcon::fromTheme(QStringLiteral("media-optical"), icons.icon(QFileIconProvider::Drive));
    case LocalRow::Icon::Desktop: return icons.icon(QFileIconProvider::Desktop);
    }
    return {};
}

} // namespace tormise
