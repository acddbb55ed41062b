/*
 * A dialog that edits the sites held by a CTwoLevelTreeCtrl. Each line edit is paired in m_fields
 * with a QString member: typing copies the text into the member, and toControls pushes members
 * back into any edit that differs, so OnApply reads the members, not the edits. A selection
 * reported by the tree fills the members and check boxes; Apply builds a CFtpSiteInfo and hands it
 * to the tree, clearing the modified flag only when the tree takes it. Connect first offers to
 * apply pending changes, then ends the dialog with kConnect.
 */
#include "tormise/gui/sites/FtpSiteManagerDlg.h"

#include "platform/IntegerText.h"
#include "platform/MessageBox.h"
#include "skin/ControlId.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/sites/TwoLevelTreeCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextLimit = 255;
constexpr int kPortLimit = 20;

template <typename Widget>
Widget* withId(Widget* widget, int id)
{
    skin::setControlId(widget, id);
    return widget;
}

// The port as the C runtime reads it: its leading number, 0 when there is none.
int portValue(const QString& text)
{
    // Blanks skipped, trailing text ignored and overflow clamped: " 21abc" gives 21, "abc" gives
    // 0, and "99999999999" gives the largest int, which then fails the port range check.
    const platform::IntegerRules rules{.skipBlanks = true, .allowSign = true, .leadingDigits = true, .overflow = platform::IntegerOverflow::Saturate};
    return platform::parseInteger<int>(text, rules).value_or(0);
}

void say(const QString& text)
{
    platform::showMessage({QStringLiteral("Tormise"), text, platform::MessageButtons::Ok, platform::MessageIcon::Warning});
}

} // namespace

CFtpSiteManagerDlg::CFtpSiteManagerDlg(const CLanguageManager& language, const QString& groupPath, const QString& sitePath,
                                       const QIcon& smallIcon, QWidget* parent)
    : QDialog(parent), m_language(language), m_tree(new CTwoLevelTreeCtrl(language, this)),
      m_frame(withId(new QGroupBox(this), IDC_STATIC_PARA)), m_anonymous(withId(new QCheckBox(this), IDC_CHECK_ANONYMOUSE)),
      m_passive(withId(new QCheckBox(this), IDC_CHECK_PASSIVE)), m_lowerCase(withId(new QCheckBox(this), IDC_CHECK_LOWERCASE)),
      m_browse(withId(new QPushButton(QStringLiteral("..."), this), IDC_BROWSE)),
      m_newSite(withId(new QPushButton(this), IDC_BUTTON_NEW_SITE)), m_newGroup(withId(new QPushButton(this), IDC_BUTTON_NEWGRP)),
      m_delete(withId(new QPushButton(this), IDC_BUTTON_DELETE)), m_apply(withId(new QPushButton(this), IDOK)),
      m_cancel(withId(new QPushButton(this), IDCANCEL)), m_connect(withId(new QPushButton(this), IDC_BUTTON_CONNECT))
{
    setWindowIcon(smallIcon);
    // Row order here sets the grid rows and must match kLabelIds and kLabelKeys row by row.
    const struct {
        int id;
        QString* member;
        int limit;
    } fields[] = {{IDC_EDIT_NAME, &m_name, kTextLimit},
                  {IDC_EDIT_ADDRESS, &m_address, kTextLimit},
                  {IDC_EDIT_PORT, &m_port, kPortLimit},
                  {IDC_EDIT_USER, &m_user, kTextLimit},
                  {IDC_EDIT_PASSWORD, &m_password, kTextLimit},
                  {IDC_EDIT_REMOTE_PATH, &m_remotePath, kTextLimit},
                  {IDC_EDIT_LOCAL_PATH, &m_localPath, kTextLimit}};
    for (const auto& field : fields) {
        auto* edit = withId(new QLineEdit(this), field.id);
        edit->setMaxLength(field.limit);
        // member points into this dialog, so a Field is valid only while the dialog lives.
        m_fields.append({field.id, edit, field.member});
    }
    Edit(IDC_EDIT_PASSWORD)->setEchoMode(QLineEdit::Password);
    // Only the port starts filled, from m_port's default "21".
    Edit(IDC_EDIT_PORT)->setText(m_port);
    buildLayout();

    // Each lambda holds its own copy of the Field.
    for (const Field& field : m_fields)
        connect(field.edit, &QLineEdit::textEdited, this, [this, field] { onEdited(field); });
    connect(m_anonymous, &QCheckBox::clicked, this, &CFtpSiteManagerDlg::onAnonymous);
    // Ticking these only enables Apply; m_modified is left as it was.
    connect(m_passive, &QCheckBox::clicked, this, [this] { m_apply->setEnabled(true); });
    connect(m_lowerCase, &QCheckBox::clicked, this, [this] { m_apply->setEnabled(true); });
    connect(m_newSite, &QPushButton::clicked, this, [this] { m_tree->OnCommand(CTwoLevelTreeCtrl::ID_TREE_MENU_NEW_SITE); });
    connect(m_newGroup, &QPushButton::clicked, this, [this] { m_tree->OnCommand(CTwoLevelTreeCtrl::ID_TREE_MENU_NEW_GROUP); });
    // After the tree deletes, the name member and edit are emptied so they no longer show the
    // deleted item.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        m_tree->OnCommand(CTwoLevelTreeCtrl::ID_TREE_MENU_DELETE);
        m_name.clear();
        Edit(IDC_EDIT_NAME)->clear();
    });
    connect(m_apply, &QPushButton::clicked, this, [this] { (void)OnApply(); }); // a refusal has been said
    connect(m_cancel, &QPushButton::clicked, this, &CFtpSiteManagerDlg::reject);
    connect(m_connect, &QPushButton::clicked, this, &CFtpSiteManagerDlg::OnConnect);
    connect(m_tree, &CTwoLevelTreeCtrl::selectionReported, this, &CFtpSiteManagerDlg::OnSiteSelected);

    // The signals are connected first, so any selection the load reports fills the fields;
    // setModified(false) afterwards leaves Apply disabled whatever the load did.
    m_tree->LoadTree(groupPath, sitePath);
    setModified(false);
    setTexts();
}

