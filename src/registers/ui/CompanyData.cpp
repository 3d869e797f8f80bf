/*
 * The card window for one row of CompanyTable. It builds the field panel, keeps its own read-only
 * query of the company's contacts to feed the "Kontakt:" lookup, and opens the windows tied to the
 * company: contacts, hours, documents, folders and links. formShow restores placement, fills the
 * branch list, points the shared ContactQuery at this company, reads the private contacts and sets
 * the country label. readContacts caches the company it last read in m_contactsOf, and setting
 * that to -1 forces a fresh read; formShow, rightsChanged and the contact signals hooked in the
 * constructor do this. Only one card exists, held in CompanyDataForm and made by
 * EnsureCompanyDataForm.
 */
#include "registers/ui/CompanyData.h"

#include "core/AccessRights.h"
#include "core/CountryUnit.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/HttpDownload.h"
#include "core/SendMail.h"
#include "core/WebDocuments.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/SqlQuery.h"
#include "platform/ui/DbControls.h"
#include "registers/CompanyList.h"
#include "registers/ui/CompanyInifile.h"
#include "registers/ui/ContactData.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/CountryUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include <memory>

// The single card, or nullptr until EnsureCompanyDataForm creates it; the destructor and the quit
// hook both reset it.
TCompanyDataForm *CompanyDataForm = nullptr;

namespace {

// The key formShow restores the window placement from and formClose saves it under; both must use
// the same text.
const QString CompanyDataPlacementName = QStringLiteral("CompanyDataForm");

// Null while DatabaseModule is not set, so every caller checks the result before using it.
Dataset *companyDataCompanyTable()
{
    return DatabaseModule ? DatabaseModule->CompanyTable : nullptr;
}

// Gives an empty text when there is no table, it is closed, or it has no row, so captions and ids
// never touch a missing row. An "id" read this way turns into 0 through toInt.
QString companyText(const char *field)
{
    Dataset *ds = companyDataCompanyTable();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return QString();
    return ds->fieldByName(QString::fromLatin1(field)).asString();
}

} // namespace

// The table and source may be null when DatabaseModule is missing; formShow and readContacts
// return early in that case.
TCompanyDataForm::TCompanyDataForm(QWidget *parent)
    : TRegisterCardForm(companyDataCompanyTable(),
                        DatabaseModule ? DatabaseModule->CompanySource : nullptr,
                        QStringLiteral("CompanyDataForm"), QStringLiteral("Firmadata"), parent)
{
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TCompanyDataForm::Image4Click);
    AdminButton = cardTextButton(QStringLiteral("AdminButton"), QStringLiteral("Innstillinger"),
                                 QStringLiteral("Innstillingsfil"), MainPanel);
    // Stays hidden until Admin1Click confirms the admin right on the company register.
    AdminButton->hide();
    MainPanel->contentLayout()->insertWidget(0, AdminButton);
    connect(AdminButton, &QToolButton::clicked, this, [] {
        TCompanyIniFileForm *form = EnsureCompanyIniFileForm();
        form->show();
        form->raise();
    });
    // Its own list, not the shared contact query other windows filter as they need.
    m_contacts = new Dataset(Dataset::Kind::Query, this);
    m_contacts->setObjectName(QStringLiteral("CompanyContacts"));
    m_contacts->setReadOnly(true);
    m_contacts->setSql(QStringLiteral("SELECT `id`, `realname` FROM `contact` "
                                      "WHERE `companyid`=:company ORDER BY `realname`"));
    buildFields();

    PopupMenu1->addSeparator();
    addMenuEntry(this, PopupMenu1, QStringLiteral("Kontakter1"), QStringLiteral("Kontakter"), {},
                 [this] { Kontakter1Click(); });
    addMenuEntry(this, PopupMenu1, QStringLiteral("Timeregistreringer1"),
                 QStringLiteral("Timeregistreringer"), {}, [this] {
                     // With no row there is no company id, so no window is opened.
                     if (hasRow())
                         OpenWindow(&WindowHooks::showCompanyHours, currentId());
                 });
    addMenuEntry(this, PopupMenu1, QStringLiteral("Dokumenter1"), QStringLiteral("Dokumenter"), {},
                 [this] {
                     if (hasRow())
                         OpenWindow(&WindowHooks::showRecordDocuments, QStringLiteral("companyid"),
                                    currentId(),
                                    QStringLiteral("Dokument: ") + companyText("companyname"));
                 });
    // Has no visible entry and is reached only by Ctrl+Alt+I.
    addHiddenMenuEntry(this, PopupMenu1, QStringLiteral("Admin1"), QStringLiteral("Admin"),
                       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), [this] { Admin1Click(); });
    watchKeys();
    if (DataSource *s = source()) {
        // An invalid field is taken as a change to the whole row, so both the country label and
        // the contacts are refreshed. Contacts are read only while the card is visible, because
        // formShow reads them again anyway.
        connect(s, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid() || field.name() == QLatin1String("country"))
                CountryCodeChange();
            if ((!field.isValid() || field.name() == QLatin1String("id")) && isVisible())
                readContacts();
        });
    }
    if (DatabaseModule) {
        // A contact saved or deleted elsewhere changes the company's list.
        Dataset *contacts = DatabaseModule->ContactQuery;
        // Resetting m_contactsOf stops readContacts from returning early when the company id has
        // not changed.
        auto reread = [this] {
            if (isVisible()) {
                m_contactsOf = -1;
                readContacts();
            }
        };
        // The flag is shared through a pointer so that each call of the lambda sees the state from
        // the previous call. Only a move from editing to not editing triggers a reread:
        // insert→browse does, browse→browse does not.
        auto wasEditing = std::make_shared<bool>(false);
        connect(contacts, &Dataset::stateChanged, this, [contacts, reread, wasEditing] {
            const bool editing = contacts->isEditing();
            if (*wasEditing && !editing)
                reread();
            *wasEditing = editing;
        });
        // A deleted contact also changes the company's list.
        connect(contacts, &Dataset::rowRemoved, this, reread);
    }
    resize(scaledPixels(820, this), scaledPixels(600, this));
}

