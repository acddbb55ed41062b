// The site manager and its tree on real tree.dat and grp.dat files in a program folder.

#include "tormise/gui/sites/FtpSiteManagerDlg.h"
#include "tormise/gui/sites/TwoLevelTreeCtrl.h"

#include "platform/TextFile.h"
#include "skin/Artwork.h"
#include "skin/MenuXP.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/FtpFileNames.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/dialogs/NewFolderOrFileDlg.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/panes/DirectoryView.h"
#include "tormise/gui/panes/RemoteDirListCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// One site as the tests write it. The address defaults to loopback, and anonymous is written to
// the record as 0 or 1.
struct SiteRow {
    QString name;
    QString group;
    QString address = "127.0.0.1";
    QString user;
    QString password;
    int anonymous = 0;
};

// Each test runs on a fresh program folder from TormiseFolder. The fixture adds the language
// manager the dialog is built on and the parameter folder that holds both tables.
class SiteManager : public tormisetest::TormiseFolder {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        language = std::make_unique<CLanguageManager>();
        // The tables are saved into this folder, so it must exist before writeFiles or the dialog
        // writes to it.
        ASSERT_TRUE(QDir().mkpath(path(ftpfiles::kParameterFolder)));
    }
    void TearDown() override
    {
        // The prompt timer is stopped first, so its lambda, which captures this fixture, cannot
        // fire while the base class removes the folder.
        m_promptWatch.stop();
        TormiseFolder::TearDown();
    }

    QString siteFile() const { return path(ftpfiles::kSiteTable); }
    QString groupFile() const { return path(ftpfiles::kGroupTable); }

    // The files are written through the same SaveGroupTable and SaveSiteTable the program uses,
    // with maps keyed by name. A failed ASSERT here returns only from this helper, not from the
    // calling test.
    void writeFiles(const QStringList& groups, const QList<SiteRow>& rows)
    {
        CFtpGroupMap groupMap;
        for (const QString& name : groups) {
            auto group = std::make_unique<CFtpSiteGroupInfo>();
            group->name = name;
            groupMap.SetAt(name, std::move(group));
        }
        CFtpSiteMap siteMap;
        for (const SiteRow& row : rows) {
            auto site = std::make_unique<CFtpSiteInfo>();
            site->name = row.name;
            site->group = row.group;
            site->address = row.address;
            site->user = row.user;
            site->password = row.password;
            site->anonymous = row.anonymous;
            siteMap.SetAt(row.name, std::move(site));
        }
        ASSERT_EQ(SaveGroupTable(groupMap, groupFile()), SiteFileResult::Ok);
        ASSERT_EQ(SaveSiteTable(siteMap, siteFile()), SiteFileResult::Ok);
    }
    // The standard fixture: the default group and "Work", a site whose group is gone.
    void writeFixture()
    {
        // gamma's group "work" differs from "Work" only in case, and orphan's group "Gone" is
        // missing from the group list. Together they cover case-blind matching and a site the tree
        // leaves out.
        writeFiles({"ftp sites", "Work"}, {{"alpha", "ftp sites", "ftp.alpha.example", "al", "pw-a", 0},
                                           {"beta", "Work", "10.0.0.2", "bob", "secret", 0},
                                           {"gamma", "work", "gamma.example", "gus", "pw-g", 1},
                                           {"orphan", "Gone", "127.0.0.1", "", "", 0}});
    }

    // name -> group, as the files hold them now.
    QMap<QString, QString> storedSites() const
    {
        // The table is read from disk on each call, so the result shows what was saved, not what
        // the dialog holds. Keys come out sorted because the result is a QMap.
        CFtpSiteMap map;
        EXPECT_EQ(LoadSiteTable(siteFile(), map), SiteFileResult::Ok);
        QMap<QString, QString> out;
        for (const auto& [key, site] : map)
            out[key] = site->group;
        return out;
    }
    QStringList storedGroups() const
    {
        CFtpGroupMap map;
        EXPECT_EQ(LoadGroupTable(groupFile(), map), SiteFileResult::Ok);
        QStringList out;
        for (const auto& [key, group] : map)
            out.append(key);
        return out;
    }
    // Each call builds a new dialog over the same two files and reads them while it is being
    // constructed. The dialog is given *language, so the fixture's manager must outlive every
    // dialog a test makes.
    std::unique_ptr<CFtpSiteManagerDlg> makeDialog()
    {
        return std::make_unique<CFtpSiteManagerDlg>(*language, groupFile(), siteFile(), QIcon());
    }
    // The tree is flattened to texts: each group, then its sites indented by two spaces, the same
    // way the expected lists are written.
    static QStringList treeRows(const CTwoLevelTreeCtrl& tree)
    {
        QStringList rows;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* group = tree.topLevelItem(i);
            rows.append(group->text(0));
            for (int j = 0; j < group->childCount(); ++j)
                rows.append("  " + group->child(j)->text(0));
        }
        return rows;
    }
    // Types into an edit as a person does, after selecting what it holds.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        // Selecting all makes the typed text replace the old text. An empty text sends one
        // Backspace to delete the selection, because keyClicks with an empty string would send no
        // key and leave the old text in place.
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    // Renames an item through its label editor, as F2 and Enter do.
    static void renameByLabel(CTwoLevelTreeCtrl& tree, QTreeWidgetItem* item, const QString& text)
    {
        if (!tree.isVisible()) // a hidden editor takes no keys
            testsupport::showExposed(*tree.window());
        tree.setCurrentItem(item);
        // The rename command opens a line editor inside the viewport. It is found there as a
        // QLineEdit child.
        tree.OnCommand(CTwoLevelTreeCtrl::ID_TREE_MENU_RENAME);
        // The QPointer turns null once the editor is deleted, and the wait below relies on that.
        const QPointer<QLineEdit> editor = tree.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_EVENTUALLY(editor.isNull()); // committed and closed by a queued call
    }
    // Each name prompt that shows from now on gets the next name and OK; Cancel once none is left.
    void answerNames(const QStringList& names)
    {
        // Names are taken from the front of the list, one per prompt. Disconnecting drops the
        // lambda from any earlier call, so only one handler answers.
        m_names = names;
        m_promptWatch.disconnect();
        // A prompt runs its own modal event loop, so the test cannot act after click() returns.
        // Instead, this 5 ms timer checks the active modal widget from inside that loop and
        // ignores any modal widget that is not a name prompt.
        QObject::connect(&m_promptWatch, &QTimer::timeout, [this] {
            auto* prompt = qobject_cast<CNewFolderOrFileDlg*>(QApplication::activeModalWidget());
            if (!prompt)
                return;
            if (m_names.isEmpty()) {
                prompt->CancelButton()->click();
                return;
            }
            // The name is typed key by key, so the prompt trims it as it would for a user. For
            // example, "  home  " is stored as "home".
            QTest::keyClicks(prompt->NameEdit(), m_names.takeFirst());
            prompt->OkButton()->click();
        });
        m_promptWatch.start(5);
    }

    std::unique_ptr<CLanguageManager> language;
    // This is the queue answerNames fills and the timer drains.
    QStringList m_names;
    QTimer m_promptWatch;
};

} // namespace

