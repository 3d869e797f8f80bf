#pragma once

#include <QString>
#include <QStringList>

class Dataset;
class TDatabaseModule;

// The work of the company picker that needs no window: the statement of each kind, the
// search in its rows and the address that kind 0 fetches into the document being edited.

// The kinds of SelectCompany: which table's companies are offered, with their row counts.
enum CompanySelectKind : int {
    CompanySelectAll = 0, // every company; its address into the document being edited
    CompanySelectProductVendor = 1,
    CompanySelectOrders = 2,
    CompanySelectDocuments = 3,
    CompanySelectPO = 4,
    CompanySelectOffers = 5,
    CompanySelectInvoices = 6,
    CompanySelectEntries = 7,
    CompanySelectProductVendor2 = 8,
};

// The statement of the kind (0 to 8; empty for any other): productTable is the table
// ProductTable has open, projectFilterId the project lists are limited to (0 none).
QString CompanySelectSql(int kind, const QString &productTable, int projectFilterId);
// The tables whose rows the kind's statement reads: the companies, and the table it counts
// per company (none for kind 0).
QStringList CompanySelectTables(int kind, const QString &productTable);

// The first row (from 0) whose field begins with the text, compared without regard to
// case; -1 when none. Reads the rows the dataset holds: no statement, so any text is safe.
int FindRowByPrefix(Dataset *dataset, const QString &fieldName, const QString &text);
// The row Enter in a go-to field stands for: the current row when its field begins with the
// text (or the text is empty), else the first row that does (FindRowByPrefix); -1 when no row
// does. Never another row: a card or a choice opened from it is the row the user asked for.
int GotoRow(Dataset *dataset, const QString &fieldName, const QString &text);
// "Fant ingen i listen som begynner med «<text>».": Enter in a go-to field that found no row.
QString NothingFoundInListText(const QString &text);

// "companyname", CR LF, "streetaddress", CR LF, "postalcode", a blank, "city" of the
// company. Moves CompanyTable onto it (other windows show the chosen company from there);
// a company the table's filter hides is read from the database instead. Empty when no
// company has the id.
QString CompanyAddressText(TDatabaseModule *module, int companyId);
// A company's address as lines separated by CR LF: name, street address, postal code and
// city; a part that is empty leaves no blank line.
QString CompanyAddressLines(const QString &name, const QString &street, const QString &postalCode,
                            const QString &city);

// Writes the text into "deliveryaddress" of the one document being edited, the first with
// a current id: order, purchase order, offer, invoice. The row is put into edit when it is
// not, and is not posted. False when no document is open or its row cannot be edited (the
// reason has been shown).
bool PutDeliveryAddress(TDatabaseModule *module, const QString &address);
