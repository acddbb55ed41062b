// The file-and-folder selection dialog on a real folder: what the name box shows and the
// order of the paths it gives back.

#include "tormise/gui/dialogs/SelectDialog.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/LanguageManager.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace {

// Builds its own tree of two folders and three empty files, apart from the program folder, and
// opens the dialog on it. Each test starts once all five rows are loaded.
class SelectDialogTest : public tormisetest::TormiseFolder {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        ASSERT_TRUE(m_tree.isValid());
        // root is compared as a string with the paths the dialog gives back, so it is kept in
        // cleaned form.
        root = QDir::cleanPath(m_tree.path());
        for (const char* folder : {"docs", "images"})
            ASSERT_TRUE(QDir(root).mkdir(folder));
        for (const char* file : {"a.txt", "b.html", "c.css"}) {
            QFile out(root + '/' + file);
            // Opening for writing creates the empty file, which is closed at the end of each pass.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        }
        language = std::make_unique<CLanguageManager>();
        dialog = std::make_unique<CSelectDialog>(*language, root);
        // QFileSystemModel loads rows in the background, so the dialog is not usable until they
        // arrive.
        waitForRows(*dialog, 5);
    }

    static void waitForRows(CSelectDialog& chooser, int rows)
    {
        const QModelIndex top = chooser.FileList()->rootIndex();
        // ASSERT_EVENTUALLY here returns only from this helper.
        ASSERT_EVENTUALLY(chooser.IsLoaded() && chooser.Model()->rowCount(top) == rows);
        // Folders first, then files, each by name: the list's order.
        ASSERT_EVENTUALLY(chooser.Model()->fileName(chooser.Model()->index(0, 0, top)) == "docs"
                          && chooser.Model()->fileName(chooser.Model()->index(2, 0, top)) == "a.txt");
    }
    // A linear search. An unknown name gives an invalid index, and selecting that selects nothing.
    QModelIndex rowOf(const QString& name) const
    {
        const QModelIndex top = dialog->FileList()->rootIndex();
        for (int row = 0; row < dialog->Model()->rowCount(top); ++row)
            if (dialog->Model()->fileName(dialog->Model()->index(row, 0, top)) == name)
                return dialog->Model()->index(row, 0, top);
        return {};
    }
    void select(const QStringList& names)
    {
        // The old selection is cleared, so the names given become the whole selection.
        dialog->FileList()->clearSelection();
        for (const QString& name : names)
            dialog->FileList()->selectionModel()->select(rowOf(name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QTemporaryDir m_tree;
    QString root;
    std::unique_ptr<CLanguageManager> language;
    std::unique_ptr<CSelectDialog> dialog;
};

} // namespace

TEST_F(SelectDialogTest, FoldersComeFirstInListOrderThenFilesInNameBoxOrder)
{
    EXPECT_EQ(dialog->windowTitle(), "Select files and folders");
    EXPECT_EQ(dialog->OkButton()->text(), "Select");
    select({"c.css", "images", "a.txt", "docs", "b.html"});
    // The name box lists only the files, each quoted and in list order, whatever order they were
    // selected in. Folders never appear there.
    EXPECT_EQ(dialog->NameBox()->text(), "\"a.txt\" \"b.html\" \"c.css\"");
    // The person puts the names in another order: the files follow it.
    dialog->NameBox()->setText("\"c.css\" \"a.txt\"  \"b.html\" trailing");
    dialog->OnSelect();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Results(), (QStringList{root + "/docs", root + "/images", root + "/c.css", root + "/a.txt",
                                              root + "/b.html"}));
}

TEST_F(SelectDialogTest, FilesOnlyOneFileAndNothingSelected)
{
    select({"b.html", "a.txt"});
    dialog->OnSelect();
    EXPECT_EQ(dialog->Results(), (QStringList{root + "/a.txt", root + "/b.html"}));

    // The result is reset before each call, so an Accepted that follows comes from that call.
    dialog->setResult(QDialog::Rejected);
    select({"c.css"});
    EXPECT_EQ(dialog->NameBox()->text(), "c.css"); // one name, no quotes
    dialog->OnSelect();
    EXPECT_EQ(dialog->Results(), QStringList{root + "/c.css"});

    // Nothing selected in the list: the dialog stays, whatever is typed.
    dialog->setResult(QDialog::Rejected);
    dialog->FileList()->clearSelection();
    dialog->NameBox()->setText("typed.txt");
    dialog->OnSelect();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog->Results().isEmpty());

    // A double-clicked file is taken alone; with several selected the Select button must be used.
    select({"a.txt", "b.html"});
    // With two files selected, OnFileNameOk leaves the dialog open.
    dialog->OnFileNameOk();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    select({"a.txt"});
    dialog->OnFileNameOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Results(), QStringList{root + "/a.txt"});
}

TEST_F(SelectDialogTest, TheRootFolderGetsNoSecondSeparator)
{
    // The dialog is moved to the filesystem root. It expects "/tmp" to exist there and be given
    // back as "/tmp", not "//tmp".
    ASSERT_TRUE(dialog->SetFolder("/"));
    const QModelIndex top = dialog->FileList()->rootIndex();
    ASSERT_EVENTUALLY(dialog->IsLoaded() && dialog->Model()->rowCount(top) > 0);
    const QModelIndex tmp = dialog->Model()->index("/tmp");
    ASSERT_TRUE(tmp.isValid());
    dialog->FileList()->selectionModel()->select(tmp, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog->OnSelect();
    EXPECT_EQ(dialog->Results(), QStringList{"/tmp"});
}

TEST_F(SelectDialogTest, DoubleClickOnAFolderOpensIt)
{
    QFile inside(root + "/docs/inside.txt");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    // Emitting the signal stands for the person double-clicking the docs row.
    emit dialog->FileList()->doubleClicked(rowOf("docs"));
    EXPECT_EQ(dialog->CurrentFolder(), root + "/docs");
    EXPECT_EQ(dialog->FolderBox()->text(), root + "/docs");
    const QModelIndex top = dialog->FileList()->rootIndex();
    // The opened folder loads anew and holds only inside.txt.
    ASSERT_EVENTUALLY(dialog->IsLoaded() && dialog->Model()->rowCount(top) == 1);
    EXPECT_EQ(dialog->result(), QDialog::Rejected); // a folder is opened, not chosen
}

TEST_F(SelectDialogTest, RunsModallyAndEndsWithTheSelection)
{
    select({"docs", "a.txt"});
    // The click runs inside exec's loop and ends it with the current selection.
    QTimer::singleShot(0, dialog.get(), [this] { dialog->OkButton()->click(); });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(dialog->Results(), (QStringList{root + "/docs", root + "/a.txt"}));
}

TEST_F(SelectDialogTest, SelectDialogScreenshot)
{
    select({"images", "a.txt", "c.css"});
    testsupport::showAndShoot(*dialog, "tormise-select-dialog");
}
