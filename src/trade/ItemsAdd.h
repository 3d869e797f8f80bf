#pragma once

// Quick item entry ("Hent vare"): lines added to the open document by product number, by EAN
// from a barcode reader, or with a count for the product ProductTable stands on. The window
// binds these steps to its fields.

#include <QString>
#include <QStringList>

#include <functional>

class TDatabaseModule;

// 0: add the product ProductTable stands on, with a count; 1: enter a number or scan.
extern int ItemsAddMode;
// The project, project part and order behind the open document (0 = none), taken when the
// window shows; they offer the codes already used there.
extern int ItemsAddProjectId;
extern int ItemsAddSubProjectId;
extern int ItemsAddOrderId;

// Takes the three ids from the current row of the open document's head (order, offer,
// purchase order, invoice); a purchase order also gives the order it serves. Without a module
// (parts of a package) there are none.
void TakeItemsAddIds(TDatabaseModule *m);
// The code of the product ProductTable stands on, empty when none.
QString CurrentProductCode(TDatabaseModule *m);

// "Hopp over antall (bruk strekkodeleser)", kept in the per-user settings file.
bool ReadItemsSkipCount();
void WriteItemsSkipCount(bool skipCount);
// The mark list: the lines of "RAVLO.TXV" in the settings folder (empty lines left out),
// nothing when the file is not there.
QString ItemsAddMarkFile();
QStringList ReadItemsAddMarks();
// Every product findable again (the check box is switched on, or a scan follows a count
// entry that narrowed the product list to one code); the current product stays current.
void ClearProductFilter(TDatabaseModule *m);

enum class ItemsAddStep {
    Close, // "00": the window closes
    ToCount, // the number is taken; the count comes next
    Added, // a line (or package part) was added
    NotFound, // no product has that number or EAN: the red marker shows
    Refused, // nothing added (a message has been shown, or the user said no)
    BadCount, // the count is no number: a message has been shown, nothing added
};

// What is added goes where the window that opened the entry edits: packageId names the package
// product whose parts a package window edits, 0 the lines of the document open (ItemsQuery).

// Enter in the number field. With skipCount the text is an EAN and one unit is added at once.
ItemsAddStep ItemsAddEnterNumber(TDatabaseModule *m, const QString &number, bool skipCount,
                                 const QString &mark, int packageId = 0);
// Enter in the count or mark field: mode 0 adds the current product with the count, mode 1
// the product with the number. A count that is no number is refused with a message.
// CurrentItemMark takes the mark in both steps.
ItemsAddStep ItemsAddEnterCount(TDatabaseModule *m, const QString &number, const QString &countText,
                                const QString &mark, int packageId = 0);