TCompanyDataForm::~TCompanyDataForm()
{
    if (CompanyDataForm == this)
        CompanyDataForm = nullptr;
}

// Column 0 holds the name, communication and address fields. Column 1 holds the register numbers,
// notes, check boxes and folder.
void TCompanyDataForm::buildFields()
{
    DataSource *s = source();
    CardFieldPanel *panel = addFieldPanel();
    // Each edit is bound to field on the card's source and placed in the panel.
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    NameEdit = edit("companyname", "NameEdit");
    panel->addField(0, QStringLiteral("Firmanavn:"), NameEdit);
    panel->addField(0, QStringLiteral("Telefon:"), edit("phone", "PhoneEdit"));
    panel->addField(0, QStringLiteral("Telefax:"), edit("telefax", "TelefaxEdit"));
    EmailEdit = edit("email", "EmailEdit");
    QToolButton *mail = cardTextButton(QStringLiteral("EmailButton"), QStringLiteral("@"),
                                       QStringLiteral("Ny epost"), panel);
    connect(mail, &QToolButton::clicked, this, &TCompanyDataForm::EmailButtonClick);
    panel->addField(0, QStringLiteral("Epost:"), EmailEdit, {mail});
    HomepageEdit = edit("homepage", "HomepageEdit");
    QToolButton *web = cardTextButton(QStringLiteral("HomepageButton"), QStringLiteral("www"),
                                      QStringLiteral("Åpne hjemmesiden"), panel);
    connect(web, &QToolButton::clicked, this, &TCompanyDataForm::HomepageButtonClick);
    panel->addField(0, QStringLiteral("Hjemmeside:"), HomepageEdit, {web});
    // Stores the contact id in defaultcontact and shows its realname taken from m_contacts, so the
    // list only offers this company's contacts.
    DefaultContactCombo =
            cardLookup(s, QStringLiteral("defaultcontact"), m_contacts, QStringLiteral("realname"),
                       15, QStringLiteral("DefaultContactCombo"), panel);
    DefaultContactButton = cardPickButton(QStringLiteral("DefaultContactButton"),
                                          QStringLiteral("Vis kontakt"), panel);
    connect(DefaultContactButton, &QToolButton::clicked, this,
            &TCompanyDataForm::DefaultContactButtonClick);
    panel->addField(0, QStringLiteral("Kontakt:"), DefaultContactCombo, {DefaultContactButton});
    panel->addField(0, QStringLiteral("Gateadresse:"), edit("streetaddress", "StreetEdit"));
    panel->addField(0, QStringLiteral("Postadresse:"), edit("postaladdress", "PostalAddressEdit"));
    addPostalFields(panel, 0);
    CountryEdit = edit("country", "CountryEdit");
    CountryEdit->setToolTip(QStringLiteral("Landskode etter ISO-3166-1"));
    QToolButton *country = cardTextButton(QStringLiteral("CountryButton"), QStringLiteral("?"),
                                          QStringLiteral("Landsinformasjon"), panel);
    connect(country, &QToolButton::clicked, this,
            [this] { ShowCountryUnitForm(CountryEdit->text()); });
    CountryLabel = new QLabel(panel);
    CountryLabel->setObjectName(QStringLiteral("CountryLabel"));
    panel->addField(0, QStringLiteral("Land:"), CountryEdit, {country, CountryLabel});

    panel->addField(1, QStringLiteral("Kundenr.:"), edit("custno", "CustNoEdit"));
    panel->addField(1, QStringLiteral("Org. nr.:"), edit("orgnumber", "OrgNumberEdit"));
    BranchCombo =
            cardCombo(s, QStringLiteral("branch"), {}, true, QStringLiteral("BranchCombo"), panel);
    panel->addField(1, QStringLiteral("Bransje:"), BranchCombo);
    panel->addField(1, QStringLiteral("Bankkonto:"), edit("bankaccount", "BankAccountEdit"));
    panel->addField(1, QStringLiteral("Vår kontakt:"),
                    cardLookup(s, QStringLiteral("mycontact"),
                               DatabaseModule ? DatabaseModule->UserQS : nullptr,
                               QStringLiteral("initials"), 15, QStringLiteral("MyContactCombo"),
                               panel));
    panel->addField(1, QStringLiteral("Mobiltelefon:"), edit("company_wan", "MobileEdit"));
    auto *memo = new DbMemo(s, QStringLiteral("object_text"), panel);
    memo->setObjectName(QStringLiteral("NoteMemo"));
    panel->addField(1, QStringLiteral("Notat:"), memo, {}, 3);
    auto *boxes = new QWidget(panel);
    auto *boxLayout = new QGridLayout(boxes);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // Each tuple is the field, its caption and the value stored when ticked; unticked always
    // stores "0". Publisert stores "5" in rwx_all instead of "1".
    const QList<std::tuple<const char *, const char *, const char *>> checks = {
            {"customer", "Kunde", "1"},
            {"vendor", "Leverandør", "1"},
            {"equipvendor", "UtstyrLeverandør", "1"},
            {"partner", "Avtale eller partner", "1"},
            {"blacklisted", "Svartelistet", "1"},
            {"tax", "Momspliktig", "1"},
            {"rwx_all", "Publisert", "5"},
    };
    int i = 0;
    for (const auto &[field, text, on] : checks) {
        auto *box = new DbCheckBox(QString::fromUtf8(text), boxes);
        box->setObjectName(QString::fromLatin1(field) + QStringLiteral("Check"));
        box->setValues(QString::fromLatin1(on), QStringLiteral("0"));
        box->setField(s, QString::fromLatin1(field));
        // Two boxes per row: i=6 (Publisert) goes to row 3, column 0.
        boxLayout->addWidget(box, i / 2, i % 2);
        ++i;
    }
    panel->addField(1, QString(), boxes);
    FolderEdit = edit("companyfolder", "FolderEdit");
    // Builds one of the folder field's buttons and connects it to the given member handler.
    auto folderButton = [this, panel](const char *name, const char *text, const char *hint,
                                      void (TCompanyDataForm::*handler)()) {
        QToolButton *b = cardTextButton(QString::fromLatin1(name), QString::fromUtf8(text),
                                        QString::fromUtf8(hint), panel);
        connect(b, &QToolButton::clicked, this, handler);
        return b;
    };
    panel->addField(1, QStringLiteral("Mappe:"), FolderEdit,
                    {folderButton("OpenLocalFolderButton", "L", "Åpne lokal mappe",
                                  &TCompanyDataForm::OpenLocalFolderClick),
                     folderButton("OpenFolderInBrowserButton", "W", "Åpne mappen i nettleser",
                                  &TCompanyDataForm::OpenFolderInBrowserClick),
                     folderButton("InsertFolderButton", "...", "Sett inn mappeplasering",
                                  &TCompanyDataForm::InsertFolderClick)});
    panel->finish();
}

