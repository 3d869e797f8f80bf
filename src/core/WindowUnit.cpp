/*
 * Keeps track of the last record the user had open in each kind of window: its id and the text
 * shown for it, both stored in settings section "LastRecords". Two tables describe the same
 * globals. lastRecordKeys maps them to setting keys for LoadLastRecords and SaveLastRecords, and
 * LastRecordRows gives each kind its widget names and design text. LastRecordDataset,
 * MayReadLastRecord and LocateLastRecord find and move to that record in the shared database
 * module. While that module is absent, they return null or false.
 */
#include "core/WindowUnit.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"

// These texts start as each row's design text and are replaced from the settings only when their
// key exists.
QString LastCompanyText;
QString LastContactText;
QString LastOrderText;
QString LastOfferText;
QString LastInvoiceText;
QString LastCalendarText;
QString LastDocumentText;
QString LastPOText;
QString LastAssetText;

namespace {

const QString LastRecordsSection = QStringLiteral("LastRecords");

// The keys of section "LastRecords", in the order they are written. Three ids have no text:
// nothing shows them, they are only kept.
struct LastRecordKey
{
    const char *idKey;
    int *id;
    const char *textKey;
    QString *text;
};

// SaveLastRecords writes every id in this order first, then every text in the same order.
const LastRecordKey lastRecordKeys[] = {
        {"LastOfferID", &LastOfferId, "LastOfferString", &LastOfferText},
        {"LastOrderID", &LastOrderId, "LastOrderString", &LastOrderText},
        {"LastPOID", &LastPOId, "LastPOString", &LastPOText},
        {"LastInvoiceID", &LastInvoiceId, "LastInvoiceString", &LastInvoiceText},
        {"LastContactID", &LastContactId, "LastContactString", &LastContactText},
        {"LastCompanyID", &LastCompanyId, "LastCompanyString", &LastCompanyText},
        {"LastCalendarID", &LastCalendarId, "LastCalendarString", &LastCalendarText},
        {"LastProductID", &LastProductId, nullptr, nullptr},
        {"LastAssetID", &LastAssetId, "LastAssetString", &LastAssetText},
        {"LastProjectID", &LastProjectId, nullptr, nullptr},
        {"LastSubProjectID", &LastSubProjectId, nullptr, nullptr},
        {"LastDocumentID", &LastDocumentId, "LastDocumentString", &LastDocumentText},
        {"LastMemoID", &LastMemoId, nullptr, nullptr},
};

// Created during static initialisation of this file, after the text globals above, so the texts
// hold their design values before any load.
struct TextsAtStart
{
    TextsAtStart() { ResetLastRecordTexts(); }
};
const TextsAtStart textsAtStart;

} // namespace

const QList<LastRecordRow> &LastRecordRows()
{
    using K = LastRecordKind;
    // Each row links a kind to its two widget names, its design text and the globals it shows.
    // Memo has no text global.
    static const QList<LastRecordRow> rows = {
            {K::Company, QStringLiteral("Company"), QStringLiteral("CompanyLabel"),
             QStringLiteral("Firmadata"), &LastCompanyId, &LastCompanyText},
            {K::Contact, QStringLiteral("Contact"), QStringLiteral("ContactLabel"),
             QStringLiteral("Kontaktdata"), &LastContactId, &LastContactText},
            {K::Order, QStringLiteral("OrderData"), QStringLiteral("OrderDataLabel"),
             QStringLiteral("Ordredata"), &LastOrderId, &LastOrderText},
            {K::Offer, QStringLiteral("OfferDAta"), QStringLiteral("OfferdataLabel"),
             QStringLiteral("Tilbudsdata"), &LastOfferId, &LastOfferText},
            {K::Invoice, QStringLiteral("InvoiceData"), QStringLiteral("InvoiceDataLabel"),
             QStringLiteral("Fakturadata"), &LastInvoiceId, &LastInvoiceText},
            {K::Calendar, QStringLiteral("CalReg"), QStringLiteral("CalRegLabel"),
             QStringLiteral("Timeregistrering"), &LastCalendarId, &LastCalendarText},
            {K::Document, QStringLiteral("Doc"), QStringLiteral("DocLabel"),
             QStringLiteral("Dokument"), &LastDocumentId, &LastDocumentText},
            {K::PO, QStringLiteral("PODAta"), QStringLiteral("PODataLabel"),
             QStringLiteral("Innkjøpsdata"), &LastPOId, &LastPOText},
            {K::Asset, QStringLiteral("AssetList"), QStringLiteral("AssetLabel"),
             QStringLiteral("Utstyr"), &LastAssetId, &LastAssetText},
            {K::Memo, QStringLiteral("Memo"), QStringLiteral("MemoLabel"), QStringLiteral("Notat"),
             &LastMemoId, nullptr},
    };
    return rows;
}

