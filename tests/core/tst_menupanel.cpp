/*
 * Tests the pop-up menu panel that BuildMenuPanel shows modally over an owner window. The tests
 * cover which entries a layout code makes visible and where they sit, how the panel is sized
 * against the owner and the screen, what number a click or key returns, and how glyphs and icons
 * fall back to bundled pictures. init installs the window hooks, gives each test fresh temporary
 * settings, resets the two global flags, creates an owner widget, and creates the shared
 * MenuPanelForm once. Layout tests call buildLayout on that shared form and inspect it without
 * showing it. Modal tests queue an action with onNextModal for the next modal window, then check
 * what BuildMenuPanel returned after the panel closed.
 */
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/ui/Setup.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/BvIcons.h"
#include "core/ui/BvWindow.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "shell/ProgramHooks.h"

#include <QAbstractButton>
#include <QDir>
#include <QEnterEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QtMath>
#include <QtTest>

// A window that places itself on every show, as the list and card windows do.
class PlacedWindow : public BvWindow
{
public:
    // Counts formShow calls, so a test can tell a real re-show (placement runs again) from a
    // switch of the frame only.
    int shows = 0;

protected:
    // Counting before placing lets showInAWindowSwitchesTheFrame assert that the frame toggle
    // leaves shows at 1, while showModal raises it to 2.
    void formShow() override
    {
        ++shows;
        // Placement is keyed by the object name and the global WindowModeName, so tests set
        // WindowModeName before show() to choose the mode the window opens in.
        RestoreWindowPlacement(this, objectName(), WindowModeName);
    }
};

class TestMenuPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void panelFitsTheScreen();
    void longCaptionsAreWhole_data();
    void longCaptionsAreWhole();
    void setupPictureOnlyWithO();
    void searchFieldProposal_data();
    void searchFieldProposal();

    void clickGivesNumber_data();
    void clickGivesNumber();
    void searchEnterStoresText();
    void shiftEnterDoesNothing();
    void leavingWithoutChoiceGivesZero_data();
    void leavingWithoutChoiceGivesZero();
    void captionWithAmpersandTakesNoKey();
    void mailSetupShowsSendingOnly();
    void printerEntryShowsThePrintSetup();
    void showInAWindowSwitchesTheFrame();
    void showInAWindowToggles_data();
    void showInAWindowToggles();
    void bundledPicturesLoad();
    void unknownPictureIsTheBundledArrow();
    void glyphsKeepTheirColourAndSize();

private:
    QStringList visibleEntries() const;

    // Created in init and dropped in cleanup, so values written with RegWriteString in one test do
    // not reach the next.
    std::unique_ptr<TempSettings> m_settings;
    // The panel is anchored to this widget's top-left corner, and the widget's object name chooses
    // which stored search text the panel proposes.
    std::unique_ptr<QWidget> m_owner;
};

void TestMenuPanel::init()
{
    // The printer and mail set-ups its pictures open lie above the panel, reached through
    // the hooks the program installs at start.
    InstallWindowHooks();
    // The settings are replaced before the flags and the owner are set up, so every test starts
    // from the same stored values.
    m_settings = std::make_unique<TempSettings>();
    // Both globals are reset to true on every init, because layout tests and
    // leavingWithoutChoiceGivesZero change them.
    ShowMenuIcons = true;
    CloseMenuEnabled = true;
    m_owner = std::make_unique<QWidget>();
    // "OrderListForm" matches no special list, so the search proposal comes from LastInputStr (see
    // searchFieldProposal_data).
    m_owner->setObjectName(QStringLiteral("OrderListForm"));
    // 900 wide and 300 high at 50,60; layout() changes only the height, so the panel's expected
    // width and position do not depend on the data row.
    m_owner->setGeometry(50, 60, 900, 300);
    // Created once for the whole run and reused by every test, so each buildLayout works on a
    // panel that an earlier test already laid out.
    if (!MenuPanelForm)
        MenuPanelForm = new TMenuPanelForm;
}

void TestMenuPanel::cleanup()
{
    // The owner goes first; the settings it may have read remain until after it is gone.
    m_owner.reset();
    m_settings.reset();
}