TEST_F(SiteManager, OpensOnTheTreeOfTheSiteFilesWithTheLastSiteShown)
{
    writeFixture();
    const auto dialog = makeDialog();
    CTwoLevelTreeCtrl& tree = *dialog->Tree();
    EXPECT_EQ(dialog->windowTitle(), "Site manager");
    // Groups in the map's order; a site finds its group without case; a site whose group is
    // not in grp.dat is kept in the file but not shown.
    EXPECT_EQ(treeRows(tree), (QStringList{"Work", "  beta", "  gamma", "ftp sites", "  alpha"}));
    // The default group is the "ftp sites" item, found by name.
    EXPECT_EQ(tree.DefaultGroupItem(), tree.FindGroupItem("ftp sites"));
    // The site shown at open is alpha. Its fields show port 21 and remote path "/", although the
    // fixture wrote neither value.
    EXPECT_EQ(tree.currentItem(), tree.FindSiteItem("alpha"));
    EXPECT_EQ(dialog->GetSiteName(), "alpha");
    EXPECT_EQ(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_ADDRESS)->text(), "ftp.alpha.example");
    EXPECT_EQ(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_PORT)->text(), "21");
    EXPECT_EQ(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_REMOTE_PATH)->text(), "/");
    // OK stays disabled until something changes. Later tests see it enabled while a change is
    // pending.
    EXPECT_FALSE(dialog->Button(CFtpSiteManagerDlg::IDOK)->isEnabled());
    EXPECT_TRUE(dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->isEnabled());
    // orphan is missing from the tree but still in tree.dat, because opening the dialog wrote
    // nothing back.
    EXPECT_TRUE(storedSites().contains("orphan"));

    // Selecting a group disables Connect and the site's fields; a site by keys shows it.
    tree.setCurrentItem(tree.FindGroupItem("Work"));
    EXPECT_FALSE(dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->isEnabled());
    EXPECT_FALSE(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_NAME)->isEnabled());
    EXPECT_TRUE(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_LOCAL_PATH)->isEnabled());
    // The tree needs focus for the key to reach it. Down from the selected "Work" group moves to
    // its first site, beta.
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_NAME)->text(), "beta");
    EXPECT_TRUE(dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(SiteManager, NewSiteWithNothingSelectedMakesTheDefaultGroup)
{
    // No site files yet: both are made, empty, and nothing can be connected.
    const auto dialog = makeDialog();
    CTwoLevelTreeCtrl& tree = *dialog->Tree();
    // When neither file exists, building the dialog creates both of them.
    EXPECT_TRUE(QFileInfo::exists(siteFile()));
    EXPECT_TRUE(QFileInfo::exists(groupFile()));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->isEnabled());

    // The names are used in order. The first New site prompt gets "  home  ", the second gets
    // "home" and is refused as taken, and the New group prompt gets "Work". With nothing selected,
    // the first site goes into a newly made "ftp sites" group.
    answerNames({"  home  ", "home", "Work"});
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_NEW_SITE)->click();
    EXPECT_EQ(treeRows(tree), (QStringList{"ftp sites", "  home"}));
    EXPECT_EQ(storedGroups(), QStringList{"ftp sites"});
    EXPECT_EQ(storedSites(), (QMap<QString, QString>{{"home", "ftp sites"}}));
    EXPECT_EQ(dialog->GetSiteName(), "home");
    EXPECT_TRUE(dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->isEnabled());

    // The same name again is refused; a new group lands at the end and is selected.
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_NEW_SITE)->click();
    EXPECT_EQ(messages, QStringList{"A site of that name already exists."});
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_NEWGRP)->click();
    // The tree puts the new group last, while the file lists it in the map's order, first.
    EXPECT_EQ(treeRows(tree), (QStringList{"ftp sites", "  home", "Work"}));
    EXPECT_EQ(tree.currentItem(), tree.FindGroupItem("Work"));
    EXPECT_EQ(storedGroups(), (QStringList{"Work", "ftp sites"}));
}

