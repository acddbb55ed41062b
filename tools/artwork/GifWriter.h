#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Writes frames as one looping GIF89a with a shared 256-colour table. The image data uses
// 9-bit codes with a clear code before the table would grow, which every decoder reads.
QByteArray writeAnimatedGif(const QList<QImage>& frames, int delayCentiseconds);
