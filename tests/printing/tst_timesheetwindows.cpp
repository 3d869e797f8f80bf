/*
 * Offscreen Qt Test suite that drives the time-sheet print options form, the hours distribution
 * window and the mileage list against the seeded database of a LayoutFixture, plus the list, popup
 * and main-window commands that open them. Before each test, init builds a fresh fixture and a
 * FakeSpooler that knows one printer. It also writes the print settings to the registry, swaps the
 * preview window for a counting hook and fixes the period and user globals. Each test clicks the
 * forms' controls and then checks registry values, recorded print jobs, prompt messages, grid
 * models, database rows, or PDFs read back through pdftotext. The forms are globals created on
 * demand, so cleanup deletes them and clears the hooks before the fixture goes away.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/GridLayoutUi.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "printing/PrintEngine.h"
#include "printing/ui/PrintPreview.h"
#include "projects/PrintTimeSheet.h"
#include "projects/ui/CalendarPopup.h"
#include "projects/ui/CalendarProjectList.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarRegPrint.h"
#include "projects/ui/KmList.h"
#include "shell/MainUnit.h"
#include "trade/ShopReport.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The time-sheet print options, the hours distribution and the mileage list offscreen on the
// seed business, and the commands that open them.
class TestTimeSheetWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so each test starts from a freshly seeded fixture and the
    // same global settings.
    void init();
    // Runs after every test function, even one that failed part-way through.
    void cleanup();

    void optionsStoreTheirKeys();
    void printTitle_data();
    void printTitle();
    void printsOnPaperWithoutPreview();
    void printsWithoutPrinterThenAnother_data();
    void printsWithoutPrinterThenAnother();
    void printFromPreviewIsWhatThePreviewShows_data();
    void printFromPreviewIsWhatThePreviewShows();
    void nothingTickedAsksWhatToPrint();
    void distributionColumns();
    void mileageGrid();
    void mileageStartZeroKeepsTypedKm();
    void mileageDeleteAsks();
    void listCommandSevenOpensTheOptions();
    void popupShowsTheDistribution_data();
    void popupShowsTheDistribution();
    void mainWindowTravelOpensTheMileageList();

private:
    // Holds the seeded database and the prompt recorder that the tests read through f->data(). It
    // is rebuilt in init and destroyed last in cleanup.
    std::unique_ptr<LayoutFixture> f;
    // The print tests read the recorded jobs from here. Tests that need a machine without a
    // printer reset it and use a local NoPrinterSpooler instead.
    std::unique_ptr<FakeSpooler> spooler;
    // Borrowed from the fixture and never owned here; it is nulled in cleanup before the fixture
    // is destroyed.
    TDatabaseModule *m = nullptr;
    // Counts calls to the preview hook set in init, so a test can tell a previewed print from a
    // direct one.
    int m_previews = 0;
};

namespace {

// Registry keys, matched by index with OptionBoxes: entry i of each names the same option. Both
// arrays have seven entries, which is the literal 7 in the loops below.
const char *const OptionKeys[] = {"PrintCalendarDetails", "PrintCalendarMinorDetails",
                                  "PrintCalendarProject", "PrintCalendarOrder",
                                  "PrintCalendarYearSum", "PrintCalendarSumHours",
                                  "PrintCalendarAbsence"};
// Object names of the check boxes on the print options form, in the same order as OptionKeys.
const char *const OptionBoxes[] = {"Details", "MinorDetails", "Project", "Order",
                                   "YearSum", "SumHours",     "Absence"};

// A machine without a printer: a job is written only into the file its printer dialog chose,
// by the system's own spooling (a printer that cannot be begun fails as it does there).
struct NoPrinterSpooler : FakeSpooler
{
    // A job counts as spooled only when the base PrintSpooler succeeds, because && stops there. A
    // job that failed on the missing printer is therefore never added to the recorded jobs.
    bool spool(QPrinter &printer, const PrintRecording &copy) override
    {
        return PrintSpooler::spool(printer, copy) && FakeSpooler::spool(printer, copy);
    }
};

// The words of a PDF, as pdftotext reads them.
QString pdfPlainText(const QString &pdf)
{
    // pdftotext has to be on the PATH. The "-" argument makes it write the text to standard
    // output, which is read below.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // After 30 seconds without finishing, an empty string comes back, so the callers' contains()
    // checks fail instead of hanging.
    if (!p.waitForFinished(30000))
        return {};
    // simplified() collapses pdftotext's line breaks and runs of spaces into single spaces.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Collects the horizontal header titles, display role, for every column in column order.
QStringList titles(const QAbstractItemModel *model)
{
    QStringList t;
    for (int c = 0; c < model->columnCount(); ++c)
        t << model->headerData(c, Qt::Horizontal).toString();
    return t;
}

} // namespace

void TestTimeSheetWindows::init()
{
    f = std::make_unique<LayoutFixture>();
    // An invalid fixture ends the test here with the fixture's own error message.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    spooler = std::make_unique<FakeSpooler>();
    // Kontor is the only known printer and also the default printer name, so a direct print is
    // expected to land on it.
    spooler->knownPrinters = {QStringLiteral("Kontor")};
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Kontor"));
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("1"));
    m_previews = 0;
    // The preview only counts here. printsWithoutPrinterThenAnother and
    // printFromPreviewIsWhatThePreviewShows replace this hook or the preview window for their own
    // needs.
    PrintEngine::setPreviewHook([this] { ++m_previews; });
    // The period, year, calendar flags and initials are globals read by the forms. Setting them
    // here keeps one test's changes from leaking into the next.
    PeriodFrom = QStringLiteral("2026.11.30");
    PeriodTo = QStringLiteral("2026.12.06");
    CurrentYear = QStringLiteral("2026");
    CalendarShowToDo = false;
    CalendarShowHours = true;
    CalendarOnlyMine = false;
    // printTitle expects these initials at the end of the printed title when CalendarOnlyMine is
    // set.
    UserInitials = QStringLiteral("HS");
}

void TestTimeSheetWindows::cleanup()
{
    // The forms come first, while the fixture and module they use still exist. Deleting a pointer
    // that was never created is a no-op in C++.
    delete CalendarRegPrintForm;
    delete CalendarProjectListForm;
    delete KmListForm;
    delete CalendarRegListForm;
    // An empty hook stops the counting lambda, which captures this, from being called after the
    // test.
    PrintEngine::setPreviewHook({});
    CalendarOnlyMine = false;
    CalendarShowHours = false;
    spooler.reset();
    m = nullptr;
    f.reset();
}

void TestTimeSheetWindows::optionsStoreTheirKeys()
{
    // Even indices are written true and odd ones false, so a box that ignored its key would show
    // up as a mismatch.
    for (int i = 0; i < 7; ++i)
        RegWriteBool(QString::fromLatin1(OptionKeys[i]), i % 2 == 0);
    TCalendarRegPrintForm *w = EnsureCalendarRegPrintForm();
    ShowCalendarRegPrint();
    QCOMPARE(w->windowTitle(), QStringLiteral("Utskrift av timer"));
    QCOMPARE(w->PreView->text(), QStringLiteral("Forhåndsvisning"));
    for (int i = 0; i < 7; ++i) {
        auto *box = w->findChild<QCheckBox *>(QString::fromLatin1(OptionBoxes[i]));
        QVERIFY(box);
        // Each box has to start out from its key. It is then flipped, for example Details goes
        // from true to false.
        QCOMPARE(box->isChecked(), i % 2 == 0);
        box->setChecked(i % 2 != 0);
    }
    QCOMPARE(w->MinorDetails->text(),
             QStringLiteral("Detaljer (tekst og koder på timeregistreringer)"));
    QCOMPARE(w->Absence->text(), QStringLiteral("Detaljert fråvær"));
    // With preview ticked, BitBtn1 goes through the preview hook, which raises m_previews to 1 and
    // sends nothing to the spooler.
    w->PreView->setChecked(true);
    w->BitBtn1->click();
    // Clicking BitBtn1 has to write every flipped box back under its own key.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(RegReadBool(QString::fromLatin1(OptionKeys[i])), i % 2 != 0);
    QCOMPARE(m_previews, 1);
    // This compares function pointers: the job set up for printing must use PrintTimeSheet as its
    // layout.
    QVERIFY(PrintLayoutProc == PrintTimeSheet);
    // The options form is expected to close once it has started the print.
    QVERIFY(!w->isVisible());
}

void TestTimeSheetWindows::printTitle_data()
{
    QTest::addColumn<bool>("onlyMine");
    QTest::addColumn<QString>("title");
    QTest::newRow("everybody's") << false << "Timeliste";
    QTest::newRow("own") << true << "Timeliste HS";
}

void TestTimeSheetWindows::printTitle()
{
    QFETCH(bool, onlyMine);
    QFETCH(QString, title);
    // With CalendarOnlyMine true, the title gains the user's initials: "Timeliste" becomes
    // "Timeliste HS".
    CalendarOnlyMine = onlyMine;
    TCalendarRegPrintForm *w = EnsureCalendarRegPrintForm();
    ShowCalendarRegPrint();
    w->Details->setChecked(true);
    w->PreView->setChecked(true);
    w->BitBtn1->click();
    QCOMPARE(PrintTitle, title);
}

void TestTimeSheetWindows::printsOnPaperWithoutPreview()
{
    m->SetCalendarFilter(QString());
    m->TableOpen(m->CalendarTable, false, false);
    TCalendarRegPrintForm *w = EnsureCalendarRegPrintForm();
    ShowCalendarRegPrint();
    w->Details->setChecked(true);
    // With preview off, the job goes straight to the spooler on the default printer and the
    // preview counter stays at 0.
    w->PreView->setChecked(false);
    w->BitBtn1->click();
    QCOMPARE(m_previews, 0);
    QCOMPARE(spooler->jobs.size(), 1);
    QCOMPARE(spooler->jobs.first().printer, QStringLiteral("Kontor"));
    QVERIFY(spooler->jobs.first().pages.findText(QStringLiteral("Timeliste")));
}

void TestTimeSheetWindows::printsWithoutPrinterThenAnother_data()
{
    // first says which print comes first: a cash report or a time sheet, each with or without
    // preview, or a direct test-page print. firstWritten says whether that print must leave its
    // PDF behind.
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstWritten");
    QTest::newRow("kassarapport") << "kassarapport" << true;
    QTest::newRow("kassarapport i forhåndsvisning") << "kassarapport forhåndsvisning" << true;
    QTest::newRow("timeliste") << "timeliste" << true;
    QTest::newRow("timeliste i forhåndsvisning") << "timeliste forhåndsvisning" << true;
    // A direct print on a machine without a printer fails; what comes after it does not.
    QTest::newRow("direkte uten skriver") << "direkte" << false;
}

// No printer installed (and no receipt printer): the cash report and the time sheet go
// through the printer dialog into a file, each proposed under its own title, and a print that
// failed leaves the next one as it would have been.
void TestTimeSheetWindows::printsWithoutPrinterThenAnother()
{
    QFETCH(QString, first);
    QFETCH(bool, firstWritten);
    // The member spooler is released, and a NoPrinterSpooler is built for this test instead.
    spooler.reset();
    NoPrinterSpooler noPrinter;
    // Empty default and small printer names describe a machine with no printer at all.
    RegWriteString(QStringLiteral("DefaultPrinterName"), QString());
    RegWriteString(QStringLiteral("SmallPrinterName"), QString());
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("0"));
    RegWriteBool(QStringLiteral("PrintCalendarDetails"), true);
    // Instead of counting, the hook calls refreshPreview. The previewed paths then print with
    // printPreviewed.
    PrintEngine::setPreviewHook([] { PrintEngine::refreshPreview(); });
    QTemporaryDir dir;
    QStringList proposed;
    // Each proposed document name is recorded and used as the output file. For example,
    // "Timeliste" is written to Timeliste.pdf in the temporary directory. Returning true accepts
    // the dialog.
    PrintEngine::setPrintDialogHook([&](QPrinter &printer) {
        proposed << printer.docName();
        printer.setOutputFileName(dir.filePath(printer.docName() + QStringLiteral(".pdf")));
        return true;
    });
    // Opens the options form, sets preview and prints. A previewed print is only written once
    // printPreviewed is called.
    auto timeSheet = [&](bool preview) {
        TCalendarRegPrintForm *w = EnsureCalendarRegPrintForm();
        ShowCalendarRegPrint();
        w->PreView->setChecked(preview);
        w->BitBtn1->click();
        if (preview)
            PrintEngine::printPreviewed();
    };
    // Today is used as both the start and the end, so the cash report covers a single day.
    const QString today = DateText(QDate::currentDate());
    // True for both kassarapport rows, with or without preview.
    const bool cashFirst = first.startsWith(QLatin1String("kassarapport"));
    if (cashFirst) {
        const bool preview = first.endsWith(QLatin1String("forhåndsvisning"));
        const Result r = RunShopReport(m, today, today, preview);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        if (preview)
            PrintEngine::printPreviewed();
    } else if (first.startsWith(QLatin1String("timeliste"))) {
        timeSheet(first.endsWith(QLatin1String("forhåndsvisning")));
    } else {
        // The direct row prints a test page titled F10420 with the dialog flag at "1". Only the
        // no-printer message may appear, and no file is expected. The flag goes back to "0" for
        // the second print.
        RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("1"));
        PrintTitle = QStringLiteral("F10420");
        PrintLayoutProc = PrintTestPage;
        RunPrintJob();
        QCOMPARE(f->data().prompt().messages,
                 QStringList {QStringLiteral("Utskriften ble ikke skrevet ut fordi det ikke er "
                                             "installert noen skriver på denne maskinen.")});
        RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("0"));
    }
    // Maps the row to the file the first print should have produced: KASSESALG for a cash report,
    // F10420 for the direct print, and Timeliste otherwise.
    const QString firstTitle = cashFirst        ? QStringLiteral("KASSESALG")
            : first == QLatin1String("direkte") ? QStringLiteral("F10420")
                                                : QStringLiteral("Timeliste");
    QCOMPARE(QFileInfo::exists(dir.filePath(firstTitle + QStringLiteral(".pdf"))), firstWritten);

    // Then the other print, without preview.
    f->data().prompt().messages.clear();
    if (cashFirst) {
        timeSheet(false);
    } else {
        const Result r = RunShopReport(m, today, today, false);
        QVERIFY2(r.ok(), qPrintable(r.message()));
    }
    const QString next = cashFirst ? QStringLiteral("Timeliste") : QStringLiteral("KASSESALG");
    // The second print is always the other kind, so its title must be the last name the dialog
    // proposed.
    QCOMPARE(proposed.constLast(), next);
    QVERIFY(f->data().prompt().messages.isEmpty());
    const QString written = pdfPlainText(dir.filePath(next + QStringLiteral(".pdf")));
    // The PDF must contain the time sheet's hour sum, or the cash report's total when the cash
    // report came second.
    QVERIFY2(written.contains(cashFirst ? QStringLiteral("Sum timer:")
                                        : QStringLiteral("TOTAL INKL. MVA:")),
             qPrintable(written));
    // The full list of proposed names is only checked when the first print wrote its file.
    if (firstWritten)
        QCOMPARE(proposed, (QStringList {firstTitle, next}));
    PrintEngine::setPrintDialogHook({});
}

void TestTimeSheetWindows::printFromPreviewIsWhatThePreviewShows_data()
{
    QTest::addColumn<QStringList>("ticked");
    // Each row lists the object names of the boxes to tick; the preview box is ticked in every
    // row.
    QTest::newRow("timeregistreringer og sumskjema") << QStringList {"Details", "YearSum"};
    QTest::newRow("alt") << QStringList {"Details", "MinorDetails", "Project", "Order",
                                         "YearSum", "SumHours",     "Absence"};
}

// The preview's "Utskrift" writes what the preview shows: every text of its drawing is in the
// PDF, the sums and the month table with them.
void TestTimeSheetWindows::printFromPreviewIsWhatThePreviewShows()
{
    QFETCH(QStringList, ticked);
    spooler.reset();
    NoPrinterSpooler noPrinter;
    RegWriteString(QStringLiteral("DefaultPrinterName"), QString());
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("0"));
    m->SetCalendarFilter(QString());
    m->TableOpen(m->CalendarTable, false, false);
    // The preview window itself, as the program has it.
    InstallPrintingUi();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("timeliste.pdf"));
    PrintEngine::setPrintDialogHook([&](QPrinter &printer) {
        printer.setOutputFileName(pdf);
        return true;
    });
    TCalendarRegPrintForm *w = EnsureCalendarRegPrintForm();
    ShowCalendarRegPrint();
    // Every box is set: preview and the row's boxes on, all others off.
    for (QCheckBox *box : w->findChildren<QCheckBox *>())
        box->setChecked(box == w->PreView || ticked.contains(box->objectName()));
    w->BitBtn1->click();
    // These are the texts drawn into the preview. Both the sum and the month-table heading must be
    // among them.
    const QStringList shown = PrintEngine::previewRecording().texts();
    QVERIFY(shown.contains(QStringLiteral("Sum timer:")));
    QVERIFY(shown.contains(QStringLiteral("SUMSKJEMA PR. MÅNED:")));
    QVERIFY(PrintForm && PrintForm->isVisible());
    // Printing from the preview must close it and produce exactly one spooled job, written to the
    // PDF chosen by the dialog hook.
    PrintForm->Utskrift1Click();
    QVERIFY(!PrintForm->isVisible());
    QCOMPARE(noPrinter.jobs.size(), 1);
    const QStringList printed = noPrinter.jobs.first().pages.texts();
    // Without blanks: the PDF's reader puts its own between words.
    const QString written = pdfPlainText(pdf).remove(QLatin1Char(' '));
    // text is a copy, so the recorded pages are checked against the original text before remove()
    // strips its blanks for the PDF check.
    for (QString text : shown) {
        QVERIFY2(printed.contains(text), qPrintable(text));
        QVERIFY2(written.contains(text.remove(QLatin1Char(' '))), qPrintable(text));
    }
    PrintEngine::setPrintDialogHook({});
}

// Nothing ticked that prints anything: one message saying what to choose, and neither a
// preview nor a printer dialog.
void TestTimeSheetWindows::nothingTickedAsksWhatToPrint()
{
    // Counts print dialogs; none may open when nothing printable is ticked.
    int dialogs = 0;
    PrintEngine::setPrintDialogHook([&](QPrinter &) {
        ++dialogs;
        return true;
    });
    // Both paths, direct and preview, have to stop at the same message.
    for (bool preview : {false, true}) {
        TCalendarRegPrintForm *w = EnsureCalendarRegPrintForm();
        ShowCalendarRegPrint();
        for (QCheckBox *box : w->findChildren<QCheckBox *>())
            box->setChecked(box == w->MinorDetails || box == w->Absence);
        w->PreView->setChecked(preview);
        w->BitBtn1->click();
        QCOMPARE(f->data().prompt().messages,
                 QStringList {QStringLiteral("Velg hva som skal skrives ut: Timeregistreringer, "
                                             "Timelistekontroll, Prosjektfordeling, "
                                             "Ordrefordeling eller Sumskjema.")});
        f->data().prompt().messages.clear();
        // The form stays open so the user can tick something.
        QVERIFY(w->isVisible());
    }
    QCOMPARE(dialogs, 0);
    QCOMPARE(m_previews, 0);
    QVERIFY(spooler->jobs.isEmpty());
    PrintEngine::setPrintDialogHook({});
}

void TestTimeSheetWindows::distributionColumns()
{
    // The order sums are built first; the distribution window shows them.
    QVERIFY(m->SumHoursByOrder().ok());
    ShowCalendarProjectList();
    TCalendarProjectListForm *w = CalendarProjectListForm;
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Timefordeling"));
    QCOMPARE(titles(w->DBGrid1->model()),
             QStringList({"Antall", "Avdeling", "Ordrenummer", "Ordre", "Timer", "50%", "100%",
                          "Total"}));
    // Design widths per column. A column whose title needs more room may be wider: column 0,
    // Antall, is 40 unless its title is wider than that.
    const int widths[] = {40, 100, 100, 220, 50, 50, 50, 50};
    // The design widths, widened where the title would be cut.
    for (int c = 0; c < 8; ++c)
        QCOMPARE(w->DBGrid1->columnWidth(c),
                 std::max(widths[c], GridColumnTitleWidth(w->DBGrid1, c)));
    // Masking with AlignRight checks only the right-alignment bit, whatever vertical flags are
    // also set.
    QCOMPARE(w->DBGrid1->model()->headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                     int(Qt::AlignRight),
             int(Qt::AlignRight));
    // The seed's week on orders 5127 and 5128.
    QCOMPARE(w->DBGrid1->model()->rowCount(), 2);
    w->close();
    // Closing the window must also close its query.
    QVERIFY(!m->CalProQuery->isActive());
}

void TestTimeSheetWindows::mileageGrid()
{
    ShowKmList();
    TKmListForm *w = KmListForm;
    QVERIFY(w && w->isVisible());
    QCOMPARE(titles(w->model()),
             QStringList({"Dato", "Fra", "Til", "Km start", "Km stopp", "Km", "Reiseregning"}));
    QCOMPARE(w->model()->headerData(5, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                     int(Qt::AlignRight),
             int(Qt::AlignRight));
    // The seed holds three trips.
    QCOMPARE(w->model()->rowCount(), 3);
    // Editing a trip's end reading works "Km" out anew.
    Dataset &km = *m->KmTable;
    // locate makes trip 1 the current row, and that row plus column 4, Km stopp, gives the index
    // that is edited.
    QVERIFY(km.locate(QStringLiteral("id"), 1));
    const QModelIndex stop = w->model()->index(km.currentRow(), 4);
    // The expected 40 is the new end reading, 48250, less the trip's start reading.
    QVERIFY(w->model()->setData(stop, 48250, Qt::EditRole));
    QVERIFY(km.post().ok());
    QCOMPARE(f->data().scalar(QStringLiteral("SELECT km_sum FROM km WHERE id=1")).toDouble(), 40.0);
}

void TestTimeSheetWindows::mileageStartZeroKeepsTypedKm()
{
    ShowKmList();
    TKmListForm *w = KmListForm;
    Dataset &km = *m->KmTable;
    // A new trip with start reading 0: the typed 35 has to be kept instead of being worked out as
    // 120 − 0 = 120.
    QVERIFY(km.append());
    km.fieldByName(QStringLiteral("from_place")).setAsString(QStringLiteral("Kokstad"));
    km.fieldByName(QStringLiteral("km_start")).setAsFloat(0);
    km.fieldByName(QStringLiteral("km_stop")).setAsFloat(120);
    km.fieldByName(QStringLiteral("km_sum")).setAsFloat(35);
    QVERIFY(km.post().ok());
    QCOMPARE(f->data()
                     .scalar(QStringLiteral("SELECT km_sum FROM km WHERE from_place='Kokstad' "
                                            "AND km_stop=120"))
                     .toDouble(),
             35.0);
    // Posting must not close the list.
    QVERIFY(w->isVisible());
}

void TestTimeSheetWindows::mileageDeleteAsks()
{
    ShowKmList();
    TKmListForm *w = KmListForm;
    QVERIFY(m->KmTable->locate(QStringLiteral("id"), 3));
    // Each Ctrl+Delete consumes one queued answer. The first "no" keeps all three trips, and the
    // later "yes" deletes trip 3.
    f->data().prompt().yesNoAnswers = {false};
    QTest::keyClick(w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f->data().prompt().questions,
             QStringList {QStringLiteral("Vil du slette denne posten?")});
    QCOMPARE(f->data().scalar(QStringLiteral("SELECT COUNT(*) FROM km")).toInt(), 3);
    f->data().prompt().yesNoAnswers = {true};
    QTest::keyClick(w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f->data().scalar(QStringLiteral("SELECT COUNT(*) FROM km")).toInt(), 2);
}

void TestTimeSheetWindows::listCommandSevenOpensTheOptions()
{
    ShowCalendarRegList(false);
    TCalendarRegListForm *list = CalendarRegListForm;
    QVERIFY(list);
    // Ordering by subject first shows that command 7 puts the calendar table back in time_from
    // order.
    m->CalendarTable->setOrderFields(QStringLiteral("subject"));
    list->runPanelCommand(7);
    QVERIFY(CalendarRegPrintForm && CalendarRegPrintForm->isVisible());
    QCOMPARE(m->CalendarTable->orderFields(), QStringLiteral("time_from"));
    QVERIFY(f->data().prompt().messages.isEmpty());
}

void TestTimeSheetWindows::popupShowsTheDistribution_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("numberColumn");
    QTest::newRow("projects") << "TimerProsjekt1"
                              << "Prosjektnummer";
    QTest::newRow("orders") << "TimerOrdre1"
                            << "Ordrenummer";
    QTest::newRow("equipment") << "TimerUtstyr1"
                               << "Utstyrnummer";
}

void TestTimeSheetWindows::popupShowsTheDistribution()
{
    QFETCH(QString, entry);
    QFETCH(QString, numberColumn);
    ShowCalendarRegList(false);
    TCalendarRegListForm *list = CalendarRegListForm;
    QVERIFY(list && list->CalendarMenu);
    // The entry is looked up in the popup menu first and then on the form itself, since the action
    // may sit in either.
    QAction *action = list->CalendarMenu->findChild<QAction *>(entry);
    if (!action)
        action = list->findChild<QAction *>(entry);
    QVERIFY(action);
    action->trigger();
    QVERIFY(CalendarProjectListForm && CalendarProjectListForm->isVisible());
    // The third column holds the number that varies with the entry. value(2) returns an empty
    // string if it is missing, so the comparison fails instead of crashing.
    QCOMPARE(titles(CalendarProjectListForm->DBGrid1->model()).value(2), numberColumn);
    QVERIFY(f->data().prompt().messages.isEmpty());
}

void TestTimeSheetWindows::mainWindowTravelOpensTheMileageList()
{
    // The main window lives on the stack; Travel has to create and show the global KmListForm.
    TMainForm6 main;
    main.moduleClicked(MainModule::Travel);
    QVERIFY(KmListForm && KmListForm->isVisible());
    QVERIFY(f->data().prompt().messages.isEmpty());
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestTimeSheetWindows)
#include "tst_timesheetwindows.moc"
