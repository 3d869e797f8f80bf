#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "admin/ui/UserData.h"
#include "core/DataUnit.h"
#include "core/ui/CardParts.h"
#include "documents/ui/DeviationData.h"
#include "platform/Dataset.h"
#include "registers/ui/RegisterWindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// A card saved while one of its fields holds a text the field refused (letters for a number, a
// date that does not exist): the save says why, in one box of its own, also when leaving the
// field told it before, and stores nothing.
class TestRefusedSave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void saveSaysWhy_data();
    void saveSaysWhy();

private:
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestRefusedSave::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
}

void TestRefusedSave::cleanup()
{
    delete DeviationDataForm;
    delete UserDataForm;
    m = nullptr;
    f.reset();
}

void TestRefusedSave::saveSaysWhy_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leftFirst"); // Tab out of the field before "Lagre"
    QTest::addColumn<QString>("column");
    for (bool left : {false, true}) {
        const char *how = left ? "left, then Lagre" : "Lagre";
        QTest::addRow("Avvik, Kostnad abc, %s", how) << "deviation"
                                                     << "CostEdit"
                                                     << "abc" << left << "cost";
        QTest::addRow("Avvik, Dato 31.02.2026, %s", how) << "deviation"
                                                         << "DateEdit"
                                                         << "31.02.2026" << left << "deviationdate";
        QTest::addRow("Ansatt, Nr. abc, %s", how) << "user"
                                                  << "UserTagEdit"
                                                  << "abc" << left << "usertag";
    }
}

void TestRefusedSave::saveSaysWhy()
{
    QFETCH(QString, card);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, leftFirst);
    QFETCH(QString, column);
    const bool deviation = card == QLatin1String("deviation");
    const QString table = deviation ? QStringLiteral("deviations") : QStringLiteral("users");
    const int id = deviation ? 902 : 3;
    Dataset *ds = deviation ? m->DeviationTable : m->UserTable;
    m->TableOpen(ds, false, false);
    QVERIFY(ds->locate(QStringLiteral("id"), id));
    TRegisterCardForm *w = nullptr;
    if (deviation) {
        ShowDeviationDataForm();
        w = DeviationDataForm;
    } else {
        ShowUserData(false);
        w = UserDataForm;
    }
    QVERIFY(w && w->isVisible());
    const QString stored = QStringLiteral("SELECT CONCAT(IFNULL(%1, 'NULL'), '|', updated) FROM "
                                          "%2 WHERE id=%3")
                                   .arg(column, table)
                                   .arg(id);
    const QVariant before = f->scalar(stored);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *field = w->findChild<QLineEdit *>(edit);
    QVERIFY(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    f->prompt().messagesTakeFocus = true;
    if (leftFirst) {
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(f->prompt().messages.size(), 1);
        // The user goes on with something else before he saves.
        QCoreApplication::processEvents();
    }
    const int told = int(f->prompt().messages.size());
    QTest::mouseClick(w->MainPanel->saveButton(), Qt::LeftButton);
    const QStringList said = f->prompt().messages.mid(told);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QLatin1Char('\'') + typed + QLatin1Char('\'')),
             qPrintable(said.first()));
    QVERIFY2(said.first().endsWith(QStringLiteral("Posten er ikke lagret.")),
             qPrintable(said.first()));
    QVERIFY(ds->isEditing());
    QCOMPARE(f->scalar(stored), before);
    ds->cancel();
}

QTEST_MAIN(TestRefusedSave)
#include "tst_refusedsave.moc"
