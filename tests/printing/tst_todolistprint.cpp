/*
 * Checks that the to-do list print sends its tasks to the receipt printer named in the settings,
 * and that an empty list sends nothing. Before each test, init builds fresh settings, a fake
 * spooler that knows two printers and a scripted prompt, and sets the user initials. cleanup
 * destroys them after each test, so no test sees another's jobs or answers. The main test checks
 * the one spooled job's printer, title and page texts in order, then the relative sizes and
 * positions of the head and task lines.
 */
#include "PrintTestSupport.h"
#include "ScriptedPrompt.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "printing/PrintEngine.h"
#include "projects/CalendarTodoList.h"

#include <QtTest>

// The to-do page's task list on the receipt printer, through a scripted spooler.
class TestToDoListPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tasksGoToTheReceiptPrinter();
    void noTaskPrintsNothing();

private:
    std::unique_ptr<PrintTestSettings> m_settings;
    std::unique_ptr<FakeSpooler> m_spooler;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void TestToDoListPrint::init()
{
    m_settings = std::make_unique<PrintTestSettings>();
    m_spooler = std::make_unique<FakeSpooler>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    // Two printers are known, so the assertion on the job's printer shows it went to the one named
    // by SmallPrinterName and not simply the first in the list.
    m_spooler->knownPrinters = {QStringLiteral("Kontor"), QStringLiteral("Kasse")};
    m_settings->write(QStringLiteral("SmallPrinterName"), QStringLiteral("Kasse"));
    m_settings->write(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordlys Elektro AS"));
    m_settings->write(QStringLiteral("Firma_OrgNr"), QStringLiteral("987 654 321"));
    m_settings->write(QStringLiteral("Firma_PostNr"), QStringLiteral("5257"));
    m_settings->write(QStringLiteral("Firma_PostSted"), QStringLiteral("KOKSTAD"));
    m_settings->write(QStringLiteral("Firma_Telefon"), QStringLiteral("55 92 40 00"));
    m_settings->write(QStringLiteral("Skriver_Font"), QStringLiteral("Arial"));
    // These initials appear in both the job title and the list heading, "Oppgaveliste for HS".
    UserInitials = QStringLiteral("HS");
}

void TestToDoListPrint::cleanup()
{
    // Released in the reverse order of their creation in init.
    m_prompt.reset();
    m_spooler.reset();
    m_settings.reset();
}

void TestToDoListPrint::tasksGoToTheReceiptPrinter()
{
    const QStringList tasks = {QStringLiteral("Bestille sikringer"),
                               QStringLiteral("Ringe \"Fjellheim\"; svare Ørjan")};
    PrintToDoListOnReceipt(tasks);
    QVERIFY2(PrintEngine::lastJobResult().ok(), qPrintable(PrintEngine::lastJobResult().message()));
    // The receipt-printer flag must be back to false once the print has finished.
    QVERIFY(!UseSmallPrinter);
    QCOMPARE(m_spooler->jobs.size(), 1);
    const FakeSpooler::Job &job = m_spooler->jobs.first();
    QCOMPARE(job.printer, QStringLiteral("Kasse"));
    QCOMPARE(job.title, QStringLiteral("Oppgaveliste for HS"));
    const QStringList texts = job.pages.texts();
    // The whole page in drawing order: three head lines built from the company settings, the title
    // with the initials, then one text per task.
    QCOMPARE(texts,
             QStringList({"Fjordlys Elektro AS", " Org.nr: 987 654 321",
                          "5257 KOKSTAD Telefon: 55 92 40 00", "Oppgaveliste for HS",
                          "Bestille sikringer", "Ringe \"Fjellheim\"; svare Ørjan"}));
    // The head in 15 points, the lines in 8, each task one line below the last.
    const PrintOp *name = job.pages.findText(QStringLiteral("Fjordlys Elektro AS"));
    const PrintOp *first = job.pages.findText(QStringLiteral("Bestille sikringer"));
    const PrintOp *second = job.pages.findText(tasks.at(1));
    QVERIFY(name && first && second);
    QVERIFY(name->pixelSize > first->pixelSize);
    QCOMPARE(first->rect.left(), second->rect.left());
    QVERIFY(second->rect.top() > first->rect.top());
}

void TestToDoListPrint::noTaskPrintsNothing()
{
    PrintToDoListOnReceipt({});
    QVERIFY(m_spooler->jobs.isEmpty());
    // With no tasks the print returns before any question is put to the user.
    QVERIFY(m_prompt->questions.isEmpty());
}

QTEST_MAIN(TestToDoListPrint)
#include "tst_todolistprint.moc"
