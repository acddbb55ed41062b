/*
 * Lets the base page handle each resize, then the shared layout.
 */
#include "quelvar/gui/editor/ProjectTab.h"

void CProjectTab::resizeEvent(QResizeEvent* event)
{
    CMainPage::resizeEvent(event);
    m_layout.OnSize(width(), height());
}
