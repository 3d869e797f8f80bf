/*
 * Exercises the main window (TMainForm6) together with its status strip (TTrayFrame), its side
 * window (OverForm), the docking helpers and the settings they write. `init` builds a fresh window
 * over temporary settings and a scripted prompt, resets the global log-on, rights, dock and
 * last-record state, and publishes the window through `MainForm6`; `cleanup` takes them down again
 * with the window first. Most tests set globals such as `UserRights`, `WindowModeName` or the dock
 * sizes before calling `showMain`, because the show work reads them when the window is shown, not
 * when it is built. The checks then look at which panels are hidden, at dock sizes, at values
 * written at close, and at the messages and questions that `ScriptedPrompt` records. Each `_data`
 * table feeds the test of the same name, with `init` and `cleanup` run around every row.
 */
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/BvWindow.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/Docking.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/TrayUnit.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "printing/ui/PrintPreview.h"
#include "shell/MainUnit.h"
#include "shell/OverUnit.h"
#include "shell/WindowUnit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The full letter set for every module name listed here; it is the default rights in `init` and
// the rights of the user who sees every panel. With it, and without administrator mode, 26 module
// panels are shown, as `panelsShownLaterLookAsShownAtOnce` and `laterModulesGiveTheSharedMessage`
// count.
const QString AllRights = QStringLiteral(
        "offer=RWDIAF;orders=RWDIAF;company=RWDIAF;contact=RWDIAF;news=RWDIAF;banner=RWDIAF;"
        "project=RWDIAF;items=RWDIAF;calendar=RWDIAF;po=RWDIAF;product=RWDIAF;"
        "productview=RWDIAF;invoice=RWDIAF;accounts=RWDIAF;entries=RWDIAF;asset=RWDIAF;"
        "jobs=RWDIAF;certificate=RWDIAF;users=RWDIA;deviations=RWDIAF;task=RWDIAF;file=O;");