TEST_F(SiteManager, PortIsCheckedAsItIsTyped)
{
    writeFixture();
    struct Case {
        QString typed;
        QString shown;
        bool refused;
    };
    // A refused value is replaced by 21, not by the last accepted text. The "65535" case right
    // after "65534" shows this.
    const Case cases[] = {
        {"65534", "65534", false},
        {"65535", "21", true},
        {"0", "21", true},
        {"", "21", true},
        {"70000", "21", true},
        {"2121", "2121", false},
    };
    const auto dialog = makeDialog();
    QLineEdit* port = dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_PORT);
    for (const Case& c : cases) {
        // messages is cleared before each case, so contains() sees only that case's refusal.
        messages.clear();
        typeInto(port, c.typed);
        EXPECT_EQ(port->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(messages.contains("Enter a port from 1 to 65534."), c.refused) << c.typed.toStdString();
        // A change has been pending since the first case, so IsModified stays true throughout.
        EXPECT_TRUE(dialog->IsModified());
    }
    typeInto(port, "65534");
    // OnApply returns 1 on success and writes the port to tree.dat. After that, OK disables again
    // because nothing is pending.
    ASSERT_EQ(dialog->OnApply(), 1);
    CFtpSiteMap stored;
    ASSERT_EQ(LoadSiteTable(siteFile(), stored), SiteFileResult::Ok);
    EXPECT_EQ(stored.Lookup("alpha")->port, 65534);
    EXPECT_FALSE(dialog->Button(CFtpSiteManagerDlg::IDOK)->isEnabled());
}