// Every entry shown, as "number@left,top+height" (design pixels), from the top down.
QStringList TestMenuPanel::visibleEntries() const
{
    // Pairs of top coordinate and label; they are sorted by top afterwards, so the result reads in
    // screen order whatever order the probes below use.
    QList<QPair<int, QString>> shown;
    auto add = [&shown](QWidget *w, const QString &name) {
        // isVisibleTo(MenuPanelForm) checks visibility relative to the panel, so it works in
        // layout tests where the panel itself is never shown.
        if (w && w->isVisibleTo(MenuPanelForm)) {
            const QRect g = w->geometry();
            // An entry at x 10, y 0, 55 high gives "9@10,0+55".
            shown.append({g.top(),
                          name + QLatin1Char('@') + QString::number(g.left()) + QLatin1Char(',') +
                                  QString::number(g.top()) + QLatin1Char('+') +
                                  QString::number(g.height())});
        }
    };
    // Fixed entry numbers probed outside the numbered range; their order here does not matter
    // because of the sort below.
    for (int n : {9, 10, 6, 5, 11, 7, 71, 12})
        add(MenuPanelForm->entry(n), QString::number(n));
    // Every numbered entry from 101 to 152 is probed; hidden ones are skipped by add.
    for (int n = 101; n <= 152; ++n)
        add(MenuPanelForm->entry(n), QString::number(n));
    // The post and search blocks are labelled E and S, after the letters that bring them in the
    // layout codes.
    add(MenuPanelForm->postBlock(), QStringLiteral("E"));
    add(MenuPanelForm->searchBlock(), QStringLiteral("S"));
    std::sort(shown.begin(), shown.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &s : shown)
        names << s.second;
    return names;
}

void TestMenuPanel::layout_data()
{
    // Columns: close-menu flag, picture flag, layout code, owner height, expected entries from the
    // top, and expected panel height.
    QTest::addColumn<bool>("closeMenu");
    QTest::addColumn<bool>("icons");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("ownerHeight");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("height");

    // The height follows max(owner height, bottom of last row + 46). Here only the close entry
    // shows, ending at 55, so the owner's 400 wins.
    QTest::newRow("empty code") << true << true << QString() << 400 << QStringList {"9@10,0+55"}
                                << 400;
    // The rows end at 334+153 = 487, and 487 + 46 = 533 exceeds the owner's 300, so the panel
    // grows below the owner.
    QTest::newRow("order list") << true << true << "OEPSLZ" << 300
                                << QStringList {"9@10,0+55",   "E@13,55+129", "6@10,184+50",
                                                "5@10,234+50", "7@10,284+50", "S@13,334+153"}
                                << 533;
    // Without pictures the entries move to x 40 and rows are 42 high; both 7 and 71 come from one
    // "PP".
    QTest::newRow("PP shows both, no pictures")
            << true << false << "PP" << 200
            << QStringList {"9@40,0+55", "7@40,55+42", "71@40,97+42"} << 200;
    // Entry 116 sits at 105, not at 55, leaving a 50-pixel gap under the close entry; it ends at
    // 155, and 155 + 46 = 201.
    QTest::newRow("D alone leaves a gap")
            << true << true << "D-116" << 100 << QStringList {"9@10,0+55", "116@10,105+50"} << 201;
    // The same 50-pixel gap appears with entry 110 in place of 116.
    QTest::newRow("D and 110") << true << true << "D-110" << 100
                               << QStringList {"9@10,0+55", "110@10,105+50"} << 201;
    // With "@" in front, O and P give entries 11 and 7 instead of 6, 5 and 7. The content ends at
    // 334 + 46 = 380, so the owner's 600 is kept.
    QTest::newRow("tokens inside tokens")
            << true << true << "@OEP-116" << 600
            << QStringList {"9@10,0+55", "E@13,55+129", "11@10,184+50", "7@10,234+50",
                            "116@10,284+50"}
            << 600;
    // With the close menu off, rows start at 65, and the close entry moves below the numbered
    // entries at 394. S ends at 597, giving 597 + 46 = 643.
    QTest::newRow("close entry at the bottom")
            << false << true << "ESD-116-134-135" << 300
            << QStringList {"E@13,65+129",   "116@10,244+50", "134@10,294+50",
                            "135@10,344+50", "9@10,394+50",   "S@13,444+153"}
            << 643;
    // The same rule without pictures: rows 42 high from 65, and 107 + 42 + 46 = 195.
    QTest::newRow("close entry at the bottom, no pictures")
            << false << false << "M" << 100 << QStringList {"10@40,65+42", "9@40,107+42"} << 195;
    // N and A add nothing; the close entry alone gives 55 + 46 = 101, just over the owner's 100.
    QTest::newRow("letters that are no token")
            << true << true << "NA" << 100 << QStringList {"9@10,0+55"} << 101;
    // The numbered entries come out in ascending number (105, 137…145), not in the order the code
    // lists them; they end at 405, and 405 + 46 = 451.
    QTest::newRow("main menu") << true << true << "CO-105-144-143-145-137-138-139" << 300
                               << QStringList {"9@10,0+55",     "105@10,55+50",  "137@10,105+50",
                                               "138@10,155+50", "139@10,205+50", "143@10,255+50",
                                               "144@10,305+50", "145@10,355+50"}
                               << 451;
}

