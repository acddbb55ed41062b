#pragma once

// Result codes of the crawl engine (run database, crawler, link rules); kOk is success.
namespace crawlcode {
enum [[nodiscard]] Code : int{
    kOk = 0,
    kOpenFailed = -21, // the run database could not be opened
    kDatabaseError = -22, // while opening, or selecting the next row
    kInsertFailed = -30, // page URL or dead link
    kLookupFailed = -31, // URL lookup or dead-link delete
    kQueryNotOpened = -32,
    kAlreadyPresent = -33, // URL already in its depth table
    kUpdateFailed = -34, // marking a fetched row
    kRedirect = -41, // answered 301, 302 or 303
    kFetchFailed = -42, // status outside 2xx, or a network error
    kNoMoreLinks = -45, // also: no title
    kNoHref = -46,
    kLinkRejected = -50,
};
} // namespace crawlcode