TEST_F(SiteManager, AnonymousSwitchRestoresTheUserOfThisSiteOnly)
{
    writeFixture();
    const auto dialog = makeDialog();
    CTwoLevelTreeCtrl& tree = *dialog->Tree();
    QLineEdit* user = dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_USER);
    QLineEdit* password = dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_PASSWORD);
    tree.setCurrentItem(tree.FindSiteItem("beta"));
    // Ticking the box fills in the anonymous login. Unticking it on the same site brings back bob
    // and secret.
    dialog->Anonymous()->click();
    EXPECT_EQ(user->text(), "anonymous");
    EXPECT_EQ(password->text(), "user@example.com");
    EXPECT_TRUE(dialog->Button(CFtpSiteManagerDlg::IDOK)->isEnabled());
    dialog->Anonymous()->click();
    EXPECT_EQ(user->text(), "bob");
    EXPECT_EQ(password->text(), "secret");

    // Ticked on beta, then an anonymous site shown and cleared: beta's login stays beta's.
    dialog->Anonymous()->click();
    // gamma was saved as anonymous and shows ticked. Clearing it there brings back neither beta's
    // login nor gamma's stored user gus, only empty fields.
    tree.setCurrentItem(tree.FindSiteItem("gamma"));
    EXPECT_TRUE(dialog->Anonymous()->isChecked());
    dialog->Anonymous()->click();
    EXPECT_EQ(user->text(), "");
    EXPECT_EQ(password->text(), "");
}