// Offers every distinct non-empty branch already used, sorted and capped at 500. If the query
// fails the list is left empty, but the combo is still cleared.
void TCompanyDataForm::fillBranches()
{
    if (!DatabaseModule)
        return;
    QStringList branches;
    SqlQuery q(DatabaseModule->MyConnection);
    if (q.exec(QStringLiteral("SELECT DISTINCT branch FROM company WHERE branch<>'' ORDER BY "
                              "branch LIMIT 500"))) {
        while (q.next())
            branches << q.value(0).toString();
    }
    // Keeps the combo's change signals from reaching listeners while it is cleared and refilled.
    const QSignalBlocker block(BranchCombo);
    BranchCombo->clear();
    SizeApartFromEntries(BranchCombo);
    BranchCombo->addItems(branches);
    BranchCombo->refresh();
}

// Does nothing without a table, so DatabaseModule is non-null below.
void TCompanyDataForm::formShow()
{
    Dataset *ds = companyDataCompanyTable();
    if (!ds)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, CompanyDataPlacementName, WindowModeName);
    fillBranches();
    // Taken before the contact query is reopened; it is the id recorded as the last and current
    // company.
    const int id = currentId();
    // The company's contacts are read only with the read right on them; without it the card
    // opens on its company without a message each time.
    if (ds->state() != Dataset::State::Insert && HasReadRight(QStringLiteral("contact"))) {
        AnnounceViewChange(DatabaseModule->ContactQuery);
        ContactWhere = QStringLiteral("companyid=") + QString::number(id);
        DatabaseModule->ReopenContactQuery();
    }
    // Forces a reread even when the card shows the same company as before.
    m_contactsOf = -1;
    readContacts();
    // Without a download server a missing country file stays missing: opening a card must not
    // answer with the download's message every time.
    refreshCountryLabel(DownloadServerUrl(QString()).isEmpty() ? CountryDownload::Never
                                                               : CountryDownload::Allowed);
    LastCompanyId = id;
    LastCompanyText = companyText("companyname");
    CurrentCompanyId = id;
    UpdateButtons();
}

