/*
 * Builds and runs the offer card, a trade card window over OfferTable's current row with the
 * offer's item lines in OfferGrid. The constructor builds the card through the base class, points
 * the shared item-line menu's Ctrl+Enter at "AddByNumber1" for this grid, and follows head changes
 * to the VAT code; the build methods then lay out the head fields, the extended fields and the
 * card's pop-up menu. FormShow opens or refreshes OfferTable, loads the offer's lines and totals,
 * and works out whether the shown offer is the one "Ny" just made. That comes from the file-level
 * madeByNew, set by OfferMadeByNew before the card shows and copied into m_newOfferId, which makes
 * "Avbryt" close the card. The card and its note window each live in one global, made on first use
 * and cleared by their destructors or at quit.
 */
#include "trade/ui/OfferData.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/ItemsReadInStep.h"
#include "core/SendMail.h"
#include "core/TradeKinds.h"
#include "core/WindowUnit.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "trade/OfferData.h"
#include "trade/OrderData.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OfferPrint.h"

#include <QApplication>
#include <QMenu>
#include <QToolButton>

// The single card. EnsureOfferDataForm sets it, and the destructor or the quit callback clears it,
// so every opener reuses one window.
TOfferDataForm *OfferDataForm = nullptr;
TOfferMemoForm *OfferMemoForm = nullptr;

namespace {

const QString OfferDataPlacementName = QStringLiteral("OfferDataForm");
// The id of the offer "Ny" just made, set by OfferMadeByNew before the card shows; 0 means none.
int madeByNew = 0;

TDatabaseModule *offerDataModule()
{
    // May be null; every caller checks the result before using it.
    return DatabaseModule;
}

Dataset *offerDataOfferTable()
{
    // Null when there is no module, so callers need to check only the one pointer.
    return DatabaseModule ? DatabaseModule->OfferTable : nullptr;
}

QString offerText(const char *field)
{
    Dataset *offer = offerDataOfferTable();
    // An empty string for a closed or empty table, so the mail below still runs with empty parts.
    if (!offer || !offer->isActive() || offer->isEmpty())
        return QString();
    return offer->fieldByName(QString::fromLatin1(field)).asString();
}

// To the offer's contact; the offer's PDF goes along when the file is there.
void sendOfferMail()
{
    Dataset *offer = offerDataOfferTable();
    if (!offer || !offer->isActive() || offer->isEmpty())
        return;
    // The number is read once and used for both the subject and the PDF path: offer 1234 with
    // subject "Tak" gives "Tilbud 1234 Tak".
    const QString number = offerText("ordernumber");
    // The contact is read as text and turned into a number with toInt, so text that is not a
    // number gives 0.
    SendDocumentMail(ContactEmailAddress(offerText("external_contact").toInt()),
                     QStringLiteral("Tilbud ") + number + QLatin1Char(' ') + offerText("subject"),
                     QString(), DocumentPdfPath(TradeKind::Offer, number));
}
void offerDataShowFdvDocuments()
{
    // Acts on the lines ItemsQuery holds, which FormShow loads for this offer.
    ItemsShowFdvDocumentsClick();
}

} // namespace

// ---------------------------------------------------------------- building the card

TOfferDataForm::TOfferDataForm(QWidget *parent)
    : TTradeCardWindow(TradeKind::Offer,
                       offerDataModule() ? offerDataModule()->OfferSource : nullptr,
                       QStringLiteral("OfferDataForm"), QStringLiteral("Tilbudsdata"), parent)
{
    // The grid exists only after buildCard, so the assignment below and the grid keys must come
    // after it.
    buildCard(QStringLiteral("OfferGrid"), OfferGridColumns(), ItemsFrameHost::Offer);
    OfferGrid = grid();
    // Ctrl+Enter in the offer's lines fetches a product by its number, not the line's product.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter})
        ItemsPopupMenu()->setGridKey(OfferGrid, QKeySequence(Qt::CTRL | enter),
                                     QStringLiteral("AddByNumber1"));
    // The VAT code goes to the lines only while the card is visible; FormShow applies it again on
    // every showing, so a hidden card catches up when it is shown.
    followHead(&TDatabaseModule::OfferSourceStateChange, [this](const QString &field) {
        if (field == QLatin1String("vatcode") && isVisible())
            ApplyHeadVatCode(TradeKind::Offer);
    });
    finishCard();
}

