#pragma once

#include <QString>

namespace tormise {

// The time column of both file lists: "yyyy-MM-dd HH:mm" of a time in seconds since 1970 UTC,
// in local time, the zone's rules as they are now.
QString LocalTimeText(qint64 seconds);

// For the times of a whole folder, after one tzset(): writes the text into out and returns its
// length (kLocalTimeTextLength), or -1 for a time it leaves to LocalTimeText.
constexpr qsizetype kLocalTimeTextLength = 16;
qsizetype WriteLocalTimeText(qint64 seconds, char16_t* out);

} // namespace tormise
