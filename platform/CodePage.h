#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Windows code-page numbers (1252, 936, 65001, ...) decoded through iconv.
// Returns false (and leaves *text empty) for an unknown code page or for bytes that are
// invalid in it.
[[nodiscard]] bool decodeCodePage(unsigned codePage, const QByteArray& bytes, QString* text);

// True when iconv knows the code page.
bool isKnownCodePage(unsigned codePage);

// The "ANSI" reading of bytes without a usable charset: UTF-8 when the bytes are valid
// UTF-8, else Windows-1252.
QString decodeAnsi(const QByteArray& bytes);

bool isValidUtf8(const QByteArray& bytes);

} // namespace platform