TOfferDataForm::~TOfferDataForm()
{
    // Cleared only while the global still points here, so a newer card stays registered.
    if (OfferDataForm == this)
        OfferDataForm = nullptr;
}

void TOfferDataForm::buildHead()
{
    // The panel has 3 columns, and the second argument of each add call below picks one of them, 0
    // to 2.
    StdPanel = new CardFieldPanel(QStringLiteral("StdPanel"), 3, this);
    CardFieldPanel *p = StdPanel;
    addNumberField(p, 0, QStringLiteral("Tilbudnr.:"));
    addOrderDateField(p, 0);
    addCompanyField(p, 0);
    addUserField(p, 0);
    addContactField(p, 0);
    addStatusField(p, 0, OfferStatusText);
    // StatusCombo exists only after addStatusField, so this connection has to follow that call.
    connect(StatusCombo, &DbStatusCombo::statusChosen, this, &TOfferDataForm::StatusComboChange);
    addAddressField(p, 1);
    addConditionField(p, 1);
    addPaymentField(p, 1);
    addTextField(p, 1);
    addTotalField(p, 2, QStringLiteral("Tilbudssum:"));
    addVatCodeField(p, 2, QStringLiteral("MK."),
                    QStringLiteral("Oppdater til samme momskode for alle varelinjer"));
    addProfitField(p, 2);
    addDeliveryDateField(p, 2);
    addCurrencyField(p, 2);
    StdPanel->finish();
}

void TOfferDataForm::buildExtended()
{
    ExtPanel = new CardFieldPanel(QStringLiteral("ExtPanel"), 3, this);
    CardFieldPanel *p = ExtPanel;
    addProjectFields(p, 0);
    addPriceLockField(p, 1);
    // Bound to the pricelocktext field of the card's own data source, like the other head fields.
    PriceLockTextEdit = cardEdit(m_source, QStringLiteral("pricelocktext"),
                                 QStringLiteral("PriceLockTextEdit"), p);
    ExtPanel->addField(1, QStringLiteral("Fastpris tekst:"), PriceLockTextEdit);
    addDepartmentField(p, 2);
    addKalkField(p, 2);
    ExtPanel->finish();
}

void TOfferDataForm::buildPopupMenu()
{
    // updatePopupEntries finds the entries again by their object names, so those names must stay
    // as given here.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *p = PopupMenu1;
    auto addCardEntry = [this](QMenu *menu, const QString &name, const QString &caption,
                               const QKeySequence &keys, std::function<void()> handler) {
        return addCardMenuEntry(this, menu, name, caption, keys, std::move(handler));
    };
    addCardEntry(p, QStringLiteral("Lagre1"), QStringLiteral("Lagre"),
                 QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Lagre1Click(); });
    addCardEntry(p, QStringLiteral("Avbryt1"), QStringLiteral("Avbryt"),
                 QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Avbryt1Click(); });
    addCardEntry(p, QStringLiteral("NyPost1"), QStringLiteral("Ny post"),
                 QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NyPost1Click(); });
    addCardEntry(p, QStringLiteral("ForrigePost1"), QStringLiteral("Forrige post"),
                 QKeySequence(Qt::Key_PageUp), [this] { ForrigePost1Click(); });
    addCardEntry(p, QStringLiteral("NestePost1"), QStringLiteral("Neste post"),
                 QKeySequence(Qt::Key_PageDown), [this] { NestePost1Click(); });
    addCardEntry(p, QStringLiteral("Oppdater1"), QStringLiteral("Oppdater"),
                 QKeySequence(Qt::Key_F5), [this] { Oppdater1Click(); });
    addCardEntry(p, QStringLiteral("Utskrift1"), QStringLiteral("Utskrift"),
                 QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Utskrift1Click(); });
    addCardEntry(p, QStringLiteral("SendMail1"), QStringLiteral("Send på epost"),
                 QKeySequence(Qt::CTRL | Qt::Key_E), [this] { SendMail1Click(); });
    addCardEntry(p, QStringLiteral("VisNotat1"), QStringLiteral("Vis notat"), {},
                 [this] { VisNotat1Click(); });
    addCardEntry(p, QStringLiteral("LagInnkjop1"), QStringLiteral("Lag innkjøp"), {},
                 [this] { LagInnkjop1Click(); });
    // Before each showing, the entries follow the head's editing state.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TOfferDataForm::updatePopupEntries);
}

