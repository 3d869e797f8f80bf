/*
 * Keeps one fixed table of item print options and moves each option's tick between an
 * ItemPrintBoxes array, the bool global the entry points to, and the setting stored under the
 * entry's key through RegReadBool and RegWriteBool. Loading fills ticks and globals from the
 * settings, and saving writes every tick to both. In every loop, position i in ItemPrintBoxes
 * belongs to Options[i].
 */
#include "printing/ItemsPrintFrame.h"

#include "core/SettingsStore.h"
#include "printing/PrintUnit.h"

namespace {

// The order fixes every index. ItemPrintBoxes, ItemPrintOptionIndex and the header's group sizes
// (first 13, next 7, last 3) all count by position, so moving an entry moves its tick and its
// group.
const std::array<ItemPrintOption, ItemPrintOptionCount> Options = {{
        {"BigListFont", "Bruk stor listefont", "BigItemListFont", &BigItemListFont, ""},
        {"RMprefix", "Fjern prefiks i varenummer", "RMPrefixPO", &RMPrefixPO, ""},
        {"cUseLineCode", "Bytt ut varenummer med linjekode", "UseLineCode", &UseLineCode, ""},
        {"cUseVendorProductCode", "Skriv ut varenummer til produsent", "UseVendorProductCode",
         &UseVendorProductCode, ""},
        {"cBlankItemLine", "Blank linje mellom hver varelinje", "BlankItemLine", &BlankItemLine,
         ""},
        {"PrintDet", "Skriv detaljer (varelinje 2)", "ProductPrintDetails", &ProductPrintDetails,
         ""},
        {"cPrintExtraItemText", "Skriv ekstra tekstlinje", "PrintExtraItemText",
         &PrintExtraItemText, ""},
        {"cPrintPrice", "Skriv enhetspris på varelinjen", "PrintItemPrice", &PrintItemPrice, "-pp"},
        {"cNoPriceNoPrint", "Ikke skriv ut varelinje uten pris", "OrderNoPriceNoPrint",
         &OrderNoPriceNoPrint, "-npnp"},
        {"cWeightLine", "Skriv vekt på varelinje", "ItemPrintWeightLine", &ItemPrintWeightLine, ""},
        {"cPrintVAT", "Priser med moms", "ItemPrintVAT", &ItemPrintVAT, ""},
        {"cPrintCustomerRef", "Skriv kunderef.", "PrintCustomerRef", &PrintCustomerRef, ""},
        {"cPrintDate", "Skriv dato", "ItemPrintDate", &ItemPrintDate, ""},
        {"cPrintTotalLine", "Skriv totalpris", "PrintTotalLine", &PrintTotalLine, "-ptl"},
        {"cPrintCost", "Kostpriser", "PrintCost", &PrintCost, "-pc"},
        {"cPrintUserOrder", "Bruk valgt sortering", "PrintUserOrder", &PrintUserOrder, ""},
        {"cUseLanguage", "Språkoversetting", "UseTranselate", nullptr, ""},
        {"CKALK", "KALK", "UseKALK", &UseKALK, ""},
        {"cUseDayWeekConvert", "Bruk uker eller dager som leveringstid", "UseDayWeekConvert",
         &UseDayWeekConvert, ""},
        {"cTotalWeight", "Skriv totalvekt", "PrintTotalWeight", &PrintTotalWeight, ""},
        {"cMarkSum", "Summer avsnitt", "PrintMarkPrice", &PrintMarkPrice, "-ms"},
        {"cMarkPrint", "Skriv overskrift på avsnitt", "AlwaysPrintMark", &AlwaysPrintMark, "-mp"},
        {"cMarkWeight", "Skriv vekt på avsnitt", "PrintMarkWeight", &PrintMarkWeight, ""},
}};

// An exact, case-sensitive comparison of the setting key, unlike the case-insensitive lookup in
// ItemPrintOptionIndex.
bool isKey(const ItemPrintOption &o, const char *key)
{
    return qstrcmp(o.key, key) == 0;
}

} // namespace

const std::array<ItemPrintOption, ItemPrintOptionCount> &ItemPrintOptions()
{
    return Options;
}

int ItemPrintOptionIndex(const QString &key)
{
    for (int i = 0; i < ItemPrintOptionCount; ++i) {
        // The first match in table order wins: "printcost" gives 14, and an unknown key falls
        // through to -1.
        if (key.compare(QLatin1String(Options[i].key), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void LoadItemPrintOptionBoxes(ItemPrintBoxes &boxes)
{
    for (int i = 0; i < ItemPrintOptionCount; ++i) {
        const ItemPrintOption &o = Options[i];
        // Its tick, its global and its setting are all left as they are.
        if (isKey(o, "UseDayWeekConvert"))
            continue;
        // The caller's tick goes into the global and the setting is not read, so the tick keeps
        // what the frame already showed.
        if (isKey(o, "PrintCost")) {
            *o.option = boxes[i];
            continue;
        }
        const bool stored = RegReadBool(QString::fromLatin1(o.key));
        boxes[i] = stored;
        // Null only for "UseTranselate", which therefore gets a tick and no global.
        if (o.option)
            *o.option = stored;
    }
}

bool ItemPrintOptionDisabled(int index, const QString &codes)
{
    // An index outside the table, such as -1 from ItemPrintOptionIndex, never counts as disabled.
    if (index < 0 || index >= ItemPrintOptionCount)
        return false;
    const char *code = Options[index].code;
    // An empty code never disables. Otherwise this is a plain substring test, so codes "-pp-ptl"
    // disable the unit-price box ("-pp") and the total-line box ("-ptl").
    return *code && codes.contains(QLatin1String(code));
}

void SaveItemPrintOptionBoxes(const ItemPrintBoxes &boxes)
{
    for (int i = 0; i < ItemPrintOptionCount; ++i) {
        const ItemPrintOption &o = Options[i];
        if (o.option)
            *o.option = boxes[i];
        // Written for all 23 entries, including the two that loading skips.
        RegWriteBool(QString::fromLatin1(o.key), boxes[i]);
    }
}

void LoadStoredItemPrintOptions()
{
    // All ticks start false, so the PrintCost global ends up false and the UseDayWeekConvert
    // global keeps its value.
    ItemPrintBoxes boxes {};
    LoadItemPrintOptionBoxes(boxes);
}