void TestMenuPanel::layout()
{
    QFETCH(bool, closeMenu);
    QFETCH(bool, icons);
    QFETCH(QString, code);
    QFETCH(int, ownerHeight);
    QFETCH(QStringList, entries);
    QFETCH(int, height);
    // The globals are set from the row before building, because buildLayout reads them.
    CloseMenuEnabled = closeMenu;
    ShowMenuIcons = icons;
    m_owner->resize(900, ownerHeight);
    MenuPanelForm->buildLayout(QStringLiteral("Ordre"), code, m_owner.get());

    QCOMPARE(visibleEntries(), entries);
    // The height follows max(ownerHeight, last row bottom + 46), as worked out in the data rows.
    QCOMPARE(MenuPanelForm->height(), height);
    // 300 is the minimum width; none of these captions is long enough to widen it.
    QCOMPARE(MenuPanelForm->width(), 300);
    // The panel covers the owner's top-left corner, compared in global coordinates.
    QCOMPARE(MenuPanelForm->pos(), m_owner->mapToGlobal(QPoint(0, 0)));
    // The back panel shows only when the close menu is off.
    QCOMPARE(MenuPanelForm->backPanel()->isVisibleTo(MenuPanelForm), !closeMenu);
    // With the close menu on, the close entry carries the window caption; otherwise it has the
    // fixed text "Lukk vindu".
    QCOMPARE(MenuPanelForm->entry(9)->text(),
             closeMenu ? QStringLiteral("Ordre") : QStringLiteral("Lukk vindu"));
    QCOMPARE(MenuPanelForm->captionLabel()->text(), QStringLiteral("Ordre"));
    // QRect::bottom() is top + height - 1, so the bottom panel reaches the panel's last pixel row.
    QCOMPARE(MenuPanelForm->bottomPanel()->geometry().bottom(), height - 1);
    // A 10-wide strip at the right edge: x 290 for the 300-wide panel.
    QCOMPARE(MenuPanelForm->rightStrip()->geometry(), QRect(290, 0, 10, height));
}

// The project card's panel was 783 pixels high on a 768-pixel screen, its bottom pictures off
// it: a panel with more commands than the screen holds gives its rows less height.
void TestMenuPanel::panelFitsTheScreen()
{
    // availableGeometry leaves out task bars, so the check below is against the space windows may
    // actually use.
    const QRect area = m_owner->screen()->availableGeometry();
    // The owner's bottom sits on the usable area's bottom, so the panel cannot grow past the owner
    // without leaving the screen.
    m_owner->setGeometry(area.x(), area.y() + area.height() - 700, 900, 700);
    MenuPanelForm->buildLayout(QStringLiteral("Prosjekt"),
                               QStringLiteral("ESLPZ-132-133-148-151-152"), m_owner.get());
    QCOMPARE(MenuPanelForm->pos(), m_owner->mapToGlobal(QPoint(0, 0)));
    // On failure, the message reports the panel height that overflowed.
    QVERIFY2(MenuPanelForm->y() + MenuPanelForm->height() <= area.y() + area.height(),
             qPrintable(QString::number(MenuPanelForm->height())));
    QCOMPARE(MenuPanelForm->bottomPanel()->geometry().bottom(), MenuPanelForm->height() - 1);
    // Every entry shown lies above the search block and the bottom strip.
    const QAbstractButton *last = MenuPanelForm->entry(152);
    // Entry 152 is the last numbered entry in the code, so if it is visible and above the bottom
    // strip, every row fits.
    QVERIFY(last->isVisibleTo(MenuPanelForm));
    QVERIFY(last->geometry().bottom() < MenuPanelForm->bottomPanel()->geometry().top());
    // Rows may shrink to fit, but the last one must stay at least 30 pixels high.
    QVERIFY(last->height() >= 30);
}

