#include "printing/PrintUnit.h"

#include "printing/utskrift.h"

bool PrintItemPrice = true;
bool PrintCost = false;
bool PrintTotalLine = false;
bool PrintTotalWeight = false;
bool UseKALK = false;
bool UseLineCode = false;
bool PrintCustomerRef = false;
bool RMPrefixPO = false;
bool UseVendorProductCode = false;
bool ProductPrintDetails = false;
bool PrintExtraItemText = false;
bool ItemPrintWeightLine = false;
bool ItemPrintVAT = false;
bool ItemPrintDate = true;
bool BlankItemLine = false;
bool OrderNoPriceNoPrint = false;
bool BigItemListFont = false;
bool AlwaysPrintMark = false;
bool PrintMarkPrice = false;
bool PrintMarkWeight = false;
bool PrintUserOrder = false;
bool UseDayWeekConvert = false;
bool PrintPriceLocked = false;

QString OrderTitle = QStringLiteral("ORDRE");
bool PrintPallet = false;
bool PrintOrderTotal = false;

QString CurrentGroupMark;
QString PreviousGroupMark;
double GroupSum = 0;
double GroupCostSum = 0;
double GroupWeightSum = 0;
int HeadValueX = 0;
int HeadLabelX = 0;
int HeadMidX = 0;
int HeadWidth = 0;
int HeadBlockBottom = 0;
bool PrintBackOrder = false;

TPrintCompany PrintCompany;
TOrderPrintChoices OrderPrintChoices;