TEST_F(SiteManager, ConnectAsksToSaveChangesAndEndsWith17AndTheName)
{
    writeFixture();
    const auto dialog = makeDialog();
    QLineEdit* name = dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_NAME);
    // Typing in the name field makes a change, and Connect asks about it.
    typeInto(name, "alpha2");
    const QByteArray before = [&] {
        QByteArray bytes;
        EXPECT_TRUE(platform::readWholeFile(siteFile(), &bytes));
        return bytes;
    }();

    // No: the dialog stays and nothing is saved; Yes applies and ends it.
    answer = platform::MessageAnswer::No;
    // The 0 ms call runs inside exec's loop. It answers the save question No, checks that tree.dat
    // is unchanged byte for byte and the dialog is still open, and then answers Yes so Connect
    // saves and ends exec.
    QTimer::singleShot(0, dialog.get(), [&] {
        dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->click();
        EXPECT_TRUE(dialog->isVisible());
        QByteArray afterNo;
        EXPECT_TRUE(platform::readWholeFile(siteFile(), &afterNo));
        EXPECT_EQ(afterNo, before);
        answer = platform::MessageAnswer::Yes;
        dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->click();
    });
    EXPECT_EQ(dialog->exec(), CFtpSiteManagerDlg::kConnect);
    // The question is asked once for each Connect click.
    EXPECT_EQ(messages.count("The site has unsaved changes. Save them before connecting?"), 2);
    EXPECT_EQ(dialog->GetSiteName(), "alpha2");
    // The save renamed alpha to alpha2 and left every other record, including orphan, as it was.
    EXPECT_EQ(storedSites(), (QMap<QString, QString>{{"alpha2", "ftp sites"}, {"beta", "Work"}, {"gamma", "work"}, {"orphan", "Gone"}}));

    // Unchanged: Connect ends at once.
    const auto again = makeDialog();
    again->Tree()->setCurrentItem(again->Tree()->FindSiteItem("beta"));
    messages.clear();
    QTimer::singleShot(0, again.get(), [&] { again->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->click(); });
    // Connect with no changes ends at once with 17, the same result the first half checks as
    // kConnect.
    EXPECT_EQ(again->exec(), 17);
    EXPECT_EQ(again->GetSiteName(), "beta");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SiteManager, RenamingAndDeletingAGroupCarryItsSites)
{
    writeFixture();
    const auto dialog = makeDialog();
    CTwoLevelTreeCtrl& tree = *dialog->Tree();
    // Renaming the group rewrites the group of both its sites, including gamma, which the file
    // listed under "work". orphan is left alone.
    renameByLabel(tree, tree.FindGroupItem("Work"), "Office");
    EXPECT_EQ(treeRows(tree), (QStringList{"Office", "  beta", "  gamma", "ftp sites", "  alpha"}));
    EXPECT_EQ(storedGroups(), (QStringList{"Office", "ftp sites"}));
    EXPECT_EQ(storedSites(), (QMap<QString, QString>{{"alpha", "ftp sites"}, {"beta", "Office"}, {"gamma", "Office"}, {"orphan", "Gone"}}));

    // The default group keeps its name; a site renamed keeps its record under the new key.
    renameByLabel(tree, tree.DefaultGroupItem(), "Other");
    EXPECT_EQ(tree.DefaultGroupItem()->text(0), "ftp sites");
    // The record moves to the new key with its name field updated and its password kept.
    renameByLabel(tree, tree.FindSiteItem("beta"), "bravo");
    CFtpSiteMap stored;
    ASSERT_EQ(LoadSiteTable(siteFile(), stored), SiteFileResult::Ok);
    ASSERT_NE(stored.Lookup("bravo"), nullptr);
    EXPECT_EQ(stored.Lookup("bravo")->name, "bravo");
    EXPECT_EQ(stored.Lookup("bravo")->password, "secret");
    EXPECT_EQ(stored.Lookup("beta"), nullptr);

    // Delete asks; No keeps everything, Yes takes the group and its sites.
    tree.setCurrentItem(tree.FindGroupItem("Office"));
    answer = platform::MessageAnswer::No;
    // With the answer No, all four sites stay in the file.
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_DELETE)->click();
    EXPECT_EQ(storedSites().size(), 4);
    answer = platform::MessageAnswer::Yes;
    tree.setCurrentItem(tree.FindGroupItem("Office"));
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_DELETE)->click();
    EXPECT_EQ(treeRows(tree), (QStringList{"ftp sites", "  alpha"}));
    EXPECT_EQ(storedGroups(), QStringList{"ftp sites"});
    EXPECT_EQ(storedSites(), (QMap<QString, QString>{{"alpha", "ftp sites"}, {"orphan", "Gone"}}));
    // After the group is deleted, nothing is selected, the site name is empty, and Connect is
    // disabled.
    EXPECT_EQ(tree.currentItem(), nullptr);
    EXPECT_EQ(dialog->GetSiteName(), "");
    EXPECT_FALSE(dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->isEnabled());

    // Deleting the default group forgets its item; a new site makes it again.
    tree.setCurrentItem(tree.DefaultGroupItem());
    // The answer is still Yes, so the default group goes, and the tree forgets its item. The next
    // New site makes "ftp sites" again.
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_DELETE)->click();
    EXPECT_EQ(tree.DefaultGroupItem(), nullptr);
    answerNames({"again"});
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_NEW_SITE)->click();
    EXPECT_EQ(treeRows(tree), (QStringList{"ftp sites", "  again"}));
}