void TCompanyDataForm::formClose()
{
    SaveWindowPlacement(this, CompanyDataPlacementName, WindowModeName);
    CurrentCompanyId = 0;
}

void TCompanyDataForm::updateCaption()
{
    MainPanel->setCaption(QStringLiteral("Firmadata [") + QString::number(currentId()) +
                          QLatin1Char(']'));
}

// A missing country file is fetched when the card opens, not again on every row change or key
// press.
void TCompanyDataForm::CountryCodeChange()
{
    // A missing country file is fetched when the card opens, not again on every row or key.
    if (isVisible())
        refreshCountryLabel(CountryDownload::Never);
}

// Only a code that reads as a number above 0 sets the label. "578" looks up a name, while "NO" or
// an empty text reads as 0 and leaves the label's previous text as it was.
void TCompanyDataForm::refreshCountryLabel(CountryDownload download)
{
    const QString code = CountryEdit->text().trimmed();
    if (code.toInt() > 0)
        CountryLabel->setText(CountryNameByCode(code, download));
}

// The base class updates the card first; the forced reread then applies the read right the user
// has now.
void TCompanyDataForm::rightsChanged()
{
    TRegisterCardForm::rightsChanged();
    m_contactsOf = -1;
    readContacts();
}

// During an insert the id is 0, so the query is closed and the lookup is left empty.
void TCompanyDataForm::readContacts()
{
    Dataset *ds = companyDataCompanyTable();
    if (!DatabaseModule || !ds)
        return;
    // A company being added has no contacts; its id is known once it is saved.
    const int id = ds->state() == Dataset::State::Insert ? 0 : currentId();
    // A query closed by a refused or empty read fails the isActive check, so a later call with the
    // same id tries again.
    if (id == m_contactsOf && m_contacts->isActive())
        return;
    m_contactsOf = id;
    m_contacts->close();
    // Without the read right on contacts, the lookup stays empty and no message is shown.
    if (id <= 0 || !HasReadRight(QStringLiteral("contact")))
        return;
    m_contacts->setDatabase(DatabaseModule->MyConnection);
    m_contacts->setParam(QStringLiteral("company"), id);
    m_contacts->open();
}