void TestMenuPanel::longCaptionsAreWhole_data()
{
    // Columns: close-menu flag, picture flag, window caption, layout code, and the entries whose
    // captions are checked.
    QTest::addColumn<bool>("closeMenu");
    QTest::addColumn<bool>("icons");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("entries");
    QTest::newRow("invoice list") << true << true << "Fakturaliste"
                                  << "ES-102-103-104" << QList<int> {9, 102, 103, 104};
    QTest::newRow("no pictures") << true << false << "Fakturaliste"
                                 << "-102-104" << QList<int> {9, 102, 104};
    QTest::newRow("long caption of the window") << true << true << "Timeregistrering"
                                                << "E" << QList<int> {9};
    QTest::newRow("invoice card") << true << true << "Faktura 10418"
                                  << "LPOTM-PP-104" << QList<int> {9, 104};
    // With the close menu off, the close entry is listed last, as it is placed below the numbered
    // entries.
    QTest::newRow("close entry at the bottom") << false << true << "Faktura"
                                               << "-104-119" << QList<int> {104, 119, 9};
}

// "Elektronisk HandelsFa…", "Registrer betaling av …" and "Timeregistrer…" were cut: the
// panel widens until every caption it shows is whole, and stays 300 wide otherwise.
void TestMenuPanel::longCaptionsAreWhole()
{
    QFETCH(bool, closeMenu);
    QFETCH(bool, icons);
    QFETCH(QString, caption);
    QFETCH(QString, code);
    QFETCH(QList<int>, entries);
    CloseMenuEnabled = closeMenu;
    ShowMenuIcons = icons;
    MenuPanelForm->buildLayout(caption, code, m_owner.get());
    int widest = 0;
    for (int n : entries) {
        QAbstractButton *e = MenuPanelForm->entry(n);
        QVERIFY(e->isVisibleTo(MenuPanelForm));
        // The caption starts right of the picture (48) or at 8, and keeps 4 free at the end;
        // its glyphs' fractional advances are summed, as the cut in the drawing does.
        const int left = (icons || (n == 9 && closeMenu)) ? 48 : 8;
        // The advance is summed in fractions and rounded up: an advance of 180.3 gives 48 + 181 +
        // 4 = 233.
        const int needed = left + qCeil(QFontMetricsF(e->font()).horizontalAdvance(e->text())) + 4;
        // Whole within the entry and left of the panel's right-hand strip.
        QVERIFY2(e->width() >= needed && e->x() + needed <= MenuPanelForm->width() - 10,
                 qPrintable(QStringLiteral("%1: %2+%3 in %4")
                                    .arg(n)
                                    .arg(e->x())
                                    .arg(needed)
                                    .arg(MenuPanelForm->width())));
        // Drawn whole ("Elektronisk HandelsFaktu…" was drawn cut in an entry made wide
        // enough for the rounded sum).
        QCOMPARE(e->fontMetrics().elidedText(e->text(), Qt::ElideRight, e->width() - left - 4),
                 e->text());
        // Adds the 10-wide right strip. An entry at x 10 needing 333 makes widest 353.
        widest = std::max(widest, e->x() + needed + 10);
    }
    // The panel is exactly as wide as its widest entry needs, and never below 300.
    QCOMPARE(MenuPanelForm->width(), std::max(300, widest));
    // The strip follows the widened edge, so it never covers a caption.
    QCOMPARE(MenuPanelForm->rightStrip()->geometry(),
             QRect(MenuPanelForm->width() - 10, 0, 10, MenuPanelForm->height()));
}

void TestMenuPanel::setupPictureOnlyWithO()
{
    // With "ES" the set-up picture (8) stays hidden, while pictures 1001 and 1002 show.
    MenuPanelForm->buildLayout(QString(), QStringLiteral("ES"), m_owner.get());
    QVERIFY(!MenuPanelForm->entry(8)->isVisibleTo(MenuPanelForm));
    QVERIFY(MenuPanelForm->entry(1001)->isVisibleTo(MenuPanelForm));
    QVERIFY(MenuPanelForm->entry(1002)->isVisibleTo(MenuPanelForm));
    // Only "O" brings in the set-up picture.
    MenuPanelForm->buildLayout(QString(), QStringLiteral("O"), m_owner.get());
    QVERIFY(MenuPanelForm->entry(8)->isVisibleTo(MenuPanelForm));
    // The main window's empty caption gives a close entry without text.
    QCOMPARE(MenuPanelForm->entry(9)->text(), QString());
}

