/*
 * Holds the equipment card and the links from an equipment row to its related lists.
 * TAssetDataForm is a register card on DatabaseModule's AssetTable. buildFields binds edits,
 * lookups, date edits and AssetCodeCombo boxes to the Assetsource data source. rowShown records
 * the current row in CurrentAssetId, LastAssetId and the last-record text whenever the card shows,
 * moves to another row or saves a new one. ShowAssetRelated reads the current row's id and opens
 * the chosen list filtered by assetid; the card and the list both use it. One card is kept in
 * AssetDataForm: EnsureAssetDataForm creates it, and the destructor or the quit hook clears it.
 */
#include "documents/ui/AssetData.h"

#include "admin/ui/PersonsSelect.h"
#include "admin/ui/TFM.h"
#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "documents/AssetList.h"
#include "documents/ui/AssetList.h"
#include "documents/ui/DeviationList.h"
#include "documents/ui/DocumentList.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POList.h"
#include "trade/ui/TradeCard.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

// The single card, null until EnsureAssetDataForm creates it and reset when it is destroyed or at
// quit.
TAssetDataForm *AssetDataForm = nullptr;

namespace {

const QString AssetDataPlacementName = QStringLiteral("AssetDataForm");

Dataset *assetDataAssetTable()
{
    // Null while there is no database module; each helper below copes with that.
    return DatabaseModule ? DatabaseModule->AssetTable : nullptr;
}

bool hasAssetRow()
{
    Dataset *ds = assetDataAssetTable();
    // A row counts only when the table is open and holds at least one record.
    return ds && ds->isActive() && !ds->isEmpty();
}

QString assetText(const char *field)
{
    // Without a row the text is empty.
    return hasAssetRow() ? assetDataAssetTable()->fieldByName(QString::fromLatin1(field)).asString()
                         : QString();
}

int assetId()
{
    // 0 stands for "no row", and ShowAssetRelated stops on any id up to 0.
    return hasAssetRow() ? assetDataAssetTable()->fieldByName(QStringLiteral("id")).asInteger() : 0;
}

} // namespace

// ---------------------------------------------------------------- code lists

AssetCodeCombo::AssetCodeCombo(DataSource *source, const QString &field, const QStringList &names,
                               QWidget *parent)
    : QComboBox(parent), m_link(this)
{
    // Not editable, so only a list entry can be picked; its index is the code stored.
    setEditable(false);
    addItems(names);
    m_link.setDataSource(source);
    m_link.setFieldName(field);
    connect(&m_link, &DbFieldLink::refreshNeeded, this, &AssetCodeCombo::refresh);
    // activated fires only for the user's choice. When the row cannot enter edit or the write
    // fails, refresh puts the box back on the stored code.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_link.beginEdit() || !m_link.write(index))
            refresh();
    });
    refresh();
}

void AssetCodeCombo::refresh()
{
    const Field f = m_link.field();
    // A null or unknown field gives -1, which clears the selection below.
    const int code = f.isValid() && !f.isNull() ? f.asInteger() : -1;
    // Blocks currentIndexChanged and similar signals while the box is set from the data, so other
    // listeners see no change.
    const QSignalBlocker quiet(this);
    // A code outside the list shows nothing: code 7 in a five-entry list gives -1.
    setCurrentIndex(code >= 0 && code < count() ? code : -1);
}

// ---------------------------------------------------------------- links

void ShowAssetRelated(AssetRelated kind)
{
    TDatabaseModule *m = DatabaseModule;
    const int id = assetId();
    // Without a module or a current row, no list opens.
    if (!m || id <= 0)
        return;
    // The shared condition for the lists; the documents list gets the column qualified with its
    // table instead.
    const QString condition = QStringLiteral("assetid=") + QString::number(id);
    switch (kind) {
    case AssetRelated::Documents:
        ShowDocumentList(QStringLiteral("document.assetid=") + QString::number(id),
                         QStringLiteral("Dokument: ") + assetText("assetnumber"));
        break;
    case AssetRelated::Hours:
        OpenWindow(&WindowHooks::showAssetHours, id);
        break;
    case AssetRelated::Jobs:
        // JobWhere gets the condition before the jobs window opens.
        AnnounceViewChange(m->JobQuery);
        JobWhere = condition;
        OpenWindow(&WindowHooks::showJobs);
        break;
    case AssetRelated::Entries:
        // The filter is set on the shared table before the list is shown, so the list opens on
        // this equipment's rows.
        SetSharedFilter(m->EntriesTable, condition);
        ShowEntriesList(true);
        break;
    case AssetRelated::Items:
        ShowItemsListWhere(condition, false);
        break;
    case AssetRelated::Offers:
        SetSharedFilter(m->OfferTable, condition);
        ShowOfferList();
        break;
    case AssetRelated::Orders:
        SetSharedFilter(m->OrderTable, condition);
        ShowOrderList();
        break;
    case AssetRelated::Purchases:
        ShowPOListFiltered(condition);
        break;
    case AssetRelated::Invoices:
        SetSharedFilter(m->InvoiceTable, condition);
        ShowInvoiceList(false, true);
        break;
    case AssetRelated::Deviations:
        ShowDeviationListFiltered(condition);
        break;
    }
}

