#pragma once

#include "tormise/ftp/RCIPtr.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace nsFTP {

// How much of a listed modification time is known.
enum class TimePrecision {
    Unknown = 0,
    ExactSeconds = 1,
    RemoteMinute = 2, // server's local time, to the minute
    RemoteDay = 3, // server's date only
};

// One entry of a remote directory listing.
class CFTPFileStatus {
public:
    void Reset() { *this = CFTPFileStatus(); }

    QString name;
    QString path; // the directory that was listed
    bool mayChangeDirectory = false;
    bool mayRetrieve = false;
    bool sizeKnown = false;
    qint64 size = -1; // -1 when not known or not a number
    TimePrecision timePrecision = TimePrecision::Unknown;
    qint64 modificationTime = 0; // seconds since 1970-01-01 00:00 UTC
    QString attributes; // UNIX permission text
    QString owner;
    QString group;
    QString linkCount;
    bool identifierKnown = false;
    QString identifier;
};

using TFTPFileStatusShPtr = nsSP::RCIPtr<CFTPFileStatus>;
using TFTPFileStatusShPtrVec = std::vector<TFTPFileStatusShPtr>;

} // namespace nsFTP