void TOfferDataForm::updatePopupEntries()
{
    // No head counts as not editing, so "Lagre" and "Avbryt" are off and "Ny post" is on.
    const bool editing = head() && head()->isEditing();
    auto entry = [this](const char *name) {
        return PopupMenu1->findChild<QAction *>(QString::fromLatin1(name));
    };
    // findChild gives null for an unknown name, so every name used here must be one added in
    // buildPopupMenu.
    entry("Lagre1")->setEnabled(editing);
    entry("Avbryt1")->setEnabled(editing);
    entry("NyPost1")->setEnabled(!editing);
}

// ---------------------------------------------------------------- showing and closing

void TOfferDataForm::FormShow()
{
    TDatabaseModule *m = offerDataModule();
    if (!m)
        return;
    m_inShow = true;
    paintCard(OfferDataPlacementName, DesktopColorSmallPanel);

    Dataset *offer = m->OfferTable;
    // A new offer stands in edit, to be typed into.
    if (offer->isActive() && !offer->isEditing())
        offer->refreshKeepingCurrent();
    else if (!offer->isActive())
        m->TableOpen(offer, true, false);
    openLookupLists();
    // The other cards close; this card's offer becomes the current one.
    TradeCardShown(TradeKind::Offer, headId());
    // Runs after TradeCardShown, so the VAT code is that of the offer that has just become
    // current.
    ApplyHeadVatCode(TradeKind::Offer);
    // CurrentOfferId is read after TradeCardShown, so it is this card's offer; the text becomes,
    // for example, "Tilbud 1234".
    LastOfferId = CurrentOfferId;
    LastOfferText = QStringLiteral("Tilbud ") + headText("ordernumber");

    // The lines just opened are those the totals would read again.
    ItemsReadInStep step(m);
    // Loads the "offer" lines of CurrentOfferId while the read step above is alive.
    m->OpenDocumentItems(QStringLiteral("offer"), CurrentOfferId);
    // An offer whose object_tag is 1 gets its lines ordered by mark, customer order and product
    // code; any other value leaves ItemsOrderBy as it stands.
    if (hasHead() && offer->fieldByName(QStringLiteral("object_tag")).asInteger() == 1)
        ItemsOrderBy = QStringLiteral("mark,customerorder,productcode");
    m->RecalcOfferTotals();

    // The calendar buttons of the item-line toolbar are hidden on the offer card.
    ItemsButtons->CalButton->hide();
    ItemsButtons->CalPlusButton->hide();
    fillDepartments();
    fillTextCombo();

    // Example: after OfferMadeByNew(57), showing offer 57 sets m_newOfferId to 57; showing offer
    // 60 resets madeByNew to 0 and m_newOfferId becomes 0.
    if (headId() != madeByNew)
        madeByNew = 0;
    m_newOfferId = madeByNew;
    finishShow();
}

void TOfferDataForm::FormClose()
{
    closeCard(OfferDataPlacementName, {});
    // Without this reset, the next showing would still treat the offer as new.
    m_newOfferId = 0;
}

void TOfferDataForm::recalcTotals()
{
    if (TDatabaseModule *m = offerDataModule()) {
        m->RecalcOfferTotals();
        // Runs after the recalculation so the labels show the new totals.
        updateLabels();
    }
}

void TOfferDataForm::idChanged()
{
    followHeadId(NoOfferNumbering);
}

void TOfferDataForm::Lagre1Click()
{
    saveHead();
    // Once saved, the offer is no longer new, so a later "Avbryt" only drops the edits and leaves
    // the card open.
    m_newOfferId = 0;
}

void TOfferDataForm::Oppdater1Click()
{
    refreshHead();
}

void TOfferDataForm::rowShown()
{
    // For example "Tilbudsdata [57]".
    setWindowTitle(QStringLiteral("Tilbudsdata [") + QString::number(headId()) + QLatin1Char(']'));
}

// ---------------------------------------------------------------- commands

void TOfferDataForm::Avbryt1Click()
{
    Dataset *offer = head();
    if (!offer || !offer->isEditing())
        return;
    // Worked out before cancel() changes the state: either a row still being inserted, or the
    // offer "Ny" made for this showing, for example 57, while it is in edit.
    const bool inserting =
            offer->state() == Dataset::State::Insert || (m_newOfferId && headId() == m_newOfferId);
    offer->cancel();
    // Closes the card so an abandoned new offer is not left shown.
    if (inserting)
        close();
}

