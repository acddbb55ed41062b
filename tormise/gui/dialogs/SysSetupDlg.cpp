/*
 * Builds the settings dialog, fills it from the stored settings and writes them back on Save. The
 * constructor tags each control with its id, lays them out and wires the buttons, then calls
 * OnInitDialog to read Local_path, Time_out and Auto_Update and set the texts. OnSelectFolder only
 * edits the path field. OnSave writes all three settings and closes with 1 only when every write
 * succeeded.
 */
#include "tormise/gui/dialogs/SysSetupDlg.h"

#include "platform/IntegerText.h"
#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "skin/ControlId.h"
#include "skin/FolderChooser.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/LanguageManager.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Returns the widget it tags so that each member can be made, tagged and stored within the
// constructor's initializer list.
template <typename Widget>
Widget* withId(Widget* widget, int id)
{
    skin::setControlId(widget, id);
    return widget;
}

} // namespace

CSysSetupDlg::CSysSetupDlg(const CLanguageManager& language, const QIcon& smallIcon, QWidget* parent)
    : QDialog(parent), m_language(language), m_localPathLabel(withId(new QLabel(this), IDC_LOCAL_PATH_LABEL)),
      m_localPath(withId(new QLineEdit(this), IDC_LOCAL_PATH)), m_select(withId(new QPushButton(this), IDC_SELECT)),
      m_timeOutLabel(withId(new QLabel(this), IDC_TIME_OUT_LABEL)), m_timeOut(withId(new QSpinBox(this), IDC_TIME_OUT)),
      m_autoUpdate(withId(new QCheckBox(this), IDC_AUTO_UPDATE)), m_save(withId(new QPushButton(this), IDC_SAVE)),
      m_cancel(withId(new QPushButton(this), IDC_CANCEL))
{
    setWindowIcon(smallIcon);
    auto* grid = new QGridLayout(this);
    // Three columns: labels, the field that stretches and the Select button; the time-out and
    // checkbox rows span the last two.
    grid->setContentsMargins(14, 14, 14, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->addWidget(m_localPathLabel, 0, 0);
    grid->addWidget(m_localPath, 0, 1);
    grid->addWidget(m_select, 0, 2);
    grid->addWidget(m_timeOutLabel, 1, 0);
    auto* timeOutRow = new QHBoxLayout;
    timeOutRow->addWidget(m_timeOut);
    timeOutRow->addStretch(1);
    grid->addLayout(timeOutRow, 1, 1, 1, 2);
    grid->addWidget(m_autoUpdate, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    m_localPath->setMinimumWidth(300);
    m_save->setDefault(true);

    connect(m_select, &QPushButton::clicked, this, &CSysSetupDlg::OnSelectFolder);
    connect(m_save, &QPushButton::clicked, this, &CSysSetupDlg::OnSave);
    // Cancel writes nothing; the dialog ends with 0.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(0); });
    // Runs after the connects and once the layout exists, so the values and texts land in widgets
    // that are already placed.
    OnInitDialog();
}

void CSysSetupDlg::OnInitDialog()
{
    setWindowTitle(m_language.GetText("SYSTEM_SETUP_TITLE"));

    // The spin box keeps the time-out a whole number of seconds in its range.
    m_timeOut->setRange(kMinimumTimeOut, kMaximumTimeOut);
    const QString timeOut = ReadSystemSetting(QStringLiteral("Time_out"));
    // A number too large for an int saturates instead of wrapping, so the range then clamps it to
    // 180.
    const platform::IntegerRules rules{.skipBlanks = true, .allowSign = true, .leadingDigits = true, .overflow = platform::IntegerOverflow::Saturate};
    // No stored value gives 20; a text that yields no number gives 0, which the range raises to 1.
    m_timeOut->setValue(timeOut.isEmpty() ? kDefaultTimeOut : platform::parseInteger<int>(timeOut, rules).value_or(0));

    const QString localPath = ReadSystemSetting(QStringLiteral("Local_path"));
    m_localPath->setText(localPath.isEmpty() ? GetAppFolder() : localPath);

    const QString autoUpdate = ReadSystemSetting(QStringLiteral("Auto_Update"));
    // Checked when the key is missing or says "true" in any case; any other text leaves it
    // unchecked. OnSave writes "TRUE" or "FALSE", which read back correctly.
    m_autoUpdate->setChecked(autoUpdate.isEmpty() || autoUpdate.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);

    m_localPathLabel->setText(m_language.GetText("STATIC_LOCAL_PATH"));
    m_timeOutLabel->setText(m_language.GetText("STATIC_TIME_OUT"));
    m_select->setText(m_language.GetText("BTN_SELECT_LOCAL_P"));
    m_save->setText(m_language.GetText("BTN_SAVE"));
    m_cancel->setText(m_language.GetText("BTN_CANCEL"));
    m_autoUpdate->setText(m_language.GetText("AUTO_UPDATE"));
}

void CSysSetupDlg::OnSelectFolder()
{
    const QString folder = skin::chooseFolder(this, m_language.GetText(QStringLiteral("SELECT_PATH_TITLE")), m_localPath->text());
    // An empty result is a cancelled chooser and leaves the field as it was; a chosen folder is
    // stored with forward slashes.
    if (!folder.isEmpty())
        m_localPath->setText(QDir::fromNativeSeparators(folder));
}

void CSysSetupDlg::OnSave()
{
    // The && stops at the first failed write, so the settings after it are not attempted, while
    // those before it stay written.
    const bool saved = WriteSystemSetting(QStringLiteral("Local_path"), m_localPath->text())
                       && WriteSystemSetting(QStringLiteral("Time_out"), QString::number(m_timeOut->value()))
                       && WriteSystemSetting(QStringLiteral("Auto_Update"),
                                             m_autoUpdate->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (!saved) {
        // Nothing is reported saved that was not: the dialog stays open.
        platform::showMessage({windowTitle(),
                               platform::safeFormat(m_language.GetText(QStringLiteral("SETTINGS_SAVE_ERROR")), {GetSettingsIniPath()}),
                               platform::MessageButtons::Ok, platform::MessageIcon::Error});
        return;
    }
    done(1);
}
