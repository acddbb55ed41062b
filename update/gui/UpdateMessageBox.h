#pragma once

namespace update {

// Makes the platform's message boxes real boxes on the updater's window thread. Installed
// before the first window; without it a box's text only reaches stderr.
void installMessageBoxHandler();

} // namespace update
