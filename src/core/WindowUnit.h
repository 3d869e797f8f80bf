#pragma once

#include <QList>
#include <QString>

class Dataset;

// The last-opened records: their ids (globals of the data module) and the texts of the rows
// of the "Sist åpnet" window. The texts live here rather than in the window's labels, so that
// they outlive the window and are saved at close whatever was shown. A card that shows a
// record sets the id and the text of its kind (LastOrderId and LastOrderText, ...); the main
// window restores both from section "LastRecords" at its first show and saves them when it
// closes.

extern QString LastCompanyText;
extern QString LastContactText;
extern QString LastOrderText;
extern QString LastOfferText;
extern QString LastInvoiceText;
extern QString LastCalendarText;
extern QString LastDocumentText;
extern QString LastPOText;
extern QString LastAssetText;

// The rows of the "Sist åpnet" window, from the top.
enum class LastRecordKind {
    Company,
    Contact,
    Order,
    Offer,
    Invoice,
    Calendar,
    Document,
    PO,
    Asset,
    Memo
};

struct LastRecordRow
{
    LastRecordKind kind;
    QString panel; // the row's panel ("Company")
    QString label; // its label ("CompanyLabel")
    QString designText; // the label's text until one is set ("Firmadata")
    int *id;
    QString *text; // none for the note row, whose text is made from its id
};
const QList<LastRecordRow> &LastRecordRows();
const LastRecordRow &LastRecordRowOf(LastRecordKind kind);
// What the row shows: its text, or "Notat " and the id for the note row.
QString LastRecordRowText(const LastRecordRow &row);

// The design texts of the rows again (program start, tests).
void ResetLastRecordTexts();

// Section "LastRecords" of the settings file in use: the 13 ids and the 9 texts. Loading
// keeps a row's design text when no text was ever stored for it. Both come back to the
// default section.
void LoadLastRecords();
void SaveLastRecords();

// The dataset whose row a record row opens (none for the document and note rows, which go
// through the document query).
Dataset *LastRecordDataset(LastRecordKind kind);
// Makes the record current in its dataset before its card opens: located by its id, and when
// the dataset's filter hides it, located again with the filter emptied (for contacts
// ContactWhere is emptied and the contact query reopened). The document and note rows limit
// the document query to the document ("document.id=" + id). Gives whether the dataset holds
// the record now; when it does not, the card opens on whatever row is current.
bool LocateLastRecord(LastRecordKind kind);
// Whether the user may read the table of a record row (MayReadTable); without the right the
// refusal is shown and the row opens nothing.
bool MayReadLastRecord(LastRecordKind kind);
