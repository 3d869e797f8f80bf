// Row rules of products, item lines, invoices and accounting entries, and the VAT rates.

#include "core/DataUnit.h"

#include "core/BasicRoutines.h"
#include "core/DataUnitPrivate.h"
#include "core/DocumentTotalsCheck.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <cmath>

using namespace DataUnitRows;

double VatPercent(int vatCode)
{
    switch (vatCode) {
    case 1:
        return 15.0;
    case 2:
        return 12.0;
    case 3:
        return 8.0;
    case 4:
        return 0.0;
    default:
        return 25.0;
    }
}

QDate CalcDueDate(const QString &dateText, const QString &paymentTerm)
{
    const QDate date = ParseDateTimeText(dateText).date();
    if (!date.isValid())
        throw ConvertError(QStringLiteral("'%1' er ikke en gyldig dato").arg(dateText));
    if (paymentTerm.isEmpty()) {
        Prompt::message(QStringLiteral("Antall dager til forfall er ikke satt i fakturaoppsett"));
        return date;
    }
    if (paymentTerm == QLatin1String("Kontant") || paymentTerm == QStringLiteral("Omgående"))
        return date;
    // "7 dager", "14 dager": the days are the number before the first blank.
    int digits = 0;
    if (paymentTerm.size() > 2 && paymentTerm.at(1) == QLatin1Char(' '))
        digits = 1;
    else if (paymentTerm.size() > 3 && paymentTerm.at(2) == QLatin1Char(' '))
        digits = 2;
    if (digits > 0) {
        bool ok = false;
        const int days = paymentTerm.left(digits).toInt(&ok);
        if (ok)
            return date.addDays(days);
    }
    return date;
}

// The computed price with the krone rounding in force: with both switches a multiple of 4
// stays and anything else goes up to the next multiple of 4 above its whole kroner; with
// "KroneAvrunding" alone a price with øre goes up to the next whole krone.
static double roundProductPrice(double price)
{
    if (!RoundPriceToKrone)
        return price;
    // Amounts computed in floating point land a hair off whole kroner (119 as 119.0000000001).
    const double cents = std::round(price * 10000.0) / 10000.0;
    const double whole = std::floor(cents);
    const bool hasFraction = cents != whole;
    if (RoundPriceToKrone4) {
        const qint64 w = qint64(whole);
        if (!hasFraction && w % 4 == 0)
            return double(w);
        return double((w / 4 + 1) * 4);
    }
    return hasFraction ? whole + 1 : whole;
}

static void productBeforePost(Dataset &ds)
{
    const double enteredPrice = field(ds, "price").asFloat();
    if (field(ds, "value").asFloat() == 0)
        field(ds, "value").setAsFloat(100);
    const double cost = field(ds, "cost").asFloat();
    const double realCost = cost - cost / 100 * field(ds, "discount").asFloat() +
            field(ds, "freight").asFloat() + field(ds, "direct_cost").asFloat();
    field(ds, "real_cost").setAsFloat(realCost);
    const double addSum = field(ds, "addsum").asFloat();
    const double addPercent = field(ds, "addpercent").asFloat();
    double computed = cost;
    if (addSum != 0 || addPercent != 0)
        computed = realCost + addSum + realCost / 100 * addPercent;
    computed = roundProductPrice(computed);
    const int usertag = field(ds, "usertag").asInteger();
    const double price = usertag != 0 ? enteredPrice : computed;
    field(ds, "price").setAsFloat(price);
    field(ds, "user").setAsInteger(CurrentUserId);
    field(ds, "usergroup").setAsInteger(CurrentGroupId);
    if (field(ds, "minstock").asFloat() > field(ds, "maxstock").asFloat())
        field(ds, "maxstock").setValue(field(ds, "minstock").value());
    NewProductUnit = field(ds, "piece").asString();
    NewProductGroup = field(ds, "productgroup").asString();
    NewProductAddPercent = addPercent;
    if (realCost != ProductRealCostBeforeEdit || price != ProductPriceBeforeEdit)
        field(ds, "lastpriceupdate").setAsDate(QDate::currentDate());
    if (field(ds, "recalc_id").asInteger() != 1)
        field(ds, "recalc_id").setAsInteger(0);
    if (usertag != 1)
        field(ds, "usertag").setAsInteger(0);
    NewProductVendor = field(ds, "vendor").asInteger();
}

static void itemNewRecord(Dataset &ds)
{
    setOwner(ds);
    field(ds, "date").setAsDate(QDate::currentDate());
    field(ds, "VATcode").setAsInteger(DefaultVatCode);
    field(ds, "itemremain").setAsFloat(0);
    field(ds, "itemdelivered").setAsFloat(0);
    field(ds, "usertag").setAsInteger(NewItemsUserTag);
    field(ds, "mark").setAsString(QString());
    // A line of a cash sale belongs to the sale only, not to the documents open meanwhile.
    if (NewItemsUserTag == 0) {
        field(ds, "orderid").setAsInteger(CurrentOrderId);
        field(ds, "poid").setAsInteger(CurrentPOId);
        field(ds, "offerid").setAsInteger(CurrentOfferId);
        field(ds, "invoiceid").setAsInteger(CurrentInvoiceId);
        field(ds, "projectid").setAsInteger(CurrentProjectId);
        field(ds, "subprojectid").setAsInteger(CurrentSubProjectId);
        field(ds, "assetid").setAsInteger(CurrentAssetId);
    }
}

