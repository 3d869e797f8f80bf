/*
 * Builds and runs the card for one deviation row of DeviationTable. buildFields lays out the bound
 * fields, the four check-list boxes and the text memos. The source's dataChanged and stateChanged
 * signals reload the card's own status box and check lists from the row. Those unbound controls
 * keep their values until WriteBack copies them into the row, which happens on a status change, in
 * Lagre1Click before post, and in preparePrint before a report. m_loadedId records the row they
 * came from, so DeviationCardShowsRow and SaveDeviationRow can tell whether a row typed in a list
 * must be saved through the card.
 */
#include "documents/ui/DeviationData.h"

#include "admin/ui/PersonsSelect.h"
#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/SendMail.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CodeRadioGroup.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DeviationData.h"
#include "documents/ui/AssetSelect.h"
#include "documents/ui/DocumentList.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintProducts.h"
#include "trade/ui/TradeCard.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

// The single card, made by EnsureDeviationDataForm and set back to null by the destructor and at
// quit, so callers test it against null before use.
TDeviationDataForm *DeviationDataForm = nullptr;

namespace {

// Key under which the card's position and size are saved in formClose and restored in formShow.
const QString DeviationDataPlacementName = QStringLiteral("DeviationDataForm");

// Null while DatabaseModule is missing; the constructor passes this straight to the base card, and
// SaveDeviationRow checks it before use.
Dataset *deviationDataDeviationTable()
{
    return DatabaseModule ? DatabaseModule->DeviationTable : nullptr;
}

// Grades are numbered from 1, one per grade text: with three texts the group gets (1, first text),
// (2, second text) and (3, third text).
QList<std::pair<int, QString>> gradeChoices()
{
    QList<std::pair<int, QString>> choices;
    for (int grade = 1; grade <= DeviationGradeTexts.size(); ++grade)
        choices.append({grade, DeviationGradeText(grade)});
    return choices;
}

} // namespace

// ---------------------------------------------------------------- a check list

