#pragma once

#include "quelvar/gui/dialogs/SmallDialog.h"

class CNButtonEx;
class CNListCtrlEx;
class QLineEdit;
class QRadioButton;

// Finds the addresses of a page's sitemap list by a file-name or path pattern ("*" for any
// run of characters, case ignored) and moves every hit at once into the page's list of
// removed addresses. The two lists belong to the caller; their rows keep their four texts
// and their item data. Move ends with Accepted, Close with Rejected; Enter searches and
// Escape does nothing.
class CDlgMainFilter : public quelvar::SmallDialog {
    Q_OBJECT
public:
    explicit CDlgMainFilter(QWidget* parent = nullptr);

    void SetLists(CNListCtrlEx* source, CNListCtrlEx* target);

    QRadioButton* fileRadio() const { return m_fileRadio; }
    QRadioButton* pathRadio() const { return m_pathRadio; }
    QLineEdit* fileEdit() const { return m_fileEdit; }
    QLineEdit* pathEdit() const { return m_pathEdit; }
    CNListCtrlEx* hitList() const { return m_hits; }
    CNButtonEx* searchButton() const { return m_search; }
    CNButtonEx* dropButton() const { return m_drop; }
    CNButtonEx* moveButton() const { return m_move; }

    // The hits, in source order; each hit's item data is its source row.
    void OnSearch();
    // The first selected hit leaves the hit list; its source row stays.
    void OnDrop();
    // Every hit's source row goes to the end of the target, the last hit first; then ends.
    void OnMove();

protected:
    void onEnterKey() override { OnSearch(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void applyLanguage();

    CNListCtrlEx* m_source = nullptr;
    CNListCtrlEx* m_target = nullptr;
    QRadioButton* m_fileRadio;
    QRadioButton* m_pathRadio;
    QLineEdit* m_fileEdit;
    QLineEdit* m_pathEdit;
    CNButtonEx* m_search;
    CNListCtrlEx* m_hits;
    CNButtonEx* m_drop;
    CNButtonEx* m_move;
};
