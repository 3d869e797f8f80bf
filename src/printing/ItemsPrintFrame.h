#pragma once

#include <QString>

#include <array>

// The item print options: how item lines and document totals are printed. Each option is a
// setting of its own name, an option global of the print layouts of the same name, and a
// check box of the print windows' options frame; these routines keep the three in step, so a
// print without the frame reads the stored options as a print window does.

struct ItemPrintOption
{
    const char *box; // the frame's check box
    const char *caption;
    const char *key; // the setting, and the option global's name
    bool *option; // the option global; nullptr for "UseTranselate" (the engine reads it)
    const char *code; // the code in a window's codes text that disables the box, or ""
};

constexpr int ItemPrintOptionCount = 23;
// The options in the frame's order: 13 line options ("Varelinjer:"), 7 document options
// ("Dokument:"), 3 section options ("Avsnitt:").
constexpr int ItemPrintLineOptions = 13;
constexpr int ItemPrintDocumentOptions = 7;
const std::array<ItemPrintOption, ItemPrintOptionCount> &ItemPrintOptions();
// The position of an option by its setting name (case ignored), -1 when there is none.
int ItemPrintOptionIndex(const QString &key);

using ItemPrintBoxes = std::array<bool, ItemPrintOptionCount>;

// What a print window does when it shows: boxes holds the frame's ticks and receives the ticks
// to show. The stored options become the option globals and the ticks; "Kostpriser" is not
// stored across runs (its option global takes the tick as it stands), "Språkoversetting" is
// only shown, and "Bruk uker eller dager som leveringstid" keeps its tick and touches nothing.
void LoadItemPrintOptionBoxes(ItemPrintBoxes &boxes);
// Whether a window's codes text ("-pp-ptl" ...) disables the option's box. A disabled box
// keeps its tick, and the tick still counts.
bool ItemPrintOptionDisabled(int index, const QString &codes);
// What a print window does just before it prints: every tick becomes its option global
// (but "UseTranselate") and is stored.
void SaveItemPrintOptionBoxes(const ItemPrintBoxes &boxes);

// A print without the options frame: the stored options as a window shows them, from
// unticked boxes.
void LoadStoredItemPrintOptions();