CFtpSiteManagerDlg::~CFtpSiteManagerDlg()
{
    // The tree goes after this dialog's members: what it reports while it empties reaches no one.
    disconnect(m_tree, nullptr, this, nullptr);
}

void CFtpSiteManagerDlg::buildLayout()
{
    // One label id per row; kLabelIds[row] needs m_fields to hold no more than these seven rows.
    static constexpr int kLabelIds[] = {1016, 1017, 1018, 1019, 1020, 1021, 1022};
    auto* grid = new QGridLayout(m_frame);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (int row = 0; row < m_fields.size(); ++row) {
        auto* label = withId(new QLabel(m_frame), kLabelIds[row]);
        m_labels.append(label);
        grid->addWidget(label, row, 0);
        QLineEdit* edit = m_fields[row].edit;
        // The edits were created on the dialog and move into the group box here.
        edit->setParent(m_frame);
        if (m_fields[row].id == IDC_EDIT_PORT) {
            edit->setMaximumWidth(80);
            grid->addWidget(edit, row, 1, Qt::AlignLeft);
        } else if (m_fields[row].id == IDC_EDIT_LOCAL_PATH) {
            auto* line = new QHBoxLayout;
            line->addWidget(edit, 1);
            m_browse->setParent(m_frame);
            m_browse->setFixedWidth(30);
            line->addWidget(m_browse);
            grid->addLayout(line, row, 1);
        } else {
            grid->addWidget(edit, row, 1);
        }
    }
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* box : {m_anonymous, m_passive, m_lowerCase}) {
        box->setParent(m_frame);
        boxes->addWidget(box);
    }
    boxes->addStretch(1);
    // The check box row spans both columns under the last field; the stretch in the row after it
    // keeps the rows packed at the top.
    grid->addLayout(boxes, int(m_fields.size()), 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(int(m_fields.size()) + 1, 1);

    auto* left = new QVBoxLayout;
    m_tree->setMinimumSize(220, 280);
    left->addWidget(m_tree, 1);
    auto* treeButtons = new QHBoxLayout;
    for (QPushButton* button : {m_newSite, m_newGroup, m_delete})
        treeButtons->addWidget(button);
    left->addLayout(treeButtons);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 0);
    m_frame->setMinimumWidth(380);
    top->addWidget(m_frame, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {m_apply, m_cancel, m_connect})
        buttons->addWidget(button);
    m_apply->setDefault(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->addLayout(top, 1);
    column->addLayout(buttons);
}

