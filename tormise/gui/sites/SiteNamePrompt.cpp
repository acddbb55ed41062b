/*
 * Shows a small modal dialog that asks for one name and writes it to *name only when OK closes it.
 * A hook set through setNamePromptHook takes the place of the dialog entirely. The entry takes at
 * most 255 characters. OK ends the dialog with 1 and Cancel with 2. Any other way of closing it,
 * such as Escape or the window's close button, yields a result other than 1, so false is returned
 * and *name is left untouched.
 */
#include "tormise/gui/sites/SiteNamePrompt.h"

#include "tormise/ftp/LanguageManager.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tormise {

namespace {

NamePromptHook g_hook;

constexpr int kNameLimit = 255;

} // namespace

void setNamePromptHook(NamePromptHook hook)
{
    g_hook = std::move(hook);
}

bool promptForName(const CLanguageManager& language, const QString& title, const QString& hint, QString* name,
                   QWidget* parent)
{
    // Whenever a hook is set, its answer is returned as it stands. The dialog is not built, and
    // the language and parent are not used.
    if (g_hook)
        return g_hook(title, hint, name);
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(hint, &dialog));
    auto* edit = new QLineEdit(&dialog);
    edit->setMaxLength(kNameLimit);
    edit->setMinimumWidth(260);
    column->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(language.GetText("IDOK_POP_NEWFF"), &dialog);
    auto* cancel = new QPushButton(language.GetText("IDCANCEL"), &dialog);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });
    if (dialog.exec() != 1)
        return false;
    *name = edit->text();
    return true;
}

} // namespace tormise
