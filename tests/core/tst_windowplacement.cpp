/*
 * Tests the window-placement and desktop-colour helpers against globals they share: the colour
 * numbers, DockWidth, DockHeight, FrameHeightMargin, CurrentPlacement and PreviousPlacement. Plain
 * functions (colour decoding, pulling a rectangle onto screens, frame bounds, centring) are
 * checked with fixed numbers. Save and restore of a widget's placement are checked in each mode
 * (Win7, OnlyPos, Win8, WinFrame) through the temporary settings store and the shared globals.
 * init resets every global before each test, so a test's result does not depend on the ones run
 * before it.
 */
#include "TempSettings.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest>

// Each private slot is one test; QtTest runs init before and cleanup after every one of them.
class TestWindowPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void plainColors_data();
    void plainColors();
    void systemColors_data();
    void systemColors();
    void storedZeroGivesDefault();

    void pullOntoScreens_data();
    void pullOntoScreens();
    void winFrameBounds_data();
    void winFrameBounds();

    void win7RoundTrip();
    void onlyPosKeepsSizeAndHonoursMaximized();
    void win8MaximisesAndKeepsCurrentPlacement();
    void winFrameUsesFrameAndStillSaves();
    void winFrameLiesOnTheWorkArea_data();
    void winFrameLiesOnTheWorkArea();
    void neverSavedIsCentredOnItsOwner();
    void neverShownIsCentredAtItsOwnSize();
    void lateMoveAfterFramingIsPulledBack();
    void dockedWindowFloatsIntoFrame();
    void backgroundFollowsInnerMargin();
    void placeFormInArea_data();
    void placeFormInArea();
    void dialogsCentreOnCurrentPlacement();

private:
    // Owned per test so that userValue can read back what SaveWindowPlacement wrote under a
    // "VINDU-" section.
    std::unique_ptr<TempSettings> m_settings;
};

void TestWindowPlacement::init()
{
    // A fresh TempSettings each time, so placements and frame keys written by one test are not
    // found by the next.
    m_settings = std::make_unique<TempSettings>();
    SetDefaultDesktopColors();
    // The dock sizes and frame margin are set by winFrameBounds and
    // winFrameUsesFrameAndStillSaves; zeroing them here keeps those values out of the later tests.
    DockHeight = 0;
    DockWidth = 0;
    FrameHeightMargin = 0;
    // An empty rectangle means nothing has been placed yet, which dialogsCentreOnCurrentPlacement
    // relies on.
    CurrentPlacement = QRect();
    PreviousPlacement = QRect();
}

void TestWindowPlacement::cleanup()
{
    m_settings.reset();
}

void TestWindowPlacement::plainColors_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QColor>("color");
    // Red is the low byte, green the next and blue the third: 5490171 is 0x53C5FB, giving red 0xFB
    // = 251, green 0xC5 = 197 and blue 0x53 = 83.
    QTest::newRow("message amber") << 5490171 << QColor(251, 197, 83);
    QTest::newRow("detail blue") << 15780518 << QColor(166, 202, 240);
    QTest::newRow("dialog green") << 12639424 << QColor(192, 220, 192);
    QTest::newRow("red is the low byte") << 255 << QColor(255, 0, 0);
    QTest::newRow("blue is the third byte") << 0xFF0000 << QColor(0, 0, 255);
    QTest::newRow("black") << 0 << QColor(0, 0, 0);
}

void TestWindowPlacement::plainColors()
{
    QFETCH(int, number);
    QFETCH(QColor, color);
    // A non-negative number is never a system colour.
    QVERIFY(!isSystemColorNumber(number));
    QCOMPARE(colorFromNumber(number), color);
}

void TestWindowPlacement::systemColors_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("role");
    // These negative numbers name system colours. Each is looked up in the application palette
    // when it is called, so the expected value is taken from that palette, not from fixed RGB
    // values.
    QTest::newRow("highlight") << -16777203 << int(QPalette::Active) << int(QPalette::Highlight);
    QTest::newRow("hot light") << -16777190 << int(QPalette::Active) << int(QPalette::Link);
    QTest::newRow("button face") << -16777201 << int(QPalette::Active) << int(QPalette::Button);
    QTest::newRow("menu bar") << -16777186 << int(QPalette::Active) << int(QPalette::Window);
    QTest::newRow("window text") << -16777208 << int(QPalette::Active) << int(QPalette::Text);
    QTest::newRow("grey text") << -16777199 << int(QPalette::Disabled) << int(QPalette::Text);
    // An index with no role of its own falls back to the active Window colour.
    QTest::newRow("undefined index") << -16777191 << int(QPalette::Active) << int(QPalette::Window);
}

