#pragma once

#include <atomic>

// 1 while an interactive crawl run owns the run and result pages: set by the run page when it
// prepares a run, cleared when its results are saved or generated. While it is set the main
// window and the project tree refuse most input, so one interactive run uses g_Crawler at a
// time. A scheduled run never touches it.
extern std::atomic<int> g_CrawlRunning;
