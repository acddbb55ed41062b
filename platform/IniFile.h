#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// INI files with the behaviour of the classic private-profile functions: a missing file,
// section or key reads as absent; section and key names compare without case; values are
// trimmed and lose one pair of enclosing quotes; the first occurrence wins; a line is a section
// only with its "]"; lines end with CR LF, LF or CR. Files are read as UTF-16 with a mark or
// UTF-8 (else Windows-1252); a write keeps the file's encoding and line ends, edits the one
// line in place (keeping comments and every other line) and goes through a temporary file; a
// new file is UTF-8.
//
// Paths are used as given; callers apply their own relative-path rule first. Reads are served
// from a cache checked against the file's size and time, so frequent lookups (every caption of
// a window) cost no parse; a copy read within two seconds of the file's time is confirmed by
// its bytes, as a rewrite in the same tick keeps both. All functions are safe from any thread.

std::optional<QString> iniValue(const QString& path, const QString& section, const QString& key);

// The value cut to maxChars characters; "" when absent.
QString iniReadString(const QString& path, const QString& section, const QString& key,
                      int maxChars = 1023);

// fallback when the key is absent or its value empty; otherwise the leading (signed) decimal number of the value,
// 0 when it has none.
int iniReadInt(const QString& path, const QString& section, const QString& key, int fallback = -1);

// Keys of a section in file order ("" when the section is absent).
QStringList iniSectionKeys(const QString& path, const QString& section);

// False when the file cannot be written, or when a name or value holds a line break (which
// would break the file), or a section name holds "]" or a key "=".
[[nodiscard]] bool iniWriteString(const QString& path, const QString& section, const QString& key,
                                  const QString& value);
[[nodiscard]] bool iniWriteInt(const QString& path, const QString& section, const QString& key, int value);

// Drops the cached copy of a file (after writing it by other means).
void iniForget(const QString& path);

} // namespace platform
