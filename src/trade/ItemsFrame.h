#pragma once

// The commands of the item-line toolbar and the item-line menu entries it runs. Every command
// works on the lines ItemsQuery holds at that moment and on the current-document ids, never on
// a window's own controls, so it serves every document card, the cash register and the lists
// that show item lines. Questions go through Prompt before any work starts; the work on several
// lines runs in one transaction (all or nothing). A failure has been shown to the user when it
// is returned; a failure with an empty message was the user's "no" or a silent stop.

#include "platform/Result.h"

#include <QChar>
#include <QString>

class TDatabaseModule;

namespace ItemLineCommands {

// "SLETT VALGT VARELINJE": the current line (the row rules ask and put stock back).
Result deleteCurrentLine(TDatabaseModule *m);

// "Klipp ut ALLE varelinjer": asks, then every line to a new item clip file and the lines
// deleted; ItemsCutToClipFile is set.
Result cutAllLines(TDatabaseModule *m);
// "Kopier valgt varelinje til utklippsfilen": the current line to a new clip file; lines cut
// there earlier are only overwritten after a question (and no longer warned about after).
Result copyLineToNewClipFile(TDatabaseModule *m);
// "Lim inn fra utklippsfilen": the clip file's lines into the open document.
Result pasteLines(TDatabaseModule *m);
// "Tøm utklippsfilen": deletes the clip file, asking first when it holds cut lines.
Result emptyClipFile(TDatabaseModule *m);
// "Kopier valgt vare til utklippsfilen" and "Kopier alle varer til utklippsfilen": appended.
Result appendLineToClipFile(TDatabaseModule *m);
Result appendAllLinesToClipFile(TDatabaseModule *m);

// "Oppdater status og summer vareliste": the totals of the document whose current id is set
// (order, purchase order, offer, invoice, the first that is); with none, the lines read again.
Result recalcOpenDocument(TDatabaseModule *m);

// The price tools. Lines whose price is locked (rec_lock 1) keep their price.
// "Sett utpris til null på alle varelinjer": asks, then every unlocked line's price 0.
Result setPricesToZero(TDatabaseModule *m);
// "Sett samme rabatt på alle varelinje": the current line's discount on every unlocked line.
Result setSameDiscount(TDatabaseModule *m);
// "Rund av utpriser på alle varelinjer": every unlocked price rounded up to whole kroner.
Result roundUpPrices(TDatabaseModule *m);
// "Oppdater varelinje fra vareregisteret" for the current line, and "Oppdater alle varer fra
// vareregisteret" (asks first) for every line: cost, weight, EAN and the producer's number
// from the product register, the price on unlocked lines, text and unit where they are empty.
Result updateLineFromRegister(TDatabaseModule *m);
Result updateAllLinesFromRegister(TDatabaseModule *m);

// "Slå sammen alle like varelinjer": asks whether only lines of one section merge.
Result mergeEqualLines(TDatabaseModule *m);

// "Endre farge på varelinje": the current line's colour steps 0, 1, 2, 3, 4, 0.
Result stepLineColor(TDatabaseModule *m);

// "Mine": only the logged-on user's lines, or every line again.
void showOwnLinesOnly(TDatabaseModule *m, bool ownOnly);

// The item list for outside programs: per line the product code, the separator and the count
// rounded to a whole number (a half to the even one), lines joined by line breaks. TAB for
// the Ahlsell format, a blank for the Itegra format.
QString itemListText(TDatabaseModule *m, QChar separator);
inline constexpr QChar AhlsellSeparator = QLatin1Char('\t');
inline constexpr QChar ItegraSeparator = QLatin1Char(' ');

} // namespace ItemLineCommands
