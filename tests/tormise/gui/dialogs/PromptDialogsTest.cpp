// The file-exists prompt and the name-entry dialog, offscreen.

#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/gui/dialogs/FileReplaceDlg.h"
#include "tormise/gui/dialogs/NewFolderOrFileDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// Adds an English language manager on top of the program folder. The base SetUp runs first, so the
// folder and its English.ini exist before SetCurrentLanguage.
class PromptDialogs : public tormisetest::TormiseFolder {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        m_language = std::make_unique<CLanguageManager>();
        m_language->SetCurrentLanguage("English");
    }
    std::unique_ptr<CLanguageManager> m_language;
    const CLanguageManager& language() const { return *m_language; }
};

} // namespace

// SizeText is static and needs no folder or language, so this test uses no fixture.
TEST(FileReplaceSize, ShownInKilobytesUpToAMegabyteThenMegabytes)
{
    struct Case {
        qint64 bytes;
        const char* shown;
    };
    // 1023*1024 = 1047552 bytes stays in KB. 1024*1024 = 1048576 becomes "1.00 MB". The qint64
    // cast keeps 5*1024*1024*1024 = 5368709120 from overflowing int, and that size is shown with
    // four decimals, as "5120.0000 MB".
    const Case cases[] = {
        {0, "0.00 KB"},
        {1023 * 1024, "1023.00 KB"},
        {1024 * 1024, "1.00 MB"},
        {qint64(5) * 1024 * 1024 * 1024, "5120.0000 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileReplaceDlg::SizeText(c.bytes), c.shown) << c.bytes;
}

// Both files are told of: the one being sent (here a remote one, as a download sends it) and
// the one already there.
TEST_F(PromptDialogs, FileReplaceShowsBothFilesAndEndsWithTheChosenAnswer)
{
    const QString file = path("existing.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(2048, 'x'));
    out.close();
    // The six buttons end the dialog with 16 to 96 in steps of 16, and a close without a button
    // gives 2.
    const std::pair<int, int> answers[] = {{CFileReplaceDlg::IDC_BUTTON_OVERWRITE, 16}, {CFileReplaceDlg::IDC_BUTTON_OVER_WRITE_ALL, 32}, {CFileReplaceDlg::IDC_BUTTON_SKIP, 48}, {CFileReplaceDlg::IDC_BUTTON_SKIP_ALL, 64}, {CFileReplaceDlg::IDC_BUTTON_RENAME, 80}, {CFileReplaceDlg::IDC_BTN_RESUME, 96}};
    for (const auto& [button, result] : answers) {
        // A fresh dialog is made for each button, because exec ends the previous one.
        CFileReplaceDlg dialog(language());
        dialog.SetCaptionPrefix("File exists");
        // The file being sent is 5*1024*1024 bytes, which shows as "5.00 MB" with the given date
        // and time.
        const PromptFile sent{"/www/existing.txt", true, 5 * 1024 * 1024, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
        // The existing file's details are read from disk: 2048 bytes show as "2.00 KB".
        dialog.SetFiles(sent, PromptFile::local(file, true));
        // The button id is copied into the lambda, which clicks it from inside exec's event loop.
        QTimer::singleShot(0, &dialog, [&dialog, button = button] { dialog.Button(button)->click(); });
        EXPECT_EQ(dialog.exec(), result);
        EXPECT_EQ(dialog.windowTitle(), "File exists     existing.txt");
        EXPECT_EQ(dialog.Field(CFileReplaceDlg::IDC_STATIC_NEW_TIME)->text(), "2026-03-04 05:06:07");
        EXPECT_EQ(dialog.Field(CFileReplaceDlg::IDC_STATIC_NEW_SIZE)->text(), "5.00 MB");
        EXPECT_EQ(dialog.Field(CFileReplaceDlg::IDC_STATIC_NEW_PATH)->text(), "/www/existing.txt");
        // The existing file's time is compared with its last-read time in the same format.
        EXPECT_EQ(dialog.Field(CFileReplaceDlg::IDC_STATIC_TIME)->text(),
                  QFileInfo(file).lastRead().toString("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(dialog.Field(CFileReplaceDlg::IDC_STATIC_SIZE)->text(), "2.00 KB");
        EXPECT_EQ(dialog.Field(CFileReplaceDlg::IDC_STATIC_PATH)->text(), file);
    }
    CFileReplaceDlg closed(language());
    QTimer::singleShot(0, &closed, [&closed] { closed.reject(); });
    EXPECT_EQ(closed.exec(), 2); // closed without a button: the cancel answer
}

TEST_F(PromptDialogs, NameEntryKeepsWhatWasTypedUpTo255CharactersAndEndsWithOneOrTwo)
{
    CNewFolderOrFileDlg dialog(language());
    dialog.SetTitle("New folder");
    dialog.SetHint("Name of the new folder:");
    QTimer::singleShot(0, &dialog, [&dialog] {
        // Of the 300 characters typed, only the first 255 are kept.
        dialog.NameEdit()->setText(QString(300, 'n'));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(dialog.Name(), QString(255, 'n'));
    EXPECT_EQ(dialog.HintLabel()->text(), "Name of the new folder:");
    EXPECT_EQ(dialog.OkButton()->text(), "OK");
    EXPECT_EQ(dialog.CancelButton()->text(), "Cancel");

    CNewFolderOrFileDlg cancelled(language());
    QTimer::singleShot(0, &cancelled, [&cancelled] {
        cancelled.NameEdit()->setText("typed");
        cancelled.CancelButton()->click();
    });
    // Cancel gives 2 even with a name typed, as does reject below.
    EXPECT_EQ(cancelled.exec(), 2);

    CNewFolderOrFileDlg escaped(language());
    QTimer::singleShot(0, &escaped, [&escaped] { escaped.reject(); });
    EXPECT_EQ(escaped.exec(), 2);
}
