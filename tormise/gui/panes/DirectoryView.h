#pragma once

#include "tormise/gui/frame/FramePane.h"

#include <QWidget>

#include <memory>

class CDirComboBox;
class CLanguageManager;
class CLocalDirListCtrl;
class CSummeryStatic;

namespace tormise {
class LocalFileHelper;
}

// One directory pane of the frame (top left or top right): a local folder or a remote site.
// Its local side is the folder combo above the local file list; the summary panel below
// tells what is selected.
class CDirectoryView : public QWidget, public tormise::IFramePane {
    Q_OBJECT
public:
    CDirectoryView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent = nullptr);
    ~CDirectoryView() override;

    QVariant OnFrameMessage(const tormise::FrameMessage& message) override;

    bool IsRemoteMode() const { return m_remote; }
    CSummeryStatic* Summary() const { return m_summary; }
    tormise::LocalFileHelper& LocalHelper() const { return *m_helper; }
    CDirComboBox* LocalCombo() const { return m_localCombo; }
    CLocalDirListCtrl* LocalList() const { return m_localList; }

    // Shows a folder (or a place of the combo) in the local list; false when it is no folder.
    bool ShowLocalFolder(const QString& pathOrPlace);
    // The start folder: the Local_path setting when that folder exists, else the combo's
    // first place.
    void OpenStartFolder();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTexts();
    void showSummary(const QString& fields);

    tormise::IFrameRouter& m_router;
    const CLanguageManager& m_language;
    CSummeryStatic* m_summary;
    std::unique_ptr<tormise::LocalFileHelper> m_helper;
    CDirComboBox* m_localCombo = nullptr;
    CLocalDirListCtrl* m_localList = nullptr;
    QString m_summaryFields;
    bool m_remote = false;
    bool m_totalSpaceColumn = false;
};