void TOfferDataForm::NyPost1Click()
{
    // Refused before the card's totals are stored for it.
    TDatabaseModule *m = offerDataModule();
    if (!m || !InsertAllowed(*m->OfferTable))
        return;
    // Stores the current offer's totals before NewOfferNy1Click moves to the new row.
    recalcTotals();
    NewOfferNy1Click();
}

void TOfferDataForm::Utskrift1Click()
{
    ShowOfferPrint();
}

void TOfferDataForm::SendMail1Click()
{
    sendOfferMail();
}

void TOfferDataForm::VisNotat1Click()
{
    ShowInFront(EnsureOfferMemoForm());
}

void TOfferDataForm::LagInnkjop1Click()
{
    if (TDatabaseModule *m = offerDataModule(); m && hasHead())
        MakePOFromOffer(*m);
}

void TOfferDataForm::Image4Click()
{
    // The side panel's code depends on whether the offer has a note (a non-empty object_text) and
    // on the write right for "po"; the chosen number goes to runPanelCommand.
    runPanelCommand(BuildMenuPanel(x(), y(), QStringLiteral("Tilbudsdata"),
                                   OfferSidePanelCode(!headText("object_text").isEmpty(),
                                                      HasWriteRight(QStringLiteral("po"))),
                                   this));
}

void TOfferDataForm::runPanelCommand(int number)
{
    // The number comes from BuildMenuPanel, and any number not listed does nothing.
    switch (number) {
    case 6:
        ShowOfferLinks(this);
        break;
    case 7:
        Utskrift1Click();
        break;
    case 9:
        close();
        break;
    case 10:
        VisNotat1Click();
        break;
    case 11:
        SendMail1Click();
        break;
    case 124:
        LagInnkjop1Click();
        break;
    case 151:
        offerDataShowFdvDocuments();
        break;
    default:
        break;
    }
}

void TOfferDataForm::StatusComboChange(const QString &status)
{
    TDatabaseModule *m = offerDataModule();
    if (!m || !hasHead())
        return;
    ChangeOfferStatus(*m, status);
    // The card may have closed for the new order's card.
    StatusCombo->refresh();
    // The title is set again, since the head row may have changed with the status.
    rowShown();
}

// ---------------------------------------------------------------- openers

TOfferDataForm *EnsureOfferDataForm()
{
    // Made on first use; the quit callback clears the global together with the window.
    if (!OfferDataForm) {
        OfferDataForm = new TOfferDataForm;
        DeleteAtQuit(OfferDataForm, [] { OfferDataForm = nullptr; });
    }
    return OfferDataForm;
}

void ShowOfferDataForm()
{
    // Without the module no card is made.
    if (!offerDataModule())
        return;
    EnsureOfferDataForm()->showCard();
}

void OfferMadeByNew(int offerId)
{
    // Must run before ShowOfferDataForm so that FormShow sees it; NewOfferNy1Click keeps that
    // order.
    madeByNew = offerId;
}

void ShowOfferLinks(QWidget *owner)
{
    Dataset *offer = offerDataModule() ? offerDataModule()->OfferTable : nullptr;
    if (!offer || !offer->isActive() || offer->isEmpty())
        return;
    // The title reads, for example, "TILBUD 1234"; the documents window opens only when ShowLinks
    // returns 1.
    if (ShowLinks(owner, QStringLiteral("1"),
                  QStringLiteral("TILBUD ") +
                          offer->fieldByName(QStringLiteral("ordernumber")).asString()) == 1)
        OpenWindow(&WindowHooks::showDatasetDocuments, offer, QStringLiteral("offerid"),
                   QStringLiteral("Tilbud: "), QStringLiteral("ordernumber"));
}

// ---------------------------------------------------------------- the note window

TOfferMemoForm::TOfferMemoForm(QWidget *parent)
    : TTradeMemoWindow(QStringLiteral("OfferMemoForm"), QStringLiteral("Tilbudsnotat"),
                       DatabaseModule ? DatabaseModule->OfferSource : nullptr, parent)
{ }

TOfferMemoForm::~TOfferMemoForm()
{
    // Cleared only while the global still points here.
    if (OfferMemoForm == this)
        OfferMemoForm = nullptr;
}

TOfferMemoForm *EnsureOfferMemoForm()
{
    // Made on first use; the quit callback clears the global.
    if (!OfferMemoForm) {
        OfferMemoForm = new TOfferMemoForm;
        DeleteAtQuit(OfferMemoForm, [] { OfferMemoForm = nullptr; });
    }
    return OfferMemoForm;
}