TEST_F(SiteManager, NamesAlreadyUsedAreRefusedAndNoSiteIsLost)
{
    writeFixture();
    const auto dialog = makeDialog();
    CTwoLevelTreeCtrl& tree = *dialog->Tree();
    const auto before = storedSites();
    const QString siteTaken = "A site of that name already exists.";
    const QString groupTaken = "A group of that name already exists.";

    // Apply giving alpha the name of beta.
    typeInto(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_NAME), "beta");
    EXPECT_EQ(dialog->OnApply(), 0);
    EXPECT_EQ(messages.takeLast(), siteTaken);
    EXPECT_TRUE(dialog->Button(CFtpSiteManagerDlg::IDOK)->isEnabled()); // the change is still pending
    // Connect then asks to save, the save is refused again, and the dialog stays.
    answer = platform::MessageAnswer::Yes;
    // With the answer Yes, OnConnect tries the same save, is refused again, and leaves the result
    // 0, so the dialog does not end.
    dialog->OnConnect();
    EXPECT_EQ(dialog->result(), 0);
    messages.clear();

    renameByLabel(tree, tree.FindSiteItem("gamma"), "alpha");
    EXPECT_EQ(messages.takeLast(), siteTaken);
    EXPECT_NE(tree.FindSiteItem("gamma"), nullptr);
    // "FTP SITES" clashes with "ftp sites" because group names are compared without case. The same
    // holds for the new group "work" against "Work" below.
    renameByLabel(tree, tree.FindGroupItem("Work"), "FTP SITES");
    EXPECT_EQ(messages.takeLast(), groupTaken);
    EXPECT_NE(tree.FindGroupItem("Work"), nullptr);
    answerNames({"work"});
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_NEWGRP)->click();
    EXPECT_EQ(messages.takeLast(), groupTaken);
    // After every refusal, tree.dat still holds exactly the sites it started with.
    EXPECT_EQ(storedSites(), before);
    EXPECT_EQ(storedGroups(), (QStringList{"Work", "ftp sites"}));
}

TEST_F(SiteManager, ApplyNeedsANameAnAddressAndASelectedSite)
{
    writeFixture();
    const auto dialog = makeDialog();
    // A name of spaces alone counts as empty.
    typeInto(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_NAME), "  ");
    EXPECT_EQ(dialog->OnApply(), 0);
    typeInto(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_NAME), "alpha");
    typeInto(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_ADDRESS), "");
    EXPECT_EQ(dialog->OnApply(), 0);
    // Each failed Apply reports only its own reason, in order.
    EXPECT_EQ(messages, (QStringList{"Site name is empty.", "Site address is empty."}));
    typeInto(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_ADDRESS), "ftp.new.example");
    typeInto(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_LOCAL_PATH), "/home/al/site");
    // alpha was saved with passive on, so one click turns it off, and the record holds 0.
    dialog->Passive()->click();
    EXPECT_EQ(dialog->OnApply(), 1);
    CFtpSiteMap stored;
    ASSERT_EQ(LoadSiteTable(siteFile(), stored), SiteFileResult::Ok);
    const CFtpSiteInfo* alpha = stored.Lookup("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->address, "ftp.new.example");
    EXPECT_EQ(alpha->localPath, "/home/al/site");
    EXPECT_EQ(alpha->passive, 0);
    EXPECT_EQ(alpha->group, "ftp sites");
    EXPECT_EQ(alpha->password, "pw-a");
    // tree.dat stores passwords, so the saved file must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(siteFile()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // Nothing selected: the tree says so and keeps its files.
    dialog->Tree()->setCurrentItem(nullptr);
    messages.clear();
    EXPECT_EQ(dialog->OnApply(), 0);
    EXPECT_EQ(messages, QStringList{"Select the site to change first."});
}

TEST_F(SiteManager, DamagedSiteFileIsSetAsideAndNeverOverwritten)
{
    writeFixture();
    const QByteArray damaged("\x03\x00\xff\xfe\xff", 5);
    ASSERT_TRUE(platform::writeFileAtomically(siteFile(), damaged));
    // Opening the dialog moves the unreadable file to a ".damaged" copy and reports it once. The
    // tree still shows the groups from grp.dat.
    const auto dialog = makeDialog();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(siteFile() + " could not be read and was set aside as ")) << messages.first().toStdString();
    EXPECT_EQ(treeRows(*dialog->Tree()), (QStringList{"Work", "ftp sites"}));
    QByteArray aside;
    ASSERT_TRUE(platform::readWholeFile(siteFile() + ".damaged", &aside));
    EXPECT_EQ(aside, damaged);

    answerNames({"fresh"});
    // The first save afterwards writes a fresh tree.dat holding only the new site and leaves the
    // ".damaged" copy byte for byte as it was.
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_NEW_SITE)->click();
    EXPECT_EQ(storedSites().keys(), QStringList{"fresh"});
    ASSERT_TRUE(platform::readWholeFile(siteFile() + ".damaged", &aside));
    EXPECT_EQ(aside, damaged);
}