void TestWindowPlacement::systemColors()
{
    QFETCH(int, number);
    QFETCH(int, group);
    QFETCH(int, role);
    QVERIFY(isSystemColorNumber(number));
    QCOMPARE(colorFromNumber(number),
             QGuiApplication::palette().color(QPalette::ColorGroup(group),
                                              QPalette::ColorRole(role)));
}

void TestWindowPlacement::storedZeroGivesDefault()
{
    // A stored 0 counts as unset, so LoadDesktopColors gives the default; the stored 255 is kept.
    // A colour with no stored key at all also gets its default.
    RegWriteInt(QStringLiteral("DesktopColor_Message"), 0);
    RegWriteInt(QStringLiteral("DesktopColor_Dialog"), 255);
    // Set beforehand to show that loading overwrites the global and does not keep its earlier
    // value.
    DesktopColorMessage = 1;
    LoadDesktopColors();
    QCOMPARE(DesktopColorMessage, 5490171);
    QCOMPARE(DesktopColorDialog, 255);
    QCOMPARE(DesktopColorDetailPanel, 15780518);
    // Resetting to the defaults discards the 255 that was loaded.
    SetDefaultDesktopColors();
    QCOMPARE(DesktopColorDialog, 12639424);
}

void TestWindowPlacement::pullOntoScreens_data()
{
    // One 1920 x 1080 screen, then a 1280 x 1440 one added to its right.
    QTest::addColumn<QPoint>("corner");
    // Expected top-left corners: onOne with the first screen alone, onTwo with both screens.
    QTest::addColumn<QPoint>("onOne");
    QTest::addColumn<QPoint>("onTwo");
    QTest::newRow("on the screen stays") << QPoint(100, 50) << QPoint(100, 50) << QPoint(100, 50);
    // With one screen, the 400-wide window's right edge is pulled to 1920, so left = 1520. With
    // both screens it is pulled to 3200, so left = 2800.
    QTest::newRow("far right") << QPoint(5000, 50) << QPoint(1520, 50) << QPoint(2800, 50);
    // Only the first screen covers x 100..500, so in both cases the bottom is pulled to 1080 and
    // top = 1080 - 300 = 780.
    QTest::newRow("far below") << QPoint(100, 3000) << QPoint(100, 780) << QPoint(100, 780);
    QTest::newRow("left of every screen") << QPoint(-900, 50) << QPoint(0, 50) << QPoint(0, 50);
    QTest::newRow("above every screen") << QPoint(100, -200) << QPoint(100, 0) << QPoint(100, 0);
    QTest::newRow("on the second screen")
            << QPoint(2000, 100) << QPoint(1520, 100) << QPoint(2000, 100);
    // With both screens the window lands on the second one, whose bottom is 1440, so top = 1440 -
    // 300 = 1140. The first screen alone clamps both edges: 1520, 780.
    QTest::newRow("below the second screen")
            << QPoint(2100, 2000) << QPoint(1520, 780) << QPoint(2100, 1140);
}

void TestWindowPlacement::pullOntoScreens()
{
    QFETCH(QPoint, corner);
    QFETCH(QPoint, onOne);
    QFETCH(QPoint, onTwo);
    // Only the position may change; each expected rectangle keeps the window's 400 x 300 size.
    const QRect window(corner, QSize(400, 300));
    const QRect first(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1440);
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide.
    QCOMPARE(::pullOntoScreens(window, {first}), QRect(onOne, window.size()));
    QCOMPARE(::pullOntoScreens(window, {first, second}), QRect(onTwo, window.size()));
}