void TestMenuPanel::searchFieldProposal_data()
{
    // Columns: the owner's object name, and the text the search field should propose.
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("any list") << "OrderListForm"
                              << "siste";
    QTest::newRow("equipment") << "AssetListForm"
                               << "utstyr";
    QTest::newRow("projects") << "ProjectListForm"
                              << "prosjekt";
    QTest::newRow("parameters") << "ParameterForm"
                                << "parameter";
}

void TestMenuPanel::searchFieldProposal()
{
    QFETCH(QString, owner);
    QFETCH(QString, proposal);
    // Each key gets a distinct value, so the proposed text shows which key the owner's name
    // selected.
    RegWriteString(QStringLiteral("LastInputStr"), QStringLiteral("siste"));
    RegWriteString(QStringLiteral("LastAssetSearch"), QStringLiteral("utstyr"));
    RegWriteString(QStringLiteral("ProjectSearchStr"), QStringLiteral("prosjekt"));
    RegWriteString(QStringLiteral("LastSearchParameter"), QStringLiteral("parameter"));
    m_owner->setObjectName(owner);
    // Only "S" builds the search block that holds findEdit.
    MenuPanelForm->buildLayout(QString(), QStringLiteral("S"), m_owner.get());
    QCOMPARE(MenuPanelForm->findEdit()->text(), proposal);
}

void TestMenuPanel::clickGivesNumber_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("number");
    // Each row pairs a layout code that shows the entry with the number that clicking it must
    // return; "E" alone offers 1, 2, 4, 9 and 13.
    QTest::newRow("close entry") << "E" << 9;
    QTest::newRow("NY") << "E" << 1;
    QTest::newRow("REDIGER") << "E" << 2;
    QTest::newRow("OPPFRISK") << "E" << 13;
    QTest::newRow("SLETT") << "E" << 4;
    QTest::newRow("document") << "D-110" << 110;
    QTest::newRow("preview") << "PP" << 71;
    QTest::newRow("show all") << "S" << 31;
    QTest::newRow("search entry") << "S" << 3;
    QTest::newRow("set-up picture") << "O" << 8;
    QTest::newRow("last numbered entry") << "-152" << 152;
}

void TestMenuPanel::clickGivesNumber()
{
    QFETCH(QString, code);
    QFETCH(int, number);
    // The click runs while BuildMenuPanel is in its modal loop.
    onNextModal([number](QWidget *) {
        QTest::mouseClick(MenuPanelForm->entry(number), Qt::LeftButton);
    });
    // The clicked entry's number is returned once the panel has closed.
    QCOMPARE(BuildMenuPanel(0, 0, QStringLiteral("Ordre"), code, m_owner.get()), number);
    // The choice is also left in the global MenuPanelChoice.
    QCOMPARE(MenuPanelChoice, number);
    QVERIFY(!MenuPanelForm->isVisible());
}

void TestMenuPanel::searchEnterStoresText()
{
    onNextModal([](QWidget *) {
        QLineEdit *find = MenuPanelForm->findEdit();
        // Clearing drops the text proposed from LastInputStr, so only the typed text is stored.
        find->clear();
        QTest::keyClicks(find, QStringLiteral("Blåbær"));
        // Return in the search field chooses 3, as the search entry does.
        QTest::keyClick(find, Qt::Key_Return);
    });
    QCOMPARE(BuildMenuPanel(0, 0, QString(), QStringLiteral("S"), m_owner.get()), 3);
    // The text is stored under LastInputStr because the owner is "OrderListForm".
    QCOMPARE(RegReadString(QStringLiteral("LastInputStr")), QStringLiteral("Blåbær"));
}

void TestMenuPanel::shiftEnterDoesNothing()
{
    bool stillOpen = false;
    onNextModal([&stillOpen](QWidget *) {
        // Shift+Return must neither choose nor close the panel.
        QTest::keyClick(MenuPanelForm->findEdit(), Qt::Key_Return, Qt::ShiftModifier);
        stillOpen = MenuPanelForm->isVisible();
        // Escape then closes the panel, so BuildMenuPanel can return 0.
        QTest::keyClick(MenuPanelForm, Qt::Key_Escape);
    });
    QCOMPARE(BuildMenuPanel(0, 0, QString(), QStringLiteral("S"), m_owner.get()), 0);
    QVERIFY(stillOpen);
}