// A list window as the lists build themselves: a caption panel whose double-click docks it,
// its placement restored on every show.
class SampleListWindow : public BvWindow
{
public:
    // The object name is the key for saving and restoring placement, so a second list shown at the
    // same time gets its own name. `DockOnCaptionDoubleClick` makes a double-click on the caption
    // switch the window between docked and floating.
    SampleListWindow()
    {
        setObjectName(QStringLiteral("SampleListForm"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Public so that tests can double-click it and add their own controls to its content
        // layout.
        caption = new CaptionPanel(this);
        caption->setCaption(QStringLiteral("Prøveliste"));
        layout->addWidget(caption);
        // Stretch factor 1 gives the rows all the spare height, so the caption keeps its own
        // height.
        layout->addWidget(new QLabel(QStringLiteral("rader"), this), 1);
        DockOnCaptionDoubleClick(caption, this);
        resize(600, 300);
    }
    CaptionPanel *caption;
    // Counts runs of `formShow`. Docking and floating back must leave it unchanged, while a show
    // after a close raises it (1, then 2 in `dockingAListWindowAndBack`).
    int shows = 0;

protected:
    void formShow() override
    {
        ++shows;
        // The key is the object name plus the current `WindowModeName`. Side-window tests set that
        // global to "Win8" or "Win7" before `show` to get a frameless full-screen list or a framed
        // one.
        RestoreWindowPlacement(this, objectName(), WindowModeName);
    }
    // Saves under the same key that `formShow` restores from, so the next show finds the placement
    // this close left.
    void formClose() override { SaveWindowPlacement(this, objectName(), WindowModeName); }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Run around every test function and every data row, so no global state set by one case
    // reaches the next.
    void init();
    void cleanup();

    void panelsFollowRights_data();
    void panelsFollowRights();
    void showWorkReadsTheLogonAtShowTime();
    void changeOfUserRunsTheShowWorkAgain();
    void changeOfUserWithoutLogonSide();
    void terminatingStopsAfterTheCaption();
    void panelsShownLaterLookAsShownAtOnce();
    void captionTypeIsTheLargestThatFits_data();
    void captionTypeIsTheLargestThatFits();

    void freshSettingsCentreTheColumns();
    void splitWindow_data();
    void splitWindow();
    void splittersFollowTheDrag();
    void mainMenu_data();
    void mainMenu();
    void mainMenuCommandsOpenOrSay_data();
    void mainMenuCommandsOpenOrSay();
    void laterModulesGiveTheSharedMessage();

    void dockingAListWindowAndBack();
    void dockedListInACollapsedDockComesForward();
    void noteWindowDocksRightAtTheTop();
    void printPreviewDocks();

    void lastRecordsAtCloseAndNextShow();
    void closingBeforeTheFirstShowKeepsTheRecords();
    void clipFileQuestionMayRefuseTheClose();
    void readOnlySettingsFile();

    void statusStripRights_data();
    void statusStripRights();
    void statusStripDocumentNumber_data();
    void statusStripDocumentNumber();
    void statusStripFolderButtonsShownLaterHavePictures();

    void sideWindowPlaceAndProjectMark();
    void sideWindowStaysInsideAndInFront();
    void sideWindowBackToTheMainWindow();
    void sideWindowGoesWithTheFullScreenWindowInFront();
    void sideWindowSitsInItsHostsCorner();
    void statusStripFolderCommands_data();
    void statusStripFolderCommands();
    void backupCommandOffersTheOwnBackup();
    void lastOpenedWindowRows();

private:
    // Shows `m_main` and waits until it is exposed, so the show work has run and the geometry is
    // settled before any check.
    void showMain();
    // Lists the component names of the panels not explicitly hidden, in `MainModules` order; the
    // expected lists in the data tables follow that order.
    QStringList visiblePanels() const;
    QStringList visibleColumns() const;
    // Writes the web address into the per-user settings file.
    void setWebAddress(const QString &address);

    // All three are owned here and reset in `cleanup`, the window first. The prompt and the
    // temporary settings therefore still exist while the window is destroyed.
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<TMainForm6> m_main;
};

void TestMainWindow::init()
{
    // Made first; the registry write and the window below both come after it.
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    SetDefaultDesktopColors();
    WindowModeName = QStringLiteral("WinFrame");
    // Zero dock sizes mean both docks start collapsed; `freshSettingsCentreTheColumns` checks that
    // state.
    DockHeight = DockWidth = FrameHeightMargin = 0;
    ResetDataUnitState();
    ResetLastRecordTexts();
    ProgramTerminating = false;
    ProgramArguments.clear();
    CloudLogonActive = false;
    // The log-on globals are set before the window is built. The window reads them only at show
    // time, as `showWorkReadsTheLogonAtShowTime` proves.
    LoggedOnUserName = QStringLiteral("hakon");
    UserRealName = QStringLiteral("Håkon Sæther");
    UserInitials = QStringLiteral("HS");
    UserRights = AllRights;
    IsAdministrator = false;
    LoggingOn = true;
    LogLines.clear();
    // On by default. `changeOfUserRunsTheShowWorkAgain` turns it off and expects the parameter
    // step to be logged once across two shows.
    RegWriteBool(QStringLiteral("NotLoadParameters"), true);
    // Empty hooks, so a hook installed by an earlier test does not act here;
    // `changeOfUserWithoutLogonSide` relies on having no switch hook.
    SetSwitchUserHook({});
    SetItemsCutToClipFileCheck({});
    m_main = std::make_unique<TMainForm6>();
    // The global through which the tested code reaches the main window. Every test that replaces
    // `m_main` sets it again.
    MainForm6 = m_main.get();
}

void TestMainWindow::cleanup()
{
    // The side window is a global that lives on across tests. It is hidden while its main window
    // still exists.
    if (OverForm)
        OverForm->hide();
    m_main.reset();
    MainForm6 = nullptr;
    m_prompt.reset();
    m_settings.reset();
    // Log capture stops and the captured lines are dropped, so counts of log lines in the next
    // test start at zero.
    LoggingOn = false;
    LogLines.clear();
    UserRights.clear();
}

void TestMainWindow::showMain()
{
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

QStringList TestMainWindow::visiblePanels() const
{
    QStringList shown;
    // `isHidden` is true only for an explicit hide. A panel the show work left alone therefore
    // counts as shown, even where a parent widget is not visible.
    for (const MainModuleInfo &m : MainModules()) {
        if (!m_main->modulePanel(m.module)->isHidden())
            shown << m.component;
    }
    return shown;
}

QStringList TestMainWindow::visibleColumns() const
{
    QStringList shown;
    // The six columns in a fixed order, named by `MainColumnName` as the data tables expect.
    for (MainColumn c : {MainColumn::Sale, MainColumn::OrderWork, MainColumn::ProductFlow,
                         MainColumn::Money, MainColumn::Work, MainColumn::DocAndDo}) {
        if (!m_main->columnPanel(c)->isHidden())
            shown << MainColumnName(c);
    }
    return shown;
}

void TestMainWindow::setWebAddress(const QString &address)
{
    // The web address lives in the user file. The file is switched for this one write and then
    // switched back, so later `Reg*` calls go to the main file again.
    RegUseUserIni();
    RegWriteString(QStringLiteral("BrevandolinWEB"), address);
    RegUseMainIni();
}

// ---------------------------------------------------------------- panels and show work

void TestMainWindow::panelsFollowRights_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<QStringList>("columns");
    // Administrator mode with empty rights shows only the user and document panels. The portal
    // panel (BVPanel) joins them only once a web address is set, as the next row shows.
    QTest::newRow("administrator without F")
            << true << QString() << QString() << QStringList {"UserPAnel", "DocumentPAnel"}
            << QStringList {"WorkPanel", "DocAndDoPanel"};
    QTest::newRow("administrator with the portal")
            << true << QString() << QStringLiteral("https://portal.example.no")
            << QStringList {"UserPAnel", "DocumentPAnel", "BVPanel"}
            << QStringList {"WorkPanel", "DocAndDoPanel"};
    // Rights without F on any module leave only the documents panel and its column.
    QTest::newRow("a user without F anywhere")
            << false << QStringLiteral("offer=RWDIA;orders=RWDIA;invoice=RWDIA;") << QString()
            << QStringList {"DocumentPAnel"} << QStringList {"DocAndDoPanel"};
    // Three modules carry F here, and each brings one panel as well as the documents panel. Each
    // shown panel's column is shown too: Sale, OrderWork and Money besides DocAndDo.
    QTest::newRow("offers and the cash register")
            << false << QStringLiteral("offer=RF;items=WF;invoice=F;") << QString()
            << QStringList {"OfferPAnel", "ItemsProjectPanel", "ShopPanel", "DocumentPAnel"}
            << QStringList {"SalePanel", "OrderWorkPanel", "MoneyPanel", "DocAndDoPanel"};
}

void TestMainWindow::panelsFollowRights()
{
    QFETCH(bool, administrator);
    QFETCH(QString, rights);
    QFETCH(QString, web);
    QFETCH(QStringList, panels);
    QFETCH(QStringList, columns);
    IsAdministrator = administrator;
    UserRights = rights;
    setWebAddress(web);
    showMain();
    QCOMPARE(visiblePanels(), panels);
    QCOMPARE(visibleColumns(), columns);
    // Each run of the show work logs one start line and one end line, so a single show gives
    // exactly one of each.
    QCOMPARE(LogLines.filter(QStringLiteral("Viser hovedmeny")).size(), 1);
    QCOMPARE(LogLines.filter(QStringLiteral("Ferdig å vise hovedmeny")).size(), 1);
}

void TestMainWindow::showWorkReadsTheLogonAtShowTime()
{
    // The window is made before the log-on; what counts is the log-on at the show.
    UserRights = QString();
    // With an empty company name, the company label falls back to "Demo", as the check below
    // expects.
    RegWriteString(QStringLiteral("Firma_Navn"), QString());
    // Built while the rights are still empty; the rights and user are changed before its show.
    auto *late = new TMainForm6;
    UserRights = QStringLiteral("orders=RF;");
    LoggedOnUserName = QStringLiteral("ingrid");
    UserRealName = QStringLiteral("Ingrid Løvås");
    // `reset` deletes the window that `init` made and takes ownership of this one; the global is
    // pointed at it next.
    m_main.reset(late);
    MainForm6 = late;
    showMain();
    QCOMPARE(visiblePanels(), (QStringList {"OrderPAnel", "DocumentPAnel"}));
    QCOMPARE(m_main->FirmaLabel->text(), QStringLiteral("Demo"));
    QCOMPARE(m_main->TrayFrame1->CompanyLabel->text(),
             QStringLiteral("Pålogget som : ingrid - Ingrid Løvås"));
    // The show work also brings up the side window.
    QVERIFY(OverForm && OverForm->isVisible());
}

void TestMainWindow::changeOfUserRunsTheShowWorkAgain()
{
    // A path that does not exist under the temporary root. The start program is then only logged,
    // and the test counts that log line.
    const QString program = m_settings->root() + QStringLiteral("/no-such-program");
    RegWriteString(QStringLiteral("RunAtStartUp"), program);
    RegWriteBool(QStringLiteral("NotLoadParameters"), false);
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordlys Elektro AS"));
    // `LastOrderID` 2 goes into the `LastRecords` section. The default section is then restored so
    // that later writes land where `init` left them.
    RegSetSection(QStringLiteral("LastRecords"));
    RegWriteInt(QStringLiteral("LastOrderID"), 2);
    RegDefaultSection();
    // A new window, built after these settings are written.
    m_main = std::make_unique<TMainForm6>();
    MainForm6 = m_main.get();
    showMain();
    QCOMPARE(m_main->FirmaLabel->text(), QStringLiteral("Fjordlys Elektro AS"));
    QCOMPARE(LastOrderId, 2);
    // The first show has run to its end, so no first show is left pending.
    QVERIFY(!m_main->firstShowPending());

    // A value the second show would overwrite if it loaded the records again; it must still be 99
    // afterwards.
    LastOrderId = 99;
    // The hook changes the log-on globals and returns true, which makes `ShowSelectUser` run the
    // show work again for the new user.
    SetSwitchUserHook([] {
        LoggedOnUserName = QStringLiteral("orjan");
        UserRealName = QStringLiteral("Ørjan Bøe");
        UserRights = QStringLiteral("calendar=RF;task=RF;");
        return true;
    });
    QVERIFY(ShowSelectUser());
    // Rights on calendar and task alone give these four panels, in `MainModules` order.
    QCOMPARE(visiblePanels(),
             (QStringList {"TimeRegPanel", "DocumentPAnel", "ToDoPanel", "CalendarPanel"}));
    QCOMPARE(m_main->TrayFrame1->CompanyLabel->text(),
             QStringLiteral("Pålogget som : orjan - Ørjan Bøe"));
    // The second show neither reloads the records nor starts the start program again.
    QCOMPARE(LastOrderId, 99);
    // Counted across both shows: the start program and the parameter step run only at the first
    // show, while the show work itself has run twice.
    QCOMPARE(LogLines.filter(QStringLiteral("STARTPROG: program=") + program).size(), 1);
    QCOMPARE(LogLines.filter(QStringLiteral("PARAMETERSQL: Klargjør")).size(), 1);
    QCOMPARE(LogLines.filter(QStringLiteral("Viser hovedmeny")).size(), 2);

    // The status strip's user label runs the same change.
    SetSwitchUserHook([] { return false; });
    QTest::mouseClick(m_main->TrayFrame1->CompanyLabel, Qt::LeftButton);
    QCOMPARE(LogLines.filter(QStringLiteral("Viser hovedmeny")).size(), 2);
    RegWriteString(QStringLiteral("RunAtStartUp"), QString());
    CaptureStartExitPrograms();
}

void TestMainWindow::changeOfUserWithoutLogonSide()
{
    showMain();
    // `init` emptied the switch hook, so the change of user fails with the shared "not available
    // yet" message and the show work is not run again.
    QVERIFY(!ShowSelectUser());
    QCOMPARE(m_prompt->messages, QStringList {Prompt::notAvailableYetText()});
    QCOMPARE(LogLines.filter(QStringLiteral("Viser hovedmeny")).size(), 1);
}

void TestMainWindow::terminatingStopsAfterTheCaption()
{
    // Set only around `show`: the show work stops right after sizing the caption strip, and the
    // flag is cleared at once so that closing later behaves normally.
    ProgramTerminating = true;
    m_main->show();
    ProgramTerminating = false;
    // The caption strip already has its scaled height, yet the first show stays pending and no
    // show log line was written.
    QCOMPARE(m_main->TopPanel->height(), scaledPixels(CaptionPanelHeight, m_main.get()));
    QVERIFY(m_main->firstShowPending());
    QVERIFY(LogLines.filter(QStringLiteral("Viser hovedmeny")).isEmpty());
}

void TestMainWindow::panelsShownLaterLookAsShownAtOnce()
{
    // Shown first to a user who sees "Vareuttak", "Kasse" and "Dokumenter"; then the desktop
    // colour changes and a user who sees every panel takes over (the show work runs again, as
    // after "Bytt bruker"): the panels above those two come in above them.
    UserRights = QStringLiteral("items=WF;invoice=F;");
    showMain();
    QCOMPARE(visiblePanels(), (QStringList {"ItemsProjectPanel", "ShopPanel", "DocumentPAnel"}));
    // A new top-panel colour and full rights, then the show work runs again through `FormShow`, as
    // after a change of user.
    DesktopColorTopPanel = 0xE0E0E0;
    UserRights = AllRights;
    m_main->FormShow();

    // A window shown to that user in that colour at once.
    TMainForm6 atOnce;
    atOnce.show();
    QVERIFY(QTest::qWaitForWindowExposed(&atOnce));
    // `visiblePanels` reads `m_main`, so after the second run the original window shows all 26
    // panels.
    QCOMPARE(visiblePanels().size(), 26);
    // Lets pending layout work finish before any geometry is compared.
    QCoreApplication::processEvents();
    for (const MainModuleInfo &m : MainModules()) {
        const ModulePanel *later = m_main->modulePanel(m.module);
        const ModulePanel *now = atOnce.modulePanel(m.module);
        QCOMPARE(later->isHidden(), now->isHidden());
        if (now->isHidden())
            continue;
        // Panels shown later must match the reference in place, picture, caption font and text
        // colour; the component name labels a missing picture.
        QCOMPARE(later->geometry(), now->geometry());
        QVERIFY2(!later->picture()->pixmap().isNull(), qPrintable(m.component));
        QCOMPARE(later->picture()->pixmap().toImage(), now->picture()->pixmap().toImage());
        QCOMPARE(later->captionLabel()->font(), now->captionLabel()->font());
        QCOMPARE(later->captionLabel()->palette().color(QPalette::WindowText),
                 now->captionLabel()->palette().color(QPalette::WindowText));
    }
    // A light tile takes black text and pictures.
    const ModulePanel *offer = m_main->modulePanel(MainModule::Offer);
    // With the top-panel colour 0xE0E0E0 set above, the offer caption text is black.
    QCOMPARE(offer->captionLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The status strip, made by the first show work, lies along the bottom.
    QCOMPARE(m_main->TrayFrame1->geometry().bottom(), m_main->height() - 1);
    QCOMPARE(m_main->TrayFrame1->width(), m_main->width());
    QVERIFY(m_main->TrayFrame1->isVisible());
}

void TestMainWindow::captionTypeIsTheLargestThatFits_data()
{
    QTest::addColumn<int>("windowPixels");
    QTest::newRow("the window's 16 px") << 16;
    // Larger window types make more captions too wide for their panel, so these rows expect more
    // than one caption to step down.
    QTest::newRow("a larger type: most captions step down") << 24;
    QTest::newRow("so large that the long ones stop at 11 px") << 40;
}

void TestMainWindow::captionTypeIsTheLargestThatFits()
{
    QFETCH(int, windowPixels);
    QFont type = m_main->font();
    // Sets the window's pixel size, scaled for the screen, before each panel's expected size is
    // worked out.
    type.setPixelSize(scaledPixels(windowPixels, m_main.get()));
    m_main->setFont(type);
    int smaller = 0;
    for (const MainModuleInfo &m : MainModules()) {
        ModulePanel *panel = m_main->modulePanel(m.module);
        const QMargins margins = panel->layout()->contentsMargins();
        const int room = panel->width() - margins.left() - margins.right();
        // Every size from the window's down to 11 px, the first that fits.
        QFont expected = panel->font();
        int pixels = expected.pixelSize();
        const int smallest = scaledPixels(11, panel);
        // Counts down from the panel's size and stops at the first size whose caption fits the
        // room, or at the smallest size. For example, with 24 px, a room of 100 and caption widths
        // of 120, 105 and 98 at 24, 23 and 22 px, the result is 22. A panel whose font is already
        // at or below the smallest size keeps its size.
        for (;; --pixels) {
            expected.setPixelSize(pixels);
            if (pixels <= smallest || QFontMetrics(expected).horizontalAdvance(m.caption) <= room)
                break;
        }
        QCOMPARE(panel->fittedCaptionFont().pixelSize(), pixels);
        if (pixels < type.pixelSize())
            ++smaller;
    }
    // At the window's own 16 px nothing needs to step down, so the count is checked only for the
    // larger rows.
    if (windowPixels > 16)
        QVERIFY(smaller > 1);
}

// ---------------------------------------------------------------- layout and docks

void TestMainWindow::freshSettingsCentreTheColumns()
{
    showMain();
    m_main->resize(1366, 768);
    // Fresh settings: both docks collapsed to a 1-pixel maximum, the dock globals at 0 and the
    // splitters flat.
    QCOMPARE(m_main->DockPanel->maximumHeight(), 1);
    QCOMPARE(m_main->RightPanel->maximumWidth(), 1);
    QCOMPARE(DockHeight, 0);
    QCOMPARE(DockWidth, 0);
    QVERIFY(!m_main->Splitter1->isBevelled());
    QVERIFY(!m_main->Splitter3->isBevelled());
    const QWidget *w = m_main.get();
    // The left spacer comes from the window width against the design width of 1040, and the upper
    // spacer from the height left between the caption strip and the status strip against 480, both
    // scaled. Together they centre the columns.
    QCOMPARE(m_main->LeftPanel->maximumWidth(), CentringSpacer(1366, scaledPixels(1040, w)));
    QCOMPARE(m_main->UpperPanel->maximumHeight(),
             CentringSpacer(768 - m_main->TopPanel->height() - m_main->TrayFrame1->height(),
                            scaledPixels(480, w)));
    QVERIFY(m_main->LeftPanel->maximumWidth() > 1);
    // The tracked placement follows the resize.
    QCOMPARE(CurrentPlacement.size(), QSize(1366, 768));
    // The spacers follow the window and never hold it at a size it had.
    m_main->resize(1100, 700);
    QCOMPARE(m_main->size(), QSize(1100, 700));
    QCOMPARE(m_main->LeftPanel->maximumWidth(), CentringSpacer(1100, scaledPixels(1040, w)));
}

void TestMainWindow::splitWindow_data()
{
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("right");
    QTest::newRow("1366 x 768") << QSize(1366, 768) << 37 << 83;
    // Both rows fit bottom = work-area height − 728 − 3: 768 gives 37 and 1024 gives 293, the same
    // rule `dockingAListWindowAndBack` checks with 1000.
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << 293 << 250;
}

void TestMainWindow::splitWindow()
{
    QFETCH(QSize, workArea);
    QFETCH(int, bottom);
    QFETCH(int, right);
    // The expected pixels are design sizes, valid only at a window scale of 1.
    if (!qFuzzyCompare(windowScale(m_main.get()), 1.0))
        QSKIP("the design sizes are checked at 96 dots per inch");
    showMain();
    // A fixed work area, so the dock sizes do not depend on the test machine's screen.
    m_main->setWorkAreaOverride(workArea);
    // The first call splits the window: both docks open to their worked sizes, the globals follow,
    // the splitters get a bevel and both centring spacers collapse to 1.
    m_main->Image11Click();
    QCOMPARE(m_main->DockPanel->maximumHeight(), bottom);
    QCOMPARE(m_main->RightPanel->maximumWidth(), right);
    QCOMPARE(DockHeight, bottom);
    QCOMPARE(DockWidth, right);
    QVERIFY(m_main->Splitter1->isBevelled());
    QVERIFY(m_main->Splitter3->isBevelled());
    QCOMPARE(m_main->LeftPanel->maximumWidth(), 1);
    QCOMPARE(m_main->UpperPanel->maximumHeight(), 1);

    // The second call collapses both docks again and sets the globals back to 0.
    m_main->Image11Click();
    QCOMPARE(m_main->DockPanel->maximumHeight(), 1);
    QCOMPARE(m_main->RightPanel->maximumWidth(), 1);
    QCOMPARE(DockHeight, 0);
    QCOMPARE(DockWidth, 0);
    QVERIFY(!m_main->Splitter1->isBevelled());
}

void TestMainWindow::splittersFollowTheDrag()
{
    showMain();
    // A window and work area of 1366 × 1000, so the bottom dock has room to grow.
    m_main->resize(1366, 1000);
    m_main->setWorkAreaOverride(QSize(1366, 1000));
    m_main->Image11Click();
    const int bottom = m_main->DockPanel->maximumHeight();
    const int right = m_main->RightPanel->maximumWidth();
    // Dragged up, the bottom dock grows; dragged right, the right dock shrinks.
    const QPoint s1 = m_main->Splitter1->rect().center();
    // Dragging the bottom splitter up 40 pixels makes the bottom dock 40 taller; dragging the
    // right splitter right 30 pixels makes the right dock 30 narrower. The globals follow each
    // drag.
    QTest::mousePress(m_main->Splitter1, Qt::LeftButton, {}, s1);
    QTest::mouseMove(m_main->Splitter1, s1 - QPoint(0, 40));
    QTest::mouseRelease(m_main->Splitter1, Qt::LeftButton, {}, s1 - QPoint(0, 40));
    QCOMPARE(m_main->DockPanel->maximumHeight(), bottom + 40);
    QCOMPARE(DockHeight, bottom + 40);
    const QPoint s3 = m_main->Splitter3->rect().center();
    QTest::mousePress(m_main->Splitter3, Qt::LeftButton, {}, s3);
    QTest::mouseMove(m_main->Splitter3, s3 + QPoint(30, 0));
    QTest::mouseRelease(m_main->Splitter3, Qt::LeftButton, {}, s3 + QPoint(30, 0));
    QCOMPARE(m_main->RightPanel->maximumWidth(), right - 30);
    QCOMPARE(DockWidth, right - 30);
}

void TestMainWindow::mainMenu_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("adminEntries");
    // Entries 137 to 139 show only when the user rights carry A on users: yes with `AllRights`, no
    // with "users=RW".
    QTest::newRow("administers users") << AllRights << true;
    QTest::newRow("no administer right on users")
            << QStringLiteral("orders=RWF;users=RW;") << false;
}

void TestMainWindow::mainMenu()
{
    QFETCH(QString, rights);
    QFETCH(bool, adminEntries);
    UserRights = rights;
    showMain();
    QMap<int, bool> seen;
    QString caption;
    // The menu runs modally, so the checks happen inside the callback. It records which entries
    // show and the caption of entry 9, then clicks entry 105 so that the test can see its effect
    // afterwards.
    onNextModal([&seen, &caption](QWidget *) {
        for (int n : {9, 105, 137, 138, 139, 143, 144, 145})
            seen[n] = MenuPanelForm->entry(n)->isVisibleTo(MenuPanelForm);
        caption = MenuPanelForm->entry(9)->text();
        QTest::mouseClick(MenuPanelForm->entry(105), Qt::LeftButton);
    });
    QTest::mouseClick(m_main->MainFormMenuButton, Qt::LeftButton);
    // Entry 9 is visible but has empty text.
    QVERIFY(seen.value(9));
    QVERIFY(caption.isEmpty());
    for (int n : {105, 143, 144, 145})
        QVERIFY2(seen.value(n), qPrintable(QString::number(n)));
    for (int n : {137, 138, 139})
        QCOMPARE(seen.value(n), adminEntries);
    // 105 is "Splitt vindu".
    QVERIFY(DockHeight > 0);
    QVERIFY(m_main->DockPanel->maximumHeight() > 1);
}

void TestMainWindow::mainMenuCommandsOpenOrSay_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("set-up picture") << 8;
    QTest::newRow("Sikkerhetskopiering") << 137;
    QTest::newRow("Databaseverktøy") << 138;
    QTest::newRow("Systeminformasjon") << 139;
    QTest::newRow("Oppstartsvalg") << 143;
    QTest::newRow("Endre passord") << 144;
    QTest::newRow("Skrivebordsoppsett") << 145;
}

// No command of the main menu comes to nothing: each opens a window or asks or tells.
void TestMainWindow::mainMenuCommandsOpenOrSay()
{
    QFETCH(int, number);
    showMain();
    QWidgetList before;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            before << w;
    }
    // Parent of the timer, so the timer is deleted when the function ends.
    QObject scope;
    bool modal = false;
    auto *closer = new QTimer(&scope);
    // Every 5 ms, any visible modal widget is closed and noted. A command that runs a modal dialog
    // would otherwise stop `runMenuCommand` from returning.
    closer->setInterval(5);
    connect(closer, &QTimer::timeout, &scope, [&modal] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            modal = true;
            w->close();
        }
    });
    closer->start();
    // One "no" for a command that asks, so it ends after its question.
    m_prompt->yesNoAnswers = {false};
    m_main->runMenuCommand(number);
    closer->stop();
    // Top-level windows that are visible now but were not before count as opened by the command;
    // they are closed so they do not reach the next row.
    QWidgetList opened;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !before.contains(w))
            opened << w;
    }
    for (QWidget *w : std::as_const(opened))
        w->close();
    // The command passes if it ran a modal window, opened a window, asked a question or showed a
    // message; the number labels any failure.
    QVERIFY2(modal || !opened.isEmpty() || !m_prompt->questions.isEmpty() ||
                     !m_prompt->messages.isEmpty(),
             qPrintable(QString::number(number)));
    QVERIFY(m_main->isVisible());
}

