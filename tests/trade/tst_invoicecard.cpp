/*
 * Drives the invoice card against a fresh database fixture built in init and destroyed in cleanup.
 * init also sets the global print and entry hooks and writes the registry settings the card reads.
 * addInvoice inserts an invoice for company 6 with three lines of its own. showInvoice locates the
 * invoice and opens the card on it. answerPrintWindow queues the reply for the next modal print
 * window, so it must be called before the command that opens that window; answers for yes/no
 * questions are likewise queued on the fixture's prompt first. Each test then checks stored
 * columns, prompt messages and questions, the number of booking entries, and the texts drawn in
 * preview or spooled recordings.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/WindowUnit.h"
#include "core/ui/MenuPanel.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "trade/InvoiceData.h"
#include "trade/InvoiceList.h"
#include "trade/InvoicePayment.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/InvoicePrint.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/TradeCard.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

namespace {

// A printer that keeps what each job drew.
class RecordingSpooler : public PrintSpooler
{
public:
    // Installs itself as the engine's spooler for its lifetime and removes itself in the
    // destructor, so a stack instance in one test does not reach the next.
    RecordingSpooler() { PrintEngine::setSpooler(this); }
    ~RecordingSpooler() override { PrintEngine::setSpooler(nullptr); }
    QStringList printerNames() override { return {QStringLiteral("Kontor")}; }
    bool selectPrinter(QPrinter &, const QString &name) override
    {
        // Offers a single printer, Kontor, which matches DefaultPrinterName in
        // reminderPrintedByEachRoute; selecting any other name fails.
        return name == QLatin1String("Kontor");
    }
    bool spool(QPrinter &, const PrintRecording &copy) override
    {
        // Each spooled job is appended as received, so jobs.size() counts print-outs and
        // jobs.first() is the earliest.
        jobs << copy;
        return true;
    }
    bool isRawQueue(const QString &) override { return false; }

    QList<PrintRecording> jobs;
};

// Gathers the non-empty text of every drawing operation, page by page and then operation by
// operation. It does the same walk as previewTexts, but over any recording, such as a spooled job.
QStringList textsOf(const PrintRecording &rec)
{
    QStringList texts;
    for (const PrintPage &page : rec.pages) {
        for (const PrintOp &op : page.ops) {
            if (!op.text.isEmpty())
                texts << op.text;
        }
    }
    return texts;
}

} // namespace

// The invoice card on the seed business (invoice 1 no. 10418 "Ikke fakturert", its lines 33-41
// shared with order 3 no. 5129) and on invoices the tests add with lines of their own, driven
// through its commands with scripted answers; the print window is answered as a user would.
class TestInvoiceCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void editableByStatus_data();
    void editableByStatus();
    void invoiceNumberBox();
    void creditNoteOnce();
    void creditNoteRefusedForLinesOfAnOrder();
    void sidePanelByPdfAndDueDate_data();
    void sidePanelByPdfAndDueDate();
    void approvalByStatusAndPayd_data();
    void approvalByStatusAndPayd();
    void approvalAskedOnlyWithTheBookingRights_data();
    void approvalAskedOnlyWithTheBookingRights();
    void printRecording();
    void previewCommand();
    void reminderPairs();
    void reminderPrintedByEachRoute_data();
    void reminderPrintedByEachRoute();
    void reminderOnAnUnapprovedInvoice_data();
    void reminderOnAnUnapprovedInvoice();
    void bookedStatusesOnlyWithTheBooking_data();
    void bookedStatusesOnlyWithTheBooking();
    void bookedInvoiceKeepsItsTotals();
    void noteWindowAndLastOpened();
    void departmentListKeepsTheInvoicesOwn();

private:
    int addInvoice(const QString &status, int payd, const QDate &due,
                   const QString &number = QString());
    void showInvoice(int id);
    // Answers the print window: "Skriv ut" with the preview ticked (or not), or its close
    // picture.
    void answerPrintWindow(bool print, QString *heading = nullptr, bool preview = true);
    QString stored(int id, const QString &column);
    QStringList previewTexts() const;

    // Created anew in init and destroyed in cleanup, so each test starts from the same seed data.
    std::unique_ptr<DataModuleFixture> f;
    // Points into f, so it is cleared before f is reset.
    TDatabaseModule *m = nullptr;
    // Never reset in init, and pre-incremented in addInvoice, so generated numbers run 20001,
    // 20002 and on across the whole run.
    int m_nextNumber = 20000;
    QStringList m_titles; // PrintTitle as each preview began
};

void TestInvoiceCard::init()
{
    f = std::make_unique<DataModuleFixture>();
    // Stops the test with the fixture's own error text when the database could not be set up.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Opens every lookup query the module lists for logon; any query that fails to open fails the
    // test.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // Clears any filter before opening, so invoices inserted later by the tests can be located.
    m->InvoiceTable->setFilterSql(QString());
    m->TableOpen(m->InvoiceTable, false, false);
    QVERIFY(m->InvoiceTable->isActive());
    // Replaces the entry-card display with a no-op, so nothing is shown when a booking calls it.
    ShowEntryCardHook = [](int) {};
    // The layout starts as the test page; previewCommand checks that the invoice command switches
    // it to PrintInvoice.
    PrintLayoutProc = PrintTestPage;
    PrintTitle.clear();
    // No reminder print under way.
    PrintReminder = false;
    HoldReminderFigures();
    m_titles.clear();
    // The layout's page head sets PrintTitle again; the title a window set is seen here.
    PrintEngine::setPreviewHook([this] {
        m_titles << PrintTitle;
        PrintEngine::refreshPreview();
    });
    // All four printer margins are set to 10, so the page layouts do not depend on settings left
    // by other runs.
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
    // The accounts an approved invoice is booked between.
    RegWriteInt(QStringLiteral("PosteringKontoFaktura"), 3000);
    RegWriteInt(QStringLiteral("PosteringKontoFordring"), 1500);
}

void TestInvoiceCard::cleanup()
{
    // Deletes the three windows through their global pointers. noteWindowAndLastOpened shows such
    // a pointer reads null once its window is gone, and deleting null does nothing.
    delete InvoiceDataForm;
    delete InvoiceMemoForm;
    delete InvoicePrintForm;
    // The hooks are cleared before the fixture goes, so no later code calls into this test's
    // lambdas.
    ShowEntryCardHook = nullptr;
    PrintEngine::setPreviewHook(nullptr);
    // m is cleared first and the fixture destroyed last, because m points into it.
    m = nullptr;
    f.reset();
}

int TestInvoiceCard::addInvoice(const QString &status, int payd, const QDate &due,
                                const QString &number)
{
    // A given number is used as is; otherwise the counter supplies the next one, for example
    // 20001.
    const QString no = number.isEmpty() ? QString::number(++m_nextNumber) : number;
    // The header totals of 1000 and VAT 250 are written directly and do not equal the lines' sums;
    // bookedInvoiceKeepsItsTotals shows an unsent card replaces them on show.
    const int id = insertRow(*f, QStringLiteral("invoice"),
                             {{QStringLiteral("ordernumber"), no},
                              {QStringLiteral("status"), status},
                              {QStringLiteral("payd"), payd},
                              {QStringLiteral("companyid"), 6},
                              {QStringLiteral("orderdate"), QDate(2026, 12, 1)},
                              {QStringLiteral("paymentdate"), due},
                              {QStringLiteral("subject"), QStringLiteral("Service")},
                              {QStringLiteral("ordertotal"), 1000},
                              {QStringLiteral("orderVAT"), 250}});
    // Counts 2, 0 and -1: price, count, discount, VAT code, cost, weight.
    insertLine(*f, QStringLiteral("invoiceid"), id, {100, 2, 0, 0, 50, 0});
    insertLine(*f, QStringLiteral("invoiceid"), id, {80, 0, 0, 0, 40, 0});
    // The line sums work out as 100×2 = 200, 80×0 = 0 and 300×−1 = −300, which is −100 in all.
    insertLine(*f, QStringLiteral("invoiceid"), id, {300, -1, 0, 0, 200, 0});
    // Refreshes the dataset so showInvoice can locate the new row.
    m->InvoiceTable->refresh();
    return id;
}

// With departments set up, the card offers them and the shown invoice keeps its own: it is
// neither changed to the list's first entry nor put into editing.
void TestInvoiceCard::departmentListKeepsTheInvoicesOwn()
{
    // Two department settings, numbered 1 and 2, give the combo its two entries; neither of them
    // is Service.
    RegWriteString(QStringLiteral("Arbeid_Timekonto1"), QStringLiteral("100"));
    RegWriteString(QStringLiteral("Avdeling1"), QStringLiteral("Administrasjon"));
    RegWriteString(QStringLiteral("Arbeid_Timekonto2"), QStringLiteral("200"));
    RegWriteString(QStringLiteral("Avdeling2"), QStringLiteral("Salg"));
    const int id = addInvoice(QStringLiteral("Ikke fakturert"), 0, QDate(2026, 12, 15));
    // The department is set straight in the database, so it matches no list entry.
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET department='Service' WHERE id=%1").arg(id)));
    m->InvoiceTable->refresh();
    showInvoice(id);
    QCOMPARE(InvoiceDataForm->DepartmentCombo->count(), 2);
    // The combo shows the stored value even though it is not in its list, and the table stays out
    // of editing with that value intact.
    QCOMPARE(InvoiceDataForm->DepartmentCombo->currentText(), QStringLiteral("Service"));
    QVERIFY(!m->InvoiceTable->isEditing());
    QCOMPARE(m->InvoiceTable->fieldByName(QStringLiteral("department")).asString(),
             QStringLiteral("Service"));
}

void TestInvoiceCard::showInvoice(int id)
{
    // Moves the table's current row to the invoice; ShowInvoiceForm then opens the card on that
    // row.
    QVERIFY(m->InvoiceTable->locate(QStringLiteral("id"), id));
    ShowInvoiceForm(false);
    // Lets queued events run so the card has finished showing before it is checked.
    QCoreApplication::processEvents();
    QVERIFY(InvoiceDataForm && InvoiceDataForm->isVisible());
    // The card must report the located invoice as its current one.
    QCOMPARE(CurrentInvoiceId, id);
}

void TestInvoiceCard::answerPrintWindow(bool print, QString *heading, bool preview)
{
    // The heading is read before any button is pressed, so it is the one the window proposes for
    // this invoice.
    onNextModal([print, heading, preview](QWidget *modal) {
        auto *form = qobject_cast<TInvoicePrintForm *>(modal);
        QVERIFY(form);
        if (heading)
            *heading = form->OrderHeaderCombo->currentText();
        if (!print) {
            // Closing without the print button is the path where nothing is printed.
            form->close();
            return;
        }
        // With preview unticked, BitBtn1 sends the job straight to the spooler; the printer route
        // of reminderPrintedByEachRoute relies on this.
        form->PreView->setChecked(preview);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
}

QString TestInvoiceCard::stored(int id, const QString &column)
{
    return value(*f, QStringLiteral("invoice"), id, column).toString();
}

QStringList TestInvoiceCard::previewTexts() const
{
    QStringList texts;
    // Walks the same way as textsOf, but over the recording of the preview now open.
    for (const PrintPage &page : PrintEngine::previewRecording().pages) {
        for (const PrintOp &op : page.ops) {
            if (!op.text.isEmpty())
                texts << op.text;
        }
    }
    return texts;
}

void TestInvoiceCard::editableByStatus_data()
{
    QTest::addColumn<QString>("status");
    // Adds one row per status in InvoiceStatusText, named after the status.
    for (const QString &status : InvoiceStatusText)
        QTest::newRow(qPrintable(status)) << status;
}

void TestInvoiceCard::editableByStatus()
{
    QFETCH(QString, status);
    const int id = addInvoice(status, 0, QDate(2027, 1, 1));
    showInvoice(id);
    // Only Ikke fakturert leaves the panels enabled and the lines editable; every other status
    // locks the card.
    const bool editable = status == QLatin1String("Ikke fakturert");
    QCOMPARE(InvoiceDataForm->StdPanel->isEnabled(), editable);
    QCOMPARE(InvoiceDataForm->ExtPanel->isEnabled(), editable);
    QCOMPARE(InvoiceDataForm->InvoiceGrid->linesReadOnly(), !editable);
    // All three lines from addInvoice are shown, including the one with count 0.
    QCOMPARE(InvoiceDataForm->InvoiceGrid->model()->rowCount(), 3);
    // The caption uses the number and the title uses the id: number 20001 with id 5 would give
    // Faktura 20001 and Fakturadata [5].
    QCOMPARE(InvoiceDataForm->CaptionLabel->text(), "Faktura " + stored(id, "ordernumber"));
    QCOMPARE(InvoiceDataForm->windowTitle(), QStringLiteral("Fakturadata [%1]").arg(id));
}

void TestInvoiceCard::invoiceNumberBox()
{
    // The first invoice may get its number typed; any other number is shown only.
    const int first =
            addInvoice(QStringLiteral("Ikke fakturert"), 0, QDate(2027, 1, 1), QStringLiteral("1"));
    showInvoice(first);
    QVERIFY(!InvoiceDataForm->eInvoiceNo->isReadOnly());
    QVERIFY(m->InvoiceTable->edit());
    // 10418 already belongs to the seed invoice, so the change is refused with a message and the
    // field keeps 1.
    m->InvoiceTable->fieldByName(QStringLiteral("ordernumber")).setAsString("10418");
    QVERIFY(f->prompt().messages.contains(
            QStringLiteral("Fakturanummeret 10418 er allerede brukt.")));
    QCOMPARE(m->InvoiceTable->fieldByName(QStringLiteral("ordernumber")).asString(), "1");
    m->InvoiceTable->fieldByName(QStringLiteral("ordernumber")).setAsString("9001");
    // Saving with a free number stores it. QTRY_VERIFY then waits for the box to turn read-only.
    InvoiceDataForm->Lagre1Click();
    QCOMPARE(stored(first, "ordernumber"), QStringLiteral("9001"));
    QTRY_VERIFY(InvoiceDataForm->eInvoiceNo->isReadOnly());

    // The box is read-only for the seed invoice, and for a sent invoice even when its number is 1.
    showInvoice(1);
    QVERIFY(InvoiceDataForm->eInvoiceNo->isReadOnly());
    const int sent =
            addInvoice(QStringLiteral("Fakturert"), 0, QDate(2027, 1, 1), QStringLiteral("1"));
    showInvoice(sent);
    QVERIFY(InvoiceDataForm->eInvoiceNo->isReadOnly());
}

void TestInvoiceCard::creditNoteOnce()
{
    const int id = addInvoice(QStringLiteral("Ikke fakturert"), 0, QDate(2027, 1, 1));
    showInvoice(id);
    // Reads this invoice's stored line counts in id order, as text.
    auto counts = [this, id] {
        QStringList list;
        QSqlQuery q(f->db());
        q.exec(QStringLiteral("SELECT itemcount FROM items WHERE invoiceid=%1 ORDER BY id")
                       .arg(id));
        while (q.next())
            list << QString::number(q.value(0).toDouble());
        return list;
    };
    DbStatusCombo *combo = InvoiceDataForm->StatusCombo;
    // Emitting activated takes the same path as a user picking Kreditnota in the combo.
    Q_EMIT combo->activated(combo->findText(QStringLiteral("Kreditnota")));
    QCoreApplication::processEvents();
    // Only the positive count is negated (2 becomes −2); 0 and −1 are left as they were.
    QCOMPARE(counts(), (QStringList {"-2", "0", "-1"}));
    QCOMPARE(stored(id, "status"), QStringLiteral("Kreditnota"));
    // The total after crediting is −2×100 + 0×80 − 1×300 = −500.
    QCOMPARE(stored(id, "ordertotal").toDouble(), -500.0);
    // The open filter hides credit notes; the card goes on showing this one.
    QCOMPARE(CurrentInvoiceId, id);
    QCOMPARE(m->InvoiceTable->fieldByName(QStringLiteral("id")).asInteger(), id);

    // A second choice finds no positive count left.
    QVERIFY(ChangeInvoiceStatus(*m, QStringLiteral("Kreditnota")));
    QCOMPARE(counts(), (QStringList {"-2", "0", "-1"}));
}

void TestInvoiceCard::creditNoteRefusedForLinesOfAnOrder()
{
    // Seed invoice 1 shares its lines with order 5129, so crediting is refused with one message.
    showInvoice(1);
    const QVariant before = f->scalar(QStringLiteral("SELECT SUM(itemcount) FROM items"));
    DbStatusCombo *combo = InvoiceDataForm->StatusCombo;
    Q_EMIT combo->activated(combo->findText(QStringLiteral("Kreditnota")));
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Fakturaen deler varelinjer med ordre 5129. Lag en "
                                         "kreditordre fra ordren i stedet.")});
    // Nothing changes: the sum of all item counts, the stored status, the combo's choice and the
    // editable panel all stay as before.
    QCOMPARE(f->scalar(QStringLiteral("SELECT SUM(itemcount) FROM items")), before);
    QCOMPARE(stored(1, "status"), QStringLiteral("Ikke fakturert"));
    QCOMPARE(combo->currentText(), QStringLiteral("Ikke fakturert"));
    QVERIFY(InvoiceDataForm->StdPanel->isEnabled());
}

void TestInvoiceCard::sidePanelByPdfAndDueDate_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<int>("dueInDays");
    QTest::addColumn<int>("payd");
    QTest::addColumn<bool>("reminderOffered");
    // A reminder is offered only when the due date has passed and payd is 0; a due date of today
    // is not yet overdue.
    QTest::newRow("no file, not due") << false << 5 << 0 << false;
    QTest::newRow("file, overdue") << true << -3 << 0 << true;
    QTest::newRow("overdue but paid") << false << -3 << 1 << false;
    QTest::newRow("due today") << true << 0 << 0 << false;
}

void TestInvoiceCard::sidePanelByPdfAndDueDate()
{
    QFETCH(bool, pdf);
    QFETCH(int, dueInDays);
    QFETCH(int, payd);
    QFETCH(bool, reminderOffered);
    // The temporary folder becomes PDF-mappe, where the card looks for F<number>.PDF.
    QTemporaryDir folder;
    RegWriteString(QStringLiteral("PDF-mappe"), folder.path());
    const int id =
            addInvoice(QStringLiteral("Fakturert"), payd, QDate::currentDate().addDays(dueInDays));
    // A stored first reminder date lets PurrLabel show Purret: 02.11.2026 where a reminder is
    // offered.
    f->exec(QStringLiteral("UPDATE invoice SET remainderdate1='2026-11-02' WHERE id=%1").arg(id));
    m->InvoiceTable->refresh();
    if (pdf)
        writeFile(folder.filePath("F" + stored(id, "ordernumber") + ".PDF"), "%PDF");
    showInvoice(id);
    bool mail = false;
    bool reminder = false;
    // Image4Click opens the menu panel modally. The handler reads the visibility of entries 11 and
    // 103 into mail and reminder, then chooses entry 0.
    onNextModal([&](QWidget *) {
        mail = MenuPanelForm->entry(11)->isVisibleTo(MenuPanelForm);
        reminder = MenuPanelForm->entry(103)->isVisibleTo(MenuPanelForm);
        MenuPanelForm->choose(0);
    });
    InvoiceDataForm->Image4Click();
    QCOMPARE(mail, pdf);
    QCOMPARE(reminder, reminderOffered);
    QCOMPARE(InvoiceDataForm->PurrLabel->text().startsWith(QStringLiteral("Purret: 02.11.2026")),
             reminderOffered);
    // PurrLabel is empty exactly when no reminder is offered.
    QCOMPARE(InvoiceDataForm->PurrLabel->text().isEmpty(), !reminderOffered);
    // Emitting aboutToShow runs the menu's update; SendMail1 must then be enabled only when the
    // PDF exists.
    emit InvoiceDataForm->PopupMenu1->aboutToShow();
    QCOMPARE(InvoiceDataForm->PopupMenu1->findChild<QAction *>("SendMail1")->isEnabled(), pdf);
}

void TestInvoiceCard::approvalByStatusAndPayd_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("payd");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("after");
    // The question comes only for the unbooked statuses and an unpaid credit note. Approving turns
    // the first three into Fakturert and leaves the credit note as Kreditnota.
    QTest::newRow("not invoiced") << "Ikke fakturert" << 0 << true << "Fakturert";
    QTest::newRow("overdue") << "Forfalt" << 0 << true << "Fakturert";
    QTest::newRow("fault") << "Feil" << 0 << true << "Fakturert";
    QTest::newRow("credit note unpaid") << "Kreditnota" << 0 << true << "Kreditnota";
    QTest::newRow("credit note booked") << "Kreditnota" << 1 << false << "Kreditnota";
    QTest::newRow("invoiced") << "Fakturert" << 0 << false << "Fakturert";
    QTest::newRow("paid") << "Betalt" << 1 << false << "Betalt";
    QTest::newRow("reminded") << "Purring" << 0 << false << "Purring";
    QTest::newRow("credited") << "Kreditert" << 1 << false << "Kreditert";
}

void TestInvoiceCard::approvalByStatusAndPayd()
{
    QFETCH(QString, status);
    QFETCH(int, payd);
    QFETCH(bool, asked);
    QFETCH(QString, after);
    const int id = addInvoice(status, payd, QDate(2027, 1, 1));
    showInvoice(id);
    const QVariant entries = f->scalar(QStringLiteral("SELECT COUNT(*) FROM entries"));
    // One Ja is queued for the approval question.
    f->prompt().yesNoAnswers = {true};
    // Closed without printing: the question comes all the same.
    answerPrintWindow(false);
    InvoiceDataForm->PrintAndApprove();
    QCOMPARE(f->prompt().questions.contains(QStringLiteral("Godkjenne faktura?")), asked);
    // An approval writes exactly one entry; no question means no entry.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(),
             entries.toInt() + (asked ? 1 : 0));
    QCOMPARE(stored(id, "status"), after);
    if (asked) {
        // Approval sets payd to 1 for a credit note and leaves it at 0 otherwise.
        QCOMPARE(stored(id, "payd").toInt(), status == QLatin1String("Kreditnota") ? 1 : 0);
        // Booked: read-only at once.
        QVERIFY(!InvoiceDataForm->StdPanel->isEnabled());
        QVERIFY(InvoiceDataForm->InvoiceGrid->linesReadOnly());
    }
}

void TestInvoiceCard::approvalAskedOnlyWithTheBookingRights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("asked");
    QTest::newRow("every right") << "invoice=RWF;items=RWF;entries=RWIF;accounts=R;" << true;
    QTest::newRow("entries without insert")
            << "invoice=RWF;items=RWF;entries=RWF;accounts=R;" << false;
    QTest::newRow("no entries") << "invoice=RWF;items=RWF;accounts=R;" << false;
    QTest::newRow("entries read only") << "invoice=RWF;items=RWF;entries=R;accounts=R;" << false;
}

// "Ja" must be able to book: a user without every right it needs is not asked, and one line
// says who may do it.
void TestInvoiceCard::approvalAskedOnlyWithTheBookingRights()
{
    QFETCH(QString, rights);
    QFETCH(bool, asked);
    const int id = addInvoice(QStringLiteral("Ikke fakturert"), 0, QDate(2027, 1, 1));
    showInvoice(id);
    // Dropping administrator status lets UserRights decide; the status is restored at the end.
    IsAdministrator = false;
    UserRights = rights;
    const int entries = f->scalar(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt();
    f->prompt().yesNoAnswers = {true};
    answerPrintWindow(false);
    InvoiceDataForm->PrintAndApprove();
    QCOMPARE(f->prompt().questions.contains(QStringLiteral("Godkjenne faktura?")), asked);
    // A user without the rights gets the refusal text instead of the question, and nothing is
    // booked.
    QCOMPARE(f->prompt().messages.contains(InvoiceApprovalRefusedText()), !asked);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(),
             entries + (asked ? 1 : 0));
    QCOMPARE(stored(id, "status"),
             asked ? QStringLiteral("Fakturert") : QStringLiteral("Ikke fakturert"));
    IsAdministrator = true;
}

void TestInvoiceCard::printRecording()
{
    showInvoice(1);
    // Nei is queued for the approval question that follows the print.
    f->prompt().yesNoAnswers = {false};
    QString heading;
    answerPrintWindow(true, &heading);
    InvoiceDataForm->PrintAndApprove();
    QCOMPARE(heading, QStringLiteral("FAKTURA"));
    // One preview is made, titled F plus the seed number 10418.
    QCOMPARE(m_titles, QStringList {QStringLiteral("F10418")});
    // PrintReminder stays off for an ordinary invoice print.
    QVERIFY(!PrintReminder);
    QVERIFY(previewTexts().contains(QStringLiteral("FAKTURA")));
    // "Nei" to the approval: nothing booked.
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Godkjenne faktura?")});
    QCOMPARE(stored(1, "status"), QStringLiteral("Ikke fakturert"));

    // A credit note proposes its own heading.
    const int credit = addInvoice(QStringLiteral("Kreditnota"), 1, QDate(2027, 1, 1));
    showInvoice(credit);
    answerPrintWindow(true, &heading);
    InvoiceDataForm->PrintAndApprove();
    QCOMPARE(heading, QStringLiteral("KREDITNOTA"));
    QVERIFY(previewTexts().contains(QStringLiteral("KREDITNOTA")));
}

void TestInvoiceCard::previewCommand()
{
    // Locks the price on the seed invoice; the command must then print with PrintPriceLocked on
    // and PrintItemPrice off.
    f->exec(QStringLiteral("UPDATE invoice SET pricelock=1, lockedprice=70000 WHERE id=1"));
    m->InvoiceTable->refresh();
    showInvoice(1);
    // Set beforehand to show that command 71 clears it.
    PrintReminder = true;
    InvoiceDataForm->runPanelCommand(71);
    QCOMPARE(m_titles, QStringList {QStringLiteral("F10418")});
    QCOMPARE(InvoiceTitle, QStringLiteral("FAKTURA"));
    QVERIFY(!PrintReminder);
    QVERIFY(PrintPriceLocked);
    QVERIFY(!PrintItemPrice);
    // Command 71 replaces the test-page layout set in init with PrintInvoice.
    QVERIFY(PrintLayoutProc == PrintInvoice);
}

void TestInvoiceCard::reminderPairs()
{
    // Due 20 days ago and already booked, so no approval comes before the reminder.
    const int id = addInvoice(QStringLiteral("Fakturert"), 0, QDate::currentDate().addDays(-20));
    showInvoice(id);
    const QString today = QDate::currentDate().toString(Qt::ISODate);

    // Closed without "Skriv ut": no reminder went out, nothing is stored.
    answerPrintWindow(false);
    InvoiceDataForm->runPanelCommand(103);
    QCOMPARE(stored(id, "status"), QStringLiteral("Fakturert"));
    QCOMPARE(stored(id, "remaindersum1").toDouble(), 0.0);

    // PurreGebyr gives the fee; each reminder stores the fee in force when it is made, here 70 in
    // the first pair.
    RegWriteString(QStringLiteral("PurreGebyr"), QStringLiteral("70"));
    QString heading;
    answerPrintWindow(true, &heading);
    InvoiceDataForm->runPanelCommand(103);
    QCOMPARE(heading, QStringLiteral("PURRING"));
    // The preview title is F plus the number plus _PURRING.
    QCOMPARE(m_titles, QStringList {"F" + stored(id, "ordernumber") + "_PURRING"});
    QVERIFY(previewTexts().contains(QStringLiteral("PURRING")));
    QCOMPARE(stored(id, "status"), QStringLiteral("Purring"));
    QCOMPARE(stored(id, "remaindersum1").toDouble(), 70.0);
    QCOMPARE(stored(id, "remainderdate1"), today);
    QCOMPARE(stored(id, "remaindersum2").toDouble(), 0.0);

    // A second reminder fills the second pair and leaves the first untouched.
    RegWriteString(QStringLiteral("PurreGebyr"), QStringLiteral("90"));
    answerPrintWindow(true);
    InvoiceDataForm->runPanelCommand(103);
    QCOMPARE(stored(id, "remaindersum1").toDouble(), 70.0);
    QCOMPARE(stored(id, "remaindersum2").toDouble(), 90.0);
    QCOMPARE(stored(id, "remainderdate2"), today);

    // A third reminder overwrites the second pair.
    RegWriteString(QStringLiteral("PurreGebyr"), QStringLiteral("110"));
    answerPrintWindow(true);
    InvoiceDataForm->runPanelCommand(103);
    QCOMPARE(stored(id, "remaindersum1").toDouble(), 70.0);
    QCOMPARE(stored(id, "remaindersum2").toDouble(), 110.0);
    QVERIFY(InvoiceDataForm->PurrLabel->text().startsWith(QStringLiteral("Purret: ")));
}

void TestInvoiceCard::reminderPrintedByEachRoute_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("second");
    // Four routes, each once for a first and once for a second reminder, give eight rows.
    for (const char *route : {"preview", "repaint", "from preview", "printer"}) {
        QTest::addRow("first, %s", route) << QString::fromLatin1(route) << false;
        QTest::addRow("second, %s", route) << QString::fromLatin1(route) << true;
    }
}

// The card's "Purring" on a booked, overdue invoice (1 000.00 + VAT 250.00; a second reminder
// after a first of 50.00 on 01.12.2026), fee 35: every print of the reminder shows this fee
// once and the earlier one as earlier, before the fee is stored (the preview as shown, a
// print straight to the printer) and after (the preview drawn again, printed from the
// preview still open).
void TestInvoiceCard::reminderPrintedByEachRoute()
{
    QFETCH(QString, route);
    QFETCH(bool, second);
    // The stack spooler catches every job printed in this test and uninstalls itself when it goes
    // out of scope.
    RecordingSpooler printer;
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Kontor"));
    // The dialog hook accepts without showing a dialog; it is cleared right after the command so
    // later code sees no hook.
    PrintEngine::setPrintDialogHook([](QPrinter &) { return true; });
    RegWriteString(QStringLiteral("PurreGebyr"), QStringLiteral("35"));
    const int id = addInvoice(QStringLiteral("Fakturert"), 0, QDate::currentDate().addDays(-20));
    // For a second reminder, a first one of 50 dated 01.12.2026 is stored beforehand.
    if (second) {
        QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET remaindersum1=50, "
                                       "remainderdate1='2026-12-01' WHERE id=%1")
                                .arg(id)));
        m->InvoiceTable->refresh();
    }
    showInvoice(id);
    // Preview is unticked only for the printer route, which sends the job straight to the spooler.
    answerPrintWindow(true, nullptr, route != QLatin1String("printer"));
    InvoiceDataForm->runPanelCommand(103);
    PrintEngine::setPrintDialogHook({});

    // Stored once, in its own pair.
    QCOMPARE(stored(id, "status"), QStringLiteral("Purring"));
    QCOMPARE(stored(id, "remaindersum1").toDouble(), second ? 50.0 : 35.0);
    QCOMPARE(stored(id, "remaindersum2").toDouble(), second ? 35.0 : 0.0);

    PrintRecording rec;
    // Picks the recording for the route: the preview as first drawn, a fresh refreshPreview, or a
    // spooled job. printPreviewed must send the first and only job.
    if (route == QLatin1String("preview")) {
        rec = PrintEngine::previewRecording();
    } else if (route == QLatin1String("repaint")) {
        rec = PrintEngine::refreshPreview();
    } else if (route == QLatin1String("from preview")) {
        QVERIFY(printer.jobs.isEmpty());
        QVERIFY(PrintEngine::printPreviewed());
    }
    if (route == QLatin1String("from preview") || route == QLatin1String("printer")) {
        QCOMPARE(printer.jobs.size(), 1);
        rec = printer.jobs.first();
    }
    const QStringList texts = textsOf(rec);
    QVERIFY(texts.contains(QStringLiteral("PURRING")));
    // The fee is drawn once under PURREGEBYR, on every route.
    QCOMPARE(texts.count(QStringLiteral("PURREGEBYR")), 1);
    QCOMPARE(texts.count(QStringLiteral("35.00")), 1);
    QStringList earlier;
    for (const QString &t : texts) {
        // Earlier fees are drawn as Purregebyr followed by their date.
        if (t.startsWith(QLatin1String("Purregebyr ")))
            earlier << t;
    }
    QCOMPARE(earlier,
             second ? QStringList {QStringLiteral("Purregebyr 01.12.2026")} : QStringList());
    QCOMPARE(texts.count(QStringLiteral("50.00")), second ? 1 : 0);
    // Total and "Inkl. mva" with each fee once.
    QVERIFY(texts.contains(second ? QStringLiteral("1 085.00") : QStringLiteral("1 035.00")));
    QVERIFY(texts.contains(second ? QStringLiteral("1 335.00") : QStringLiteral("1 285.00")));
    // A fee counted twice would show 1070 (1000 + 35 + 35) or 1120 (1000 + 50 + 35 + 35); neither
    // may appear.
    QVERIFY(!texts.contains(second ? QStringLiteral("1 120.00") : QStringLiteral("1 070.00")));
}

void TestInvoiceCard::reminderOnAnUnapprovedInvoice_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("mayBook");
    QTest::addColumn<bool>("answer"); // to "Godkjenne faktura?"
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("reminded"); // booked and reminded
    // The rows cover Ja and Nei, a user without the right to book, an overdue invoice never
    // booked, and a booked invoice that is reminded with no question.
    QTest::newRow("not invoiced, Ja") << "Ikke fakturert" << true << true << true << true;
    QTest::newRow("not invoiced, Nei") << "Ikke fakturert" << true << false << true << false;
    QTest::newRow("not invoiced, no right to book")
            << "Ikke fakturert" << false << true << false << false;
    QTest::newRow("overdue, never booked, Ja") << "Forfalt" << true << true << true << true;
    QTest::newRow("invoiced") << "Fakturert" << true << true << false << true;
}

// "Purring" is for a booked invoice: one not yet approved is approved first as a print
// approves it, and without the booking there is no reminder and no "Purring".
void TestInvoiceCard::reminderOnAnUnapprovedInvoice()
{
    QFETCH(QString, status);
    QFETCH(bool, mayBook);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, reminded);
    RegWriteString(QStringLiteral("PurreGebyr"), QStringLiteral("35"));
    const int id = addInvoice(status, 0, QDate::currentDate().addDays(-20));
    showInvoice(id);
    if (!mayBook) {
        IsAdministrator = false;
        // These rights give entries no I, so the approval is refused.
        UserRights = QStringLiteral("invoice=RWF;items=RWF;entries=R;accounts=R;");
    }
    const QString number = stored(id, "ordernumber");
    // Counts only the entries for this invoice's number, so seed entries do not count.
    auto entries = [&] {
        return f->scalar(QStringLiteral("SELECT COUNT(*) FROM entries WHERE invoiceno='%1'")
                                 .arg(number))
                .toInt();
    };
    // An invoice already booked gets no new entry when it is reminded.
    const bool booked = status == QLatin1String("Fakturert");
    f->prompt().yesNoAnswers = {answer};
    // The print window is answered only where it is expected to open.
    if (reminded)
        answerPrintWindow(true);
    InvoiceDataForm->runPanelCommand(103);
    // Administrator status is restored straight after the command, so the checks below and later
    // tests run with full rights.
    IsAdministrator = true;
    QCOMPARE(f->prompt().questions.contains(QStringLiteral("Godkjenne faktura?")), asked);
    // Without the booking the print window never shows.
    QCOMPARE(InvoicePrintForm != nullptr, reminded);
    // There is one entry exactly when this run booked the invoice.
    QCOMPARE(entries(), (reminded && !booked) ? 1 : 0);
    QCOMPARE(stored(id, "status"), reminded ? QStringLiteral("Purring") : status);
    QCOMPARE(stored(id, "remaindersum1").toDouble(), reminded ? 35.0 : 0.0);
    // One box, for the user who may not book it.
    QCOMPARE(f->prompt().messages.size(), mayBook ? 0 : 1);
    if (!mayBook)
        QVERIFY(f->prompt().messages.first().startsWith(
                QStringLiteral("Fakturaen må godkjennes før den kan purres.")));
}

void TestInvoiceCard::bookedStatusesOnlyWithTheBooking_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("refused"); // with InvoiceApproveFirstText
    QTest::addColumn<bool>("entry"); // a booking written
    // The status list of the card.
    QTest::newRow("list: Fakturert, Ja")
            << "list Fakturert"
            << "Ikke fakturert" << true << "Fakturert" << false << true;
    QTest::newRow("list: Fakturert, Nei")
            << "list Fakturert"
            << "Ikke fakturert" << false << "Ikke fakturert" << false << false;
    // Betalt, Purring and Kreditert chosen on an unbooked invoice are refused, and the status
    // stays.
    QTest::newRow("list: Betalt") << "list Betalt"
                                  << "Ikke fakturert" << true << "Ikke fakturert" << true << false;
    QTest::newRow("list: Purring") << "list Purring"
                                   << "Ikke fakturert" << true << "Ikke fakturert" << true << false;
    QTest::newRow("list: Kreditert")
            << "list Kreditert"
            << "Ikke fakturert" << true << "Ikke fakturert" << true << false;
    // Feil is stored with no booking and no refusal.
    QTest::newRow("list: Feil stays a choice")
            << "list Feil"
            << "Ikke fakturert" << true << "Feil" << false << false;
    // The invoice list's "Merk som kreditert".
    QTest::newRow("credited, not booked")
            << "credited"
            << "Ikke fakturert" << true << "Ikke fakturert" << true << false;
    // Merk som kreditert on a booked invoice sets Kreditert and writes no entry.
    QTest::newRow("credited, booked") << "credited"
                                      << "Fakturert" << true << "Kreditert" << false << false;
    // The payment.
    QTest::newRow("payment, not booked")
            << "payment"
            << "Ikke fakturert" << true << "Ikke fakturert" << true << false;
    QTest::newRow("payment, overdue never booked")
            << "payment"
            << "Forfalt" << true << "Forfalt" << true << false;
    // Paying a booked invoice sets Betalt and writes one entry.
    QTest::newRow("payment, booked") << "payment"
                                     << "Fakturert" << true << "Betalt" << false << true;
    // The status is reset in the database between preparing and approving the payment, so the
    // approval is refused.
    QTest::newRow("payment, unbooked meanwhile")
            << "payment after"
            << "Fakturert" << true << "Ikke fakturert" << true << false;
    // The reminder stored by itself.
    QTest::newRow("reminder stored, not booked")
            << "stored reminder"
            << "Ikke fakturert" << true << "Ikke fakturert" << true << false;
}

// Every route to a status that ends the approval question ("Fakturert", "Betalt", "Purring",
// "Kreditert") and the payment: on an invoice not yet booked it books it (the approval) or is
// refused with one box and nothing stored; on a booked one it does as before.
void TestInvoiceCard::bookedStatusesOnlyWithTheBooking()
{
    QFETCH(QString, route);
    QFETCH(QString, status);
    QFETCH(bool, answer);
    QFETCH(QString, after);
    QFETCH(bool, refused);
    QFETCH(bool, entry);
    RegWriteInt(QStringLiteral("PosteringKontoBank"), 1920);
    const int id = addInvoice(status, 0, QDate(2027, 1, 1));
    const QString number = stored(id, "ordernumber");
    auto entries = [&] {
        return f->scalar(QStringLiteral("SELECT COUNT(*) FROM entries WHERE invoiceno='%1'")
                                 .arg(number))
                .toInt();
    };
    f->prompt().yesNoAnswers = {answer};
    // For list routes, the text after list and a space is the combo choice.
    if (route.startsWith(QLatin1String("list "))) {
        showInvoice(id);
        DbStatusCombo *combo = InvoiceDataForm->StatusCombo;
        Q_EMIT combo->activated(combo->findText(route.mid(5)));
        QCoreApplication::processEvents();
        // Saves only when the choice left the table in editing.
        if (m->InvoiceTable->isEditing())
            InvoiceDataForm->Lagre1Click();
        QCOMPARE(combo->currentText(), after);
        // Changed on the card only while it is not sent.
        QCOMPARE(InvoiceDataForm->StdPanel->isEnabled(), after == QLatin1String("Ikke fakturert"));
    } else {
        QVERIFY(m->InvoiceTable->locate(QStringLiteral("id"), id));
        if (route == QLatin1String("credited")) {
            MarkInvoiceCredited(*m);
        } else if (route == QLatin1String("payment")) {
            // ApproveInvoicePayment runs only when PrepareInvoicePayment returns true.
            if (PrepareInvoicePayment(*m))
                ApproveInvoicePayment(*m);
        } else if (route == QLatin1String("payment after")) {
            QVERIFY(PrepareInvoicePayment(*m));
            // Meanwhile at another workstation.
            QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET status='Ikke fakturert' "
                                           "WHERE id=%1")
                                    .arg(id)));
            QVERIFY(!ApproveInvoicePayment(*m));
            // The prepared payment is cancelled after the refused approval.
            CancelInvoicePayment(*m);
        } else if (route == QLatin1String("stored reminder")) {
            // Storing a reminder directly returns false on an unbooked invoice.
            QVERIFY(!StoreInvoiceReminder(*m, 35, QDate::currentDate()));
        }
    }
    QCOMPARE(stored(id, "status"), after);
    QCOMPARE(entries(), entry ? 1 : 0);
    // No route stores a reminder fee.
    QCOMPARE(stored(id, "remaindersum1").toDouble(), 0.0);
    // A refusal is exactly one box with InvoiceApproveFirstText; every other row shows none.
    if (refused)
        QCOMPARE(f->prompt().messages, QStringList {InvoiceApproveFirstText()});
    else
        QCOMPARE(f->prompt().messages, QStringList());
}

void TestInvoiceCard::bookedInvoiceKeepsItsTotals()
{
    showInvoice(1);
    // Approves the seed invoice without printing, so it is booked.
    f->prompt().yesNoAnswers = {true};
    answerPrintWindow(false);
    InvoiceDataForm->PrintAndApprove();
    QCOMPARE(stored(1, "status"), QStringLiteral("Fakturert"));
    const QString total = stored(1, "ordertotal");
    const QString vat = stored(1, "orderVAT");
    // A line changed afterwards (by another window) does not change what was booked.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET sum=sum+1000 WHERE id=33")));
    InvoiceDataForm->close();
    showInvoice(1);
    // Saving the reopened card leaves the booked totals as they were.
    InvoiceDataForm->Lagre1Click();
    InvoiceDataForm->close();
    QCOMPARE(stored(1, "ordertotal"), total);
    QCOMPARE(stored(1, "orderVAT"), vat);

    // An invoice not sent takes its lines' sums on show.
    const int open = addInvoice(QStringLiteral("Ikke fakturert"), 0, QDate(2027, 1, 1));
    showInvoice(open);
    // The lines' −100 replaces the 1000 inserted by addInvoice.
    QCOMPARE(stored(open, "ordertotal").toDouble(), -100.0);
}

void TestInvoiceCard::noteWindowAndLastOpened()
{
    // Gives the seed invoice a note for the memo window to show.
    f->exec(QStringLiteral("UPDATE invoice SET object_text='Husk KID' WHERE id=1"));
    m->InvoiceTable->refresh();
    showInvoice(1);
    // Showing the card records it as the last opened invoice, with its label.
    QCOMPARE(LastInvoiceId, 1);
    QCOMPARE(LastInvoiceText, QStringLiteral("Faktura 10418"));
    // Command 10 opens the memo window for the card's invoice.
    InvoiceDataForm->runPanelCommand(10);
    QVERIFY(InvoiceMemoForm && InvoiceMemoForm->isVisible());
    QCOMPARE(InvoiceMemoForm->windowTitle(), QStringLiteral("Fakturanotat"));
    QCOMPARE(InvoiceMemoForm->Memo->toPlainText(), QStringLiteral("Husk KID"));
    // The card closes its note with it and leaves no current invoice behind.
    InvoiceDataForm->close();
    QVERIFY(!InvoiceMemoForm);
    QCOMPARE(CurrentInvoiceId, 0);
}

QTEST_MAIN(TestInvoiceCard)
#include "tst_invoicecard.moc"
