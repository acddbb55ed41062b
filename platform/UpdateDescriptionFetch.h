#pragma once

#include "platform/HttpSession.h"

#include <QString>

namespace platform {

// Fetching a program's update.ini, as every update check does it.

// The address as it is requested (trimmed, percent-encoded); "" when it names no host.
QString canonicalUpdateAddress(const QString& address);

// Fetches the description: redirects followed, caches bypassed, agent "AutoUpdateAgent",
// bounded time-outs; an answer above 1 MiB is no description and is cut off (incomplete).
HttpResponse fetchUpdateDescription(HttpSession& session, const QString& canonicalAddress);

// Whether a request that got no answer failed to reach any server at all.
bool isConnectionFailure(int curlCode);

// Stores a complete 2xx answer at path through a temporary file. Anything else (an error
// page, a transfer cut short) leaves the old file as it was and returns false.
bool storeCompleteAnswer(const HttpResponse& response, const QString& path);

} // namespace platform