// ---------------------------------------------------------------- the card

TAssetDataForm::TAssetDataForm(QWidget *parent)
    : TRegisterCardForm(assetDataAssetTable(),
                        DatabaseModule ? DatabaseModule->Assetsource : nullptr,
                        QStringLiteral("AssetDataForm"), QStringLiteral("Utstyrdata"), parent)
{
    // The caption's menu button is named and wired to Image4Click, which runs the panel commands.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TAssetDataForm::Image4Click);
    buildFields();
    // PopupMenu1 already holds the base card's entries (the row moves connected below are among
    // them). The separator sets off the equipment entries.
    PopupMenu1->addSeparator();
    auto add = [this](const char *name, const char *text, std::function<void()> slot) {
        addMenuEntry(this, PopupMenu1, QString::fromLatin1(name), QString::fromUtf8(text), {},
                     std::move(slot));
    };
    add("LagNummer1", "Lag nummer fra TFM", [this] { LagNummerFraTFMClick(); });
    add("Dokumenter1", "Dokumenter", [] { ShowAssetRelated(AssetRelated::Documents); });
    add("Timeregistreringer1", "Timeregistreringer", [] { ShowAssetRelated(AssetRelated::Hours); });
    add("Standardjobber1", "Standardjobber", [] { ShowAssetRelated(AssetRelated::Jobs); });
    add("Regnskapsposteringer1", "Regnskapsposteringer",
        [] { ShowAssetRelated(AssetRelated::Entries); });
    // Moving to another row names it as the shown equipment.
    for (const char *name : {"ForrigePost1", "NestePost1"})
        connect(PopupMenu1->findChild<QAction *>(QString::fromLatin1(name)), &QAction::triggered,
                this, &TAssetDataForm::rowShown);
    watchKeys();
    resize(scaledPixels(900, this), scaledPixels(640, this));
}

TAssetDataForm::~TAssetDataForm()
{
    // Cleared only if the global still points at this card.
    if (AssetDataForm == this)
        AssetDataForm = nullptr;
}