void TestMainWindow::laterModulesGiveTheSharedMessage()
{
    // An empty web address keeps the portal panel hidden.
    setWebAddress(QString());
    showMain();
    int clicked = 0;
    for (const MainModuleInfo &m : MainModules()) {
        ModulePanel *panel = m_main->modulePanel(m.module);
        if (panel->isHidden())
            continue;
        // The picture and the caption act as the panel.
        QVERIFY(panel->picture()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTest::mouseClick(panel, Qt::LeftButton);
        ++clicked;
    }
    // With `AllRights` and no administrator mode, every one of the 26 shown panels is clicked.
    QCOMPARE(clicked, 26);
    // "Ordre", "Tilbud", "Innkjøp", "Faktura", "Firmaer", "Kontakter", "Personal",
    // "Vareregister", "Varelager", "Vareutvalg", "Kasse", "Regnskap", "Posteringer",
    // "Varetransaksjoner", "Dokumenter", "Timeregistrering", "Kalender", "To Do",
    // "Standardjobber", "Prosjekt", "Vareuttak", "Nyheter", "Web-objekt", "Sertifikater",
    // "Avvik og RUH" and "Utstyr" open their windows, which need the data module (none here): no
    // message.
    QCOMPARE(m_prompt->messages, QStringList(clicked - 26, Prompt::notAvailableYetText()));
    // "Kalender" set the calendar's switches on its way.
    QVERIFY(CalendarStatusFilter);
    QVERIFY(!CalendarShowHours);
    QTest::mouseClick(m_main->modulePanel(MainModule::TimeReg), Qt::LeftButton);
    QVERIFY(CalendarShowHours);
    QVERIFY(!CalendarStatusFilter);
}

void TestMainWindow::dockingAListWindowAndBack()
{
    if (!qFuzzyCompare(windowScale(m_main.get()), 1.0))
        QSKIP("the design sizes are checked at 96 dots per inch");
    showMain();
    m_main->setWorkAreaOverride(QSize(1366, 1000));
    SampleListWindow list;
    list.show();
    QCOMPARE(list.shows, 1);
    const QSize mainSize = m_main->size();

    // The double-click docks the list into the bottom dock; the docks take their room inside the
    // window, whose size stays the same.
    QTest::mouseDClick(list.caption, Qt::LeftButton);
    // The docks take their room inside the window; the window keeps its size.
    QCOMPARE(m_main->size(), mainSize);
    QVERIFY(IsDockedInMainWindow(&list));
    QCOMPARE(list.parentWidget(), m_main->DockPanel);
    QVERIFY(list.isVisible());
    // Docking does not run `formShow` again.
    QCOMPARE(list.shows, 1);
    // The collapsed dock opened as "Splitt vindu" opens it.
    QCOMPARE(m_main->DockPanel->maximumHeight(), 1000 - 728 - 3);
    QCOMPARE(DockHeight, 1000 - 728 - 3);
    QVERIFY(m_main->Splitter1->isBevelled());

    // The second double-click floats the list again as a frameless top-level window. It stays
    // visible and is not shown again.
    QTest::mouseDClick(list.caption, Qt::LeftButton);
    QVERIFY(!IsDockedInMainWindow(&list));
    QVERIFY(list.isWindow());
    QVERIFY(list.isVisible());
    QCOMPARE(list.shows, 1);
    QVERIFY(list.windowFlags() & Qt::FramelessWindowHint);

    // Closing a docked list floats it into the frame rectangle.
    ToggleBottomDock(&list);
    QVERIFY(IsDockedInMainWindow(&list));
    // Closing a docked list makes it a hidden top-level window that is no longer docked; the next
    // `show` runs `formShow` again, making 2.
    QVERIFY(list.close());
    QVERIFY(list.isWindow());
    QVERIFY(!list.isVisible());
    QVERIFY(!IsDockedInMainWindow(&list));
    list.show();
    QCOMPARE(list.shows, 2);
}

// A list docked, then the docks collapsed by "Splitt vindu" and the program minimised: its
// module panel (and every other opener) showed nothing. Brought forward, its dock opens and
// the main window comes back in front.
void TestMainWindow::dockedListInACollapsedDockComesForward()
{
    showMain();
    m_main->setWorkAreaOverride(QSize(1366, 1000));
    SampleListWindow list;
    list.show();
    QTest::mouseDClick(list.caption, Qt::LeftButton);
    QVERIFY(IsDockedInMainWindow(&list));
    // With the list docked, this collapses the bottom dock to 1 pixel.
    m_main->Image11Click();
    QCOMPARE(m_main->DockPanel->maximumHeight(), 1);
    m_main->showMinimized();
    // Window state changes arrive later, so the test polls for them.
    QTRY_VERIFY(m_main->isMinimized());

    // Brings the docked list forward: its dock opens again, the main window is restored and
    // becomes active, and the list's show work is not run again.
    ShowInFront(&list);
    QVERIFY(IsDockedInMainWindow(&list));
    QVERIFY(m_main->DockPanel->maximumHeight() > 1);
    QVERIFY(DockHeight > 0);
    QVERIFY(!m_main->isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
    QCOMPARE(list.shows, 1);
}

void TestMainWindow::noteWindowDocksRightAtTheTop()
{
    showMain();
    m_main->setWorkAreaOverride(QSize(1600, 900));
    QWidget note;
    note.setObjectName(QStringLiteral("OrderMemoForm"));
    note.resize(400, 200);
    note.show();
    // Docks the note into the right dock. That dock opens to the right width that
    // `SplitWindowDockSizes` gives for a 1600 × 900 work area at the window's scale.
    DockIntoMainWindow(&note, DockSite::Right);
    QCOMPARE(note.parentWidget(), m_main->RightPanel);
    QCOMPARE(m_main->RightPanel->maximumWidth(),
             SplitWindowDockSizes(QSize(1600, 900), windowScale(m_main.get())).rightWidth);
    QVERIFY(DockWidth > 1);
    // After pending events are handled, the note sits at the top of the right dock.
    QCoreApplication::processEvents();
    QCOMPARE(note.y(), 0);
    FloatFromMainWindow(&note);
    QVERIFY(note.isWindow());
}

void TestMainWindow::printPreviewDocks()
{
    showMain();
    TPrintForm preview;
    preview.show();
    // A double-click on the preview's main panel docks it into the bottom dock; a second
    // double-click floats it as a frameless visible window.
    QTest::mouseDClick(preview.MainPanel, Qt::LeftButton);
    QVERIFY(IsDockedInMainWindow(&preview));
    QCOMPARE(preview.parentWidget(), m_main->DockPanel);
    QTest::mouseDClick(preview.MainPanel, Qt::LeftButton);
    QVERIFY(preview.isWindow());
    QVERIFY(preview.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(preview.isVisible());
}

// ---------------------------------------------------------------- close work

void TestMainWindow::lastRecordsAtCloseAndNextShow()
{
    if (!qFuzzyCompare(windowScale(m_main.get()), 1.0))
        QSKIP("the design sizes are checked at 96 dots per inch");
    showMain();
    m_main->setWorkAreaOverride(QSize(1366, 768));
    // At a work area of 1366 × 768 the split opens docks of 37 and 83, the sizes checked in the
    // file below.
    m_main->Image11Click();
    LastOrderId = 7;
    LastOrderText = QStringLiteral("Ordre 5127 Fjellheim Bygg AS");
    LastMemoId = 3;
    LastSubProjectId = 4;
    // The close work stores the last records and dock sizes. `RegWriteFile` writes them to disk so
    // that the file can be read back directly.
    QVERIFY(m_main->close());
    RegWriteFile();

    IniFile file;
    QVERIFY(file.load(SettingsIniPath));
    QCOMPARE(file.value(QStringLiteral("LastRecords"), QStringLiteral("LastOrderID")),
             QStringLiteral("7"));
    QCOMPARE(file.value(QStringLiteral("LastRecords"), QStringLiteral("LastOrderString")),
             QStringLiteral("Ordre 5127 Fjellheim Bygg AS"));
    QCOMPARE(file.value(QStringLiteral("STANDARD"), QStringLiteral("BottomDockHeight")),
             QStringLiteral("37"));
    QCOMPARE(file.value(QStringLiteral("STANDARD"), QStringLiteral("RightDockWidth")),
             QStringLiteral("83"));
    // The window mode is stored in the per-user file under the window's own section.
    QCOMPARE(m_settings->userValue(QStringLiteral("VINDU-MainForm6"), QStringLiteral("Diverse")),
             QStringLiteral("WinFrame"));

    // Clears the in-memory state, as `init` does, so that the next show can only get the values
    // back from the settings file.
    ResetDataUnitState();
    ResetLastRecordTexts();
    DockHeight = DockWidth = 0;
    m_main = std::make_unique<TMainForm6>();
    MainForm6 = m_main.get();
    showMain();
    QCOMPARE(LastOrderId, 7);
    QCOMPARE(LastMemoId, 3);
    QCOMPARE(LastSubProjectId, 4);
    QCOMPARE(LastOrderText, QStringLiteral("Ordre 5127 Fjellheim Bygg AS"));
    // A stored bottom dock size of 37 restores the dock open, with the bevelled splitter.
    QCOMPARE(m_main->DockPanel->maximumHeight(), 37);
    QCOMPARE(DockHeight, 37);
    QCOMPARE(DockWidth, 83);
    QVERIFY(m_main->Splitter1->isBevelled());
}

void TestMainWindow::closingBeforeTheFirstShowKeepsTheRecords()
{
    RegSetSection(QStringLiteral("LastRecords"));
    RegWriteInt(QStringLiteral("LastOrderID"), 5);
    RegDefaultSection();
    // The log-on was cancelled: the show stopped after the caption.
    ProgramTerminating = true;
    m_main->show();
    ProgramTerminating = false;
    QVERIFY(m_main->close());
    RegSetSection(QStringLiteral("LastRecords"));
    QCOMPARE(RegReadInt(QStringLiteral("LastOrderID")), 5);
    RegDefaultSection();
}

void TestMainWindow::clipFileQuestionMayRefuseTheClose()
{
    showMain();
    // The hook reports items in the clip file, so closing asks first. The first answer, no,
    // refuses the close and the window stays; the second, yes, lets it close.
    SetItemsCutToClipFileCheck([] { return true; });
    m_prompt->yesNoAnswers = {false, true};
    QVERIFY(!m_main->close());
    QVERIFY(m_main->isVisible());
    QCOMPARE(m_prompt->questions,
             QStringList {QStringLiteral("Det ligger mange varelinjer i utklippsfilen som kan gå "
                                         "tapt, vil du avslutte programmet?")});
    QVERIFY(m_main->close());
    QVERIFY(!m_main->isVisible());
    SetItemsCutToClipFileCheck({});
}

void TestMainWindow::readOnlySettingsFile()
{
    // The per-user switch cannot write the main file: it is reported, and the window still
    // shows the panels the rights allow and still asks before closing.
    UserRights = QStringLiteral("orders=RF;");
    // The settings file is written out first, so that it exists before its write permission is
    // taken away.
    RegWriteFile();
    QVERIFY(QFile::setPermissions(SettingsIniPath, QFile::ReadOwner));
    showMain();
    // Exactly one message reports that the settings file cannot be saved; the show still completes
    // with the panels the rights allow.
    QCOMPARE(m_prompt->messages.size(), 1);
    QVERIFY2(m_prompt->messages.constFirst().startsWith(
                     QStringLiteral("Kan ikke lagre innstillingsfilen ")),
             qPrintable(m_prompt->messages.constFirst()));
    QCOMPARE(visiblePanels(), (QStringList {"OrderPAnel", "DocumentPAnel"}));
    QVERIFY(OverForm && OverForm->isVisible());

    SetItemsCutToClipFileCheck([] { return true; });
    // A "no" to the clip-file question must still refuse the close when the settings file is
    // read-only.
    m_prompt->yesNoAnswers = {false};
    QVERIFY(!m_main->close());
    QCOMPARE(m_prompt->questions.size(), 1);
    SetItemsCutToClipFileCheck({});
    // Write permission is given back at the end.
    QFile::setPermissions(SettingsIniPath, QFile::ReadOwner | QFile::WriteOwner);
}

// ---------------------------------------------------------------- status strip

void TestMainWindow::statusStripRights_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("folders");
    // The folder buttons show with O on file, with A on users, or in administrator mode, and stay
    // hidden with R on file alone. The timer button shows in every row.
    QTest::newRow("O on file, no administer right") << false << QStringLiteral("file=O;") << true;
    QTest::newRow("administers users") << false << QStringLiteral("users=A;") << true;
    QTest::newRow("neither") << false << QStringLiteral("file=R;orders=RWF;") << false;
    QTest::newRow("administrator mode") << true << QString() << true;
}

void TestMainWindow::statusStripRights()
{
    QFETCH(bool, administrator);
    QFETCH(QString, rights);
    QFETCH(bool, folders);
    IsAdministrator = administrator;
    UserRights = rights;
    TTrayFrame strip;
    strip.resize(900, 32);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QCOMPARE(!strip.FilesButton->isHidden(), folders);
    QCOMPARE(!strip.PDFbutton->isHidden(), folders);
    QCOMPARE(!strip.TempButton->isHidden(), folders);
    QVERIFY(!strip.TimerButton->isHidden());
    // The status panel's background is the desktop top-panel colour, converted by
    // `colorFromNumber`.
    QCOMPARE(strip.StatusPanel->palette().color(QPalette::Window),
             colorFromNumber(DesktopColorTopPanel));
}

void TestMainWindow::statusStripDocumentNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Text that is not a whole number, an empty field and a number not found in the archive each
    // give one message. The stored `LastDocID` stays 17 in every row.
    QTest::newRow("no whole number")
            << QStringLiteral("12a") << QStringLiteral("'12a' er ikke en gyldig heltallsverdi.");
    QTest::newRow("empty") << QString()
                           << QStringLiteral("Skriv inn ID-en til dokumentet du vil åpne.");
    QTest::newRow("a number: not in the archive")
            << QStringLiteral("42") << QStringLiteral("Finner ingen dokument med ID=42.");
}

void TestMainWindow::statusStripDocumentNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // The strip shows the stored document id when it is shown.
    RegWriteString(QStringLiteral("LastDocID"), QStringLiteral("17"));
    TTrayFrame strip;
    strip.resize(900, 32);
    strip.show();
    QCOMPARE(strip.DocID->text(), QStringLiteral("17"));
    strip.DocID->setText(typed);
    QTest::keyClick(strip.DocID, Qt::Key_Return);
    QCOMPARE(m_prompt->messages, QStringList {message});
    QCOMPARE(RegReadString(QStringLiteral("LastDocID")), QStringLiteral("17"));
}