// hasRow is tested before ds is used. A row in insert state, or an id of 0 or less, counts as not
// saved.
bool TCompanyDataForm::companySaved()
{
    Dataset *ds = companyDataCompanyTable();
    if (hasRow() && ds->state() != Dataset::State::Insert && currentId() > 0)
        return true;
    Prompt::refuse(QStringLiteral("Firmaet er ikke lagret ennå. Lagre det før du legger inn "
                                  "kontakter."));
    return false;
}

// CurrentCompanyId is set before the list opens, so the list works on this company.
void TCompanyDataForm::Kontakter1Click()
{
    if (!companySaved() || !DatabaseModule->MayReadTable(QStringLiteral("contact")))
        return;
    const int id = currentId();
    CurrentCompanyId = id;
    TContactListForm *list = EnsureContactListForm();
    list->MainPanel->setCaption(QStringLiteral("Kontakter for ") + companyText("companyname"));
    list->showWhere(QStringLiteral("companyid=") + QString::number(id));
    list->raise();
}

// The contact card is opened on the default contact if it is found, else on the first contact,
// else on a new inserted contact.
void TCompanyDataForm::DefaultContactButtonClick()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !companySaved() || !m->MayReadTable(QStringLiteral("contact")))
        return;
    const int id = currentId();
    CurrentCompanyId = id;
    // The contact card edits the shared contact query: it is given this company's contacts.
    AnnounceViewChange(m->ContactQuery);
    ContactWhere = QStringLiteral("companyid=") + QString::number(id);
    // If the reopen fails, the card is not opened.
    if (!m->ReopenContactQuery())
        return;
    Dataset *contacts = m->ContactQuery;
    // An empty defaultcontact reads as 0 and skips the locate.
    const int contact = companyText("defaultcontact").toInt();
    if (contact > 0 && contacts->locate(QStringLiteral("id"), contact)) {
        ShowContactDataForm();
        return;
    }
    if (!contacts->isEmpty()) {
        contacts->first();
        ShowContactDataForm();
        return;
    }
    // A company without contacts: a new one of its own (the new row takes CurrentCompanyId).
    if (contacts->insert())
        ShowContactDataForm();
}

// Opens the homepage text through the same row web-address helper the folder's browser button
// uses.
void TCompanyDataForm::HomepageButtonClick()
{
    OpenRowWebAddress(HomepageEdit->text());
}

// An empty address opens no mail; otherwise subject, body and attachment are left empty.
void TCompanyDataForm::EmailButtonClick()
{
    if (!EmailEdit->text().isEmpty())
        SendMail(EmailEdit->text(), QString(), QString(), QString());
}

// An empty folder text does nothing.
void TCompanyDataForm::OpenLocalFolderClick()
{
    const QString folder = FolderEdit->text().trimmed();
    if (folder.isEmpty())
        return;
    // The message names the local path when one was found, otherwise the text as entered.
    const QString local = DocumentLocalPath(folder, true);
    // Only a folder is handed to the desktop: a file named in a shared row is never started.
    if (local.isEmpty() || !QFileInfo(local).isDir()) {
        Prompt::message(MissingFolderText(local.isEmpty() ? folder : local), QString(),
                        MessageKind::Warning);
        return;
    }
    Shell::openDocument(QUrl::fromLocalFile(local).toString());
}

void TCompanyDataForm::OpenFolderInBrowserClick()
{
    OpenRowWebAddress(FolderEdit->text());
}

// The row is put into edit mode before the dialog opens; if the user cancels or no web URL can be
// made, the row stays in edit mode and unchanged.
void TCompanyDataForm::InsertFolderClick()
{
    Dataset *ds = companyDataCompanyTable();
    if (!hasRow() || !ds->edit())
        return;
    // The folder dialog starts at the local path of the folder already stored.
    const QString chosen = SelectFolder(DocumentLocalPath(FolderEdit->text().trimmed(), true));
    if (chosen.isEmpty())
        return;
    const QString url = DocumentWebUrl(chosen, true);
    if (url.isEmpty())
        return;
    // The web URL form of the chosen folder is stored, not the local path.
    ds->fieldByName(QStringLiteral("companyfolder")).setAsString(url);
}