void TAssetDataForm::buildFields()
{
    TDatabaseModule *m = DatabaseModule;
    DataSource *s = source();
    // The panel has two columns; the first argument of addField picks column 0 or 1.
    CardFieldPanel *panel = addFieldPanel();
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    auto memo = [s, panel](const char *field, const char *name) {
        auto *w = new DbMemo(s, QString::fromLatin1(field), panel);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto dateField = [this, s, panel](const char *field, const char *name, const char *label) {
        DbDateEdit *e =
                cardDateEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
        // Each date edit is watched so that a double click reaches eventFilter and opens the date
        // picker.
        e->installEventFilter(this);
        panel->addField(0, QString::fromUtf8(label), e);
        return e;
    };
    auto codes = [this, s, panel](const char *field, const char *name, const QStringList &names,
                                  const char *label) {
        // Status, type and priority are stored as positions in their name lists, so they need
        // AssetCodeCombo rather than an edit.
        auto *c = new AssetCodeCombo(s, QString::fromLatin1(field), names, panel);
        c->setObjectName(QString::fromLatin1(name));
        panel->addField(1, QString::fromUtf8(label), c);
        return c;
    };

    NumberEdit = edit("assetnumber", "NumberEdit");
    ShortNumberLabel = cardValueLabel(QStringLiteral("ShortNumberLabel"), panel);
    // The label beside the number shows "-nr. " and the row's ShortNumber. It is refreshed on each
    // data change and in formShow.
    panel->addField(0, QStringLiteral("Utstyrnr.:"), NumberEdit, {ShortNumberLabel});
    panel->addField(0, QStringLiteral("Utstyrnavn:"), edit("assetname", "NameEdit"));
    panel->addField(0, QStringLiteral("Modell:"), edit("model", "ModelEdit"));
    panel->addField(0, QStringLiteral("Serienummer:"), edit("serial", "SerialEdit"));
    panel->addField(0, QStringLiteral("ID:"), edit("uniqueid", "UniqueIdEdit"));
    panel->addField(0, QStringLiteral("Leverandør:"),
                    cardLookup(s, QStringLiteral("vendor"), m ? m->CompanyQS : nullptr,
                               QStringLiteral("companyname"), 15, QStringLiteral("VendorCombo"),
                               panel));
    panel->addField(0, QStringLiteral("Pris:"), edit("price", "PriceEdit"));
    panel->addField(0, QStringLiteral("Lokasjon:"), edit("location", "LocationEdit"));
    InstalledEdit = dateField("installed", "InstalledEdit", "Innkjøpt:");
    panel->addField(0, QString(),
                    cardCheck(s, QStringLiteral("service"), QStringLiteral("Serviceavtale"),
                              QStringLiteral("ServiceCheck"), panel));
    NextServiceEdit = dateField("nextservice", "NextServiceEdit", "Neste service:");
    panel->addField(0, QStringLiteral("Tellerstand:"), edit("runhours", "RunHoursEdit"));
    RunHourDateEdit = dateField("runhourdate", "RunHourDateEdit", "Sist avlest:");
    panel->addField(0, QStringLiteral("Bruker:"),
                    cardLookup(s, QStringLiteral("assetuser"), m ? m->UserQS : nullptr,
                               QStringLiteral("initials"), 15, QStringLiteral("UserCombo"), panel));
    PersonsMemo = memo("persons", "PersonsMemo");
    // Mouse clicks on the memo arrive at its viewport, so that is what the filter watches for the
    // double click.
    PersonsMemo->viewport()->installEventFilter(this);
    PersonsButton =
            cardPickButton(QStringLiteral("PersonsButton"), QStringLiteral("Velg personer"), panel);
    connect(PersonsButton, &QToolButton::clicked, this, &TAssetDataForm::PersonsClick);
    panel->addField(0, QStringLiteral("Personer:"), PersonsMemo, {PersonsButton}, 2);

    QStringList statuses;
    // The captions follow AssetStatusCode's order, so an entry's position is its stored status
    // code.
    for (const CodeEntry &e : AssetStatusCode::entries())
        statuses << e.caption;
    StatusCombo = codes("status", "StatusCombo", statuses, "Status:");
    TypeCombo = codes("assettype", "TypeCombo", AssetTypeNames(), "Type:");
    PriorityCombo = codes("priority", "PriorityCombo", AssetPriorityNames(), "Prioritet:");
    panel->addField(1, QStringLiteral("Strømforbruk (W):"), edit("watt", "WattEdit"));
    panel->addField(1, QStringLiteral("Volt:"), edit("voltage", "VoltageEdit"));
    panel->addField(1, QStringLiteral("Strøm:"),
                    cardCombo(s, QStringLiteral("current"),
                              {QStringLiteral("AC"), QStringLiteral("DC"), QStringLiteral("AC/DC")},
                              false, QStringLiteral("CurrentCombo"), panel));
    panel->addField(1, QStringLiteral("Fase:"), edit("phase", "PhaseEdit"));
    panel->addField(1, QStringLiteral("Prosjekt:"),
                    cardLookup(s, QStringLiteral("projectid"), m ? m->ProjectQS : nullptr,
                               QStringLiteral("projectnumber;projectname"), 15,
                               QStringLiteral("ProjectCombo"), panel));
    panel->addField(1, QStringLiteral("System:"),
                    cardPartLookup(s, QStringLiteral("systemid"), QStringLiteral("projectid"),
                                   QStringLiteral("systemnumber;systemname"), 15,
                                   QStringLiteral("SystemCombo"), panel));
    panel->addField(1, QStringLiteral("Reservedelsbehov:"), memo("sparepart", "SparePartMemo"), {},
                    2);
    panel->addField(1, QStringLiteral("Notat:"), memo("object_text", "NoteMemo"), {}, 2);
    panel->finish();
    // Without a data source the label only gets its text in formShow.
    if (s)
        connect(s, &DataSource::dataChanged, ShortNumberLabel, [this] {
            ShortNumberLabel->setText(QStringLiteral("-nr. ") + assetText("ShortNumber"));
        });
    NumberEdit->setFocus();
}

void TAssetDataForm::rowShown()
{
    // CurrentAssetId names the equipment while the card shows. LastAssetId and LastAssetText feed
    // the last-opened record; number "100.2" and name "Pump" give "100.2 Pump".
    CurrentAssetId = assetId();
    LastAssetId = CurrentAssetId;
    LastAssetText = assetText("assetnumber") + QLatin1Char(' ') + assetText("assetname");
    ShowLastRecordText(LastRecordKind::Asset, LastAssetText);
    // The title uses the base card's currentId(), not CurrentAssetId.
    setWindowTitle(QStringLiteral("Utstyr [") + QString::number(currentId()) + QLatin1Char(']'));
}

void TAssetDataForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, AssetDataPlacementName, WindowModeName);
    // Opened only when closed, so an open table keeps its filter and current row. The list instead
    // calls TableOpen on every show.
    if (!assetDataAssetTable()->isActive())
        m->TableOpen(assetDataAssetTable(), false, false);
    // Runs after the table is open, so the ids and texts come from its current row.
    rowShown();
    ShortNumberLabel->setText(QStringLiteral("-nr. ") + assetText("ShortNumber"));
    UpdateButtons();
    NumberEdit->setFocus();
}

