/*
 * Keeps the desktop's colour and menu settings, window placement state and common dialog state as
 * globals, read and written through the settings store. A colour number becomes either a palette
 * colour of the running application, when it marks a system colour, or a plain RGB colour. Each
 * window's placement is stored per user in a section named after the window. Helpers size the
 * frame, fit a rectangle into an area or pull it back onto the nearest screen, and centre dialogs
 * on the last placement.
 */
#include "core/DesktopLook.h"

#include "core/SettingsStore.h"

#include <QGuiApplication>

namespace {

// Ties a global colour to its settings key and to the value used when the stored number is 0.
struct ColorSetting
{
    int *global;
    const char *key;
    int defaultValue;
};

// Loading, resetting and saving all walk this table. Each default equals its global's initial
// value below, so a reset gives the colours of a fresh start.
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
        // A stored 0 is treated like an unset key and gives the default.
        const int v = RegReadInt(QString::fromLatin1(c.key));
        *c.global = v != 0 ? v : c.defaultValue;
    }
    // HideMenuIcons is stored inverted, while UseCloseMenu maps straight to CloseMenuEnabled. The
    // two switches are only read here: neither reset nor save touches them.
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
    // Writes all eight keys, defaults included.
    for (const ColorSetting &c : colorSettings)
        RegWriteInt(QString::fromLatin1(c.key), *c.global);
}

// ---------------------------------------------------------------- colour numbers

