#pragma once

#include "skin/ArtworkCatalogue.h"

#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QMargins>
#include <QPixmap>
#include <QString>

// Our drawn artwork as Qt resources, addressed like the programs address them: by resource id
// within one program's set (":/quelvar/bmp/149.png"). Each executable says once which set its
// plain ids mean; the controls then load by id alone, as both programs share them.
namespace skin {

void setArtworkProgram(artwork::Program program);
artwork::Program artworkProgram();

QString artworkPath(artwork::Program program, artwork::Kind kind, int id, const char* suffix = "");

// A null pixmap when the id has no bitmap.
QPixmap loadBitmap(int id);
QPixmap loadBitmap(artwork::Program program, int id);

// Every size drawn of the icon; a null icon when there is none.
QIcon loadIcon(int id);
QIcon loadIcon(artwork::Program program, int id);

// A drawn cursor with its hot spot; the arrow cursor when the id has none.
QCursor loadCursor(int id);
QCursor loadCursor(artwork::Program program, int id);

// How far from its left and right edges a bitmap's picture keeps a caption (QMargins left and
// right); none for a bitmap without one.
QMargins captionMargins(int bitmapId);

// Raw bytes of an animation resource (a GIF); empty when missing.
QByteArray loadAnimation(int id);
QByteArray loadAnimation(artwork::Program program, int id);

} // namespace skin