void TestMenuPanel::leavingWithoutChoiceGivesZero_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("back arrow") << "back";
    QTest::newRow("mouse over the right-hand strip") << "strip";
}

void TestMenuPanel::leavingWithoutChoiceGivesZero()
{
    QFETCH(QString, how);
    // With the close menu off, the back panel holding the back picture is shown.
    CloseMenuEnabled = false;
    onNextModal([how](QWidget *) {
        if (how == QLatin1String("escape")) {
            QTest::keyClick(MenuPanelForm, Qt::Key_Escape);
        } else if (how == QLatin1String("back")) {
            QTest::mouseClick(MenuPanelForm->backPicture(), Qt::LeftButton);
        } else {
            // A hand-made enter event is sent straight to the strip, so no real pointer movement
            // is needed.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(MenuPanelForm->rightStrip(), &enter);
        }
    });
    QCOMPARE(BuildMenuPanel(0, 0, QStringLiteral("Ordre"), QStringLiteral("E"), m_owner.get()), 0);
    QVERIFY(!MenuPanelForm->isVisible());
}

// A card's caption names what it shows ("Kvamme & Sønn"): shown as stored, and Alt with the
// letter after the "&" chooses nothing.
void TestMenuPanel::captionWithAmpersandTakesNoKey()
{
    const QString caption = QStringLiteral("Firma: Kvamme & Sønn Snekkeri AS");
    QString shown;
    // Both flags start at the values that fail the checks, so the test also fails if the action
    // never runs.
    bool keyTaken = true;
    bool stillOpen = false;
    onNextModal([&](QWidget *) {
        QAbstractButton *close = MenuPanelForm->entry(9);
        shown = close->text();
        // An empty shortcut shows the "&" was taken as text, not as a mnemonic.
        keyTaken = !close->shortcut().isEmpty();
        // Alt with the letter after "&", and Alt+Space, must choose nothing.
        QTest::keyClick(MenuPanelForm, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(MenuPanelForm, Qt::Key_Space, Qt::AltModifier);
        stillOpen = MenuPanelForm->isVisible();
        QTest::keyClick(MenuPanelForm, Qt::Key_Escape);
    });
    QCOMPARE(BuildMenuPanel(0, 0, caption, QStringLiteral("E"), m_owner.get()), 0);
    QCOMPARE(shown, caption);
    QVERIFY(!keyTaken);
    QVERIFY(stillOpen);
}

void TestMenuPanel::mailSetupShowsSendingOnly()
{
    // Its messages must stay empty, so opening the set-up shows no message.
    ScriptedPrompt prompt;
    onNextModal([](QWidget *) {
        QTest::mouseClick(MenuPanelForm->mailSetupPicture(), Qt::LeftButton);
    });
    // The click opens the set-up without choosing an entry, so the panel returns 0 and the set-up
    // stays open after it.
    QCOMPARE(BuildMenuPanel(0, 0, QString(), QStringLiteral("@P"), m_owner.get()), 0);
    QVERIFY(prompt.messages.isEmpty());
    // fmSetup is a global left open by the panel; it is deleted below so later tests do not find
    // it.
    QVERIFY(fmSetup && fmSetup->isVisible());
    QTabWidget *tabs = fmSetup->PageControl1;
    // The receiving and settings tabs are hidden, and the sending tab is the current one.
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(fmSetup->MottaPage)));
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(fmSetup->InstillingerPage)));
    QCOMPARE(tabs->currentWidget(), fmSetup->SendePage);
    delete fmSetup;
}

void TestMenuPanel::printerEntryShowsThePrintSetup()
{
    ScriptedPrompt prompt;
    QString shown;
    onNextModal([&shown](QWidget *) {
        // Entry 79 opens the print set-up modally. The nested onNextModal handles that second
        // modal window: it records its name and closes it, so the panel's own loop can end.
        QTest::mouseClick(MenuPanelForm->entry(79), Qt::LeftButton);
        onNextModal([&shown](QWidget *setup) {
            shown = setup->objectName();
            setup->close();
        });
    });
    QCOMPARE(BuildMenuPanel(0, 0, QString(), QStringLiteral("@P"), m_owner.get()), 0);
    QCOMPARE(shown, QStringLiteral("PrintSetupForm"));
    QVERIFY(prompt.messages.isEmpty());
}

