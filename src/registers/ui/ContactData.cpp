/*
 * Shows one contact row of ContactQuery as an editable card: a two-column field panel built once
 * in the constructor, e-mail and web buttons, a company lookup with a clear button, and a
 * Dokumenter entry in the popup menu. formShow records the current contact's id and name in
 * LastContactId and LastContactText, and the caption shows the id. The caption panel's menu button
 * opens a panel whose number runPanelCommand acts on: new, links or close. One card lives in the
 * global ContactDataForm, created by EnsureContactDataForm and released at quit.
 */
#include "registers/ui/ContactData.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SendMail.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "registers/ui/ContactList.h"

#include <QApplication>
#include <QMenu>
#include <QToolButton>

TContactDataForm *ContactDataForm = nullptr;

namespace {

const QString ContactDataPlacementName = QStringLiteral("ContactDataForm");

Dataset *contactDataContactQuery()
{
    return DatabaseModule ? DatabaseModule->ContactQuery : nullptr;
}

} // namespace

TContactDataForm::TContactDataForm(QWidget *parent)
    : TRegisterCardForm(
              contactDataContactQuery(), DatabaseModule ? DatabaseModule->ContactSource : nullptr,
              QStringLiteral("ContactDataForm"), QStringLiteral("Kontaktinformasjon"), parent)
{
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TContactDataForm::Image4Click);
    buildFields();
    PopupMenu1->addSeparator();
    // The documents window gets the card's own dataset, keyed by userid and named by realname.
    addMenuEntry(this, PopupMenu1, QStringLiteral("Dokumenter1"), QStringLiteral("Dokumenter"), {},
                 [this] {
                     OpenWindow(&WindowHooks::showDatasetDocuments, dataset(),
                                QStringLiteral("userid"), QStringLiteral("Dokument: "),
                                QStringLiteral("realname"));
                 });
    watchKeys();
    resize(scaledPixels(760, this), scaledPixels(520, this));
}

TContactDataForm::~TContactDataForm()
{
    if (ContactDataForm == this)
        ContactDataForm = nullptr;
}

void TContactDataForm::buildFields()
{
    DataSource *s = source();
    CardFieldPanel *panel = addFieldPanel();
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    // Each mail button reads its edit's text when clicked, so the address currently shown is used.
    // An empty field sends nothing.
    auto mailButton = [this, panel](const char *name, DbEdit *address) {
        QToolButton *b = cardTextButton(QString::fromLatin1(name), QStringLiteral("@"),
                                        QStringLiteral("Ny epost"), panel);
        connect(b, &QToolButton::clicked, this, [address] {
            if (!address->text().isEmpty())
                SendMail(address->text(), QString(), QString(), QString());
        });
        return b;
    };
    NameEdit = edit("realname", "NameEdit");
    panel->addField(0, QStringLiteral("Navn:"), NameEdit);
    panel->addField(0, QStringLiteral("Jobbtelefon:"), edit("internalphone", "InternalPhoneEdit"));
    panel->addField(0, QStringLiteral("Hjemmetelefon:"), edit("homephone", "HomePhoneEdit"));
    panel->addField(0, QStringLiteral("Mobiltelefon:"), edit("mobilephone", "MobilePhoneEdit"));
    EmailEdit = edit("email", "EmailEdit");
    panel->addField(0, QStringLiteral("Epost jobb:"), EmailEdit,
                    {mailButton("EmailButton", EmailEdit)});
    HomeEmailEdit = edit("home_email", "HomeEmailEdit");
    panel->addField(0, QStringLiteral("Epost privat:"), HomeEmailEdit,
                    {mailButton("HomeEmailButton", HomeEmailEdit)});
    HomepageEdit = edit("homepage", "HomepageEdit");
    QToolButton *web = cardTextButton(QStringLiteral("HomepageButton"), QStringLiteral("www"),
                                      QStringLiteral("Åpne hjemmesiden"), panel);
    // Opens whatever HomepageEdit shows at the moment of the click.
    connect(web, &QToolButton::clicked, this, [this] { OpenRowWebAddress(HomepageEdit->text()); });
    panel->addField(0, QStringLiteral("Hjemmeside:"), HomepageEdit, {web});
    // Stores companyid and shows companyname from CompanyQS, which is null when the data module
    // does not exist.
    CompanyCombo = cardLookup(
            s, QStringLiteral("companyid"), DatabaseModule ? DatabaseModule->CompanyQS : nullptr,
            QStringLiteral("companyname"), 15, QStringLiteral("CompanyCombo"), panel);
    CompanyClearButton = cardTextButton(QStringLiteral("CompanyClearButton"), QStringLiteral("X"),
                                        QStringLiteral("Fjern tilknytning til firma"), panel);
    connect(CompanyClearButton, &QToolButton::clicked, this, &TContactDataForm::CompanyClearClick);
    panel->addField(0, QStringLiteral("Firma:"), CompanyCombo, {CompanyClearButton});
    auto *memo = new DbMemo(s, QStringLiteral("object_text"), panel);
    memo->setObjectName(QStringLiteral("NoteMemo"));
    panel->addField(0, QStringLiteral("Notat:"), memo, {}, 3);

    panel->addField(1, QStringLiteral("Stilling:"), edit("title", "TitleEdit"));
    panel->addField(1, QStringLiteral("Avdeling:"), edit("department", "DepartmentEdit"));
    panel->addField(1, QStringLiteral("Gateadresse:"), edit("streetaddress", "StreetEdit"));
    panel->addField(1, QStringLiteral("Postadresse:"), edit("postaladdress", "PostalAddressEdit"));
    addPostalFields(panel, 1);
    auto *published = new DbCheckBox(QStringLiteral("Publisert"), panel);
    published->setObjectName(QStringLiteral("PublishedCheck"));
    // Checked stores 5 in rwx_all and unchecked stores 0.
    published->setValues(QStringLiteral("5"), QStringLiteral("0"));
    published->setField(s, QStringLiteral("rwx_all"));
    panel->addField(1, QString(), published);
    // Called once, after every field of both columns has been added.
    panel->finish();
}

