#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Starts a program (no shell) or opens a document or web address with the desktop's handler.
// Tests install a recorder in place of the real start.
[[nodiscard]] bool startProgram(const QString& program, const QStringList& arguments);
[[nodiscard]] bool openDocument(const QString& pathOrUrl);

using StartProgramHook = std::function<bool(const QString& program, const QStringList& arguments)>;
using OpenDocumentHook = std::function<bool(const QString& pathOrUrl)>;
void setStartProgramHook(StartProgramHook hook);
void setOpenDocumentHook(OpenDocumentHook hook);

} // namespace platform