void TestMenuPanel::showInAWindowSwitchesTheFrame()
{
    // In this mode the window shows frameless (checked below).
    WindowModeName = QStringLiteral("WinFrame");
    PlacedWindow w;
    w.setObjectName(QStringLiteral("OrderListForm"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.shows, 1);
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);

    // Picture 1001 is returned as the choice, and it also switches the owner's frame.
    onNextModal([](QWidget *) { QTest::mouseClick(MenuPanelForm->entry(1001), Qt::LeftButton); });
    QCOMPARE(BuildMenuPanel(0, 0, QStringLiteral("Ordre"), QStringLiteral("E"), &w), 1001);
    QVERIFY(w.isVisible());
    // The window becomes a framed tool window and stays visible.
    QCOMPARE(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!(w.windowFlags() & Qt::FramelessWindowHint));
    // The frame switched without running formShow again.
    QCOMPARE(w.shows, 1);
    // The switch leaves the global mode as it was.
    QCOMPARE(WindowModeName, QStringLiteral("WinFrame"));

    // Shown modally, the window holds its caller until it closes.
    w.hide();
    // The close is queued before showModal, so it runs inside showModal's loop and lets it return.
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    w.showModal();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.shows, 2);
}

void TestMenuPanel::showInAWindowToggles_data()
{
    QTest::addColumn<QString>("mode"); // the window mode the window was shown in
    QTest::newRow("WinFrame") << QStringLiteral("WinFrame");
    QTest::newRow("Win8") << QStringLiteral("Win8");
    QTest::newRow("Win7") << QStringLiteral("Win7");
}

// "Vis i et vindu" once went to a window; the second time the program ended: the window in a
// frame had left those whose closing ends the program, so the panel closing was the last.
// The picture toggles between full screen and a window on the screen, and the window keeps
// its part in ending the program.
void TestMenuPanel::showInAWindowToggles()
{
    QFETCH(QString, mode);
    WindowModeName = mode;
    PlacedWindow w;
    // The window is sized to the whole usable area.
    w.setObjectName(QStringLiteral("MainForm6"));
    w.resize(w.screen()->availableGeometry().size());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Closing this window must be able to end the program; the toggles below must not clear this
    // attribute.
    QVERIFY(w.testAttribute(Qt::WA_QuitOnClose));
    bool framed = !(w.windowFlags() & Qt::FramelessWindowHint);
    // Only "Win7" shows the window framed from the start.
    QCOMPARE(framed, mode == QLatin1String("Win7"));
    // Three clicks flip between framed and full screen, so the window passes through each state at
    // least once whatever the starting mode.
    for (int click = 1; click <= 3; ++click) {
        onNextModal(
                [](QWidget *) { QTest::mouseClick(MenuPanelForm->entry(1001), Qt::LeftButton); });
        QCOMPARE(BuildMenuPanel(0, 0, QString(), QString(), &w), 1001);
        // Lets the frame and maximise changes take effect before the checks.
        QCoreApplication::processEvents();
        framed = !framed;
        QVERIFY(w.isVisible());
        QCOMPARE(!(w.windowFlags() & Qt::FramelessWindowHint), framed);
        // The frameless state is the maximised one.
        QCOMPARE(w.isMaximized(), !framed);
        QVERIFY2(w.testAttribute(Qt::WA_QuitOnClose), qPrintable(QString::number(click)));
        const QRect area = w.screen()->availableGeometry();
        // frameGeometry includes the frame, so the whole framed window must lie on the usable
        // area.
        QVERIFY2(area.contains(w.frameGeometry()),
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                    .arg(click)
                                    .arg(w.frameGeometry().x())
                                    .arg(w.frameGeometry().y())
                                    .arg(w.frameGeometry().width())
                                    .arg(w.frameGeometry().height())));
    }
    QCOMPARE(WindowModeName, mode);
}

