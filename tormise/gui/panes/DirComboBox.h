#pragma once

#include <QComboBox>

namespace tormise {
class LocalFileHelper;
}

// The local pane's folder combo: the desktop's places (the home folder, the computer and
// below it each file system, indented a level) and an edit field where a folder can be
// typed. Enter on a chosen item, Enter on a typed path that leads to a folder, and choosing
// an item ask the pane to show that folder.
class CDirComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kLevelIndent = 16;

    explicit CDirComboBox(QWidget* parent = nullptr);

    // Items again from the helper; no folder is asked for.
    void Fill(tormise::LocalFileHelper& helper);
    int LevelOf(int index) const;
    // The edit's text, set without asking for anything (the computer shows its name).
    void SetPathText(const QString& path, const QString& computerName);
    // What Enter in the edit does.
    void OnEnter();

signals:
    // The folder (or a place's text) the pane is to show.
    void openRequested(const QString& pathOrPlace);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