void TestMainWindow::statusStripFolderCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pdfFolder"); // "-": none set, "missing": one that is not there
    QTest::addColumn<int>("openerExit"); // how the desktop's xdg-open ends
    QTest::addColumn<QString>("opened"); // the folder handed to the desktop, by its name
    QTest::addColumn<QString>("message"); // the start of the one message, or none

    // The shared start of the message given when the opener exits with 3: the folder was handed
    // over, but no program opened it.
    const QString noProgram = QStringLiteral("Maskinen har ikke noe program som kan åpne ");
    QTest::newRow("Dokumentmappen") << "FilesButton"
                                    << "-" << 0 << "data/docs" << QString();
    QTest::newRow("Midlertidige filer") << "TempButton"
                                        << "-" << 0 << "tmp" << QString();
    QTest::newRow("PDF-mappen") << "PDFbutton"
                                << "pdf" << 0 << "pdf" << QString();
    QTest::newRow("Dokumentmappen, no program for folders") << "FilesButton"
                                                            << "-" << 3 << "data/docs" << noProgram;
    QTest::newRow("Midlertidige filer, no program for folders") << "TempButton"
                                                                << "-" << 3 << "tmp" << noProgram;
    // With no PDF folder set, or a folder that does not exist, nothing reaches the opener and the
    // message explains why.
    QTest::newRow("PDF-mappen, none set")
            << "PDFbutton"
            << "-" << 0 << QString() << QStringLiteral("Ingen mappe er satt opp.");
    QTest::newRow("PDF-mappen, not there")
            << "PDFbutton"
            << "missing" << 0 << QString() << QStringLiteral("Mappen ");
}

