/*
 * Atomic, so any thread can read the flag without a lock.
 */
#include "quelvar/engine/CrawlRunning.h"

std::atomic<int> g_CrawlRunning{0};
