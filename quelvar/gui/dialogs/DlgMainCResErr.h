#pragma once

#include "quelvar/gui/dialogs/SmallDialog.h"

class CNButtonEx;
class QLineEdit;

// Asks for one line of text (the title of a restored dead link). OK with an empty line does
// nothing; otherwise it ends with Accepted and text() holds the line, blanks and all. Cancel,
// the close button and Escape end with Rejected.
class CDlgMainCResErr : public quelvar::SmallDialog {
    Q_OBJECT
public:
    explicit CDlgMainCResErr(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QLineEdit* lineEdit() const { return m_line; }
    CNButtonEx* okButton() const { return m_ok; }
    CNButtonEx* cancelButton() const { return m_cancel; }

    void OnOK();

protected:
    void onEnterKey() override { OnOK(); }
    void onEscapeKey() override { reject(); }

private:
    QString m_text;
    QLineEdit* m_line;
    CNButtonEx* m_ok;
    CNButtonEx* m_cancel;
};