// Each folder command hands its folder to the desktop, or says why nothing opens: also when
// the desktop's opener starts and then finds no program for folders.
void TestMainWindow::statusStripFolderCommands()
{
    QFETCH(QString, button);
    QFETCH(QString, pdfFolder);
    QFETCH(int, openerExit);
    QFETCH(QString, opened);
    QFETCH(QString, message);

    // The desktop's opener, scripted: it notes what it was given and ends as told.
    QTemporaryDir bin;
    // The file where the opener records its first argument.
    const QString record = bin.filePath(QStringLiteral("opened"));
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Written aside and renamed: the record must not be seen before it holds the folder.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part'\nmv '%1.part' '%1'\n"
                                "exit %2\n")
                         .arg(record)
                         .arg(openerExit)
                         .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The temporary directory goes first on `PATH`, so the `xdg-open` found by name is this
    // script; `PATH` is restored at the end.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // Called once `PATH` holds the scripted directory.
    Shell::installDesktopOpener();

    // The folder names in the data table are relative to this base.
    const QString base = m_settings->appData() + QStringLiteral("/Pluvento/");
    if (pdfFolder == QLatin1String("pdf")) {
        QDir().mkpath(base + QStringLiteral("pdf"));
        RegWriteString(QStringLiteral("PDF-mappe"), base + QStringLiteral("pdf/"));
    } else if (pdfFolder == QLatin1String("missing")) {
        RegWriteString(QStringLiteral("PDF-mappe"), base + QStringLiteral("borte/"));
    }
    // Administrator mode shows every folder button, as `statusStripRights` checks.
    IsAdministrator = true;
    TTrayFrame strip;
    strip.resize(900, 32);
    strip.show();
    auto *b = strip.findChild<QToolButton *>(button);
    QVERIFY(b && !b->isHidden());
    QTest::mouseClick(b, Qt::LeftButton);

    if (!opened.isEmpty()) {
        // The opener runs as a separate process, so the test polls until its record exists.
        QTRY_VERIFY(QFile::exists(record));
        QFile got(record);
        QVERIFY(got.open(QIODevice::ReadOnly));
        // Both paths are cleaned, so the trailing slash on "pdf/" does not matter.
        QCOMPARE(QDir::cleanPath(QString::fromLocal8Bit(got.readAll())),
                 QDir::cleanPath(base + opened));
    }
    if (message.isEmpty()) {
        // A short wait lets a late message arrive before the test asserts that there is none.
        QTest::qWait(100);
        QVERIFY2(m_prompt->messages.isEmpty(),
                 qPrintable(m_prompt->messages.join(QLatin1Char('\n'))));
    } else {
        // The message may arrive after the opener ends, so the test polls for exactly one.
        QTRY_COMPARE(m_prompt->messages.size(), 1);
        QVERIFY2(m_prompt->messages.constFirst().startsWith(message),
                 qPrintable(m_prompt->messages.constFirst()));
    }
    qputenv("PATH", path);
    // Removes the handlers for these three schemes, so later tests start without them.
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

