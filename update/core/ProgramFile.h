#pragma once

#include <QString>

namespace update {

// Whether the file is a whole program for the system the updater runs on: an ELF executable
// of this machine's class, byte order and architecture whose program and section header
// tables, and the bytes of every segment, lie inside the file. A download cut short, an error
// page or a program for another machine is none.
[[nodiscard]] bool isCompleteProgram(const QString& path);

} // namespace update
