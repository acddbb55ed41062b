#pragma once

// Result codes of the crawl engine (run database, crawler, link rules); 0 is success.
namespace crawlcode {
inline constexpr int kOk = 0;
inline constexpr int kOpenFailed = -21;         // the run database could not be opened
inline constexpr int kDatabaseError = -22;      // while opening, or selecting the next row
inline constexpr int kInsertFailed = -30;       // page URL or dead link
inline constexpr int kLookupFailed = -31;       // URL lookup or dead-link delete
inline constexpr int kQueryNotOpened = -32;
inline constexpr int kAlreadyPresent = -33;     // URL already in its depth table
inline constexpr int kUpdateFailed = -34;       // marking a fetched row
inline constexpr int kRedirect = -41;           // answered 301, 302 or 303
inline constexpr int kFetchFailed = -42;        // status outside 2xx, or a network error
inline constexpr int kNoMoreLinks = -45;        // also: no title
inline constexpr int kNoHref = -46;
inline constexpr int kLinkRejected = -50;
} // namespace crawlcode
