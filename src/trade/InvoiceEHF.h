#pragma once

// An invoice written as an EHF invoice (UBL 2.0 `Invoice`, CEN BII core invoice under the
// billing profile 5): the invoice as plain values, the document text made from them or the
// problems that keep it from being made, and the reading of an invoice from the database.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

struct EhfLine
{
    int id = 0;
    double count = 0;
    double sum = 0; // after discount, as the totals count it
    double price = 0;
    int vatCode = 0;
    QString mark;
    QString text;
    QString productCode;
};

struct EhfInvoice
{
    int id = 0;
    QString number;
    QDate issueDate;
    QDate deliveryDate;
    QDate dueDate;
    QString currency; // empty means "NOK"
    QString subject;
    QString contactInternal;
    QString contactExternal;
    QString deliveryAddress; // one address line a text line
    int vatCode = 0; // the head's, for a fixed price
    bool priceLocked = false;
    double lockedPrice = 0;
    QString priceLockText;
    // The buyer: the invoice's company; hasBuyer false when it has none.
    bool hasBuyer = false;
    QString buyerId; // `custno`, else the company's id
    QString buyerName;
    QString buyerStreet;
    QString buyerPostalCode;
    QString buyerCity;
    QString buyerCountry; // two letters
    QString buyerOrgNumber;
    // The lines the totals count (with a tender layout its group headers).
    QList<EhfLine> lines;
};

struct EhfSeller
{
    QString name;
    QString postbox;
    QString street;
    QString city;
    QString postalCode;
    QString orgNumber; // as stored
    QString accountNumber; // as stored
};

// The document, or the problems (one Norwegian line each) that keep it from being made.
struct EhfResult
{
    QString document;
    QStringList problems;
    bool ok() const { return problems.isEmpty(); }
    // "EHF-fakturaen kan ikke lages:" followed by a line per problem.
    QString refusalText() const;
};

// Nine digits (blanks and dots between them allowed) whose MOD11 check digit holds, also in
// the VAT number's form ("NO" before, "MVA" after).
bool IsOrgNumber(const QString &text);
// The organisation number's digits without the VAT form's "NO" and "MVA"; empty when anything
// else than digits, blanks, dots and dashes remains.
QString OrgNumberDigits(const QString &text);
// Eleven digits (blanks and dots between them allowed) whose MOD11 check digit holds.
bool IsAccountNumber(const QString &text);
// A currency code of the schema's ISO 4217 list.
bool IsIsoCurrency(const QString &code);

// The seller as the company settings hold it now.
EhfSeller EhfSellerFromSettings();

EhfResult WriteEhfInvoice(const EhfInvoice &invoice, const EhfSeller &seller);

// The invoice, its company and its counted lines as the database holds them; false with a
// message when it cannot be read.
bool ReadEhfInvoice(const QSqlDatabase &db, int invoiceId, EhfInvoice *invoice, QString *message);
