/*
 * Turns artwork ids into Qt resource paths and loads bitmaps, icons, cursors and animation bytes
 * from them, with a file-wide current program serving the id-only overloads. Every loader first
 * registers the resources, then builds its path from the catalogue's folder and extension helpers,
 * and returns an empty value, or the arrow cursor, when the file is absent.
 */
#include "skin/Artwork.h"

#include <QFile>

// Resources compiled into a static library are registered only when asked for.
static void registerArtworkResources()
{
    // The static local's initialiser runs once, so both Q_INIT_RESOURCE calls happen only on the
    // first load.
    static const bool done = [] {
        Q_INIT_RESOURCE(quelvar_artwork);
        Q_INIT_RESOURCE(tormise_artwork);
        return true;
    }();
    (void)done;
}

namespace skin {

namespace {
// Read by every id-only overload and by captionMargins, so it must be set before the first load
// that relies on it.
artwork::Program g_program = artwork::Program::Quelvar;
}

void setArtworkProgram(artwork::Program program)
{
    g_program = program;
}
artwork::Program artworkProgram()
{
    return g_program;
}

QString artworkPath(artwork::Program program, artwork::Kind kind, int id, const char* suffix)
{
    // Example: icon 128 with suffix "-32" under Program::Quelvar gives ":/quelvar/ico/128-32.png".
    return QStringLiteral(":/%1/%2/%3%4%5")
        .arg(QLatin1String(artwork::programFolder(program)), QLatin1String(artwork::kindFolder(kind)))
        .arg(id)
        .arg(QLatin1String(suffix), QLatin1String(artwork::kindExtension(kind)));
}

QPixmap loadBitmap(int id)
{
    return loadBitmap(g_program, id);
}

QPixmap loadBitmap(artwork::Program program, int id)
{
    registerArtworkResources();
    const QString path = artworkPath(program, artwork::Kind::Bitmap, id);
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

QIcon loadIcon(int id)
{
    return loadIcon(g_program, id);
}

QIcon loadIcon(artwork::Program program, int id)
{
    registerArtworkResources();
    QIcon icon;
    // Each catalogue entry for this program and id adds one file at its listed size, so icon 128
    // gets its 16, 32 and 48 pixel images.
    for (const artwork::Entry& e : artwork::kEntries) {
        if (e.program == program && e.kind == artwork::Kind::Icon && e.id == id)
            icon.addFile(artworkPath(program, e.kind, id, e.suffix), QSize(e.width, e.height));
    }
    return icon;
}

QCursor loadCursor(int id)
{
    return loadCursor(g_program, id);
}

QCursor loadCursor(artwork::Program program, int id)
{
    registerArtworkResources();
    const QString path = artworkPath(program, artwork::Kind::Cursor, id);
    if (!QFile::exists(path))
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap(path), artwork::kCursorHotSpotX, artwork::kCursorHotSpotY);
}

QMargins captionMargins(int bitmapId)
{
    for (const artwork::Entry& e : artwork::kEntries) {
        if (e.program != g_program || e.kind != artwork::Kind::Bitmap || e.id != bitmapId)
            continue;
        // The family is the role up to its slash, e.g. "button-next/hover" gives "button-next",
        // whose room is 10 left and 26 right.
        const QLatin1String family = QLatin1String(e.role).left(QLatin1String(e.role).indexOf(u'/'));
        for (const artwork::CaptionRoom& room : artwork::kCaptionRooms)
            if (family == QLatin1String(room.family))
                return QMargins(room.left, 0, room.right, 0);
    }
    return {};
}

QByteArray loadAnimation(int id)
{
    return loadAnimation(g_program, id);
}

QByteArray loadAnimation(artwork::Program program, int id)
{
    registerArtworkResources();
    QFile file(artworkPath(program, artwork::Kind::Animation, id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace skin
