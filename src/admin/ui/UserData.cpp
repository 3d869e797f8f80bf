/*
 * Builds the "Personaldata" card on the user table's current row and keeps a single instance of it
 * in the global UserDataForm. The constructor hides the caption menu button and puts a "Tilgang"
 * button and popup entries in its place. buildFields then lays out two columns of data-bound
 * editors, using genderChoice for the gender field. formShow and formClose restore and save the
 * window placement under the same name. ShowUserData creates the window on first use and hands it
 * to ShowKeptWindow; both the quit hook and the destructor reset the global pointer, so a deleted
 * window is never shown again.
 */
#include "admin/ui/UserData.h"

#include "admin/ui/KeptWindow.h"
#include "admin/ui/UserAccess.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/SendMail.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/ListMenu.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

TUserDataForm *UserDataForm = nullptr;

namespace {

const QString UserDataPlacementName = QStringLiteral("UserDataForm");

Dataset *userDataUserTable()
{
    // Without a data module the card is built on no table and no source.
    return DatabaseModule ? DatabaseModule->UserTable : nullptr;
}

// "Kjønn:": three choices storing 0, 1 and 2.
QWidget *genderChoice(DataSource *source, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("GenderGroup"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each button's id is the value stored in the field: 0 "Ukjent", 1 "Mann", 2 "Kvinne".
    // idClicked passes this id straight to the field.
    auto *group = new QButtonGroup(box);
    const char *texts[] = {"Ukjent", "Mann", "Kvinne"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(texts[i]), box);
        b->setObjectName(QStringLiteral("Gender") + QString::number(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    auto *link = new DbFieldLink(box);
    auto refresh = [link, group, box] {
        const Field f = link->field();
        // A missing or null field gives -1, which matches no id, so no button is checked; a stored
        // 2 checks only "Kvinne".
        const int value = f.isValid() && !f.isNull() ? f.value().toInt() : -1;
        // An exclusive group cannot have every button unchecked, so exclusivity is turned off
        // while the buttons are set and turned back on afterwards.
        group->setExclusive(false);
        for (QAbstractButton *b : group->buttons())
            b->setChecked(group->id(b) == value);
        group->setExclusive(true);
        // The buttons follow the link's right to change the field and are greyed out on a row that
        // cannot be changed.
        box->setEnabled(link->canChange());
    };
    QObject::connect(link, &DbFieldLink::refreshNeeded, box, refresh);
    QObject::connect(group, &QButtonGroup::idClicked, box, [link, refresh](int id) {
        // If the write is refused, refresh reads the field again, so the radio buttons go back to
        // the stored value instead of showing the click.
        if (!link->write(id))
            refresh();
    });
    // The signals are connected before the field is bound, so a refreshNeeded sent while binding
    // is not lost.
    link->setFieldName(QStringLiteral("gender"));
    link->setDataSource(source);
    return box;
}

} // namespace

TUserDataForm::TUserDataForm(QWidget *parent)
    : TRegisterCardForm(userDataUserTable(), DatabaseModule ? DatabaseModule->UserSource : nullptr,
                        QStringLiteral("UserDataForm"), QStringLiteral("Personaldata"), parent)
{
    // The card's actions come through the "Tilgang" button, which is inserted first in the caption
    // panel, and through the popup menu.
    MainPanel->menuButton()->hide();
    QToolButton *access = cardTextButton(QStringLiteral("Image1"), QStringLiteral("Tilgang"),
                                         QStringLiteral("Brukertilgang"), MainPanel);
    connect(access, &QToolButton::clicked, this, &TUserDataForm::Image1Click);
    MainPanel->contentLayout()->insertWidget(0, access);
    buildFields();
    PopupMenu1->addSeparator();
    addMenuEntry(this, PopupMenu1, QStringLiteral("Brukertilgang1"),
                 QStringLiteral("Brukertilgang"), {}, [this] { Image1Click(); });
    addMenuEntry(this, PopupMenu1, QStringLiteral("Dokumenter1"), QStringLiteral("Dokumenter"), {},
                 [this] {
                     // The documents window is opened on this form's dataset and keyed on the
                     // "initials" field.
                     OpenWindow(&WindowHooks::showDatasetDocuments, dataset(),
                                QStringLiteral("user"), QStringLiteral("Dokument: "),
                                QStringLiteral("initials"));
                 });
    watchKeys();
    // The starting size of 820 by 560 is scaled for the screen in the same way as the other pixel
    // sizes.
    resize(scaledPixels(820, this), scaledPixels(560, this));
}

TUserDataForm::~TUserDataForm()
{
    // The global is cleared only if it still points at this window, so deleting any other instance
    // leaves the kept window in place.
    if (UserDataForm == this)
        UserDataForm = nullptr;
}

void TUserDataForm::buildFields()
{
    DataSource *s = source();
    CardFieldPanel *panel = addFieldPanel();
    // Field and object names are passed as Latin-1 literals, and every editor is created on the
    // card's source.
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    panel->addField(0, QStringLiteral("Initialer:"), edit("initials", "InitialsEdit"));
    panel->addField(0, QStringLiteral("Navn:"), edit("realname", "NameEdit"));
    EmailEdit = edit("email", "EmailEdit");
    QToolButton *mail = cardTextButton(QStringLiteral("EmailButton"), QStringLiteral("@"),
                                       QStringLiteral("Ny epost"), panel);
    // With an empty address the button does nothing; otherwise SendMail gets only the address, and
    // the other three arguments are empty.
    connect(mail, &QToolButton::clicked, this, [this] {
        if (!EmailEdit->text().isEmpty())
            SendMail(EmailEdit->text(), QString(), QString(), QString());
    });
    panel->addField(0, QStringLiteral("Epost:"), EmailEdit, {mail});
    panel->addField(0, QStringLiteral("Mobiltelefon:"), edit("mobilephone", "MobilePhoneEdit"));
    panel->addField(0, QStringLiteral("Hjemmetelefon:"), edit("homephone", "HomePhoneEdit"));
    panel->addField(0, QStringLiteral("Jobbtelefon:"), edit("internalphone", "InternalPhoneEdit"));
    panel->addField(0, QStringLiteral("Nr.:"), edit("usertag", "UserTagEdit"));
    HomepageEdit = edit("homepage", "HomepageEdit");
    QToolButton *web = cardTextButton(QStringLiteral("HomepageButton"), QStringLiteral("www"),
                                      QStringLiteral("Åpne hjemmesiden"), panel);
    // A web address only: the field never names a program to start.
    connect(web, &QToolButton::clicked, this, [this] { OpenRowWebAddress(HomepageEdit->text()); });
    panel->addField(0, QStringLiteral("Hjemmeside:"), HomepageEdit, {web});
    auto *memo = new DbMemo(s, QStringLiteral("object_text"), panel);
    memo->setObjectName(QStringLiteral("NoteMemo"));
    panel->addField(0, QString(), memo, {}, 3);

    panel->addField(1, QStringLiteral("Stilling:"), edit("title", "TitleEdit"));
    panel->addField(1, QStringLiteral("Avdeling:"), edit("department", "DepartmentEdit"));
    panel->addField(1, QStringLiteral("Gateadresse:"), edit("streetaddress", "StreetEdit"));
    panel->addField(1, QStringLiteral("Postadresse:"), edit("postaladdress", "PostalAddressEdit"));
    // The postal code fields follow the postal address in column 1.
    addPostalFields(panel, 1);
    panel->addField(1, QStringLiteral("Fødselsdato:"), edit("birth", "BirthEdit"));
    panel->addField(1, QStringLiteral("Personnummer:"), edit("ssid", "SsidEdit"));
    panel->addField(1, QStringLiteral("Kjønn:"), genderChoice(s, panel));
    auto *published = new DbCheckBox(QStringLiteral("Publisert"), panel);
    published->setObjectName(QStringLiteral("PublishedCheck"));
    // This box writes "5" or "0" into rwx_all. The list's "Publiserte" filter selects rwx_all>0,
    // so rows holding 5 count as published.
    published->setValues(QStringLiteral("5"), QStringLiteral("0"));
    published->setField(s, QStringLiteral("rwx_all"));
    panel->addField(1, QString(), published);
    panel->addField(1, QStringLiteral("Bilde:"), edit("picture", "PictureEdit"));
    // finish comes after every field has been added to both columns.
    panel->finish();
}

void TUserDataForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, UserDataPlacementName, WindowModeName);
    UpdateButtons();
}

void TUserDataForm::formClose()
{
    SaveWindowPlacement(this, UserDataPlacementName, WindowModeName);
}

void TUserDataForm::updateCaption()
{
    // For example, row id 12 gives the caption "Brukerdata [12]".
    MainPanel->setCaption(QStringLiteral("Brukerdata [") + QString::number(currentId()) +
                          QLatin1Char(']'));
}

void TUserDataForm::Image1Click()
{
    // The card stays open across "Bytt bruker"; the rights window is the user administrator's.
    if (UserAdministrationAllowed())
        ShowUserAccess(false);
}

void ShowUserData(bool modal)
{
    // Without a data module no card is created.
    if (!DatabaseModule)
        return;
    // The card is created once and reused. Its delete-at-quit hook clears the global, so a later
    // call cannot reach a freed window.
    if (!UserDataForm) {
        UserDataForm = new TUserDataForm;
        DeleteAtQuit(UserDataForm, [] { UserDataForm = nullptr; });
    }
    // The modal flag is passed on: per the header, a modal card is shown and then freed, and any
    // other card is kept.
    ShowKeptWindow(UserDataForm, modal);
}

void CloseUserData()
{
    CloseKeptWindow(UserDataForm);
}