TEST_F(SiteManager, UnreadableSiteFileIsReportedAndNotWritten)
{
    writeFixture();
    // A folder in the file's place: it exists, and reading it fails for any user.
    ASSERT_TRUE(QFile::remove(siteFile()));
    ASSERT_TRUE(QDir().mkpath(siteFile()));
    ASSERT_TRUE(QDir().mkpath(siteFile() + "/keep"));
    // A directory that cannot be read as a file is reported once when the dialog opens, and no
    // copy is set aside.
    const auto dialog = makeDialog();
    const QString unreadable = siteFile() + " could not be read; no change is saved to it.";
    EXPECT_EQ(messages, QStringList{unreadable});
    answerNames({"fresh"});
    // Each later save reports the same message again, and the directory and its "keep" child
    // remain.
    dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_NEW_SITE)->click();
    EXPECT_EQ(messages.last(), unreadable);
    EXPECT_TRUE(QFileInfo(siteFile() + "/keep").isDir());
}

TEST_F(SiteManager, NamePromptTrimsAndCancelAsksNothing)
{
    writeFixture();
    const auto dialog = makeDialog();
    CTwoLevelTreeCtrl& tree = *dialog->Tree();
    // The 0 ms call runs inside AskName's modal loop. A failed ASSERT in it leaves only the
    // lambda. Passing true asks for a group name, which is why the title and hint are checked.
    const auto answerPrompt = [](const QString& typed, bool ok) {
        QTimer::singleShot(0, [typed, ok] {
            auto* prompt = qobject_cast<CNewFolderOrFileDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->windowTitle(), "New group");
            EXPECT_EQ(prompt->HintLabel()->text(), "Name of the new group:");
            QTest::keyClicks(prompt->NameEdit(), typed);
            (ok ? prompt->OkButton() : prompt->CancelButton())->click();
        });
    };
    QString name;
    answerPrompt("  Backups  ", true);
    // AskName returns 1 with the trimmed name. Cancel, or a name that is blank after trimming,
    // returns 0 and leaves name as it was.
    EXPECT_EQ(tree.AskName(name, true), 1);
    EXPECT_EQ(name, "Backups");
    answerPrompt("Ignored", false);
    EXPECT_EQ(tree.AskName(name, true), 0);
    answerPrompt("   ", true);
    EXPECT_EQ(tree.AskName(name, true), 0);
    EXPECT_EQ(name, "Backups");

    // The right-click menu: rename and delete need an item.
    const auto menu = tree.BuildMenu(false);
    // A menu built for no item disables rename and delete. Built for an item, it enables delete.
    EXPECT_FALSE(menu->actionOf(CTwoLevelTreeCtrl::ID_TREE_MENU_RENAME)->isEnabled());
    EXPECT_FALSE(menu->actionOf(CTwoLevelTreeCtrl::ID_TREE_MENU_DELETE)->isEnabled());
    EXPECT_TRUE(tree.BuildMenu(true)->actionOf(CTwoLevelTreeCtrl::ID_TREE_MENU_DELETE)->isEnabled());
}

