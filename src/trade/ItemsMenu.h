#pragma once

// The work of the item-line menu that the order, offer, purchase-order and invoice cards and
// the project withdrawal window share (trade/ui/ItemsMenu.h is the menu itself). Every command
// acts on the lines ItemsQuery holds, which are those of the one open document. A command on
// all lines runs in one transaction: a line that cannot be saved undoes the others. Questions
// and inputs go through Prompt; a "Nei" or an empty answer is a silent stop (a failed Result
// with an empty message). Lines whose price is locked (rec_lock 1) keep their price through
// every price command.

#include "platform/Result.h"

#include <QColor>
#include <QString>

class TDatabaseModule;

// Lines of an invoiced document, or of a user without write right on them, are only shown:
// "Varelinjene er skrivebeskyttet og kan ikke endres." Every command that changes lines
// refuses with it after its question; a window whose grid shows the lines read-only passes
// shownReadOnly and is refused whatever the lines' own state.
Result RefuseReadOnlyItems(TDatabaseModule &m, bool shownReadOnly = false);

// ---- locks
// rec_lock of the current line, or of every line.
Result SetItemPriceLock(TDatabaseModule &m, bool locked);
Result SetAllItemsPriceLock(TDatabaseModule &m, bool locked);

// ---- sections ("Merk / Avsnitt") and line codes ("Linjekode")
// "Ny tekst:" proposing the current line's mark; a text given replaces that mark on every line
// that carries it.
Result RenameCurrentItemMark(TDatabaseModule &m);
// Empties the mark on every line whose mark equals the current line's.
Result ClearCurrentItemMark(TDatabaseModule &m);
Result CopyItemMarksToLineCodes(TDatabaseModule &m); // customerorder := mark
Result CopyItemMarksToExtraText(TDatabaseModule &m); // from_location := mark
Result ItemMarksFromExtraText(TDatabaseModule &m); // mark := from_location
Result ClearAllItemMarks(TDatabaseModule &m);
// "Ny tekst på linjekode:" proposing the current line code; a text given replaces it on every
// line with that code.
Result RenameCurrentLineCode(TDatabaseModule &m);
Result ClearCurrentLineCode(TDatabaseModule &m);
// Line codes "1", "2", "3" ... in the order the lines are shown.
Result NumberLineCodes(TDatabaseModule &m);

// ---- colours
// user_favorite 0 on every line.
Result ClearItemColours(TDatabaseModule &m);
// The current line's colour one step on (0, 1, 2, 3, 4, 0 ...), saved.
Result StepItemColour(TDatabaseModule &m);
int NextColourNumber(int colour);

// ---- from and to the product register (the table of the stock location in use)
// Cost, weight, EAN and the producer's number from the product with the line's code; the
// price unless the line is locked; text and unit only where the line has none. A code the
// register does not have leaves the line as it is.
Result UpdateItemFromRegister(TDatabaseModule &m);
// "Vil du oppdatere pris på alle varelinjer?", then every line as above.
Result UpdateAllItemsFromRegister(TDatabaseModule &m);
// "Vil du oppdatere vekt på alle varelinjer?", then every line's weight from the register;
// the document is recomputed whatever the answer.
Result UpdateItemWeightsFromRegister(TDatabaseModule &m);
// "Vil du oppdatere/overføre EAN til vareregisteret?", then the EAN of every line that has
// one and a code goes to the product with that code.
Result TransferItemEansToRegister(TDatabaseModule &m);
// The product's work content (internalwork hours) at the hourly rates of the settings
// "Arbeid_Timepris" (price) and "Arbeid_Kostpris" (cost) added to its price and cost, and its
// text, on the current line or on every line. A rate that is empty or no number is reported
// and nothing changes.
Result AddWorkToCurrentItem(TDatabaseModule &m);
Result AddWorkToAllItems(TDatabaseModule &m);
// A work-rate setting ("Arbeid_Timepris", ...) as a number; empty or no number is reported.
Result ReadWorkRate(TDatabaseModule &m, const QString &key, double *rate);

// ---- prices and discounts
// "Rund opp utpriser på alle varelinjer?": prices with øre up to the next whole krone.
Result RoundItemPrices(TDatabaseModule &m);
// "Fast påslag på alle varer:" (proposing "LastPriceAdd"), then "Sett <p>% påslag på alle
// varelinjer?": the price of every line with a cost above 0 becomes cost plus p percent.
Result SetItemMarkup(TDatabaseModule &m);
// "Sett <d>% rabatt på alle varelinjer?" with the current line's discount d, given to all.
Result SetSameItemDiscount(TDatabaseModule &m);
// "Vil du sette utpriser til 0 (untatt der kostpris er 0)?".
Result ZeroItemPrices(TDatabaseModule &m);
// "Vil du formatere og kalkulere som anbud?": the group headers priced from their groups.
Result FormatItemsAsTender(TDatabaseModule &m);

// ---- the list as a whole
// "Vil du slette alle varelinjene?" (default Nei), then every line deleted.
Result DeleteAllItemsAsked(TDatabaseModule &m);

// ---- the grid
// As IsTenderHeaderLine, for a line given by its product code and line code.
bool IsTenderHeaderText(int tag, const QString &productCode, const QString &lineCode);
// The text colour of a line by its colour number: 0 black (grey for a line of a tender that
// heads no group), 1 green, 2 blue, 3 red, 4 white; invalid for any other number, which
// leaves the grid's own colour.
QColor ItemLineTextColor(int colour, bool greyed);
// The background of the price of a line whose price is locked (sky blue).
QColor LockedPriceColor();
// ItemsOrderBy for a click on the title of the column showing the field.
QString ItemsOrderForColumn(const QString &fieldName);
// The same for the offer, purchase and invoice grids: "mark", the line code with the code after
// it, or "mark," + the clicked field itself.
QString DocumentItemsOrderForColumn(const QString &fieldName);
// The code chosen for the current line from the product picker: written into the line, the
// line saved, filled from the register (count 1, the mark in use, no line code), read again
// and saved once more so that its sums follow.
Result FillItemFromProduct(TDatabaseModule &m, const QString &productCode);
// The id of the project of the open document's head (0 when none is open).
int OpenDocumentProjectId(TDatabaseModule &m);