void CFtpSiteManagerDlg::setTexts()
{
    setWindowTitle(m_language.GetText("FTP_SITE_MANAGER"));
    static constexpr TextKey kLabelKeys[] = {TextKey("IDC_STATIC_NAME"), TextKey("IDC_STATIC_ADDRESS"),
                                             TextKey("IDC_STATIC_PORT"), TextKey("IDC_STATIC_USER_NAME"),
                                             TextKey("IDC_STATIC_PASSWORD"), TextKey("IDC_STATIC_REMOTE_PATH"),
                                             TextKey("IDC_STATIC_LOCAL_PATH")};
    // Keys are indexed by row, in the same order as fields and labels.
    for (int row = 0; row < m_labels.size(); ++row)
        m_labels[row]->setText(m_language.GetText(kLabelKeys[row]));
    m_anonymous->setText(m_language.GetText("IDC_CHECK_ANONYMOUSE"));
    m_passive->setText(m_language.GetText("IDC_CHECK_PASSIVE"));
    m_lowerCase->setText(m_language.GetText("IDC_CHECK_LOWERCASE"));
    // A row of check boxes would squeeze their texts: the dialog widens for them instead.
    for (QCheckBox* box : {m_anonymous, m_passive, m_lowerCase})
        box->setMinimumWidth(box->sizeHint().width());
    m_frame->setTitle(m_language.GetText("IDC_STATIC_PARA"));
    m_newSite->setText(m_language.GetText("IDC_BUTTON_NEW_SITE"));
    m_newGroup->setText(m_language.GetText("IDC_BUTTON_NEWGRP"));
    m_delete->setText(m_language.GetText("IDC_BUTTON_DELETE"));
    m_apply->setText(m_language.GetText("IDOK"));
    m_cancel->setText(m_language.GetText("IDCANCEL"));
    m_connect->setText(m_language.GetText("IDC_BUTTON_CONNECT"));
}

// Linear search over the fields; nullptr for any id that is not a line edit, such as IDC_BROWSE.
QLineEdit* CFtpSiteManagerDlg::Edit(int id) const
{
    for (const Field& field : m_fields)
        if (field.id == id)
            return field.edit;
    return nullptr;
}

QPushButton* CFtpSiteManagerDlg::Button(int id) const
{
    // Any control with that id; nullptr if it is missing or not a push button.
    return qobject_cast<QPushButton*>(skin::findControl(this, id));
}

void CFtpSiteManagerDlg::onEdited(const Field& field)
{
    if (field.id == IDC_EDIT_PORT) {
        const QString text = field.edit->text();
        // textEdited fires per keystroke, so clearing the port warns at once; "0" or an
        // out-of-range number resets it to "21", while "8080x" passes as 8080 and is stored as
        // typed. setText does not raise textEdited, so the reset causes no second check.
        if (text.trimmed().isEmpty() || portValue(text) <= 0 || portValue(text) > kLargestPort) {
            say(m_language.GetText("INPUT_RIGHT_PORT"));
            field.edit->setText(QStringLiteral("21"));
        }
    }
    *field.member = field.edit->text();
    setModified(true);
    toControls();
}

