#pragma once

#include "quelvar/gui/dialogs/SmallDialog.h"

class CMyObject;
class CNButtonEx;
class CNStaticEx;
class QLineEdit;

// Renames a group or a project: OK (or Enter) checks the name, stores it in the record and
// its tag file and ends with Accepted; the caller then shows the new name. Close ends with
// kResultClose and changes nothing.
class CDlgMainEdt : public quelvar::SmallDialog {
    Q_OBJECT
public:
    static constexpr int kResultClose = 102;

    // Without a record the dialog does nothing.
    explicit CDlgMainEdt(CMyObject* record, QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return m_name; }
    CNStaticEx* hint() const { return m_hint; }
    CNButtonEx* okButton() const { return m_ok; }

    void OnOK();

protected:
    void onEnterKey() override { OnOK(); }
    void onEscapeKey() override { reject(); }

private:
    CMyObject* m_record;
    QLineEdit* m_name;
    CNStaticEx* m_hint;
    CNButtonEx* m_ok;
};
