#pragma once

// The payment of an invoice, or of a supplier's invoice for a purchase order, as one
// accounting entry: the entry proposed from the document, and its approval, which posts the
// entry and marks the document paid in one transaction.

#include "platform/Result.h"

class TDatabaseModule;

// Inserts a row into EntriesTable (opened when it is not) filled from the invoice
// InvoiceTable stands on: today, the invoice's company, number, `ordertotal`, `orderVAT` and
// VAT code, the text "Betaling faktura " + number, "INN:" the setting "PosteringKontoBank" and
// "UT:" the setting "PosteringKontoFordring". Refused for an invoice not saved yet.
Result PrepareInvoicePayment(TDatabaseModule &m);

// "Godkjenn betaling": the pending entry is posted and the invoice gets "Betalt", `payd` 1,
// `payd_date` the entry's date and `sum_paid` its sum, all or nothing. Refused with a message
// and nothing posted: a sum or VAT that is no number, no "INN:" or "UT:" account, an invoice
// the database holds as paid ("Fakturaen er allerede betalt.", read under a row lock). A sum
// below the invoice's `ordertotal` first asks whether to register it as paid all the same
// (default Nei: a silent stop, the entry stays pending). The entry keeps the VAT it shows, so
// the invoice's own VAT is booked also for mixed rates.
Result ApproveInvoicePayment(TDatabaseModule &m);

// "Avbryt": the pending entry is dropped; the invoice is not touched.
void CancelInvoicePayment(TDatabaseModule &m);

// The same for the purchase order POTable stands on (it may be in edit with "Betalt" chosen):
// today, the supplier, `ordercost`, `orderVAT` and VAT code, the text "Betaling innkjøp " +
// number, "UT:" the setting "PosteringKontoBank" and "INN:" the setting
// "PosteringKontoInnkjøp"; "Fakturanr.:" is left for the supplier's invoice number.
Result PreparePOPayment(TDatabaseModule &m);
// "Godkjenn betaling": the entry posted and the order saved as "Betalt", all or nothing; a
// failure reads the order again, so its stored status comes back. Refused before any work as
// the invoice's payment is. The order's VAT stays while the sum and VAT code are as proposed.
Result ApprovePOPayment(TDatabaseModule &m);
// "Avbryt": the pending entry is dropped; the order keeps "Betalt" chosen.
void CancelPOPayment(TDatabaseModule &m);
