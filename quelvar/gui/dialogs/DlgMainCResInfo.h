#pragma once

#include "quelvar/gui/dialogs/SmallDialog.h"

class CNButtonEx;
class CNListCtrlEx;
class CNStaticEx;
class QComboBox;
class QLineEdit;

// Edits one sitemap entry of a results list: address, priority, change frequency and last
// change. OK refuses an address that another row of the list already has (exact comparison;
// the entry's own address is no duplicate) and ends with Accepted; Cancel with Rejected, the
// close button with kResultClose. A priority or frequency the lists do not offer is kept as
// it was unless the person picks one.
class CDlgMainCResInfo : public quelvar::SmallDialog {
    Q_OBJECT
public:
    static constexpr int kResultClose = 102;
    struct Entry {
        QString address;
        QString priority;
        QString changeFrequency;
        QString lastModified;
    };

    explicit CDlgMainCResInfo(QWidget* parent = nullptr);

    // The entry to edit and the list whose addresses it may not take.
    void SetEntry(const Entry& entry, const CNListCtrlEx* list);
    // After OK: the values.
    const Entry& entry() const { return m_entry; }

    QLineEdit* addressEdit() const { return m_address; }
    QComboBox* priorityCombo() const { return m_priority; }
    QComboBox* frequencyCombo() const { return m_frequency; }
    QLineEdit* timeEdit() const { return m_time; }
    CNButtonEx* nowButton() const { return m_now; }
    CNButtonEx* okButton() const { return m_ok; }
    CNButtonEx* cancelButton() const { return m_cancel; }

    void OnNow();
    void OnOK();

protected:
    void onEnterKey() override { OnOK(); }
    void onEscapeKey() override { reject(); }

private:
    Entry m_entry;
    QString m_openedAddress;
    const CNListCtrlEx* m_list = nullptr;
    QLineEdit* m_address;
    QComboBox* m_priority;
    QComboBox* m_frequency;
    QLineEdit* m_time;
    CNButtonEx* m_now;
    CNButtonEx* m_ok;
    CNButtonEx* m_cancel;
};