void CFtpSiteManagerDlg::onAnonymous(bool ticked)
{
    QLineEdit* user = Edit(IDC_EDIT_USER);
    QLineEdit* password = Edit(IDC_EDIT_PASSWORD);
    if (ticked) {
        // Keeps what the edits showed, so unticking can give it back.
        m_savedUser = user->text();
        m_savedPassword = password->text();
        m_user = QStringLiteral("anonymous");
        m_password = QStringLiteral("user@example.com");
    } else {
        // Empty after a site switch, since OnSiteSelected clears the saved login.
        m_user = m_savedUser;
        m_password = m_savedPassword;
    }
    // The edits changed as if typed: Apply stores what they show.
    setModified(true);
    toControls();
}

void CFtpSiteManagerDlg::toControls()
{
    for (const Field& field : m_fields)
        if (field.edit->text() != *field.member)
            field.edit->setText(*field.member);
}

void CFtpSiteManagerDlg::setModified(bool modified)
{
    m_modified = modified ? 1 : 0;
    m_apply->setEnabled(modified);
}

int CFtpSiteManagerDlg::OnApply()
{
    auto site = std::make_unique<CFtpSiteInfo>();
    site->localPath = m_localPath;
    site->name = m_name;
    site->address = m_address;
    site->user = m_user;
    site->password = m_password;
    site->remotePath = m_remotePath;
    // An empty port counts as 21; otherwise the leading number, so "2121 x" gives 2121.
    site->port = portValue(m_port.trimmed().isEmpty() ? QStringLiteral("21") : m_port);
    site->passive = m_passive->isChecked() ? 1 : 0;
    site->lowercase = m_lowerCase->isChecked() ? 1 : 0;
    site->anonymous = m_anonymous->isChecked() ? 1 : 0;
    // A refusal returns 0 with the modified flag untouched, so Apply stays enabled.
    if (site->name.trimmed().isEmpty()) {
        say(QStringLiteral("Site name is empty."));
        return 0;
    }
    if (site->address.trimmed().isEmpty()) {
        say(QStringLiteral("Site address is empty."));
        return 0;
    }
    // A refused record leaves the changes pending: Connect asks again rather than connect
    // to a site that was not stored.
    if (!m_tree->ApplySite(std::move(site)))
        return 0;
    setModified(false);
    return 1;
}

void CFtpSiteManagerDlg::OnConnect()
{
    // Asked only with pending changes; No, or a refused apply, leaves the dialog open.
    if (m_modified) {
        if (platform::showMessage({windowTitle(), m_language.GetText("SAVE_CHANGES"), platform::MessageButtons::YesNo,
                                   platform::MessageIcon::Question})
            != platform::MessageAnswer::Yes)
            return;
        if (!OnApply())
            return;
    }
    // exec returns 17 and the caller reads the site name from m_name.
    done(kConnect);
}

void CFtpSiteManagerDlg::OnSiteSelected(CFtpSiteInfo* site, bool group)
{
    // site and group are handled separately: a site with group set fills the fields and then
    // disables them; group alone only disables.
    if (site) {
        m_name = site->name;
        m_address = site->address;
        m_remotePath = site->remotePath;
        m_port = site->GetPortText();
        m_password = site->password;
        m_localPath = site->localPath;
        m_user = site->user;
        m_anonymous->setChecked(site->anonymous != 0);
        m_passive->setChecked(site->passive != 0);
        m_lowerCase->setChecked(site->lowercase != 0);
        // Another site's remembered login never comes back into this one.
        m_savedUser.clear();
        m_savedPassword.clear();
        // toControls uses setText, which raises no textEdited, so the fill does not mark the
        // dialog modified before setModified(false).
        toControls();
        m_connect->setEnabled(true);
        setModified(false);
        enableSiteControls(true);
    }
    if (group) {
        m_connect->setEnabled(false);
        enableSiteControls(false);
    }
}

void CFtpSiteManagerDlg::enableSiteControls(bool enable)
{
    // The remote and local path edits stay enabled for a group; only these five edits and the
    // three boxes change.
    for (int id : {IDC_EDIT_NAME, IDC_EDIT_ADDRESS, IDC_EDIT_PORT, IDC_EDIT_USER, IDC_EDIT_PASSWORD})
        Edit(id)->setEnabled(enable);
    for (QCheckBox* box : {m_anonymous, m_passive, m_lowerCase})
        box->setEnabled(enable);
}