// "Sikkerhetskopiering" where the maker's Windows program is not installed: the program's own
// full backup is offered, not a bare "not found".
void TestMainWindow::backupCommandOffersTheOwnBackup()
{
    showMain();
    // "No" to the offer of the program's own backup. The command asks exactly one question, which
    // names "Databaseverktøy", and shows no message.
    m_prompt->yesNoAnswers = {false};
    m_main->runMenuCommand(137);
    QCOMPARE(m_prompt->questions.size(), 1);
    QVERIFY2(m_prompt->questions.constFirst().contains(QStringLiteral("Databaseverktøy")),
             qPrintable(m_prompt->questions.constFirst()));
    QVERIFY(m_prompt->messages.isEmpty());
    QVERIFY(m_main->isVisible());
}

void TestMainWindow::statusStripFolderButtonsShownLaterHavePictures()
{
    // Hidden for a user without the right, then shown by the refresh after another user's
    // log-on: the folder buttons look as in a strip shown to that user from the start.
    UserRights = QStringLiteral("file=R;");
    TTrayFrame later;
    later.resize(900, 32);
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QVERIFY(later.FilesButton->isHidden());
    UserRights = QStringLiteral("file=O;");
    // The refresh after the rights change shows the folder buttons. They are then compared with a
    // strip that had the right from its first show.
    later.refresh();
    TTrayFrame fromStart;
    fromStart.resize(900, 32);
    fromStart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fromStart));
    const QList<QToolButton *> shownLater {later.FilesButton, later.PDFbutton, later.TempButton};
    const QList<QToolButton *> shown {fromStart.FilesButton, fromStart.PDFbutton,
                                      fromStart.TempButton};
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QVERIFY(!shownLater[i]->isHidden());
        QVERIFY(!shownLater[i]->icon().isNull());
        QCOMPARE(shownLater[i]->iconSize(), shown[i]->iconSize());
        // Same icon size and the same image at that size.
        QCOMPARE(shownLater[i]->icon().pixmap(shown[i]->iconSize()).toImage(),
                 shown[i]->icon().pixmap(shown[i]->iconSize()).toImage());
    }
}

