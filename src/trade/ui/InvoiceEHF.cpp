/*
 * Builds a non-modal dialog that turns the invoice InvoiceTable stands on into an EHF document and
 * adds it to a text box. Button1Click first checks that there is an invoice, then posts any
 * pending edit, then checks read rights on the invoice lines and the buyer's company. It then
 * reads the invoice by its id through ReadEhfInvoice and writes it with the seller taken from the
 * settings. A single instance is kept in InvoiceEHFform: EnsureInvoiceEHFform creates it on demand
 * and registers it with DeleteAtQuit, and the destructor clears the pointer.
 */
#include "trade/ui/InvoiceEHF.h"

#include "core/DataUnit.h"
#include "core/ui/BvWindow.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "trade/InvoiceEHF.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TInvoiceEHFform *InvoiceEHFform = nullptr;

TInvoiceEHFform::TInvoiceEHFform(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InvoiceEHFform"));
    setWindowTitle(QStringLiteral("Elektronisk HandelsFormat, EHF"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    Button1 = new QPushButton(QStringLiteral("Lag EHF-faktura"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &TInvoiceEHFform::Button1Click);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // No wrapping and a fixed-pitch font keep each line of the document on one row with its
    // columns aligned.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(Button1, 0, Qt::AlignLeft);
    layout->addWidget(Memo, 1);
    // The size is fixed at 720 by 560 and passed through scaledPixels so it scales with the
    // screen.
    setFixedSize(scaledPixels(720, this), scaledPixels(560, this));
}

TInvoiceEHFform::~TInvoiceEHFform()
{
    // The global is cleared only if it still points at this instance.
    if (InvoiceEHFform == this)
        InvoiceEHFform = nullptr;
}

// The invoice as the database holds it: what the card still has in edit is saved first.
void TInvoiceEHFform::Button1Click()
{
    TDatabaseModule *m = DatabaseModule;
    Dataset *invoice = m ? m->InvoiceTable : nullptr;
    if (!invoice || !invoice->isActive() || invoice->isEmpty()) {
        Prompt::refuse(QStringLiteral("Det er ikke valgt noen faktura."));
        return;
    }
    // If the pending edit cannot be brought back to browse mode, nothing is written, so the
    // document is never built from unsaved data.
    if (invoice->isEditing() && !invoice->checkBrowseMode())
        return;
    // The invoice's lines and its buyer go into the file.
    if (!m->MayReadTables({QStringLiteral("items"), QStringLiteral("company")}))
        return;
    // The id is read after the post, so it belongs to the saved row.
    const int id = invoice->fieldByName(QStringLiteral("id")).asInteger();
    EhfInvoice values;
    QString message;
    if (!ReadEhfInvoice(m->MyConnection, id, &values, &message)) {
        Prompt::error(message);
        return;
    }
    const EhfResult result = WriteEhfInvoice(values, EhfSellerFromSettings());
    if (!result.ok()) {
        Prompt::refuse(result.refusalText());
        return;
    }
    // appendPlainText starts a new paragraph by itself, so a trailing newline would leave an empty
    // line after each document.
    QString document = result.document;
    if (document.endsWith(QLatin1Char('\n')))
        document.chop(1);
    // Appending keeps the documents from earlier presses in the box.
    Memo->appendPlainText(document);
}

TInvoiceEHFform *EnsureInvoiceEHFform()
{
    if (!InvoiceEHFform) {
        InvoiceEHFform = new TInvoiceEHFform;
        DeleteAtQuit(InvoiceEHFform, [] { InvoiceEHFform = nullptr; });
    }
    return InvoiceEHFform;
}

void ShowInvoiceEHF()
{
    ShowInFront(EnsureInvoiceEHFform());
}
