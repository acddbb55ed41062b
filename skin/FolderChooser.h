#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace skin {

// The desktop's folder chooser, through a seam the tests replace. The chosen folder, or ""
// when the person cancelled.
QString chooseFolder(QWidget* parent, const QString& title, const QString& startFolder);

using FolderChooserHook = std::function<QString(const QString& title, const QString& startFolder)>;
// An empty hook goes back to the real chooser.
void setFolderChooserHook(FolderChooserHook hook);

} // namespace skin