// A line saved by itself (a count or price changed in the grid, one line added) is checked
// against its documents' totals before it is written; work that writes lines in a transaction
// has each document's totals checked once, before it commits (a check a line would make a long
// paste slow).
static void checkTotalsBeforePost(Dataset &ds)
{
    const QSqlDatabase db = ds.database();
    const QList<TradeDocument> documents = TradeDocumentsOf(ds);
    if (TransactionScope::inTransaction(db)) {
        CheckDocumentTotalsBeforeCommit(db, documents);
        return;
    }
    PendingItemLine line;
    line.id = ds.state() == Dataset::State::Insert ? 0 : field(ds, "id").asInteger();
    line.price = field(ds, "price").asFloat();
    line.count = field(ds, "itemcount").asFloat();
    line.discount = field(ds, "discount").asFloat();
    line.cost = field(ds, "cost").asFloat();
    line.weight = field(ds, "weight").asFloat();
    line.vatCode = field(ds, "VATcode").asInteger();
    line.productCode = field(ds, "productcode").asString();
    line.group = field(ds, "customerorder").asString();
    const Result r = CheckDocumentTotals(db, documents, &line);
    if (r)
        return;
    LogLine(QStringLiteral("FEIL: ") + r.message() +
            (r.detail().isEmpty() ? QString()
                                  : QStringLiteral(" (") + r.detail() + QLatin1Char(')')));
    // A read that failed (the server gone) leaves the saying to the post, which fails alike.
    if (!r.detail().isEmpty())
        return;
    Prompt::error(r.message());
    Dataset::abort();
}

static void itemBeforePost(Dataset &ds)
{
    checkTotalsBeforePost(ds);
    const double price = field(ds, "price").asFloat();
    const double count = field(ds, "itemcount").asFloat();
    field(ds, "sum").setAsFloat((price - price / 100 * field(ds, "discount").asFloat()) * count);
    field(ds, "sumcost").setAsFloat(field(ds, "cost").asFloat() * count);
    CurrentItemMark = field(ds, "mark").asString();
    field(ds, "itemremain").setAsFloat(count - field(ds, "itemdelivered").asFloat());
}

static void itemCalcFields(Dataset &ds)
{
    try {
        const double vat = VatPercent(field(ds, "VATcode").asInteger());
        const double price = field(ds, "price").asFloat();
        const double sum = field(ds, "sum").asFloat();
        field(ds, "priceVAT").setAsFloat(price + price / 100 * vat);
        field(ds, "sumVAT").setAsFloat(sum + sum / 100 * vat);
    } catch (const std::exception &) {
        LogLine(QStringLiteral("FEIL: ItemsQueryCalcFields O=") + QString::number(CurrentOrderId));
    }
}