DeviationCheckListBox::DeviationCheckListBox(DeviationCheckList list, const QString &title,
                                             QWidget *parent)
    : QGroupBox(title, parent), m_list(list)
{
    // Named after the stored column of the list, so each of the four boxes gets a distinct object
    // name.
    setObjectName(DeviationCheckListColumn(list) + QStringLiteral("List"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // One box per item in item order, so a box's index in m_boxes is the item's position in the
    // stored string and in ticks().
    for (const QString &text : DeviationCheckListItems(list)) {
        auto *box = new QCheckBox(text, this);
        // Only clicked is forwarded, which Qt emits for user clicks but not for setChecked, so
        // load() never reports a tick and never puts the row into edit.
        connect(box, &QCheckBox::clicked, this, &DeviationCheckListBox::ticked);
        layout->addWidget(box);
        m_boxes << box;
    }
    // The stretch keeps the boxes packed at the top when a shorter list stands beside a longer
    // one.
    layout->addStretch(1);
}

// The ticks in box order, the form DeviationCheckListString takes in WriteBack.
QList<bool> DeviationCheckListBox::ticks() const
{
    QList<bool> t;
    for (const QCheckBox *box : m_boxes)
        t << box->isChecked();
    return t;
}

void DeviationCheckListBox::load(const QString &stored)
{
    const QList<bool> t = ReadDeviationCheckList(m_list, stored);
    // QList::value gives false past the end, so when the parsed list is shorter than the items,
    // the remaining boxes are unticked.
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setChecked(t.value(i));
}

// ---------------------------------------------------------------- the card

TDeviationDataForm::TDeviationDataForm(QWidget *parent)
    : TRegisterCardForm(deviationDataDeviationTable(),
                        DatabaseModule ? DatabaseModule->DeviationSource : nullptr,
                        QStringLiteral("DeviationDataForm"), QStringLiteral("Avvik"), parent)
{
    // The caption's menu button opens the side command panel through Image4Click.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TDeviationDataForm::Image4Click);
    // The fields are built before the source's signals are connected, so StatusBox, GradeMarker
    // and CheckLists exist when the handlers below first run.
    buildFields();
    if (DataSource *s = source()) {
        // A new row, and the row as stored again after a cancel, load the card's own boxes.
        connect(s, &DataSource::dataChanged, this, [this](const Field &field) {
            // An invalid field is taken as a change of the whole row. The boxes reload only when
            // the row id differs from m_loadedId, so a change inside the same row does not wipe
            // ticks that are not yet written back.
            if (!field.isValid() && currentId() != m_loadedId)
                LoadFromRow();
            // The marker follows the grade both on a change of row and when the grade column alone
            // changes.
            if (!field.isValid() || field.name() == QLatin1String("grade"))
                updateGradeMarker();
        });
        connect(s, &DataSource::stateChanged, this, [this] {
            Dataset *ds = dataset();
            // Back in Browse after a post or a cancel, the boxes reload even when the id is
            // unchanged, so ticks left unsaved by a cancel are discarded.
            if (ds && ds->state() == Dataset::State::Browse)
                LoadFromRow();
        });
    }
    watchKeys();
    // A default size scaled for the screen; the placement restored in formShow can replace it.
    resize(scaledPixels(1000, this), scaledPixels(720, this));
}

TDeviationDataForm::~TDeviationDataForm()
{
    if (DeviationDataForm == this)
        DeviationDataForm = nullptr;
}

void TDeviationDataForm::buildFields()
{
    // With no DatabaseModule each look-up gets a null list instead of the build failing.
    TDatabaseModule *m = DatabaseModule;
    DataSource *s = source();
    CardFieldPanel *panel = addFieldPanel();
    // The common shape of the plain look-ups: a row field, its list, the shown fields separated by
    // ';', and an object name.
    auto lookup = [s, panel](const char *field, Dataset *list, const char *shown,
                             const char *name) {
        return cardLookup(s, QString::fromLatin1(field), list, QString::fromLatin1(shown), 15,
                          QString::fromLatin1(name), panel);
    };
    // Each date gets its own pick button named after the edit plus "Button", and that button fills
    // only that edit.
    auto date = [this, s, panel](const char *field, const char *name, const char *label) {
        DbDateEdit *e =
                cardDateEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
        QToolButton *b = cardPickButton(QString::fromLatin1(name) + QStringLiteral("Button"),
                                        QStringLiteral("Velg dato"), panel);
        connect(b, &QToolButton::clicked, this, [e] { PickDateInto(e); });
        // Column 0 of the field panel; the customer, order and project fields below go into column
        // 1.
        panel->addField(0, QString::fromUtf8(label), e, {b});
    };

    panel->addField(0, QStringLiteral("Tekst:"),
                    cardEdit(s, QStringLiteral("subject"), QStringLiteral("SubjectEdit"), panel));
    date("deviationdate", "DateEdit", "Dato:");
    date("duedate", "DueDateEdit", "Frist:");
    // The status box is not bound to the row: its value reaches the status column only through
    // WriteBack.
    StatusBox = new QComboBox(panel);
    StatusBox->setObjectName(QStringLiteral("StatusBox"));
    // The item data holds the status code, so LoadFromRow finds an item by code through findData
    // rather than by position.
    for (int code : DeviationStatusCodes)
        StatusBox->addItem(DeviationStatusText(code), code);
    // activated fires only for a user's choice, not for the setCurrentIndex in LoadFromRow, so
    // loading a row never writes back.
    connect(StatusBox, &QComboBox::activated, this, &TDeviationDataForm::StatusBoxChange);
    panel->addField(0, QStringLiteral("Status:"), StatusBox);
    panel->addField(0, QStringLiteral("Saksbehandler:"),
                    lookup("userid", m ? m->UserQS : nullptr, "initials;realname", "UserCombo"));
    panel->addField(
            0, QStringLiteral("Ansvarlig:"),
            lookup("mainperson", m ? m->UserQS : nullptr, "initials;realname", "MainPersonCombo"));
    PersonsMemo = cardMemo(s, QStringLiteral("persons"), QStringLiteral("PersonsMemo"), panel);
    PersonsButton =
            cardPickButton(QStringLiteral("PersonsButton"), QStringLiteral("Velg personer"), panel);
    connect(PersonsButton, &QToolButton::clicked, this, &TDeviationDataForm::PersonsClick);
    panel->addField(0, QStringLiteral("Involverte:"), PersonsMemo, {PersonsButton}, 2);
    panel->addField(0, QStringLiteral("Kostnad:"),
                    cardEdit(s, QStringLiteral("cost"), QStringLiteral("CostEdit"), panel));
    // The grade group is bound to the grade column; its changes reach updateGradeMarker through
    // the source's dataChanged.
    GradeGroup = new CodeRadioGroup(s, QStringLiteral("grade"), QStringLiteral("Alvorlighetsgrad:"),
                                    gradeChoices(), panel);
    GradeGroup->setObjectName(QStringLiteral("GradeGroup"));
    GradeMarker = new QFrame(panel);
    GradeMarker->setObjectName(QStringLiteral("GradeMarker"));
    GradeMarker->setFixedSize(scaledPixels(24, this), scaledPixels(24, this));
    panel->addField(0, QString(), GradeGroup, {GradeMarker}, 3);

    // Choosing a customer reopens the contact query limited to that company, in CompanyCloseUp.
    CompanyCombo = lookup("companyid", m ? m->CompanyQS : nullptr, "companyname", "CompanyCombo");
    connect(CompanyCombo, &DbLookupCombo::keyChosen, this, &TDeviationDataForm::CompanyCloseUp);
    panel->addField(1, QStringLiteral("Kunde:"), CompanyCombo);
    ContactCombo = lookup("contactid", m ? m->ContactQuery : nullptr, "realname", "ContactCombo");
    KeepRowContactListed(ContactCombo, source(), QStringLiteral("companyid"));
    panel->addField(1, QStringLiteral("Kundekontakt:"), ContactCombo);
    // Orders and invoices by number and subject, the newest first, searched as typed: a
    // business keeps tens of thousands.
    const QStringList numberAndSubject = {QStringLiteral("ordernumber"), QStringLiteral("subject")};
    panel->addField(1, QStringLiteral("Ordre:"),
                    cardSearchLookup(s, QStringLiteral("orderid"), QStringLiteral("orders"),
                                     numberAndSubject, numberAndSubject,
                                     QStringLiteral("`id` DESC"), QStringLiteral("OrderCombo"),
                                     panel));
    panel->addField(1, QStringLiteral("Faktura:"),
                    cardSearchLookup(s, QStringLiteral("invoiceid"), QStringLiteral("invoice"),
                                     numberAndSubject, numberAndSubject,
                                     QStringLiteral("`id` DESC"), QStringLiteral("InvoiceCombo"),
                                     panel));
    panel->addField(1, QStringLiteral("Leverandør:"),
                    lookup("vendorid", m ? m->CompanyQS : nullptr, "companyname", "VendorCombo"));
    panel->addField(1, QStringLiteral("Bestillingnr.:"),
                    lookup("poid", m ? m->PoQS : nullptr, "ordernumber", "PoCombo"));
    panel->addField(
            1, QStringLiteral("Kreditnota inn:"),
            cardEdit(s, QStringLiteral("creditinvoice"), QStringLiteral("CreditEdit"), panel));
    panel->addField(1, QStringLiteral("Kollinr./parti:"),
                    cardEdit(s, QStringLiteral("kolli"), QStringLiteral("KolliEdit"), panel));
    panel->addField(1, QStringLiteral("Prosjekt:"),
                    lookup("projectid", m ? m->ProjectQS : nullptr, "projectnumber;projectname",
                           "ProjectCombo"));
    panel->addField(1, QStringLiteral("System:"),
                    cardPartLookup(s, QStringLiteral("systemid"), QStringLiteral("projectid"),
                                   QStringLiteral("systemnumber;systemname"), 15,
                                   QStringLiteral("SystemCombo"), panel));
    AssetButton =
            cardPickButton(QStringLiteral("AssetButton"), QStringLiteral("Velg utstyr"), panel);
    connect(AssetButton, &QToolButton::clicked, this, &TDeviationDataForm::AssetClick);
    panel->addField(
            1, QStringLiteral("Utstyr:"),
            lookup("assetid", m ? m->AssetQS : nullptr, "assetnumber;assetname", "AssetCombo"),
            {AssetButton});
    const QStringList codeAndText = {QStringLiteral("productcode"), QStringLiteral("producttext")};
    panel->addField(1, QStringLiteral("Produkt:"),
                    cardSearchLookup(s, QStringLiteral("productid"), QStringLiteral("product"),
                                     codeAndText, codeAndText, QStringLiteral("`productcode`"),
                                     QStringLiteral("ProductCombo"), panel));
    panel->finish();

    auto *lists = new QWidget(body());
    auto *row = new QHBoxLayout(lists);
    row->setContentsMargins(0, 0, 0, 0);
    // This order fixes the order of CheckLists, which LoadFromRow and WriteBack both walk.
    const QList<std::pair<DeviationCheckList, const char *>> titles = {
            {DeviationCheckList::Type, "Type"},
            {DeviationCheckList::Cause, "Årsak"},
            {DeviationCheckList::Impact, "Konsekvens"},
            {DeviationCheckList::Corrective, "Standard tiltak"}};
    for (const auto &[list, title] : titles) {
        // Each box gets an equal share of the row's width.
        auto *box = new DeviationCheckListBox(list, QString::fromUtf8(title), lists);
        // A tick changes the row's text only at the write-back; the row is in edit at once.
        connect(box, &DeviationCheckListBox::ticked, this, [this] {
            if (Dataset *ds = dataset(); ds && hasRow() && !ds->isEditing())
                ds->edit();
        });
        CheckLists << box;
        row->addWidget(box, 1);
    }

    auto *texts = new CardFieldPanel(QStringLiteral("TextPanel"), 2, body());
    auto textMemo = [s, texts](const char *field, const char *name) {
        return cardMemo(s, QString::fromLatin1(field), QString::fromLatin1(name), texts);
    };
    texts->addField(0, QStringLiteral("Beskrivelse av avvik:"),
                    textMemo("description", "DescriptionMemo"), {}, 2);
    texts->addField(0, QStringLiteral("Avtalt med leverandør:"),
                    textMemo("vendortext", "VendorMemo"), {}, 2);
    texts->addField(1, QStringLiteral("Avtalt løsning med kunde:"),
                    textMemo("customersolution", "CustomerMemo"), {}, 2);
    texts->addField(1, QStringLiteral("Korrigerende tiltak:"),
                    textMemo("correctivetext", "CorrectiveMemo"), {}, 2);
    texts->finish();
    // The lists keep their natural height and the text panel takes the stretch; if the body has no
    // box layout, neither is added.
    if (auto *box = qobject_cast<QBoxLayout *>(body()->layout())) {
        box->addWidget(lists);
        box->addWidget(texts, 1);
    }
}

// ---------------------------------------------------------------- row and boxes

int TDeviationDataForm::rowInteger(const char *name) const
{
    // 0 when there is no current row, so updateGradeMarker then hides the marker.
    return hasRow() ? dataset()->fieldByName(QString::fromLatin1(name)).asInteger() : 0;
}

void TDeviationDataForm::LoadFromRow()
{
    if (!hasRow())
        return;
    Dataset *ds = dataset();
    // Set before the boxes are filled, so later field changes on this row do not trigger another
    // reload.
    m_loadedId = currentId();
    // A status outside the box's list leaves the box as it was.
    const int at = StatusBox->findData(ds->fieldByName(QStringLiteral("status")).asInteger());
    if (at >= 0)
        StatusBox->setCurrentIndex(at);
    for (DeviationCheckListBox *box : std::as_const(CheckLists)) {
        const Field f = ds->fieldByName(DeviationCheckListColumn(box->list()));
        // A NULL column is passed as an empty string.
        box->load(f.isNull() ? QString() : f.asString());
    }
}

void TDeviationDataForm::WriteBack()
{
    Dataset *ds = dataset();
    // With no row, or when the dataset refuses edit, nothing is written and the card keeps its
    // values.
    if (!hasRow() || (!ds->isEditing() && !ds->edit()))
        return;
    // The status and all four check-list columns are overwritten from the card, not merged with
    // what the row held.
    ds->fieldByName(QStringLiteral("status")).setAsInteger(StatusBox->currentData().toInt());
    for (DeviationCheckListBox *box : std::as_const(CheckLists))
        ds->fieldByName(DeviationCheckListColumn(box->list()))
                .setAsString(DeviationCheckListString(box->list(), box->ticks()));
}

void TDeviationDataForm::Lagre1Click()
{
    Dataset *ds = dataset();
    // Only a row in edit is saved; WriteBack then adds the status and ticks before the post.
    if (!ds || !ds->isEditing())
        return;
    WriteBack();
    ds->post();
}

void TDeviationDataForm::StatusBoxChange()
{
    // A change of status puts the row into edit and writes all four check lists as well, not only
    // the status.
    WriteBack();
}

void TDeviationDataForm::updateGradeMarker()
{
    // Example: grade 3 gives yellow; grade 0 (no row) or any grade above 5 leaves the colour empty
    // and hides the marker.
    const int grade = rowInteger("grade");
    QString color;
    if (grade == 1)
        color = QStringLiteral("lime");
    else if (grade == 2 || grade == 3)
        color = QStringLiteral("yellow");
    else if (grade == 4 || grade == 5)
        color = QStringLiteral("red");
    GradeMarker->setVisible(!color.isEmpty());
    GradeMarker->setStyleSheet(QStringLiteral("background:") + color +
                               QStringLiteral("; border-radius:6px;"));
}

// ---------------------------------------------------------------- show and close

void TDeviationDataForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    // With no DatabaseModule nothing on the card is refreshed.
    if (!m)
        return;
    RestoreWindowPlacement(this, DeviationDataPlacementName, WindowModeName);
    PaintCaptionPanel(MainPanel);
    for (Dataset *qs : {m->CompanyQS, m->UserQS, m->PoQS, m->ProjectQS, m->SystemQS, m->AssetQS})
        OpenLookupList(*m, qs);
    // The contacts are the card's look-up list: without the right they stay closed, without a
    // message on every card.
    if (!m->ContactQuery->isActive() && HasReadRight(QStringLiteral("contact")))
        m->ReopenContactQuery();
    // Recorded for the rest of the program while the card shows this row; updateCaption keeps it
    // current and formClose sets it to 0.
    CurrentDeviationId = currentId();
    // The row can move while the card is hidden, so the boxes, marker, caption, buttons and grade
    // group are all refreshed on each show.
    LoadFromRow();
    updateGradeMarker();
    updateCaption();
    UpdateButtons();
    GradeGroup->refresh();
}

void TDeviationDataForm::formClose()
{
    SaveWindowPlacement(this, DeviationDataPlacementName, WindowModeName);
    CurrentDeviationId = 0;
    // -1 means nothing loaded, so the next row change reloads the boxes and DeviationCardShowsRow
    // stays false.
    m_loadedId = -1;
}

void TDeviationDataForm::updateCaption()
{
    // The title depends on the row's kind in object_tag, so the caption, the print title and the
    // mail all use the kind's title.
    DeviationTitle = DeviationKindTitle(rowInteger("object_tag"));
    // A hidden card does not claim the current id.
    if (isVisible())
        CurrentDeviationId = currentId();
    setWindowTitle(DeviationTitle);
    MainPanel->setCaption(DeviationTitle);
}

// ---------------------------------------------------------------- commands

void TDeviationDataForm::CompanyCloseUp(const QVariant &companyId)
{
    if (!DatabaseModule)
        return;
    // Views of the contact query are told before it is reopened with the new condition.
    AnnounceViewChange(DatabaseModule->ContactQuery);
    // Example: company 42 gives "companyid=42"; an empty key converts to 0 and gives
    // "companyid=0".
    ContactWhere = QStringLiteral("companyid=") + QString::number(companyId.toInt());
    DatabaseModule->ReopenContactQuery();
}

void TDeviationDataForm::PersonsClick()
{
    if (hasRow())
        SelectPersons(dataset());
}

void TDeviationDataForm::AssetClick()
{
    if (hasRow() || dataset()->isEditing())
        PickAssetInto(dataset());
}

void TDeviationDataForm::preparePrint()
{
    // The report reads the row, so the card's status and ticks are written back first; this also
    // puts the row into edit.
    WriteBack();
    // Example: row 17 prints with the title D17.
    PrintTitle = QLatin1Char('D') + QString::number(currentId());
    PrintLayoutProc = PrintDeviation;
}

void TDeviationDataForm::Print1Click()
{
    if (!hasRow())
        return;
    // Print and preview both go through preparePrint, so both show what the card shows.
    preparePrint();
    RunPrintJob();
}

void TDeviationDataForm::Preview1Click()
{
    if (!hasRow())
        return;
    preparePrint();
    ShowPrintPreview();
}

void TDeviationDataForm::Send1Click()
{
    if (!hasRow())
        return;
    const DeviationMail mail =
            DeviationMailOf(rowInteger("contactid"), currentId(), DeviationTitle);
    SendMail(mail.recipient, mail.subject, QString(), mail.attachment);
}

void TDeviationDataForm::Links1Click()
{
    if (!hasRow())
        return;
    const QString id = QString::number(currentId());
    // Only a result of 1 from the links dialog opens the document list, filtered to documents
    // whose otherid is this row's id.
    if (ShowLinks(this, QStringLiteral("1XXXXXXXX"), DeviationTitle + QLatin1Char(' ') + id) == 1) {
        InstallDocumentArchive();
        ShowDocumentList(QStringLiteral("document.otherid=") + id,
                         QStringLiteral("Dokument til ") + DeviationTitle + QLatin1Char(' ') + id);
    }
}

void TDeviationDataForm::Image4Click()
{
    // The number chosen on the panel runs at once through runPanelCommand.
    runPanelCommand(BuildMenuPanel(0, 0, DeviationTitle, QStringLiteral("PP@L"), this));
}

void TDeviationDataForm::runPanelCommand(int number)
{
    // Any number not listed here does nothing.
    switch (number) {
    case 6:
        Links1Click();
        break;
    case 7:
        Print1Click();
        break;
    case 71:
        Preview1Click();
        break;
    case 11:
        Send1Click();
        break;
    case 9:
        close();
        break;
    default:
        break;
    }
}

TDeviationDataForm *EnsureDeviationDataForm()
{
    if (!DeviationDataForm) {
        DeviationDataForm = new TDeviationDataForm;
        // At quit the form is removed and the global is cleared, so a later call makes a new card.
        DeleteAtQuit(DeviationDataForm, [] { DeviationDataForm = nullptr; });
    }
    return DeviationDataForm;
}

void ShowDeviationDataForm()
{
    // Without DatabaseModule no card is created.
    if (DatabaseModule)
        EnsureDeviationDataForm()->showCard();
}

bool DeviationCardShowsRow()
{
    TDeviationDataForm *card = DeviationDataForm;
    // All five must hold: a card exists and is visible, no shared list view has displaced it, it
    // has a current row, and its boxes were loaded from that row, since a mismatch means the ticks
    // on screen belong to another row.
    return card && card->isVisible() && !SharedCardView::displacedIn(card) && card->hasRow() &&
            card->currentId() == card->loadedId();
}

void SaveDeviationRow()
{
    Dataset *ds = deviationDataDeviationTable();
    // Nothing to save unless the table is in edit.
    if (!ds || !ds->isEditing())
        return;
    // Through the card, WriteBack adds the status and ticks before the post; otherwise the row is
    // posted as it was typed.
    if (DeviationCardShowsRow())
        DeviationDataForm->Lagre1Click();
    else
        ds->post();
}
