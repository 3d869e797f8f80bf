/*
 * A modal settings window for one server account. The constructor adds six line edits and an SSL
 * check box to the body of a TSettingsWindow. loadKeys and saveKeys are the base class's hooks,
 * run as the window shows and as it closes; they read and write the fields in the section
 * "SERVER-SETTING-" plus the setting name. The password is unscrambled on load and scrambled on
 * save. ShowServerSetting reuses one global window, and it must set the setting name before
 * showing, because the load uses that name.
 */
#include "admin/ui/ServerSetup.h"

#include "admin/ServerSetup.h"
#include "core/BasicRoutines.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>

// The single shared window. ShowServerSetting creates it on first use, and the destructor resets
// it to null.
TServerOppsettForm *ServerOppsettForm = nullptr;

TServerOppsettForm::TServerOppsettForm(QWidget *parent)
    : TSettingsWindow(QStringLiteral("ServerOppsettForm"), QStringLiteral("Serveroppsett"),
                      QStringLiteral("Serveroppsett"), QStringLiteral("ServerOppsettForm"), parent)
{
    auto *form = new QFormLayout;
    // Makes one named edit, parented to the window, adds it as a labelled row, and returns it so
    // the member pointer can be kept.
    auto edit = [this, form](const char *name, const char *label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    navn = edit("navn", "Navn:");
    server = edit("server", "Server:");
    mappe = edit("mappe", "Mappe:");
    brukernavn = edit("brukernavn", "Brukernavn:");
    passord = edit("passord", "Passord:");
    passord->setEchoMode(QLineEdit::Password);
    passord->setToolTip(QStringLiteral("Dobbelklikk for å skjule/vise passord i klartekst"));
    // Double-clicks on the password edit reach eventFilter, which switches between hidden and
    // plain text.
    passord->installEventFilter(this);
    port = edit("port", "Port:");
    SSLL = new QCheckBox(QStringLiteral("SSL"), this);
    SSLL->setObjectName(QStringLiteral("SSLL"));
    // An empty label puts the check box in the field column, under the edits.
    form->addRow(QString(), SSLL);
    body()->addLayout(form);
    // The stretch takes the spare height, so the form stays at the top of the body.
    body()->addStretch(1);
}

TServerOppsettForm::~TServerOppsettForm()
{
    // Only a window that is itself the global clears it, so deleting any other instance leaves the
    // shared pointer alone.
    if (ServerOppsettForm == this)
        ServerOppsettForm = nullptr;
}

bool TServerOppsettForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the double-click, so the edit does not also handle it as a word
    // selection.
    if (watched == passord && event->type() == QEvent::MouseButtonDblClick) {
        passord->setEchoMode(passord->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                        : QLineEdit::Password);
        return true;
    }
    return TSettingsWindow::eventFilter(watched, event);
}

void TServerOppsettForm::loadKeys()
{
    // With setting name "X", the fields are read from section "SERVER-SETTING-X". The name must
    // already be set by setSettingName.
    RegSetSection(QStringLiteral("SERVER-SETTING-") + m_settingName);
    navn->setText(RegReadString(QStringLiteral("name")));
    server->setText(RegReadString(QStringLiteral("server")));
    mappe->setText(RegReadString(QStringLiteral("folder")));
    brukernavn->setText(RegReadString(QStringLiteral("username")));
    passord->setText(UnscramblePassword(RegReadString(QStringLiteral("password"))));
    // Every load hides the password again, even if it was shown in plain text during an earlier
    // showing.
    passord->setEchoMode(QLineEdit::Password);
    port->setText(RegReadString(QStringLiteral("port")));
    SSLL->setChecked(RegReadBool(QStringLiteral("SSL")));
    // Switches back to the default section, so later settings calls elsewhere do not land in this
    // server's section.
    RegDefaultSection();
}

void TServerOppsettForm::saveKeys()
{
    // An empty port is replaced by the default for this setting name before anything is written,
    // so the edit also shows the value that was stored.
    if (port->text().isEmpty())
        port->setText(DefaultServerPort(m_settingName));
    RegSetSection(QStringLiteral("SERVER-SETTING-") + m_settingName);
    RegWriteString(QStringLiteral("name"), navn->text());
    RegWriteString(QStringLiteral("server"), server->text());
    RegWriteString(QStringLiteral("folder"), mappe->text());
    RegWriteString(QStringLiteral("username"), brukernavn->text());
    RegWriteString(QStringLiteral("password"), ScramblePassword(passord->text()));
    RegWriteString(QStringLiteral("port"), port->text());
    RegWriteBool(QStringLiteral("SSL"), SSLL->isChecked());
    RegDefaultSection();
    // After saving, the plain password is removed from the edit. The next loadKeys fills it again
    // from the stored value.
    passord->clear();
}

void ShowServerSetting(const QString &caption, const QString &settingName)
{
    if (!ServerOppsettForm)
        ServerOppsettForm = new TServerOppsettForm;
    ServerOppsettForm->setWindowTitle(caption);
    ServerOppsettForm->captionPanel()->setCaption(caption);
    // The name must be set before showModal, because the load that runs as the window shows uses
    // it to pick the section.
    ServerOppsettForm->setSettingName(settingName);
    ServerOppsettForm->showModal();
}
