#pragma once

// What the product card does to the product row besides binding its fields: the EAN made from
// the product code, and a new product made from an item line.

#include "platform/Result.h"

#include <QString>

class Dataset;
class TDatabaseModule;

enum class ProductEanFill {
    Filled, // the row is in edit with its code as EAN, for the user to save
    Kept, // the product has an EAN already; nothing changed
    NoEan, // the code cannot be drawn as a barcode; nothing changed
};
// A product whose EAN is empty or "0" gets its code as EAN.
ProductEanFill FillProductEanFromCode(Dataset &products);

// Inserts a product into ProductTable filled from the current item line (code, text, unit,
// cost, VAT code, EAN, the producer's number from the line's from_pos) and, while a purchase
// order is open, with its supplier as main vendor. The row is left unsaved.
Result NewProductFromItemLine(TDatabaseModule &m);

// Whether ProductTable works on the standard table "product" (not another stock location's).
bool ProductTableIsStandard(TDatabaseModule &m);