void TAssetDataForm::formClose()
{
    SaveWindowPlacement(this, AssetDataPlacementName, WindowModeName);
    // Lagre1Click runs before CurrentAssetId is cleared.
    Lagre1Click();
    // 0 once the card closes, so no equipment is named as shown.
    CurrentAssetId = 0;
}

// Only a visible card records the row, so a hidden card leaves the last-record text alone.
void TAssetDataForm::updateCaption()
{
    // A new row gets its id when saved: it is then the equipment shown.
    if (isVisible())
        rowShown();
}

bool TAssetDataForm::eventFilter(QObject *watched, QEvent *event)
{
    // Double clicks on the three date edits and on the persons memo are consumed (true), so those
    // widgets do not get them. Every other event goes on to the base card.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == InstalledEdit || watched == NextServiceEdit || watched == RunHourDateEdit) {
            // The cast holds because watched was just matched against the three DbDateEdit
            // pointers.
            PickDateInto(static_cast<DbDateEdit *>(watched));
            return true;
        }
        if (watched == PersonsMemo->viewport()) {
            PersonsClick();
            return true;
        }
    }
    return TRegisterCardForm::eventFilter(watched, event);
}

void TAssetDataForm::PersonsClick()
{
    // Without a current row there is nothing to choose persons for.
    if (hasRow())
        SelectPersons(assetDataAssetTable());
}

void TAssetDataForm::LagNummerFraTFMClick()
{
    if (!hasRow())
        return;
    TTFMform *tfm = EnsureTFMform();
    // Cancelling the TFM window changes nothing.
    if (!tfm->runForCode())
        return;
    Dataset *ds = assetDataAssetTable();
    // If the row refuses to enter edit, the number is not set. The changed row is not saved here.
    if (ds->edit())
        ds->fieldByName(QStringLiteral("assetnumber")).setAsString(tfm->code());
}

void TAssetDataForm::Image4Click()
{
    // BuildMenuPanel returns the number of the chosen command, which runPanelCommand then carries
    // out.
    runPanelCommand(BuildMenuPanel(0, 0, MainPanel->caption(), QStringLiteral("101L"), this));
}

void TAssetDataForm::runPanelCommand(int number)
{
    // 6 opens the links, 101 builds the number from TFM and 9 closes the card; any other number is
    // ignored.
    switch (number) {
    case 6:
        ShowAssetLinks(this);
        break;
    case 101:
        LagNummerFraTFMClick();
        break;
    case 9:
        close();
        break;
    default:
        break;
    }
}

TAssetDataForm *EnsureAssetDataForm()
{
    if (!AssetDataForm) {
        // Created on first use. The quit hook clears the pointer when the card is deleted at quit.
        AssetDataForm = new TAssetDataForm;
        DeleteAtQuit(AssetDataForm, [] { AssetDataForm = nullptr; });
    }
    return AssetDataForm;
}

void ShowAssetDataForm()
{
    if (DatabaseModule)
        EnsureAssetDataForm()->showCard();
}

bool ShowAssetCard(int assetId)
{
    // LocateRegisterRow moves AssetTable to the row, so the card shows that equipment. If the id
    // is not found the card stays closed and false is returned.
    if (!DatabaseModule || !LocateRegisterRow(DatabaseModule->AssetTable, assetId))
        return false;
    ShowAssetDataForm();
    return true;
}
