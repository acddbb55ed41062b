#pragma once

#include <QWidget>

class CDlgMain;
class CMyObject;

// What every page of the main window's page stack shares: a white background under
// transparent statics; Enter and Escape swallowed, so no key closes a page or the window;
// the main window as owner; the record the page shows, which it lets go of before the
// record is freed.
class CMainPage : public QWidget {
    Q_OBJECT
public:
    explicit CMainPage(QWidget* parent = nullptr);

    void SetOwner(CDlgMain* owner) { m_owner = owner; }
    CDlgMain* owner() const { return m_owner; }

    // Every text of the page from the current language file.
    virtual void ApplyLanguage() {}
    // Called before a record is freed: the page forgets it if it holds it.
    virtual void DetachRecord(const CMyObject* record);

    CMyObject* record() const { return m_record; }

protected:
    void setRecord(CMyObject* record) { m_record = record; }

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDlgMain* m_owner = nullptr;
    CMyObject* m_record = nullptr;
};
