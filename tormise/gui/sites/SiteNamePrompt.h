#pragma once

#include <QString>

#include <functional>

class CLanguageManager;
class QWidget;

namespace tormise {

// Asks for one name under a title and a hint; true with the text when OK ended it. Tests
// answer through the hook instead of the dialog.
using NamePromptHook = std::function<bool(const QString& title, const QString& hint, QString* name)>;
void setNamePromptHook(NamePromptHook hook);
bool promptForName(const CLanguageManager& language, const QString& title, const QString& hint, QString* name,
                   QWidget* parent);

} // namespace tormise