const LastRecordRow &LastRecordRowOf(LastRecordKind kind)
{
    const QList<LastRecordRow> &rows = LastRecordRows();
    for (const LastRecordRow &row : rows) {
        if (row.kind == kind)
            return row;
    }
    // A kind with no row gives the first row, Company, instead of failing.
    return rows.constFirst();
}

QString LastRecordRowText(const LastRecordRow &row)
{
    // Only Memo has no text, so its label is built from the id: id 42 gives "Notat 42".
    if (!row.text)
        return QStringLiteral("Notat ") + QString::number(*row.id);
    return *row.text;
}

void ResetLastRecordTexts()
{
    for (const LastRecordRow &row : LastRecordRows()) {
        if (row.text)
            *row.text = row.designText;
    }
}

void LoadLastRecords()
{
    RegSetSection(LastRecordsSection);
    for (const LastRecordKey &k : lastRecordKeys) {
        *k.id = RegReadInt(QString::fromLatin1(k.idKey));
        // Every id is read. A text is read only when its key exists, so a missing key keeps the
        // design text set at start-up.
        if (k.text && RegKeyExists(QString::fromLatin1(k.textKey)))
            *k.text = RegReadString(QString::fromLatin1(k.textKey));
    }
    RegDefaultSection();
}

void SaveLastRecords()
{
    RegSetSection(LastRecordsSection);
    for (const LastRecordKey &k : lastRecordKeys)
        RegWriteInt(QString::fromLatin1(k.idKey), *k.id);
    for (const LastRecordKey &k : lastRecordKeys) {
        if (k.text)
            RegWriteString(QString::fromLatin1(k.textKey), *k.text);
    }
    RegDefaultSection();
}

Dataset *LastRecordDataset(LastRecordKind kind)
{
    if (!DatabaseModule)
        return nullptr;
    // Document and Memo share one query, so a memo is looked up among the documents.
    TDatabaseModule *m = DatabaseModule;
    switch (kind) {
    case LastRecordKind::Company:
        return m->CompanyTable;
    case LastRecordKind::Contact:
        return m->ContactQuery;
    case LastRecordKind::Order:
        return m->OrderTable;
    case LastRecordKind::Offer:
        return m->OfferTable;
    case LastRecordKind::Invoice:
        return m->InvoiceTable;
    case LastRecordKind::Calendar:
        return m->CalendarTable;
    case LastRecordKind::PO:
        return m->POTable;
    case LastRecordKind::Asset:
        return m->AssetTable;
    case LastRecordKind::Document:
    case LastRecordKind::Memo:
        return m->DocumentQuery;
    }
    return nullptr;
}

bool MayReadLastRecord(LastRecordKind kind)
{
    const Dataset *ds = LastRecordDataset(kind);
    if (!ds)
        return false;
    // The shared queries name no table of their own: they read the contacts and documents.
    QString table = ds->tableName();
    if (kind == LastRecordKind::Contact)
        table = QStringLiteral("contact");
    else if (kind == LastRecordKind::Document || kind == LastRecordKind::Memo)
        table = QStringLiteral("document");
    return DatabaseModule->MayReadTable(table);
}

bool LocateLastRecord(LastRecordKind kind)
{
    Dataset *ds = LastRecordDataset(kind);
    if (!ds)
        return false;
    // The id comes from the kind's row, which holds the same global that LoadLastRecords fills.
    const int id = *LastRecordRowOf(kind).id;
    const QString idField = QStringLiteral("id");
    // The card opened on the row forgets what it noted; another card on the dataset keeps
    // its own row.
    AnnounceViewChange(ds);
    // Documents and memos narrow the query to that single id and reopen it before locating the
    // row.
    if (kind == LastRecordKind::Document || kind == LastRecordKind::Memo) {
        DocumentWhere = QStringLiteral("document.id=") + QString::number(id);
        DatabaseModule->ReopenDocumentQuery();
        return ds->locate(idField, id);
    }
    // Other kinds first try the dataset under its current filter. Only when the row is not found
    // there is the filter widened and the search tried again.
    if (ds->locate(idField, id))
        return true;
    // For contacts, the where text is cleared and the query is reopened.
    if (kind == LastRecordKind::Contact) {
        ContactWhere.clear();
        DatabaseModule->ReopenContactQuery();
    } else if (ds == DatabaseModule->CalendarTable) {
        // The registrations' filter holds the user's access to single rows: every registration
        // the user may see, not every one of the table (the last opened may be an earlier
        // user's).
        ds->setFilterWorkedOut([] { return RowAccessFilter(QStringLiteral("calendar"), false); });
    } else {
        // Every other table drops its SQL filter entirely before the second search.
        ds->setFilterSql(QString());
    }
    return ds->locate(idField, id);
}