// ---------------------------------------------------------------- side windows

void TestMainWindow::sideWindowPlaceAndProjectMark()
{
    showMain();
    TOverForm *over = OverForm;
    QVERIFY(over && over->isVisible());
    // A part of the main window, at the right end of its caption strip.
    QVERIFY(!over->isWindow());
    QCOMPARE(over->parentWidget(), m_main.get());
    QCOMPARE(over->width(), scaledPixels(225, over));
    QCOMPARE(over->height(), scaledPixels(CaptionPanelHeight, over));
    QCOMPARE(over->pos(), QPoint(m_main->width() - over->width(), 0));
    QVERIFY(!over->showsProjectMark());
    QVERIFY(over->ProjectClr->isHidden());

    // A project filter of 12 shows the project mark and its clear button. Clicking the button sets
    // the filter back to 0 and hides both.
    ProjectFilterId = 12;
    UpdateProjectMark();
    QVERIFY(over->showsProjectMark());
    QVERIFY(!over->ProjectClr->isHidden());
    QTest::mouseClick(over->ProjectClr, Qt::LeftButton);
    QCOMPARE(ProjectFilterId, 0);
    QVERIFY(!over->showsProjectMark());
    QVERIFY(over->ProjectClr->isHidden());

    // A new document needs the data module (none here): nothing happens.
    QTest::mouseClick(over->Image3, Qt::LeftButton);
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestMainWindow::sideWindowStaysInsideAndInFront()
{
    showMain();
    TOverForm *over = OverForm;
    QVERIFY(over && over->isVisible());

    // The main window in another size (a window of its own, the work area): the side window
    // keeps to its right edge and inside its client area, so it never reaches a title bar,
    // the main window's or another window's.
    m_main->resize(900, 600);
    QTRY_COMPARE(over->pos(), QPoint(m_main->width() - over->width(), 0));
    QVERIFY(!over->isWindow());
    // The main window's geometry is its client area in global coordinates, so this keeps the side
    // window off every title bar.
    QVERIFY(m_main->geometry().contains(QRect(over->mapToGlobal(QPoint(0, 0)), over->size())));

    // A list docked into the main window: the side window is still what its place shows.
    m_main->setWorkAreaOverride(QSize(1366, 768));
    SampleListWindow list;
    list.show();
    QTest::mouseDClick(list.caption, Qt::LeftButton);
    QVERIFY(IsDockedInMainWindow(&list));
    QCoreApplication::processEvents();
    // At the centre of each picture, the widget found is the picture itself, so the docked list
    // covers none of them.
    for (QToolButton *picture : {over->Image1, over->Image2, over->Image3}) {
        const QPoint centre = picture->mapTo(m_main.get(), picture->rect().center());
        QCOMPARE(m_main->childAt(centre), picture);
    }

    // And it reacts: its "Sist åpnet" picture opens that window.
    QWidget *opened = nullptr;
    // The "Sist åpnet" window opens modally; the callback notes it and closes it with its close
    // picture.
    onNextModal([&opened](QWidget *w) {
        opened = w;
        QTest::mouseClick(WindowForm->CloseImage, Qt::LeftButton);
    });
    QTest::mouseClick(over->Image1, Qt::LeftButton);
    QCOMPARE(opened, WindowForm);
    // Floats the list back out before the test ends.
    QTest::mouseDClick(list.caption, Qt::LeftButton);
}

void TestMainWindow::sideWindowBackToTheMainWindow()
{
    showMain();
    m_main->hide();
    CurrentOrderId = CurrentInvoiceId = CurrentCompanyId = 4;
    NewItemsUserTag = 8;
    // The "back" picture shows the main window again and sets the current order, invoice and
    // company ids and `NewItemsUserTag` back to 0.
    QTest::mouseClick(OverForm->Image2, Qt::LeftButton);
    QVERIFY(m_main->isVisible());
    QCOMPARE(CurrentOrderId, 0);
    QCOMPARE(CurrentInvoiceId, 0);
    QCOMPARE(CurrentCompanyId, 0);
    QCOMPARE(NewItemsUserTag, 0);
}

// The side window was hidden behind lists and cards in full screen, and a free window of its
// own covered framed windows' title bars: it is part of the window in front at its place, a
// list or card filling that place without a frame, whose caption strip leaves its corner free;
// framed windows cover it and never host it.
void TestMainWindow::sideWindowGoesWithTheFullScreenWindowInFront()
{
    showMain();
    TOverForm *over = OverForm;
    QVERIFY(over && over->isVisible());
    // The side window's global place, in the main window's top-right corner; the hosted side
    // window must keep it.
    const QRect place(over->mapToGlobal(QPoint(0, 0)), over->size());

    // In this mode the list is shown without a frame over the side window's place, so the list
    // becomes its host.
    WindowModeName = QStringLiteral("Win8");
    SampleListWindow list;
    auto *ownButton = new QToolButton(&list);
    ownButton->setText(QStringLiteral("Lagre"));
    // A control at the right end of the list's caption strip. The strip leaves the side window's
    // corner free, so the control never lies under it.
    list.caption->contentLayout()->addStretch(1);
    list.caption->contentLayout()->addWidget(ownButton);
    list.show();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QVERIFY(list.frameGeometry().contains(place));
    QTRY_COMPARE(over->host(), &list);
    QVERIFY(over->isVisible());
    QVERIFY(!over->isWindow());
    QCOMPARE(QRect(over->mapToGlobal(QPoint(0, 0)), over->size()), place);
    // In front of the list's own controls, none of which it covers, and it reacts.
    QTRY_VERIFY(!QRect(ownButton->mapToGlobal(QPoint(0, 0)), ownButton->size()).intersects(place));
    for (QToolButton *picture : {over->Image1, over->Image2, over->Image3}) {
        const QPoint centre = picture->mapTo(&list, picture->rect().center());
        QCOMPARE(list.childAt(centre), picture);
    }

    // A framed window in front covers it where it is and is never its host.
    WindowModeName = QStringLiteral("Win7");
    SampleListWindow framed;
    framed.setObjectName(QStringLiteral("FramedListForm"));
    framed.show();
    framed.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&framed));
    QCoreApplication::processEvents();
    QCOMPARE(over->host(), &list);
    framed.hide();

    // The main window brought back by its picture takes it back, with the corner given back.
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QTRY_COMPARE(over->host(), &list);
    // The main window, brought back by the picture, takes the side window back. The list's caption
    // strip gets its right margin of 12 scaled pixels again.
    QTest::mouseClick(over->Image2, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    QTRY_COMPARE(over->host(), m_main.get());
    QCOMPARE(list.caption->layout()->contentsMargins().right(), scaledPixels(12, &list));

    // A host that closes gives it back at once (it may be deleted next).
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QTRY_COMPARE(over->host(), &list);
    // Closing the host hands the side window back at once, with no wait, and puts it back at the
    // main window's top-right corner.
    list.close();
    QCOMPARE(over->host(), m_main.get());
    QVERIFY(over->isVisible());
    QCOMPARE(over->pos(), QPoint(m_main->width() - over->width(), 0));
}