void TestMenuPanel::bundledPicturesLoad()
{
    // Where no icon theme is installed the panel falls back on its own pictures.
    const QStringList bundled = QDir(QStringLiteral(":/bv/icons")).entryList();
    // These two pictures must be among the bundled ones.
    QVERIFY(bundled.contains(QStringLiteral("window-close.png")));
    QVERIFY(bundled.contains(QStringLiteral("go-next.png")));
    // Every bundled file must decode.
    for (const QString &name : bundled)
        QVERIFY2(!QPixmap(QStringLiteral(":/bv/icons/") + name).isNull(), qPrintable(name));
}

void TestMenuPanel::unknownPictureIsTheBundledArrow()
{
    // A name no theme and no bundled picture has: the arrow, pixel for pixel as read plainly.
    const QImage expected = QImage(QStringLiteral(":/bv/icons/go-next.png"))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The bundled arrow must be readable, or the comparison below would compare nothing.
    QVERIFY(!expected.isNull());
    // A name no theme and no bundled picture has.
    const QIcon icon = bvIcon(QStringLiteral("bv-finnes-ikke"));
    QVERIFY(!icon.isNull());
    // Exactly one size, the arrow's own, so the icon is the picture itself and not a scaled copy.
    QCOMPARE(icon.availableSizes(), QList<QSize> {expected.size()});
    // Both sides are converted to one format, so the pixel comparison is exact.
    QCOMPARE(icon.pixmap(expected.size())
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
             expected);
    // glyphPixmap falls back as well, instead of giving an empty pixmap.
    QVERIFY(!glyphPixmap(QStringLiteral("bv-finnes-ikke"), 40, Qt::white, nullptr).isNull());
}

void TestMenuPanel::glyphsKeepTheirColourAndSize()
{
    // Each glyph is drawn once; asked again in another colour or size it is that colour and
    // size, and asked again as before it is what it was.
    const QString name = QStringLiteral("go-next");
    // The most opaque pixel (the strokes are partly see-through at this size).
    auto inkOf = [](const QPixmap &glyph) {
        // Unpremultiplied ARGB32, so the RGB channels are the glyph colour itself, not scaled by
        // alpha.
        const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
        // Alpha 0 to start, so the first pixel with any alpha replaces it; the strict > keeps the
        // first of equally opaque pixels.
        QRgb ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > qAlpha(ink))
                    ink = image.pixel(x, y);
            }
        }
        return ink;
    };
    auto isInk = [](QRgb pixel, const QColor &colour) {
        // An opaque enough pixel within 2 of the colour in each channel, which allows for
        // rounding.
        return qAlpha(pixel) > 128 && std::abs(qRed(pixel) - colour.red()) <= 2 &&
                std::abs(qGreen(pixel) - colour.green()) <= 2 &&
                std::abs(qBlue(pixel) - colour.blue()) <= 2;
    };
    const QColor white(Qt::white);
    const QColor red(0xe0, 0x30, 0x30);
    const QPixmap inWhite = glyphPixmap(name, 40, white, nullptr);
    // Asking for 40 gives a 40×40 pixmap.
    QCOMPARE(inWhite.size(), QSize(40, 40));
    QVERIFY(isInk(inkOf(inWhite), white));
    // Asked in red after white, the glyph comes back red, not in the white drawn first.
    QVERIFY(isInk(inkOf(glyphPixmap(name, 40, red, nullptr)), red));
    // Size 18 gives a narrower pixmap than size 40.
    QVERIFY(glyphPixmap(name, 18, white, nullptr).width() < inWhite.width());
    // Asked again as at first, the image is identical to the first one.
    QCOMPARE(glyphPixmap(name, 40, white, nullptr).toImage(), inWhite.toImage());
    // Two names no theme has both give the bundled arrow, and so does the icon of a name first
    // asked as a glyph.
    QCOMPARE(glyphPixmap(QStringLiteral("bv-finnes-ikke-1"), 40, Qt::white, nullptr).toImage(),
             glyphPixmap(QStringLiteral("bv-finnes-ikke-2"), 40, Qt::white, nullptr).toImage());
    const QImage arrow = QImage(QStringLiteral(":/bv/icons/go-next.png"))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The icon of a name first asked as a glyph is still the plain bundled arrow.
    QCOMPARE(bvIcon(QStringLiteral("bv-finnes-ikke-1"))
                     .pixmap(arrow.size())
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
             arrow);
}

// Creates the application and runs every private slot, with init and cleanup around each.
QTEST_MAIN(TestMenuPanel)
#include "tst_menupanel.moc"
