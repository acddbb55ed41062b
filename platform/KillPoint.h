#pragma once

#include <QStringView>

namespace platform {

// A named instant of work whose files must stay whole if the process dies there. The test
// build (QV_KILL_POINTS) lets a test end a child process by SIGKILL at one of them and then
// check what the next start finds; elsewhere it is nothing.
//
// In the test build, with the environment of the process:
//   QV_KILL_TRACE=<file>  each instant passed is appended to the file as "step:detail", one a
//                         line, so a test learns every instant of a piece of work in order;
//   QV_KILL_AT=<n>        the process kills itself with SIGKILL at the n-th instant (1-based),
//                         after writing "killed at step:detail" to stderr.
#ifdef QV_KILL_POINTS
void killPoint(const char* step, QStringView detail = {});
#else
inline void killPoint(const char*, QStringView = {})
{}
#endif

} // namespace platform