// The main window in a frame lies lower than a list in full screen in front of it: the side
// window sits in the list's own corner, on its caption strip, not over the fields below it.
void TestMainWindow::sideWindowSitsInItsHostsCorner()
{
    showMain();
    // The main window is moved 20 pixels below the top of the available area, so its corner and a
    // full-screen list's corner are in different places.
    const QRect lower = m_main->screen()->availableGeometry().adjusted(0, 20, 0, 0);
    m_main->setWindowState(Qt::WindowNoState);
    m_main->setGeometry(lower);
    QTRY_COMPARE(m_main->geometry(), lower);

    WindowModeName = QStringLiteral("Win8");
    SampleListWindow list;
    list.show();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    TOverForm *over = OverForm;
    QTRY_COMPARE(over->host(), &list);
    // Hosted by the list, the side window sits at the list's own top-right corner, inside its
    // caption strip.
    QCOMPARE(over->pos(), QPoint(list.width() - over->width(), 0));
    QVERIFY(list.caption->geometry().contains(QRect(over->pos(), over->size())));
}

void TestMainWindow::lastOpenedWindowRows()
{
    showMain();
    // The "Sist åpnet" window is a header of 55 scaled pixels plus 45 for each row shown.
    const int header = scaledPixels(55, m_main.get());
    const int row = scaledPixels(45, m_main.get());

    // All ids 0: only the header.
    int height = -1;
    QStringList shown;
    onNextModal([&height](QWidget *w) {
        height = w->height();
        QTest::mouseClick(WindowForm->CloseImage, Qt::LeftButton);
    });
    QTest::mouseClick(OverForm->Image1, Qt::LeftButton);
    // With every last-record id at 0, only the header shows.
    QCOMPARE(height, header);

    LastOrderId = 2;
    LastOrderText = QStringLiteral("Ordre 5128");
    LastMemoId = 9;
    // A row with a date and a time is shown whole: the window is as wide as it needs.
    LastCalendarId = 4;
    LastCalendarText = QStringLiteral("Timeregistrering 16.12.2026 07:30:00");
    CurrentOrderId = 2;
    onNextModal([&](QWidget *w) {
        height = w->height();
        for (const LastRecordRow &r : LastRecordRows()) {
            if (!WindowForm->row(r.kind)->isHidden())
                shown << WindowForm->rowLabel(r.kind)->text();
        }
        const QRect over(OverForm->mapToGlobal(QPoint(0, 0)), OverForm->size());
        // The window's right edge lines up with the side window's right edge, and its top with the
        // side window's top.
        QCOMPARE(w->frameGeometry().right(), over.right());
        QCOMPARE(w->y(), over.top());
        // A click on the order row closes the window. It needs the data module to open the order
        // card, so no message follows.
        QTest::mouseClick(WindowForm->row(LastRecordKind::Order), Qt::LeftButton);
    });
    QTest::mouseClick(OverForm->Image1, Qt::LeftButton);
    QCOMPARE(height, header + 3 * row);
    QCOMPARE(shown,
             (QStringList {"Ordre 5128", "Timeregistrering 16.12.2026 07:30:00", "Notat 9"}));
    // The calendar record is set back to 0 and empty here.
    LastCalendarId = 0;
    LastCalendarText.clear();
    // Opening "Sist åpnet" left the document being edited.
    QCOMPARE(CurrentOrderId, 0);
    QVERIFY(!WindowForm->isVisible());
    // The order row opens the order card (which needs the data module: none here).
    QVERIFY(m_prompt->messages.isEmpty());
}

// Creates the application and runs every private slot of the test class.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