// Without the admin right, a refusal is shown and the settings button stays hidden.
void TCompanyDataForm::Admin1Click()
{
    if (!HasAdminRight(QStringLiteral("company"))) {
        Prompt::refuse(QStringLiteral("Du har ikke administratorrett til firmaregisteret."));
        return;
    }
    AdminButton->show();
}

// The menu panel returns the number of the chosen command, which runPanelCommand handles.
void TCompanyDataForm::Image4Click()
{
    runPanelCommand(
            BuildMenuPanel(0, 0, QStringLiteral("Firmadata"), QStringLiteral("L-112"), this));
}

// 6 opens the links, 9 closes the card, 112 opens the contacts; any other number, including a
// cancelled menu, does nothing.
void TCompanyDataForm::runPanelCommand(int number)
{
    switch (number) {
    case 6:
        ShowCompanyLinks(this);
        break;
    case 9:
        close();
        break;
    case 112:
        Kontakter1Click();
        break;
    default:
        break;
    }
}

// The card is created on first use; DeleteAtQuit also clears the global when the application
// quits.
TCompanyDataForm *EnsureCompanyDataForm()
{
    if (!CompanyDataForm) {
        CompanyDataForm = new TCompanyDataForm;
        DeleteAtQuit(CompanyDataForm, [] { CompanyDataForm = nullptr; });
    }
    return CompanyDataForm;
}

// Without DatabaseModule no card is created.
void ShowCompanyDataForm()
{
    if (!DatabaseModule)
        return;
    TCompanyDataForm *form = EnsureCompanyDataForm();
    form->showCard();
}

// Nothing happens unless CompanyTable is open and has a row, so companyText gives the current
// company.
void ShowCompanyLinks(QWidget *owner)
{
    Dataset *ds = companyDataCompanyTable();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // Each choice from 1 to 10 opens one window; any other value opens nothing. The list windows
    // for offers, orders, invoices and entries get a companyid filter on their shared table before
    // they open.
    const int choice = ShowLinks(owner, QStringLiteral("123456789A"), companyText("companyname"));
    if (choice == 3) {
        OpenWindow(&WindowHooks::showCompanyHours, companyText("id").toInt());
    } else if (choice == 2) {
        OpenWindow(&WindowHooks::showCompanyItems, companyText("id").toInt());
    } else if (choice == 9) {
        OpenWindow(&WindowHooks::showAssetList,
                   QStringLiteral("vendor=") + QString::number(companyText("id").toInt()));
    } else if (choice == 4) {
        SetSharedFilter(DatabaseModule->OfferTable,
                        QStringLiteral("companyid=") + QString::number(companyText("id").toInt()));
        OpenWindow(&WindowHooks::showOfferList);
    } else if (choice == 5) {
        SetSharedFilter(DatabaseModule->OrderTable,
                        QStringLiteral("companyid=") + QString::number(companyText("id").toInt()));
        OpenWindow(&WindowHooks::showOrderList);
    } else if (choice == 6) {
        // The purchase-order filter adds the id text as read, not the number from toInt.
        OpenWindow(&WindowHooks::showPOList, QStringLiteral("companyid=") + companyText("id"));
    } else if (choice == 7) {
        SetSharedFilter(DatabaseModule->InvoiceTable,
                        QStringLiteral("companyid=") + QString::number(companyText("id").toInt()));
        OpenWindow(&WindowHooks::showInvoiceList, false, true);
    } else if (choice == 8) {
        SetSharedFilter(DatabaseModule->EntriesTable,
                        QStringLiteral("companyid=") + QString::number(companyText("id").toInt()));
        OpenWindow(&WindowHooks::showEntriesList, true);
    } else if (choice == 1) {
        OpenWindow(&WindowHooks::showDatasetDocuments, DatabaseModule->CompanyTable,
                   QStringLiteral("companyid"), QStringLiteral("Dokument: "),
                   QStringLiteral("companyname"));
    } else if (choice == 10) {
        OpenWindow(&WindowHooks::showCompanyDeviations, companyText("id").toInt());
    }
}