void TestWindowPlacement::winFrameBounds_data()
{
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("frameHeight");
    QTest::addColumn<QRect>("expected");
    // Work area 1000 x 700; docks 100 wide and 50 high; margin 5.
    QTest::newRow("frame set") << 800 << 600 << QRect(10, 20, 700, 545);
    // For the 300-wide frame the result is the full work-area width of 1000, with no dock width
    // taken off; the height still follows the frame.
    QTest::newRow("narrow frame takes the work area") << 300 << 600 << QRect(10, 20, 1000, 545);
    // For the 200-high frame the result is 700 - 5 margin = 695, with no dock height taken off;
    // the width still follows the frame.
    QTest::newRow("low frame takes the work area") << 800 << 200 << QRect(10, 20, 700, 695);
}

void TestWindowPlacement::winFrameBounds()
{
    QFETCH(int, frameWidth);
    QFETCH(int, frameHeight);
    QFETCH(QRect, expected);
    RegWriteInt(QStringLiteral("WinFrameLeft"), 10);
    RegWriteInt(QStringLiteral("WinFrameTop"), 20);
    RegWriteInt(QStringLiteral("WinFrameWidth"), frameWidth);
    RegWriteInt(QStringLiteral("WinFrameHeight"), frameHeight);
    DockWidth = 100;
    DockHeight = 50;
    FrameHeightMargin = 5;
    QCOMPARE(::winFrameBounds(QSize(1000, 700)), expected);
}

