#pragma once

#include <QString>

// The product label, the product lists of the product register, the item transaction list
// of a document's lines and the deviation report. Layout routines for PrintLayoutProc.

// Label options, set by the label print window from its entries (each also kept in the
// settings key of the same name). Positions and sizes in millimetres from the page corner.
extern int ProductLabelMarginLeft;
extern int ProductLabelMarginTop;
extern int ProductLabelBarcodeHeight; // 0: three text lines
extern int ProductLabelBarcodeWidth; // 0: 24
extern bool ProductLabelPrintBarcode;
extern bool ProductLabelPrintBarcodeEAN; // the digits under the bars
extern bool ProductLabelPrintProductCode;
extern bool ProductLabelPrintProductGroup;
extern bool ProductLabelPrintPrice;
extern bool ProductLabelPrintProductText;
extern bool ProductLabelPrintExtraText;
// Kept by the label window; the label itself does not use them.
extern int ProductLabelPosLeft;
extern int ProductLabelPosRight;
extern int ProductLabelPosTop;

// Product list options, set by the product list print window ("ProductPrintMode" + 1 and
// the "ProductPrint..." keys).
enum ProductListKinds {
    ProductPriceList = 1,
    ProductCostList = 2,
    ProductStockList = 3,
    ProductStockValueList = 4,
    ProductBarcodeList = 5
};
extern int ProductListKind;
extern bool ProductPrintBarCode;
extern bool ProductPrintBarCodeEAN;
extern bool ProductPrintDoubleFeed;
extern bool ProductPrintFromStart;
extern bool ProductPrintSeperatorLine; // a rule after every 5th product
extern bool ProductPrintProductLine; // a rule under every product

// The deviation report's page title: "Avvik" or "Uønsket hendelse", set by the deviation card.
extern QString DeviationTitle;

void PrintProductLabel();
void PrintProductList();
void PrintItemTransactions();
void PrintDeviation();

// Parts of the layouts above.
void PrintProductListHeads();
bool PrintProductListLine(); // false when fewer than 3 (barcode list: 4) lines are left
bool PrintItemTransactionLine(); // false when fewer than 3 lines are left
void PrintDeviationRow(const QString &label, const QString &value);
void PrintDeviationSection(const QString &title, const QString &memo);

// A product's EAN as its barcode in the box at (left, top), width × height, millimetres from
// the canvas origin. A text the encoder refuses is left out and logged; false then.
bool PrintProductBarcode(const QString &ean, int left, int top, int angle, int width, int height,
                         bool showText);