TEST_F(SiteManager, SiteManagerScreenshot)
{
    writeFiles({"ftp sites", "Work", "Customers"},
               {{"home server", "ftp sites", "192.168.1.20", "me", "pw", 0},
                {"backup box", "ftp sites", "backup.lan", "backup", "pw", 0},
                {"intranet", "Work", "intranet.example.com", "deploy", "pw", 0},
                {"build mirror", "Work", "mirror.example.com", "anonymous", "user@example.com", 1},
                {"Acme Ltd", "Customers", "ftp.acme.example", "acme-web", "pw", 0}});
    const auto dialog = makeDialog();
    dialog->setWindowIcon(skin::loadIcon(128));
    // The dialog is shot once with its first view and once with a group selected, where the site
    // fields are disabled.
    testsupport::showAndShoot(*dialog, "tormise-site-manager");
    dialog->Tree()->setCurrentItem(dialog->Tree()->FindGroupItem("Work"));
    testsupport::showAndShoot(*dialog, "tormise-site-manager-group");
}

TEST_F(SiteManager, SiteMadeHereConnectsTheRemotePaneToVsftpd)
{
    // The vsftpd server allows only anonymous logins, so the site must be saved with anonymous on
    // to log in.
    testsupport::FtpTestServer server(testsupport::FtpTestServer::Kind::Vsftpd, {.user = QString(), .anonymous = true});
    ASSERT_TRUE(server.start());
    CftpApp app;
    ASSERT_EQ(app.InitInstance({"Tormise"}), CftpApp::StartResult::WindowShown);
    CRemoteDirListCtrl* list = app.MainFrame()->RightPane()->RemoteList();

    // Made, filled and connected in one visit; Connect asks to save the typing first.
    answerNames({"local vsftpd"});
    answer = platform::MessageAnswer::Yes;
    // The site manager opened by OnSiteManager runs a modal loop, so this queued call drives it
    // from inside that loop. The new site's name comes from answerNames, and Connect's save
    // question is answered Yes.
    QTimer::singleShot(0, app.MainFrame(), [&] {
        auto* dialog = qobject_cast<CFtpSiteManagerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_NEW_SITE)->click();
        typeInto(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_ADDRESS), "127.0.0.1");
        typeInto(dialog->Edit(CFtpSiteManagerDlg::IDC_EDIT_PORT), QString::number(server.port()));
        dialog->Anonymous()->click();
        dialog->Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->click();
    });
    app.OnSiteManager();
    ASSERT_EVENTUALLY(list->IsConnected());
    EXPECT_TRUE(server.commands().contains("USER anonymous")) << server.commands().join('|').toStdString();
    const auto listed = [list] {
        QStringList names;
        for (int item = 0; item < list->GetItemCount(); ++item)
            names << list->GetItemText(item, 0);
        return names;
    };
    // The pane lists the server's "/" (the whole disk, for an anonymous vsftpd).
    EXPECT_EVENTUALLY(listed().size() > 1);
    EXPECT_TRUE(server.commands().contains("LIST /")) << server.commands().join('|').toStdString();
    CFtpSiteMap stored;
    // The record saved before connecting holds the anonymous flag and the server's port that was
    // typed in.
    ASSERT_EQ(LoadSiteTable(app.m_siteFile, stored), SiteFileResult::Ok);
    ASSERT_NE(stored.Lookup("local vsftpd"), nullptr);
    EXPECT_EQ(stored.Lookup("local vsftpd")->anonymous, 1);
    EXPECT_EQ(stored.Lookup("local vsftpd")->port, server.port());

    // The quick-connect menu now holds it and connects by its name.
    ASSERT_EQ(app.MainFrame()->QuickConnectMenu()->actions().size(), 1);
    // Each menu entry reads as the site name, the address, then " :" and the port.
    EXPECT_EQ(app.MainFrame()->QuickConnectMenu()->actions().first()->text(),
              "local vsftpd: 127.0.0.1 :" + QString::number(server.port()));
    // The logons are counted before triggering, so the check below sees exactly one new login from
    // the menu entry.
    const int logons = int(server.commands().count("USER anonymous"));
    app.MainFrame()->QuickConnectMenu()->actions().first()->trigger();
    EXPECT_EVENTUALLY(server.commands().count("USER anonymous") == logons + 1);
    EXPECT_EVENTUALLY(list->IsConnected());
    app.DestroyMainFrame();
}
