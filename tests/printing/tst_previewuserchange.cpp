#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "admin/ui/SelectUser.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "printing/ui/PrintPreview.h"

#include <QtTest>

#include <algorithm>

// The preview of invoice 10418 open while the administrator changes user ("Bytt bruker"): the
// sheet shows what the new user may read, as every other open window does, judged by the print
// engine's recording of the preview.
class TestPreviewUserChange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void previewFollowsTheNewUser_data();
    void previewFollowsTheNewUser();

private:
    std::unique_ptr<LayoutFixture> f;
};

namespace {

// The texts on the sheet that hold the invoice's number and what it prints of its customer,
// company 6: the customer's block, and the invoice's own delivery address, which names the
// customer as the invoice stored it.
const QStringList watched = {QStringLiteral("10418"), QStringLiteral("10006"),
                             QStringLiteral("Åsane Borettslag"), QStringLiteral("Åsamyrane 120"),
                             QStringLiteral("5116 ULSET")};

// How many texts on the sheet hold each watched text.
QList<int> counts(const PrintRecording &rec)
{
    const QStringList texts = rec.texts();
    QList<int> result;
    for (const QString &text : watched)
        result << int(std::count_if(texts.cbegin(), texts.cend(),
                                    [&text](const QString &t) { return t.contains(text); }));
    return result;
}

} // namespace

void TestPreviewUserChange::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    InstallPrintingUi();
}

void TestPreviewUserChange::cleanup()
{
    delete PrintForm;
    PrintForm = nullptr;
    PrintEngine::setPreviewHook(nullptr);
    PrintEngine::setPrintDialogHook(nullptr);
    PrintEngine::setJobFailedHook(nullptr);
    PrintEngine::setBeepHook(nullptr);
    f.reset();
}

void TestPreviewUserChange::previewFollowsTheNewUser_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("rights"); // the user's rights text
    QTest::addColumn<QList<int>>("shown"); // counts of the watched texts afterwards
    const QString invoices = QStringLiteral("invoice=RWIF;\r\nitems=RWDIF;\r\ncontact=R;\r\n"
                                            "users=R;\r\nproject=R;\r\nsubproject=R;\r\n"
                                            "product=R;\r\n");
    QTest::newRow("Ingrid, with companies")
            << 2 << invoices + QStringLiteral("company=R;\r\n") << QList<int> {1, 1, 2, 3, 2};
    // The customer's block goes; the invoice's own delivery address stays.
    QTest::newRow("Ingrid, without companies") << 2 << invoices << QList<int> {1, 0, 1, 1, 1};
    // A print of a table the user may not read at all: nothing left on the sheet.
    QTest::newRow("Ørjan, without invoices")
            << 3 << QStringLiteral("company=R;\r\norders=RWF;\r\nitems=RWIF;\r\n")
            << QList<int> {0, 0, 0, 0, 0};
}

void TestPreviewUserChange::previewFollowsTheNewUser()
{
    QFETCH(int, user);
    QFETCH(QString, rights);
    QFETCH(QList<int>, shown);
    // The user in the administrator's group, so that the picker offers them.
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET defaultgroup=147, parameter='%1' WHERE id=%2")
                            .arg(rights)
                            .arg(user)));
    // Håkon logged on, with his rights (he changes user without a password).
    UserRights =
            f->data().scalar(QStringLiteral("SELECT parameter FROM users WHERE id=1")).toString();
    TDatabaseModule *m = f->module();
    // The invoice's print as its card starts it.
    m->InvoiceTable->setFilterSql(QStringLiteral("id=1"));
    m->TableOpen(m->InvoiceTable, false, false);
    QVERIFY(m->InvoiceTable->isActive());
    ProductPrintDetails = true;
    InvoiceTitle = QStringLiteral("FAKTURA");
    PrintTitle = QStringLiteral("Faktura 10418");
    PrintLayoutProc = PrintInvoice;
    ShowPrintPreview();
    QVERIFY(PrintForm && PrintForm->isVisible());
    QCOMPARE(counts(PrintEngine::previewRecording()), (QList<int> {1, 1, 2, 3, 2}));
    // Another window's print installed meanwhile is not what the preview shows.
    PrintLayoutProc = PrintTestPage;

    const QString name = f->data()
                                 .scalar(QStringLiteral("SELECT realname FROM users WHERE id=") +
                                         QString::number(user))
                                 .toString();
    const QString account = f->data()
                                    .scalar(QStringLiteral("SELECT username FROM users WHERE id=") +
                                            QString::number(user))
                                    .toString();
    QVERIFY(ChangeToChosenUser(user, name, account));
    QCOMPARE(CurrentUserId, user);
    QVERIFY(PrintForm->isVisible());
    const PrintRecording &sheet = PrintEngine::previewRecording();
    QCOMPARE(counts(sheet), shown);
    if (shown.first() == 0)
        QCOMPARE(sheet.texts(), QStringList());
    QVERIFY(PrintLayoutProc == PrintTestPage);
    QCOMPARE(f->data().prompt().messages, QStringList());
}

QTEST_MAIN(TestPreviewUserChange)
#include "tst_previewuserchange.moc"
