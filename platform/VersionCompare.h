#pragma once

#include <QString>

namespace platform {

// Versions "major.minor.build.revision", one to four parts of decimal digits, missing
// trailing parts 0. 1 when a is newer, -1 when b is newer, 0 when equal; -21 or -22 when
// a or b is malformed.
[[nodiscard]] int compareVersions(const QString& a, const QString& b);

// "a.b.c.d" when c or d is not 0, else "a.b" when a or b is not 0, else "".
QString formatFileVersion(int major, int minor, int build, int revision);

// The version a program carries is built in: the formatted builtInVersion ("1.2.0.0" gives
// "1.2") when path names the running program file, "" for any other file.
QString runningProgramFileVersion(const QString& path, const QString& builtInVersion);

} // namespace platform