void TDatabaseModule::installRowRules()
{
    // Products
    ProductTable->addCalculatedField(QStringLiteral("PriceInclVAT"), FieldType::Float);
    ProductTable->setDisplayDecimals(QStringLiteral("PriceInclVAT"), 2);
    ProductTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        field(ds, "value").setAsFloat(100);
        field(ds, "web").setAsInteger(0);
        field(ds, "sale").setAsInteger(0);
        field(ds, "user_favorite").setAsInteger(0);
        field(ds, "lastpriceupdate").setAsDate(QDate::currentDate());
        field(ds, "ownproduction").setAsInteger(0);
        field(ds, "piece").setAsString(NewProductUnit);
        field(ds, "productgroup").setAsString(NewProductGroup);
        field(ds, "addpercent").setAsFloat(NewProductAddPercent);
        field(ds, "addsum").setAsFloat(0);
        field(ds, "vatcode").setAsInteger(0);
        for (const char *name :
             {"instock", "insale", "inorder", "direct_cost", "freight", "discount"})
            field(ds, name).setAsFloat(0);
        field(ds, "recalc_id").setAsInteger(0);
        field(ds, "vendor").setAsInteger(NewProductVendor);
    });
    ProductTable->setHandler(Dataset::BeforeEdit, [](Dataset &ds) {
        ProductPriceBeforeEdit = field(ds, "price").asFloat();
        ProductRealCostBeforeEdit = field(ds, "real_cost").asFloat();
    });
    ProductTable->setHandler(Dataset::BeforePost, productBeforePost);
    ProductTable->setHandler(Dataset::OnCalcFields, [](Dataset &ds) {
        const double price = field(ds, "price").asFloat();
        field(ds, "PriceInclVAT")
                .setAsFloat(price + price / 100 * VatPercent(field(ds, "vatcode").asInteger()));
    });
    ProductTable->setHandler(Dataset::BeforeDelete, [](Dataset &ds) {
        if (ConfirmItemDelete &&
            !Prompt::askYesNo(QStringLiteral("Vil du slette dette produktet fra varelisten (") +
                                      ds.tableName() + QStringLiteral(")?"),
                              false))
            Dataset::abort();
    });

    // Item lines, through either item query
    for (Dataset *items : {ItemsQuery, ItemsQuery2}) {
        items->addCalculatedField(QStringLiteral("priceVAT"), FieldType::Float);
        items->addCalculatedField(QStringLiteral("sumVAT"), FieldType::Float);
        items->setHandler(Dataset::OnNewRecord, itemNewRecord);
        items->setHandler(Dataset::BeforePost, itemBeforePost);
        items->setHandler(Dataset::OnCalcFields, itemCalcFields);
        items->setHandler(Dataset::BeforeDelete, [this](Dataset &ds) {
            if (ConfirmItemDelete &&
                !Prompt::askYesNo(QStringLiteral("Slette denne varelinjen?"), false))
                Dataset::abort();
            // What the line took from stock (or put into it) goes back.
            const double volume = field(ds, "volume").asFloat();
            if (volume <= 0)
                return;
            QString sign;
            if (CurrentOrderId != 0 || CurrentInvoiceId != 0)
                sign = QStringLiteral("+");
            else if (CurrentPOId != 0)
                sign = QStringLiteral("-");
            else
                return;
            const QString code = field(ds, "productcode").asString();
            if (!ExecuteSQL(QStringLiteral("UPDATE ") +
                            SqlText::quoteIdentifier(ProductTable->tableName()) +
                            QStringLiteral(" SET instock=instock") + sign +
                            QString::number(volume, 'f', 4) +
                            QStringLiteral(" WHERE productcode=") + SqlText::quote(code)) &&
                TransactionScope::inTransaction(MyConnection))
                // Work that deletes lines in one transaction (all lines of a document) is
                // undone rather than losing what a line took from stock.
                throw DatasetError(
                        QStringLiteral("Kunne ikke legge varen %1 tilbake på lager.").arg(code));
        });
    }

    // Invoices
    InvoiceTable->addCalculatedField(QStringLiteral("SumInclVAT"), FieldType::Float);
    InvoiceTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        try {
            const QDate today = QDate::currentDate();
            const QString terms = RegReadString(QStringLiteral("FakturaDager"));
            setOwner(ds);
            field(ds, "orderdate").setAsDate(today);
            field(ds, "userid").setAsInteger(CurrentUserId);
            field(ds, "status").setAsString(QStringLiteral("Ikke fakturert"));
            field(ds, "ordernumber").setAsInteger(LastInvoiceNumber + 1);
            field(ds, "department").setAsString(UserDepartment);
            field(ds, "vatcode").setAsInteger(0);
            field(ds, "payment").setAsString(terms);
            field(ds, "deliverydate").setAsDate(today);
            field(ds, "paymentdate").setAsDate(CalcDueDate(DateText(today), terms));
            field(ds, "currency").setAsString(QStringLiteral("NOK"));
            if (ProjectFilterId > 0)
                field(ds, "projectid").setAsInteger(ProjectFilterId);
            field(ds, "object_tag").setAsInteger(0);
        } catch (const std::exception &e) {
            LogLine(QStringLiteral("FEIL: ") + QString::fromUtf8(e.what()));
            Prompt::message(QStringLiteral("Feil før insetting av faktura"), QString(),
                            MessageKind::Error);
        }
    });
    InvoiceTable->setHandler(Dataset::OnCalcFields, [](Dataset &ds) {
        field(ds, "SumInclVAT")
                .setAsFloat(field(ds, "ordertotal").asFloat() + field(ds, "orderVAT").asFloat());
    });
    // Only an invoice that was never sent may go; the others are part of the accounts.
    InvoiceTable->setHandler(Dataset::BeforeDelete, [](Dataset &ds) {
        if (field(ds, "status").asString() != QLatin1String("Ikke fakturert")) {
            Prompt::message(QStringLiteral("Kan ikke slette denne fakturaen."), QString(),
                            MessageKind::Warning);
            Dataset::abort();
        }
        if (!Prompt::askYesNo(QStringLiteral("Slette denne fakturaen?"), false))
            Dataset::abort();
    });

    // Accounting entries (numbering in DataUnitNumbering.cpp)
    EntriesTable->addCalculatedField(QStringLiteral("inclvat"), FieldType::Float);
    EntriesTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        if (!LastEntryDate.isValid())
            LastEntryDate = QDate::currentDate();
        field(ds, "entrydate").setAsDate(LastEntryDate);
        field(ds, "vatcode").setAsInteger(0);
        field(ds, "entryno").setAsInteger(NextEntryNo);
    });
    EntriesTable->setHandler(Dataset::OnCalcFields, [](Dataset &ds) {
        field(ds, "inclvat").setAsFloat(field(ds, "sum").asFloat() + field(ds, "vatsum").asFloat());
    });
}
