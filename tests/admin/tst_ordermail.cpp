/*
 * Tests e-mailing order and offer cards from the seed database, with only a recording xdg-email
 * stub on PATH. init opens the data module and sets the mail settings to the external system
 * program. It also installs the order card and opens the logon look-ups and the order table, so
 * each test can locate a row and show its card. The stub writes its arguments to one argv file
 * that the tests read back. cleanup deletes both cards and restores PATH before the data module
 * goes.
 */
#include "DataModuleFixture.h"
#include "MailStubs.h"
#include "TestDatabase.h"

#include "admin/Setup.h"
#include "core/DataUnit.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "platform/Dataset.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OrderData.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The order and offer cards' "Send på epost" on the seed business, through a stub of the desktop's
// composer that records its arguments.
class TestOrderMail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void orderLetterToItsContact();
    void offerLetterWithoutItsPdf();
    void contactAddressByOneLookUp();

private:
    // Rebuilt for each test by init; its prompt() collects message boxes.
    std::unique_ptr<DataModuleFixture> f;
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

void TestOrderMail::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m_oldPath = qgetenv("PATH");
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // The folder serves every test: a letter recorded by another must not be read as this one's.
    QFile::remove(m_dir.filePath(QStringLiteral("argv")));
    QVERIFY(MailStubs::writeRecordingStub(bin, QStringLiteral("xdg-email"),
                                          m_dir.filePath(QStringLiteral("argv"))));
    qputenv("PATH", QFile::encodeName(bin));

    // The cards' send actions should then start xdg-email, which PATH resolves to the stub.
    MailSettings mail = ReadMailSettings();
    mail.externalProgram = true;
    mail.mailProgram = SystemMailProgram;
    WriteMailSettings(mail);

    InstallOrderCard();
    TDatabaseModule *m = f->module();
    // Look-up queries are opened as at logon, before any card is shown.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // The order table must be active before a row can be located.
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->isActive());
}

void TestOrderMail::cleanup()
{
    delete OrderDataForm;
    delete OfferDataForm;
    ShowOrderCardHook = nullptr;
    // PATH is restored after every test, since init saves and replaces it each time.
    qputenv("PATH", m_oldPath);
    f.reset();
}

void TestOrderMail::orderLetterToItsContact()
{
    const QString folder = m_dir.filePath(QStringLiteral("PDF"));
    QDir().mkpath(folder);
    RegWriteString(QStringLiteral("PDF-mappe"), folder);
    // The file is named O plus the order number, inside the configured PDF folder.
    const QString pdf = folder + QStringLiteral("/O5127.PDF");
    {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Dataset *orders = f->module()->OrderTable;
    // An empty filter lets the row with id 1 be found whatever the table was filtered to.
    orders->setFilterSql(QString());
    QVERIFY(orders->locate(QStringLiteral("id"), 1));
    ShowOrderDataForm();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());

    // The card's send item is looked up by its object name.
    auto *send = OrderDataForm->PopupMenu1->findChild<QAction *>(QStringLiteral("SendMail1"));
    QVERIFY(send);
    send->trigger();
    const QStringList args = MailStubs::recordedArguments(m_dir.filePath(QStringLiteral("argv")));
    // The subject is Ordre with the order number and text, the PDF follows --attach, and the
    // order's contact comes last as recipient.
    QCOMPARE(args,
             QStringList(
                     {QStringLiteral("--subject"),
                      QStringLiteral("Ordre 5127 Elektrisk anlegg, tomannsbolig Sandviksveien 96"),
                      QStringLiteral("--attach"), pdf, QStringLiteral("silje@fjellheimbygg.no")}));
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOrderMail::offerLetterWithoutItsPdf()
{
    // No file in the PDF folder: the letter goes without an attachment.
    RegWriteString(QStringLiteral("PDF-mappe"), m_dir.filePath(QStringLiteral("none")));
    Dataset *offers = f->module()->OfferTable;
    f->module()->TableOpen(offers, false, false);
    offers->setFilterSql(QString());
    QVERIFY(offers->locate(QStringLiteral("id"), 1));
    ShowOfferDataForm();
    QVERIFY(OfferDataForm && OfferDataForm->isVisible());

    OfferDataForm->runPanelCommand(11);
    const QStringList args = MailStubs::recordedArguments(m_dir.filePath(QStringLiteral("argv")));
    // With no PDF found, only the subject and recipient are passed.
    QCOMPARE(args,
             QStringList({QStringLiteral("--subject"),
                          QStringLiteral("Tilbud 3041 Nye LED-armaturer og nødlys i fellesarealer, "
                                         "Strandgaten 18"),
                          QStringLiteral("tor@sorlieeiendom.no")}));
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOrderMail::contactAddressByOneLookUp()
{
    QCOMPARE(ContactEmailAddress(4), QStringLiteral("kari@bakerietpatorget.no"));
    // Both 0 and an id with no row give an empty string rather than an error.
    QCOMPARE(ContactEmailAddress(0), QString());
    QCOMPARE(ContactEmailAddress(999), QString());
}

QTEST_MAIN(TestOrderMail)
#include "tst_ordermail.moc"
