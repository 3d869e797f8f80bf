/*
 * Opens the deviation card on row 902 of the fixture database, changes a tick and the status on
 * the card without saving, and prints the card through a FakeSpooler that knows one printer. init
 * also opens every query LogonLookupSteps lists before the card is shown. The test reads the
 * single spooled job: its title, the layout used and the texts on its pages. It then compares the
 * row's status in the dataset with the status still stored in the database.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "documents/ui/DeviationData.h"
#include "platform/Dataset.h"
#include "printing/PrintProducts.h"
#include "printing/PrintUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

// The deviation card's "Utskrift": the report prints the card's status and ticks, written
// into the row first (left unposted), through a scripted spooler.
class TestDeviationCardPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void printsWhatTheCardShows();

private:
    std::unique_ptr<LayoutFixture> f;
    std::unique_ptr<FakeSpooler> m_spooler;
    TDatabaseModule *m = nullptr;
};

void TestDeviationCardPrint::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m_spooler = std::make_unique<FakeSpooler>();
    m_spooler->knownPrinters = {QStringLiteral("Kontor")};
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Kontor"));
    // Each of the logon lookup queries has to open, checked one by one.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
}

void TestDeviationCardPrint::cleanup()
{
    // The card is a global form; deleting it lets the next run open a new one.
    delete DeviationDataForm;
    m_spooler.reset();
    m = nullptr;
    f.reset();
}

void TestDeviationCardPrint::printsWhatTheCardShows()
{
    m->TableOpen(m->DeviationTable, false, false);
    QVERIFY(m->DeviationTable->locate(QStringLiteral("id"), 902));
    ShowDeviationDataForm();
    TDeviationDataForm *card = DeviationDataForm;
    QVERIFY(card && card->isVisible());
    QCOMPARE(DeviationTitle, QStringLiteral("Uønsket hendelse"));
    // Ticked and chosen on the card, not saved.
    card->CheckLists.at(0)->item(0)->setChecked(true);
    card->StatusBox->setCurrentIndex(card->StatusBox->findText(QStringLiteral("Ferdigstilt")));
    card->runPanelCommand(7);
    QVERIFY2(PrintEngine::lastJobResult().ok(), qPrintable(PrintEngine::lastJobResult().message()));
    // Exactly one job, titled D plus the row's id, laid out by PrintDeviation, with the card's
    // title, texts, status and ticks on its pages.
    QCOMPARE(m_spooler->jobs.size(), 1);
    const FakeSpooler::Job &job = m_spooler->jobs.first();
    QCOMPARE(job.title, QStringLiteral("D902"));
    QVERIFY(PrintLayoutProc == &PrintDeviation);
    const PrintRecording &rec = job.pages;
    QVERIFY(rec.findText(QStringLiteral("Uønsket hendelse")));
    QVERIFY(rec.findText(QStringLiteral("Nestenulykke med stige i trappeoppgang")));
    QVERIFY(rec.findText(QStringLiteral("Ferdigstilt")));
    QVERIFY(rec.findText(QStringLiteral("Feil fra leverandør, Nestenulykke")));
    QVERIFY(rec.findText(QStringLiteral("Ikke akseptabelt")));
    QVERIFY(rec.findText(QStringLiteral("Fjellheim Bygg AS")));
    QVERIFY(rec.findText(QStringLiteral("Per Fjellheim")));
    // The row holds what was printed, in edit; the database is as it was.
    QCOMPARE(m->DeviationTable->state(), Dataset::State::Edit);
    // The row holds 5 after Ferdigstilt was chosen, while the database still stores 3, so the
    // print read the unsaved row.
    QCOMPARE(m->DeviationTable->fieldByName(QStringLiteral("status")).asInteger(), 5);
    QCOMPARE(f->data().scalar(QStringLiteral("SELECT status FROM deviations WHERE id=902")).toInt(),
             3);
}

QTEST_MAIN(TestDeviationCardPrint)
#include "tst_deviationcardprint.moc"
