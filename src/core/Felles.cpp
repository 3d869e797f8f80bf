/*
 * Keeps the business-wide desktop colours and two menu switches in globals. A single table ties
 * each colour global to its settings key and default, so loading, resetting and saving all walk
 * the same list. Loading reads every colour and both switches, resetting restores only the
 * colours, and saving writes only the colours, so the menu switches are never saved from here.
 */
#include "core/Felles.h"

#include "core/zb_reg.h"

namespace {

struct ColorSetting
{
    int *global;
    const char *key;
    int defaultValue;
};

const ColorSetting colorSettings[] = {
        {&DesktopColorTopPanel, "DesktopColor_TopPanel", -16777203},
        {&DesktopColorMenuPanel, "DesktopColor_MenuPanel", -16777190},
        {&DesktopColorFormBackground, "DesktopColor_FormBackGround", -16777201},
        {&DesktopColorDetailPanel, "DesktopColor_DetailPanel", 15780518},
        {&DesktopColorSmallPanel, "DesktopColor_Smallpanel", -16777186},
        {&DesktopColorFrame, "DesktopColor_Frame", -16777190},
        {&DesktopColorDialog, "DesktopColor_Dialog", 12639424},
        {&DesktopColorMessage, "DesktopColor_Message", 5490171},
};

} // namespace

// These start at the table's defaults, so the colours are usable before LoadDesktopColors has run.
int DesktopColorTopPanel = -16777203;
int DesktopColorMenuPanel = -16777190;
int DesktopColorFormBackground = -16777201;
int DesktopColorDetailPanel = 15780518;
int DesktopColorSmallPanel = -16777186;
int DesktopColorFrame = -16777190;
int DesktopColorDialog = 12639424;
int DesktopColorMessage = 5490171;
bool ShowMenuIcons = true;
bool CloseMenuEnabled = true;

void LoadDesktopColors()
{
    for (const ColorSetting &c : colorSettings) {
        // A stored 0 counts as unset and gives the default, so 0 itself can never be kept as a
        // colour.
        const int v = RegReadInt(QString::fromLatin1(c.key));
        *c.global = v != 0 ? v : c.defaultValue;
    }
    ShowMenuIcons = !RegReadBool(QStringLiteral("HideMenuIcons"));
    CloseMenuEnabled = RegReadBool(QStringLiteral("UseCloseMenu"));
}

void SetDefaultDesktopColors()
{
    for (const ColorSetting &c : colorSettings)
        *c.global = c.defaultValue;
}

void SaveDesktopColors()
{
    for (const ColorSetting &c : colorSettings)
        RegWriteInt(QString::fromLatin1(c.key), *c.global);
}
