/*
 * Shows the lines of an InfoLogModel that this view owns, in a list that cannot be edited. A
 * right-click menu saves the lines to a log file, opens that file, or clears the list. The file
 * path is fixed at construction from the application folder. Menu choices and OnCommand both run
 * through m_commands.
 */
#include "tormise/gui/views/InfoListBox.h"

#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "skin/MenuXP.h"
#include "tormise/ftp/FtpFileNames.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/ProtocolLog.h"
#include "tormise/gui/views/InfoLogModel.h"

#include <QContextMenuEvent>

CInfoListBox::CInfoListBox(const CLanguageManager& language, QWidget* parent)
    : QListView(parent), m_language(language), m_lines(new tormise::InfoLogModel(this)),
      m_logFile(GetAppFolder() + u'/' + ftpfiles::kLogFile),
      m_commands(this, {
                           {ID_INFO_MENU_SAVE, TextKey("ID_INFO_MENU_SAVE"), [this] { (void)SaveLog(); }}, // a failure was told to the user
                           {ID_INFO_MENU_OPEN_LOG, TextKey("ID_INFO_MENU_OPEN_LOG"), [this] { (void)OpenLog(); }}, // nothing to open is nothing more to do
                           {ID_INFO_MENU_CLEAR, TextKey("ID_INFO_MENU_CLEAR"), [this] { ClearLog(); }},
                       })
{
    setModel(m_lines);
    setUniformItemSizes(true); // a long log costs nothing to lay out
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
}

bool CInfoListBox::SaveLog()
{
    QString error;
    // Appends every line currently in the model, together with today's local date. The model is
    // left unchanged either way.
    const protocollog::SaveResult result = protocollog::AppendToLogFile(m_logFile, m_lines->texts(), platform::wallNow().date(), &error);
    if (result == protocollog::SaveResult::Saved)
        return true;
    // The message names the file and the error text that the append returned.
    platform::showMessage({QStringLiteral("Tormise"),
                           platform::safeFormat(m_language.GetText(QStringLiteral("LOG_SAVE_ERROR")), {m_logFile, error}),
                           platform::MessageButtons::Ok, platform::MessageIcon::Error});
    return false;
}

bool CInfoListBox::OpenLog()
{
    // When the file cannot be ensured, false is returned and no opening is tried.
    return protocollog::EnsureLogFile(m_logFile) && platform::openDocument(m_logFile);
}

void CInfoListBox::ClearLog()
{
    // Empties the list only. The log file on disk is untouched.
    m_lines->clear();
}

void CInfoListBox::OnCommand(int commandId)
{
    (void)m_commands.Run(commandId); // another id does nothing
}

std::unique_ptr<CMenuXP> CInfoListBox::BuildMenu(QWidget* parent) const
{
    m_commands.SetTexts(m_language);
    auto menu = std::make_unique<CMenuXP>(parent);
    menu->AppendAction(m_commands.Action(ID_INFO_MENU_SAVE));
    menu->AppendAction(m_commands.Action(ID_INFO_MENU_OPEN_LOG));
    // The separator keeps the destructive clear apart from save and open.
    menu->addSeparator();
    menu->AppendAction(m_commands.Action(ID_INFO_MENU_CLEAR));
    return menu;
}

void CInfoListBox::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<CMenuXP> menu = BuildMenu(this);
    (void)menu->exec(event->globalPos()); // the chosen action has run
}
