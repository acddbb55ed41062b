/*
 * Opens the desktop's directory-only folder chooser, unless a hook is set, in which case the hook
 * answers with the same title and start folder.
 */
#include "skin/FolderChooser.h"

#include <QFileDialog>

namespace skin {

namespace {
FolderChooserHook g_hook;
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& startFolder)
{
    if (g_hook)
        return g_hook(title, startFolder);
    return QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
}

void setFolderChooserHook(FolderChooserHook hook)
{
    g_hook = std::move(hook);
}

} // namespace skin
