/*
 * Keeps the panes in m_panes in bar order, each a framed cell holding a fitting label, plus a list
 * of controls hosted in panes by identifier. Every structural change runs rebuild, which re-adds
 * the cells, applies each pane's info and puts the hosted controls back through placeControls.
 * Edits to a single pane go through changePane, which applies the new info and carries its
 * disabled state over to the hosted controls.
 */
#include "tormise/gui/frame/ExtStatusControlBar.h"

#include "skin/FitLabel.h"

#include <QFrame>
#include <QHBoxLayout>

#include <algorithm>

CExtStatusControlBar::CExtStatusControlBar(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
}

CExtStatusControlBar::~CExtStatusControlBar()
{
    // QPointer turns null once a control has been deleted elsewhere, so such entries are skipped.
    for (HostedControl& hosted : m_controls) {
        if (!hosted.control)
            continue;
        hosted.control->hide();
        if (hosted.autoDestroy)
            delete hosted.control.data();
        else
            hosted.control->setParent(nullptr); // its owner deletes it
    }
}

CExtStatusControlBar::Pane CExtStatusControlBar::makePane(int id)
{
    Pane pane;
    pane.info.id = id;
    auto* cell = new QFrame(this);
    cell->setFrameShape(QFrame::Panel);
    cell->setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(cell);
    // These 2-pixel side margins count in the width computed by applyPane.
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    pane.label = new skin::FitLabel(cell);
    layout->addWidget(pane.label);
    pane.cell = cell;
    return pane;
}

void CExtStatusControlBar::applyPane(const Pane& pane)
{
    // A disabled pane greys its text; the hosted controls follow it through changePane and
    // placeControls.
    pane.label->setEnabled(!(pane.info.style & SBPS_DISABLED));
    auto* frame = static_cast<QFrame*>(pane.cell);
    frame->setFrameShape(pane.info.style & SBPS_NOBORDERS ? QFrame::NoFrame : QFrame::Panel);
    // The width is the text's room; the cell adds its margins and border.
    if (pane.info.width > 0) {
        const QMargins margins = pane.cell->layout()->contentsMargins();
        // For example, a width of 100 with margins of 2 and 2 and a 1-pixel panel frame gives a
        // cell of 106; with no border it gives 104.
        pane.cell->setFixedWidth(pane.info.width + margins.left() + margins.right() + 2 * frame->frameWidth());
    } else {
        // A width of 0 or less undoes an earlier fixed width, so the cell follows its text again.
        pane.cell->setMinimumWidth(0);
        pane.cell->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    pane.label->setFullText(pane.info.text);
}

void CExtStatusControlBar::SetIndicators(const std::vector<int>& ids)
{
    for (Pane& pane : m_panes) {
        removeWidget(pane.cell);
        pane.cell->deleteLater();
    }
    m_panes.clear();
    for (int id : ids)
        m_panes.push_back(makePane(id));
    rebuild();
}

bool CExtStatusControlBar::AddPane(int id, int index)
{
    // An index equal to the pane count appends the pane; an identifier that already exists is
    // refused, so ids stay unique.
    if (index < 0 || index > paneCount() || CommandToIndex(id) >= 0)
        return false;
    m_panes.insert(m_panes.begin() + index, makePane(id));
    rebuild();
    return true;
}

bool CExtStatusControlBar::AddPaneControl(QWidget* control, int id, bool autoDestroy)
{
    const int index = CommandToIndex(id);
    // The control is bound by identifier, not by index, so it follows its pane when panes are
    // inserted before it.
    if (index < 0 || !control)
        return false;
    m_controls.push_back({control, id, autoDestroy});
    placeControls();
    return true;
}

bool CExtStatusControlBar::changePane(int index, const std::function<void(PaneInfo&)>& change)
{
    if (index < 0 || index >= paneCount())
        return false;
    change(m_panes[index].info);
    applyPane(m_panes[index]);
    // Runs after every change, not only style changes, so the hosted controls always match the
    // pane's disabled bit.
    EnablePaneControl(index, !(m_panes[index].info.style & SBPS_DISABLED));
    return true;
}

bool CExtStatusControlBar::SetPaneWidth(int index, int width)
{
    return changePane(index, [width](PaneInfo& info) { info.width = width; });
}

bool CExtStatusControlBar::SetPaneText(int index, const QString& text)
{
    return changePane(index, [&text](PaneInfo& info) { info.text = text; });
}

bool CExtStatusControlBar::SetPaneStyle(int index, unsigned style)
{
    return changePane(index, [style](PaneInfo& info) { info.style = style; });
}

std::optional<CExtStatusControlBar::PaneInfo> CExtStatusControlBar::GetPaneInfoEx(int index) const
{
    if (index < 0 || index >= paneCount())
        return std::nullopt;
    return m_panes[index].info;
}

void CExtStatusControlBar::EnablePaneControl(int index, bool enable)
{
    if (index < 0 || index >= paneCount())
        return;
    for (HostedControl& hosted : m_controls)
        if (hosted.control && hosted.paneId == m_panes[index].info.id)
            hosted.control->setEnabled(enable);
}

int CExtStatusControlBar::CommandToIndex(int id) const
{
    const auto it = std::find_if(m_panes.begin(), m_panes.end(), [id](const Pane& pane) { return pane.info.id == id; });
    return it == m_panes.end() ? -1 : int(it - m_panes.begin());
}

QWidget* CExtStatusControlBar::paneWidget(int index) const
{
    return index >= 0 && index < paneCount() ? m_panes[index].cell : nullptr;
}

void CExtStatusControlBar::rebuild()
{
    // All cells are taken out first, so adding them again in m_panes order makes the bar's order
    // match the vector's.
    for (const Pane& pane : m_panes)
        removeWidget(pane.cell);
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        applyPane(pane);
        // Pane 0 goes in the normal area with stretch 1 and takes the free space; every other pane
        // is permanent and keeps to the right.
        if (i == 0)
            addWidget(pane.cell, 1);
        else
            addPermanentWidget(pane.cell);
        // removeWidget hides the cell, so each one has to be shown again.
        pane.cell->show();
    }
    placeControls();
}

// A hosted control fills its pane's cell in place of the pane's text.
void CExtStatusControlBar::placeControls()
{
    for (HostedControl& hosted : m_controls) {
        // A control whose pane is gone stays listed but is not placed.
        const int index = CommandToIndex(hosted.paneId);
        if (!hosted.control || index < 0)
            continue;
        const Pane& pane = m_panes[index];
        // Only a control not yet in its pane's cell is moved; reparenting can change its
        // visibility, so its earlier state is restored.
        if (hosted.control->parentWidget() != pane.cell) {
            const bool visible = !hosted.control->isHidden();
            pane.cell->layout()->addWidget(hosted.control);
            hosted.control->setVisible(visible);
        }
        hosted.control->setEnabled(!(pane.info.style & SBPS_DISABLED));
    }
}