namespace {

// Windows keeps system colours as the index with the high byte set.
constexpr quint32 SystemColorFlag = 0xFF000000u;

// One row of the lookup from a Windows system colour index to the palette group and role used in
// its place.
struct SystemColor
{
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The Windows system colours and the palette roles that play their part here.
const SystemColor systemColors[] = {
        {0, QPalette::Active, QPalette::Mid}, // scroll bar
        {1, QPalette::Active, QPalette::Dark}, // desktop
        {2, QPalette::Active, QPalette::Highlight}, // active caption
        {3, QPalette::Inactive, QPalette::Highlight}, // inactive caption
        {4, QPalette::Active, QPalette::Window}, // menu
        {5, QPalette::Active, QPalette::Base}, // window
        {6, QPalette::Active, QPalette::Shadow}, // window frame
        {7, QPalette::Active, QPalette::WindowText}, // menu text
        {8, QPalette::Active, QPalette::Text}, // window text
        {9, QPalette::Active, QPalette::HighlightedText}, // caption text
        {10, QPalette::Active, QPalette::Button}, // active border
        {11, QPalette::Inactive, QPalette::Button}, // inactive border
        {12, QPalette::Active, QPalette::Dark}, // application workspace
        {13, QPalette::Active, QPalette::Highlight}, // highlight
        {14, QPalette::Active, QPalette::HighlightedText}, // highlight text
        {15, QPalette::Active, QPalette::Button}, // button face
        {16, QPalette::Active, QPalette::Dark}, // button shadow
        {17, QPalette::Disabled, QPalette::Text}, // grey text
        {18, QPalette::Active, QPalette::ButtonText}, // button text
        {19, QPalette::Inactive, QPalette::HighlightedText}, // inactive caption text
        {20, QPalette::Active, QPalette::Light}, // button highlight
        {21, QPalette::Active, QPalette::Shadow}, // 3-D dark shadow
        {22, QPalette::Active, QPalette::Midlight}, // 3-D light
        {23, QPalette::Active, QPalette::ToolTipText}, // info text
        {24, QPalette::Active, QPalette::ToolTipBase}, // info background
        {26, QPalette::Active, QPalette::Link}, // hot light
        {27, QPalette::Active, QPalette::Highlight}, // gradient of the active caption
        {28, QPalette::Inactive, QPalette::Highlight}, // gradient of the inactive caption
        {29, QPalette::Active, QPalette::Highlight}, // menu highlight
        {30, QPalette::Active, QPalette::Window}, // menu bar
};

} // namespace

bool isSystemColorNumber(int colorNumber)
{
    // True only when the whole high byte is set: 0xFF00000D read as an int is a system colour,
    // while 0x00336699 is not.
    return (static_cast<quint32>(colorNumber) & SystemColorFlag) == SystemColorFlag;
}

bool systemColorRole(int index, QPalette::ColorGroup *group, QPalette::ColorRole *role)
{
    // Linear search. Index 25 and anything above 30 have no row, so the outputs are left untouched
    // and the result is false.
    for (const SystemColor &c : systemColors) {
        if (c.index == index) {
            *group = c.group;
            *role = c.role;
            return true;
        }
    }
    return false;
}

QColor colorFromNumber(int colorNumber)
{
    const quint32 n = static_cast<quint32>(colorNumber);
    if (isSystemColorNumber(colorNumber)) {
        // These starting values stay in place when systemColorRole finds no row.
        QPalette::ColorGroup group = QPalette::Active;
        QPalette::ColorRole role = QPalette::Window;
        // An index Windows does not define paints as the window background, not black.
        systemColorRole(static_cast<int>(n & 0xFFu), &group, &role);
        // Only the low byte is the index: 0xFF00000D gives 13, the active Highlight. The palette
        // is read at each call, so the colour follows the theme in force.
        return QGuiApplication::palette().color(group, role);
    }
    // Red comes from the low byte, green from the next, blue from the third, and the high byte is
    // ignored; 0x00336699 gives red 153, green 102, blue 51.
    return QColor(static_cast<int>(n & 0xFFu), static_cast<int>((n >> 8) & 0xFFu),
                  static_cast<int>((n >> 16) & 0xFFu));
}

// ---------------------------------------------------------------- window placement

int CaptionPanelHeight = 55;
QString WindowModeName = QStringLiteral("WinFrame");
int WindowPixelsPerInch = 96;
int DockHeight = 0;
int DockWidth = 0;
int FrameHeightMargin = 0;
QRect CurrentPlacement;
QRect PreviousPlacement;

namespace {

// A placement section is this prefix plus the window name, for example VINDU-orders.
const QString PlacementSectionPrefix = QStringLiteral("VINDU-");

// Runs work on the given section of the per-user file and comes back to the main file.
template<typename Work>
void inUserPlacementSection(const QString &name, Work work)
{
    // The current section is saved only after the switch to the per-user file, and the main file
    // comes back only after that section is set again, so the caller's section survives the call.
    RegUseUserIni();
    const QString saved = CurrentIniSection;
    RegSetSection(PlacementSectionPrefix + name);
    work();
    RegSetSection(saved);
    RegUseMainIni();
}

} // namespace

StoredWindowPlacement readWindowPlacement(const QString &name)
{
    StoredWindowPlacement p;
    inUserPlacementSection(name, [&p] {
        p.left = RegReadInt(QStringLiteral("Left"));
        p.top = RegReadInt(QStringLiteral("Top"));
        p.height = RegReadInt(QStringLiteral("Height"));
        p.width = RegReadInt(QStringLiteral("Width"));
        p.maximized = RegReadBool(QStringLiteral("Maximized"));
        p.diverse = RegReadString(QStringLiteral("Diverse"));
        // positioned depends on whether the keys exist, not on their values, since a stored left
        // or top of 0 is a real position.
        p.positioned = RegKeyExists(QStringLiteral("Left")) && RegKeyExists(QStringLiteral("Top"));
    });
    return p;
}

void writeWindowPlacement(const QString &name, const StoredWindowPlacement &placement)
{
    inUserPlacementSection(name, [&placement] {
        RegWriteBool(QStringLiteral("Maximized"), placement.maximized);
        RegWriteInt(QStringLiteral("Left"), placement.left);
        RegWriteInt(QStringLiteral("Top"), placement.top);
        RegWriteInt(QStringLiteral("Height"), placement.height);
        RegWriteInt(QStringLiteral("Width"), placement.width);
        RegWriteString(QStringLiteral("Diverse"), placement.diverse);
    });
}

QRect winFrameRectangle()
{
    // Reads from whichever file and section are current, so the caller must have the main file and
    // its section selected.
    return QRect(RegReadInt(QStringLiteral("WinFrameLeft")),
                 RegReadInt(QStringLiteral("WinFrameTop")),
                 RegReadInt(QStringLiteral("WinFrameWidth")),
                 RegReadInt(QStringLiteral("WinFrameHeight")));
}

QRect winFrameBounds(const QSize &workArea)
{
    const QRect frame = winFrameRectangle();
    // A stored width of 300 or less, or height of 200 or less, counts as unset, and the work
    // area's size is used without taking off the dock. For example, a 1200x800 frame with
    // DockWidth 250, DockHeight 100 and margin 20 gives 950x680. Negative corners become 0.
    const int width = frame.width() > 300 ? frame.width() - DockWidth : workArea.width();
    const int height = (frame.height() > 200 ? frame.height() - DockHeight : workArea.height()) -
            FrameHeightMargin;
    return QRect(qMax(0, frame.left()), qMax(0, frame.top()), width, height);
}

QRect onArea(const QRect &bounds, const QRect &area)
{
    // The size is cut to the area first, so qBound's upper limit is never below its lower one. For
    // example, (900,50,400,300) on area (0,0,1024,768) keeps 400x300 and moves x to 624.
    const QSize size = bounds.size().boundedTo(area.size());
    const int x = qBound(area.left(), bounds.left(), area.left() + area.width() - size.width());
    const int y = qBound(area.top(), bounds.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

QRect pullOntoScreens(const QRect &bounds, const QList<QRect> &screens)
{
    // Only the top-left corner decides: a rectangle whose corner lies on any screen comes back
    // unchanged, even if the rest hangs off it.
    const QPoint corner = bounds.topLeft();
    if (screens.isEmpty())
        return bounds;
    const QRect *nearest = nullptr;
    qint64 nearestDistance = 0;
    for (const QRect &s : screens) {
        if (s.contains(corner))
            return bounds;
        const qint64 dx = corner.x() < s.left() ? s.left() - corner.x()
                : corner.x() > s.right()        ? corner.x() - s.right()
                                                : 0;
        const qint64 dy = corner.y() < s.top() ? s.top() - corner.y()
                : corner.y() > s.bottom()      ? corner.y() - s.bottom()
                                               : 0;
        // The squared distance from the corner to the nearest point of each screen, in 64 bits; on
        // a tie the earlier screen stays nearest.
        const qint64 distance = dx * dx + dy * dy;
        if (!nearest || distance < nearestDistance) {
            nearest = &s;
            nearestDistance = distance;
        }
    }
    QRect r = bounds;
    const QRect &s = *nearest;
    // A rectangle moves only along an axis where its corner lies outside the nearest screen.
    // Before the screen, its edge aligns with the screen's start; past it, its far edge aligns
    // with the screen's end. For example, corner x 2100 against a screen from 0 to 1919, with
    // width 800, gives left 1120.
    if (r.left() < s.left())
        r.moveLeft(s.left());
    else if (r.left() > s.right())
        r.moveLeft(s.left() + s.width() - r.width());
    if (r.top() < s.top())
        r.moveTop(s.top());
    else if (r.top() > s.bottom())
        r.moveTop(s.top() + s.height() - r.height());
    return r;
}

QRect screenAreaBounds(int area, const QSize &screen)
{
    // Areas 1 and 2 are the top and bottom halves, and 3 and 4 the left and right halves; all but
    // area 1 leave 26 pixels off the bottom. On 1920x1080, area 2 is (0,540,1920,514).
    const int w = screen.width();
    const int h = screen.height();
    switch (area) {
    case 1:
        return QRect(0, 0, w, h / 2);
    case 2:
        return QRect(0, h / 2, w, h / 2 - 26);
    case 3:
        return QRect(0, 0, w / 2, h - 26);
    case 4:
        return QRect(w / 2, 0, w / 2, h - 26);
    case 5:
        return QRect(w / 3, h / 3, w / 3, w / 3);
    default:
        return QRect();
    }
}

// ---------------------------------------------------------------- common dialogs' state

QString LastInput;
bool InputIsNumeric = true;
bool AskYesNoWarning = false;
QString EditorFileName = QStringLiteral("nonameyet.txt");

bool isNumericInput(const QString &text)
{
    // Only digits, comma and period count, so a sign or a blank makes the text non-numeric; an
    // empty text counts as numeric.
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

bool isPasswordPrompt(const QString &prompt)
{
    // Matches "passord" anywhere in the prompt, in any letter case.
    return prompt.contains(QLatin1String("passord"), Qt::CaseInsensitive);
}

QPoint centredOnCurrentPlacement(const QSize &dialog, const QList<QRect> &screens)
{
    // A placement with no width or height counts as none. The first screen is used instead, or an
    // empty rectangle when there are no screens.
    QRect around = CurrentPlacement;
    if (around.width() <= 0 || around.height() <= 0)
        around = screens.isEmpty() ? QRect(0, 0, 0, 0) : screens.first();
    const QRect r(around.left() + around.width() / 2 - dialog.width() / 2,
                  around.top() + around.height() / 2 - dialog.height() / 2, dialog.width(),
                  dialog.height());
    // Pulling onto the screens moves a dialog whose corner lies off every screen onto the nearest
    // one; a dialog whose corner is on a screen may still hang over that screen's edge.
    return pullOntoScreens(r, screens).topLeft();
}