void TestWindowPlacement::win7RoundTrip()
{
    QWidget saved;
    saved.move(120, 80);
    saved.resize(400, 300);
    // Saving copies PreviousPlacement into CurrentPlacement, as the check below shows.
    PreviousPlacement = QRect(1, 2, 3, 4);
    SaveWindowPlacement(&saved, QStringLiteral("TestForm"), QStringLiteral("Win7"));
    QCOMPARE(CurrentPlacement, QRect(1, 2, 3, 4));
    QCOMPARE(m_settings->userValue(QStringLiteral("VINDU-TestForm"), QStringLiteral("Left")),
             QStringLiteral("120"));
    QCOMPARE(m_settings->userValue(QStringLiteral("VINDU-TestForm"), QStringLiteral("Width")),
             QStringLiteral("400"));
    QCOMPARE(m_settings->userValue(QStringLiteral("VINDU-TestForm"), QStringLiteral("Diverse")),
             QStringLiteral("Win7"));
    // Saving must leave the shared ini section at STANDARD and SettingsIni on SettingsIniPath.
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
    QCOMPARE(SettingsIni->path(), SettingsIniPath);

    QWidget restored;
    restored.resize(200, 100);
    QString mode = QStringLiteral("Win7");
    // Restoring in Win7 mode moves the old CurrentPlacement into PreviousPlacement and records the
    // restored rectangle as current.
    CurrentPlacement = QRect(5, 6, 7, 8);
    RestoreWindowPlacement(&restored, QStringLiteral("TestForm"), mode);
    QCOMPARE(mode, QStringLiteral("Win7"));
    QCOMPARE(restored.pos(), QPoint(120, 80));
    QCOMPARE(restored.size(), QSize(400, 300));
    // Win7 mode turns the widget into a framed Tool window.
    QCOMPARE(restored.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!(restored.windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(CurrentPlacement, QRect(120, 80, 400, 300));
    QCOMPARE(PreviousPlacement, QRect(5, 6, 7, 8));
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
}

void TestWindowPlacement::onlyPosKeepsSizeAndHonoursMaximized()
{
    StoredWindowPlacement p;
    p.left = 50;
    p.top = 60;
    p.width = 400;
    p.height = 300;
    p.diverse = QStringLiteral("abc");
    // Written straight to the store, so the test sets the stored mode text ("abc") and the
    // maximized flag without going through a widget.
    writeWindowPlacement(QStringLiteral("DialogForm"), p);

    QWidget dialog;
    dialog.resize(200, 100);
    QString mode = QStringLiteral("OnlyPos");
    // OnlyPos takes the stored position but keeps the widget's own 200 x 100 size, and replaces
    // mode with the stored Diverse text.
    RestoreWindowPlacement(&dialog, QStringLiteral("DialogForm"), mode);
    QCOMPARE(dialog.pos(), QPoint(50, 60));
    QCOMPARE(dialog.size(), QSize(200, 100));
    QCOMPARE(mode, QStringLiteral("abc"));
    QVERIFY(!dialog.isMaximized());

    // Even with OnlyPos, a stored maximized flag still maximizes the window.
    p.maximized = true;
    writeWindowPlacement(QStringLiteral("DialogForm"), p);
    QWidget maximised;
    maximised.resize(200, 100);
    RestoreWindowPlacement(&maximised, QStringLiteral("DialogForm"), QStringLiteral("OnlyPos"));
    QVERIFY(maximised.windowState() & Qt::WindowMaximized);
}

void TestWindowPlacement::win8MaximisesAndKeepsCurrentPlacement()
{
    // Win8 maximizes the window frameless and leaves CurrentPlacement as it was.
    CurrentPlacement = QRect(10, 10, 500, 400);
    QWidget w;
    w.resize(300, 200);
    QString mode = QStringLiteral("Win8");
    RestoreWindowPlacement(&w, QStringLiteral("ListForm"), mode);
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(CurrentPlacement, QRect(10, 10, 500, 400));
    QCOMPARE(mode, QStringLiteral("Win8"));

    // "Vis i et vindu" switches a shown window to a framed one and back.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Restoring a window that is already shown switches its flags, and the window must stay
    // visible afterwards.
    RestoreWindowPlacement(&w, QStringLiteral("ListForm"), QStringLiteral("Win7"));
    QVERIFY(w.isVisible());
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(!(w.windowState() & Qt::WindowMaximized));
}

void TestWindowPlacement::winFrameUsesFrameAndStillSaves()
{
    // The frame's left of -40 is pulled to 0, and its height of 500 loses DockHeight 100, which
    // gives 0,30 700x400.
    RegWriteInt(QStringLiteral("WinFrameLeft"), -40);
    RegWriteInt(QStringLiteral("WinFrameTop"), 30);
    RegWriteInt(QStringLiteral("WinFrameWidth"), 700);
    RegWriteInt(QStringLiteral("WinFrameHeight"), 500);
    DockHeight = 100;
    QWidget w;
    QString mode = QStringLiteral("WinFrame");
    RestoreWindowPlacement(&w, QStringLiteral("OrderListForm"), mode);
    QCOMPARE(QRect(w.pos(), w.size()), QRect(0, 30, 700, 400));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(CurrentPlacement, QRect(0, 30, 700, 400));

    // Saving still writes the WinFrame mode even though the frame decided the window's rectangle.
    SaveWindowPlacement(&w, QStringLiteral("OrderListForm"), mode);
    QCOMPARE(
            m_settings->userValue(QStringLiteral("VINDU-OrderListForm"), QStringLiteral("Diverse")),
            QStringLiteral("WinFrame"));
    QWidget later;
    // A later restore, even one asked for in Win7 mode, gives back the same rectangle.
    RestoreWindowPlacement(&later, QStringLiteral("OrderListForm"), QStringLiteral("Win7"));
    QCOMPARE(QRect(later.pos(), later.size()), QRect(0, 30, 700, 400));
}

void TestWindowPlacement::winFrameLiesOnTheWorkArea_data()
{
    QTest::addColumn<QRect>("frame"); // "WinFrameLeft" ... as "Skrivebordsoppsett" stored them
    // The rows depend on the primary screen of the machine that runs the test, so they are built
    // from its work area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("right of the screen") << QRect(area.right() + 4000, 0, 700, 500);
    QTest::newRow("below the screen") << QRect(0, area.bottom() + 2000, 700, 500);
    QTest::newRow("partly off") << QRect(area.right() - 100, area.bottom() - 100, 700, 500);
    // A frame larger than the screen is shrunk to fit, as the size check below requires.
    QTest::newRow("larger than the screen") << QRect(0, 0, 5000, 3000);
}

// "1920x1080" chosen in "Skrivebordsoppsett", or the frame moved onto a second screen: every
// window of the frame mode, the main window too, was placed where it could not be seen on
// this one. A frame rectangle off the screen, or larger, is laid on its work area.
void TestWindowPlacement::winFrameLiesOnTheWorkArea()
{
    QFETCH(QRect, frame);
    RegWriteInt(QStringLiteral("WinFrameLeft"), frame.left());
    RegWriteInt(QStringLiteral("WinFrameTop"), frame.top());
    RegWriteInt(QStringLiteral("WinFrameWidth"), frame.width());
    RegWriteInt(QStringLiteral("WinFrameHeight"), frame.height());
    QWidget w;
    RestoreWindowPlacement(&w, QStringLiteral("DeviationDataForm"), QStringLiteral("WinFrame"));
    const QRect placed(w.pos(), w.size());
    const QRect area = w.screen()->availableGeometry();
    QVERIFY2(area.contains(placed),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(placed.x())
                                .arg(placed.y())
                                .arg(placed.width())
                                .arg(placed.height())));
    // A frame that fits keeps its own size; only a larger one is cut down to the work area's size.
    QCOMPARE(placed.size(), frame.size().boundedTo(area.size()));
}

// A window never saved opens in the middle of the window it is opened from, not in the
// screen's corner; it keeps its own size.
namespace {

// The window a window is opened from: shown and active.
bool showActiveOwner(QWidget &owner, const QRect &geometry)
{
    // Fails if the owner never becomes active; each caller wraps it in QVERIFY.
    owner.setGeometry(geometry);
    owner.show();
    owner.activateWindow();
    return QTest::qWaitForWindowActive(&owner);
}

// The middle of a window not shown yet as it will stand framed as its owner is.
QPoint framedCentre(const QWidget &w, const QWidget &owner)
{
    // The frame thickness is the owner's framed size minus its client size. It is added to the
    // unshown window, which is assumed to get the same frame as its owner.
    const QSize frame = owner.frameGeometry().size() - owner.size();
    return QRect(w.pos(), w.size() + frame).center();
}

} // namespace

void TestWindowPlacement::neverSavedIsCentredOnItsOwner()
{
    QWidget owner;
    QVERIFY(showActiveOwner(owner, QRect(100, 80, 500, 400)));
    QWidget w;
    w.move(300, 200);
    w.resize(250, 150);
    QString mode;
    // "NeverForm" has no stored placement, so mode comes back still empty.
    RestoreWindowPlacement(&w, QStringLiteral("NeverForm"), mode);
    QCOMPARE(w.size(), QSize(250, 150));
    // Not shown yet, the window has no frame: it is placed as if framed as its owner is.
    QCOMPARE(framedCentre(w, owner), owner.frameGeometry().center());
    QCOMPARE(mode, QString());
}

// A window centred before its first show has Qt's default size until it shows: it is centred
// at the size it shows with, the one its contents give it.
void TestWindowPlacement::neverShownIsCentredAtItsOwnSize()
{
    QWidget owner;
    QVERIFY(showActiveOwner(owner, QRect(100, 80, 600, 450)));
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *body = new QWidget(&w);
    body->setFixedSize(300, 120);
    layout->addWidget(body);
    // Guards that the size hint differs from Qt's 640 x 480 default, so a window centred at the
    // wrong size would be caught.
    QVERIFY(w.sizeHint() != QSize(640, 480));
    centreOnOwner(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window shows at its size hint, which its layout's 300 x 120 body gives it.
    QCOMPARE(w.size(), w.sizeHint());
    QCOMPARE(framedCentre(w, owner), owner.frameGeometry().center());
}

// A position the window asked for before the window system framed it can be carried out after
// the frame came, and push the window off the screen by its title bar's height. The window
// switched to a frame is put back on the screen all the same.
void TestWindowPlacement::lateMoveAfterFramingIsPulledBack()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    // As large as the work area, so any downward push puts the frame's bottom outside the work
    // area.
    w.resize(area.size());
    RestoreWindowPlacement(&w, QStringLiteral("MainForm6"), QStringLiteral("Win7"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Waits until the window system has added its frame, so the late move comes after framing.
    QTRY_VERIFY(w.frameGeometry() != w.geometry());
    QTRY_VERIFY(area.contains(w.frameGeometry()));

    QSignalSpy moved(w.windowHandle(), &QWindow::yChanged);
    // Moved through the QWindow directly, 20 pixels down, bypassing the widget's own move.
    w.windowHandle()->setPosition(w.geometry().topLeft() + QPoint(0, 20));
    QTRY_VERIFY(!moved.isEmpty());
    QTRY_VERIFY2(
            area.contains(w.frameGeometry()),
            qPrintable(
                    QStringLiteral("%1,%2").arg(w.frameGeometry().x()).arg(w.frameGeometry().y())));
    // The window is pulled back by moving it, not by shrinking it.
    QCOMPARE(w.frameGeometry().size(), area.size());
}

void TestWindowPlacement::dockedWindowFloatsIntoFrame()
{
    // These keys give the frame rectangle that the docked widget is expected to float into.
    RegWriteInt(QStringLiteral("WinFrameLeft"), 15);
    RegWriteInt(QStringLiteral("WinFrameTop"), 25);
    RegWriteInt(QStringLiteral("WinFrameWidth"), 640);
    RegWriteInt(QStringLiteral("WinFrameHeight"), 480);
    QWidget dock;
    auto *docked = new QWidget(&dock);
    docked->setGeometry(0, 0, 100, 100);
    // Saving a widget that is not a window floats it as a top-level window into the frame
    // rectangle and stores no placement for it.
    SaveWindowPlacement(docked, QStringLiteral("DockForm"), QStringLiteral("Win7"));
    QVERIFY(docked->isWindow());
    QCOMPARE(QRect(docked->pos(), docked->size()), QRect(15, 25, 640, 480));
    QCOMPARE(m_settings->userValue(QStringLiteral("VINDU-DockForm"), QStringLiteral("Left")),
             QString());
    delete docked;
}

void TestWindowPlacement::backgroundFollowsInnerMargin()
{
    // 255 is red and 0xFF00 is green in the byte order shown in plainColors.
    DesktopColorFrame = 255;
    DesktopColorFormBackground = 0xFF00;
    QWidget framed;
    auto *layout = new QVBoxLayout(&framed);
    layout->setContentsMargins(10, 10, 10, 10);
    framed.move(40, 40);
    // A widget whose layout has non-zero margins gets the frame colour as its Window background.
    RestoreWindowPlacement(&framed, QStringLiteral("F"), QStringLiteral("OnlyPos"));
    QCOMPARE(framed.palette().color(QPalette::Window), QColor(255, 0, 0));

    QWidget plain;
    plain.move(40, 40);
    RestoreWindowPlacement(&plain, QStringLiteral("F"), QStringLiteral("OnlyPos"));
    // A widget without such margins gets the form background instead.
    QCOMPARE(plain.palette().color(QPalette::Window), QColor(0, 255, 0));
}

void TestWindowPlacement::placeFormInArea_data()
{
    QTest::addColumn<int>("area");
    QTest::addColumn<QRect>("expected");
    // Built from the full screen geometry, not from its work area.
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    const int w = s.width();
    const int h = s.height();
    QTest::newRow("top half") << 1 << QRect(0, 0, w, h / 2);
    // The bottom half and both side halves are 26 pixels shorter than their share of the screen;
    // the top half is not.
    QTest::newRow("bottom half") << 2 << QRect(0, h / 2, w, h / 2 - 26);
    QTest::newRow("left half") << 3 << QRect(0, 0, w / 2, h - 26);
    QTest::newRow("right half") << 4 << QRect(w / 2, 0, w / 2, h - 26);
    // The middle square's side is a third of the screen width in both directions.
    QTest::newRow("square in the middle") << 5 << QRect(w / 3, h / 3, w / 3, w / 3);
    QTest::newRow("other areas leave it") << 6 << QRect(7, 8, 90, 60);
}

void TestWindowPlacement::placeFormInArea()
{
    QFETCH(int, area);
    QFETCH(QRect, expected);
    QWidget w;
    w.setGeometry(7, 8, 90, 60);
    w.move(7, 8);
    PlaceFormInArea(&w, area);
    QCOMPARE(QRect(w.pos(), w.size()), expected);
}

void TestWindowPlacement::dialogsCentreOnCurrentPlacement()
{
    const QList<QRect> screens {QRect(0, 0, 1920, 1080)};
    CurrentPlacement = QRect(100, 100, 800, 600);
    // The centre of 100,100 800x600 is 500,400; taking away half of 200 x 100 gives 400,350.
    QCOMPARE(centredOnCurrentPlacement(QSize(200, 100), screens), QPoint(400, 350));
    // Nothing placed yet: the middle of the screen, not half off it.
    CurrentPlacement = QRect();
    // The screen's centre is 960,540, and 960 - 100, 540 - 50 gives 860,490.
    QCOMPARE(centredOnCurrentPlacement(QSize(200, 100), screens), QPoint(860, 490));
}

// Creates the application object, which the widgets and screens used by these tests need.
QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
