/*
 * Builds "Innbetaling faktura", the window that edits the pending row of EntriesTable through
 * EntriesSource. Its fields are entry number, date, company, the in and out accounts from its own
 * account list, sum, VAT, a computed total including VAT, VAT code, text and, when asked for, an
 * invoice number. ShowInvoicePayment first calls PrepareInvoicePayment and only then shows a new
 * form modally, deleting it afterwards. The approve button checks the sum text and calls
 * ApproveInvoicePayment. Every close runs formClose, which calls CancelInvoicePayment.
 */
#include "trade/ui/InvoicePayment.h"

#include "admin/ui/Calculator.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "trade/AccountList.h"
#include "trade/InvoicePayment.h"
#include "trade/ui/TradeCard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TInvoicePaymentForm *InvoicePaymentForm = nullptr;

namespace {

Dataset *entries()
{
    return DatabaseModule ? DatabaseModule->EntriesTable : nullptr;
}

// The combo lists the account number and name in 15 drop-down rows and is bound to the given field
// of the entry.
DbLookupCombo *accountLookup(DataSource *source, const QString &field, Dataset *accounts,
                             const QString &objectName, QWidget *parent)
{
    auto *c = new DbLookupCombo(parent);
    c->setObjectName(objectName);
    c->setList(accounts, QStringLiteral("account"), QStringLiteral("account;accountname"));
    c->setDropDownRows(15);
    c->setField(source, field);
    return c;
}

// The text of an amount box is a number, or empty (which the approval refuses itself).
bool amountTextIsNumber(DbEdit *edit, const QString &fieldName)
{
    Dataset *ds = entries();
    // Without an entries table the check fails, so the approval is refused.
    if (!ds)
        return false;
    try {
        // convert throws when the box's text does not fit the field's type, so typed text is
        // checked even before it is stored.
        DatasetValues::convert(edit->text(), ds->fieldByName(fieldName).type(), fieldName);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Sum and VAT of the pending entry together; not stored.
QString inclVatText()
{
    Dataset *ds = entries();
    // Without a pending entry the total is left empty.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return QString();
    try {
        // The total is read from the entry's fields, not from the box text; sum 1000 with vatsum
        // 250 gives the text of 1250.
        return FormatNumber(ds->fieldByName(QStringLiteral("sum")).asFloat() +
                                    ds->fieldByName(QStringLiteral("vatsum")).asFloat(),
                            100, 2);
    } catch (const std::exception &) {
        // A missing or non-numeric field also leaves the total empty.
        return QString();
    }
}

} // namespace

// The plain form delegates to the full constructor with no invoice-number box.
TInvoicePaymentForm::TInvoicePaymentForm(QWidget *parent)
    : TInvoicePaymentForm(QStringLiteral("InvoicePaymentForm"),
                          QStringLiteral("Innbetaling faktura"), false, parent)
{ }

TInvoicePaymentForm::TInvoicePaymentForm(const QString &objectName, const QString &caption,
                                         bool withInvoiceNo, QWidget *parent)
    : BvWindow(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(caption);
    // The caption panel's menu opens the calculator.
    connect(MainPanel, &CaptionPanel::menuRequested, this, [] { ShowCalculator(); });
    layout->addWidget(MainPanel);

    // Without a data module the source is null, and the controls are built unbound.
    DataSource *s = DatabaseModule ? DatabaseModule->EntriesSource : nullptr;
    auto *panel = new CardFieldPanel(QStringLiteral("FieldPanel"), 1, this);
    EntryNoEdit = cardEdit(s, QStringLiteral("entryno"), QStringLiteral("EntryNoEdit"), panel);
    panel->addField(0, QStringLiteral("Nr.:"), EntryNoEdit);
    EntryDateEdit =
            cardDateEdit(s, QStringLiteral("entrydate"), QStringLiteral("EntryDateEdit"), panel);
    panel->addField(0, QStringLiteral("Dato:"), EntryDateEdit);
    CompanyCombo = cardLookup(
            s, QStringLiteral("companyid"), DatabaseModule ? DatabaseModule->CompanyQS : nullptr,
            QStringLiteral("companyname"), 25, QStringLiteral("CompanyCombo"), panel);
    panel->addField(0, QStringLiteral("Firma:"), CompanyCombo);
    // Its own chart, not the one the account list searches in.
    m_accounts = cardList(this, QStringLiteral("accounts"), AccountChoicesSql());
    ToAccountCombo = accountLookup(s, QStringLiteral("to_account"), m_accounts,
                                   QStringLiteral("ToAccountCombo"), panel);
    panel->addField(0, QStringLiteral("INN:"), ToAccountCombo);
    FromAccountCombo = accountLookup(s, QStringLiteral("from_account"), m_accounts,
                                     QStringLiteral("FromAccountCombo"), panel);
    panel->addField(0, QStringLiteral("UT:"), FromAccountCombo);
    SumEdit = cardEdit(s, QStringLiteral("sum"), QStringLiteral("SumEdit"), panel);
    panel->addField(0, QStringLiteral("Sum:"), SumEdit);
    VatSumEdit = cardEdit(s, QStringLiteral("vatsum"), QStringLiteral("VatSumEdit"), panel);
    panel->addField(0, QStringLiteral("MVA:"), VatSumEdit);
    InclVatEdit = new QLineEdit(panel);
    InclVatEdit->setObjectName(QStringLiteral("InclVatEdit"));
    InclVatEdit->setReadOnly(true);
    panel->addField(0, QStringLiteral("Inkl. MVA:"), InclVatEdit);
    // Either amount box changing refreshes the total, which inclVatText reads from the stored
    // fields.
    for (DbEdit *amount : {SumEdit, VatSumEdit})
        connect(amount, &QLineEdit::textChanged, this,
                [this] { InclVatEdit->setText(inclVatText()); });
    // The VAT code can only be one of the five fixed codes 0 to 4.
    VatCodeCombo = cardCombo(s, QStringLiteral("vatcode"),
                             {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3"), QStringLiteral("4")},
                             false, QStringLiteral("VatCodeCombo"), panel);
    panel->addField(0, QStringLiteral("MVA-kode:"), VatCodeCombo);
    TextEdit = cardEdit(s, QStringLiteral("entrytext"), QStringLiteral("TextEdit"), panel);
    panel->addField(0, QStringLiteral("Tekst:"), TextEdit);
    // Only the variant that asks for it gets the invoice-number box, bound to invoiceno.
    if (withInvoiceNo) {
        InvoiceNoEdit =
                cardEdit(s, QStringLiteral("invoiceno"), QStringLiteral("InvoiceNoEdit"), panel);
        panel->addField(0, QStringLiteral("Fakturanr.:"), InvoiceNoEdit);
    }
    panel->finish();
    layout->addWidget(panel, 1);

    auto *buttons = new QHBoxLayout;
    const int pad = scaledPixels(8, this);
    buttons->setContentsMargins(pad, pad, pad, pad);
    buttons->addStretch(1);
    ApproveButton = new QPushButton(QStringLiteral("Godkjenn betaling"), this);
    ApproveButton->setObjectName(QStringLiteral("ApproveButton"));
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(ApproveButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(ApproveButton, &QPushButton::clicked, this, &TInvoicePaymentForm::ApproveButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TInvoicePaymentForm::CancelButtonClick);
    resize(scaledPixels(460, this), scaledPixels(420, this));
}

TInvoicePaymentForm::~TInvoicePaymentForm()
{
    if (InvoicePaymentForm == this)
        InvoicePaymentForm = nullptr;
}

void TInvoicePaymentForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    // Only the window's position is restored.
    RestoreWindowPlacement(this, objectName(), QStringLiteral("OnlyPos"));
    // With an invoice, its number replaces the caption given at construction.
    const QString title = shownTitle();
    if (!title.isEmpty())
        setWindowTitle(title);
    // The account list is opened on each show so both account combos have rows.
    openCardList(m_accounts);
    // The total is filled once at show, because no text change may follow.
    InclVatEdit->setText(inclVatText());
    // Focus and selection start on the date, so typing replaces it at once.
    EntryDateEdit->setFocus();
    EntryDateEdit->selectAll();
}

void TInvoicePaymentForm::formClose()
{
    SaveWindowPlacement(this, objectName(), QString());
    // Closed otherwise than by approving: the entry is not made.
    cancelPayment();
}

QString TInvoicePaymentForm::shownTitle() const
{
    Dataset *invoice = DatabaseModule ? DatabaseModule->InvoiceTable : nullptr;
    // Without an invoice the title is empty and the caption stays.
    if (!invoice || !invoice->isActive() || invoice->isEmpty())
        return QString();
    return QStringLiteral("Innbetaling faktura nr.: ") +
            invoice->fieldByName(QStringLiteral("ordernumber")).asString();
}

Result TInvoicePaymentForm::approvePayment()
{
    // DatabaseModule is dereferenced here, so callers must check it first, as ApproveButtonClick
    // does.
    return ApproveInvoicePayment(*DatabaseModule);
}

void TInvoicePaymentForm::cancelPayment()
{
    if (DatabaseModule)
        CancelInvoicePayment(*DatabaseModule);
}

void TInvoicePaymentForm::ApproveButtonClick()
{
    if (!DatabaseModule)
        return;
    // Only the sum box is checked here before the approval.
    if (!amountTextIsNumber(SumEdit, QStringLiteral("sum"))) {
        // Told once: as the field was left, or here.
        if (Dataset *ds = entries(); !ds || !ds->refusedInputTold())
            Prompt::refuse(QStringLiteral("Sum: må være et tall. Betalingen er ikke registrert."));
        return;
    }
    const Result r = approvePayment();
    // A refusal before the work leaves the entry pending for the user to put right; after a
    // failed posting there is nothing left to approve.
    Dataset *ds = entries();
    // The window closes when the approval succeeds, when there is no entries table, or when the
    // entry is no longer being inserted. It stays open only while a refused entry is still
    // pending.
    if (r || !ds || ds->state() != Dataset::State::Insert)
        close();
}

void TInvoicePaymentForm::CancelButtonClick()
{
    close();
}

void ShowInvoicePayment()
{
    // If the preparation fails, no window is shown.
    if (!DatabaseModule || !PrepareInvoicePayment(*DatabaseModule))
        return;
    // A new form is made on each call, and the global points at it only while it is shown.
    auto *form = new TInvoicePaymentForm;
    InvoicePaymentForm = form;
    form->showModal();
    delete form;
    InvoicePaymentForm = nullptr;
}