void TContactDataForm::formShow()
{
    Dataset *ds = contactDataContactQuery();
    if (!ds)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, ContactDataPlacementName, WindowModeName);
    // The id is taken even without a row. The name changes only when there is a row, so otherwise
    // it keeps an earlier contact's name.
    LastContactId = currentId();
    if (hasRow())
        LastContactText = ds->fieldByName(QStringLiteral("realname")).asString();
    UpdateButtons();
}

void TContactDataForm::formClose()
{
    SaveWindowPlacement(this, ContactDataPlacementName, WindowModeName);
}

void TContactDataForm::updateCaption()
{
    // Contact 17, for example, shows Kontakt [17].
    MainPanel->setCaption(QStringLiteral("Kontakt [") + QString::number(currentId()) +
                          QLatin1Char(']'));
}

void TContactDataForm::CompanyClearClick()
{
    Dataset *ds = contactDataContactQuery();
    // With no row, or a row that cannot be put into edit, companyid is left alone. Otherwise 0
    // unlinks the company, and nothing is posted here.
    if (!hasRow() || !ds->edit())
        return;
    ds->fieldByName(QStringLiteral("companyid")).setAsInteger(0);
}

void TContactDataForm::Image4Click()
{
    // Of the numbers the panel gives back, runPanelCommand acts only on 1, 6 and 9.
    runPanelCommand(
            BuildMenuPanel(0, 0, QStringLiteral("Kontaktdata"), QStringLiteral("ELS"), this));
}

void TContactDataForm::runPanelCommand(int number)
{
    switch (number) {
    case 1:
        // "NY": a new contact, of the company whose contacts the card was opened on.
        NyPost1Click();
        break;
    case 6:
        ShowContactLinks(this);
        break;
    case 9:
        close();
        break;
    default:
        break;
    }
}

TContactDataForm *EnsureContactDataForm()
{
    if (!ContactDataForm) {
        ContactDataForm = new TContactDataForm;
        DeleteAtQuit(ContactDataForm, [] { ContactDataForm = nullptr; });
    }
    return ContactDataForm;
}

void ShowContactDataForm()
{
    // Without the data module no card is created; otherwise showCard does the showing.
    if (!DatabaseModule)
        return;
    TContactDataForm *form = EnsureContactDataForm();
    form->showCard();
}
