/*
 * Tests the Kalkulator tape calculator at two levels: first the free functions (input evaluation,
 * amount text, totals, min/max unticking, tape files and the flag string) on plain values, then
 * the TKalkulatorForm window through keys, clicks, drags and menu actions. All amounts are whole
 * øre in qint64, and shown texts are padded, so comparisons mostly trim them. Each test gets fresh
 * TempSettings and a ScriptedPrompt from init, and its recorded messages and captions stand in for
 * dialogs. cleanup deletes the form in KalkulatorForm before releasing them, so window tests each
 * start from EnsureKalkulatorForm.
 */
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/Calculator.h"
#include "admin/ui/Calculator.h"
#include "core/DesktopLook.h"
#include "core/ui/ScreenKeyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QtTest>

using namespace Kalkulator;

// The tape calculator: exact øre through input, totals, VAT and files, and the window's keys,
// drops and menus.
class TestKalkulator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void input_data();
    void input();
    void entryTextGroupsThousands();
    void totals_data();
    void totals();
    void minMaxOnNegativeTape();
    void tapeFileBytesAndBadLines();
    void unwritableTapeFile();
    void flagsRoundTrip_data();
    void flagsRoundTrip();

    void windowAddsAndSums();
    void typedDigitsReplaceTheShownZero();
    void windowRefusesAndKeepsInput_data();
    void windowRefusesAndKeepsInput();
    void letterKeys_data();
    void letterKeys();
    void ctrlDigitSavesAndLoads();
    void deleteUnticked();
    void dropOnInputAndLabelDrag();
    void flagsRestoredAndStored();
    void opensCentredOnItsOwner_data();
    void opensCentredOnItsOwner();

private:
    static void type(QLineEdit *edit, const QString &text);

    // Per-test settings; root() is used below to make a folder inside it.
    std::unique_ptr<TempSettings> m_settings;
    // Records each message and caption the code under test would show, so tests can assert on the
    // exact text or on its absence.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void TestKalkulator::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
}

void TestKalkulator::cleanup()
{
    // The form goes first, while the temporary settings and prompt it may still use are alive.
    delete KalkulatorForm;
    m_prompt.reset();
    m_settings.reset();
}

// setText then Return commits the whole string at once; keyClicks would pass each letter through
// the window's letter-key handling tested in letterKeys.
void TestKalkulator::type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestKalkulator::input_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<qint64>("ore");
    // Outcomes are compared as ints so the data table can hold them; ore is the value
    // evaluateInput returns, 0 when nothing is added.
    const int added = int(InputOutcome::Added), zero = int(InputOutcome::Zero),
              byZero = int(InputOutcome::DivideByZero), big = int(InputOutcome::TooBig);
    // A leading operator works on the current sum: 15000 øre is 150.00, so "*2" adds 30000.
    QTest::newRow("*2 with sum 150") << "*2" << qint64(15000) << added << qint64(30000);
    QTest::newRow("/4 with sum 100") << "/4" << qint64(10000) << added << qint64(2500);
    QTest::newRow("10/4") << "10/4" << qint64(0) << added << qint64(250);
    QTest::newRow("3*4") << "3*4" << qint64(0) << added << qint64(1200);
    QTest::newRow("zero") << "0" << qint64(500) << zero << qint64(0);
    QTest::newRow("empty") << "" << qint64(500) << zero << qint64(0);
    // Rounding is half away from zero at the øre: 2.675 gives 268 and -2.675 gives -268, and
    // 0.0049 rounds to 0, which counts as Zero.
    QTest::newRow("third decimal 5") << "2.675" << qint64(0) << added << qint64(268);
    QTest::newRow("negative half") << "-2.675" << qint64(0) << added << qint64(-268);
    QTest::newRow("half øre") << "0.005" << qint64(0) << added << qint64(1);
    QTest::newRow("below half øre") << "0.0049" << qint64(0) << zero << qint64(0);
    QTest::newRow("comma and blanks") << "1 234,50" << qint64(0) << added << qint64(123450);
    // The product is formed before rounding: 1.005*3 = 3.015 gives 302, not 1.01*3 = 303.
    QTest::newRow("exact product") << "1.005*3" << qint64(0) << added << qint64(302);
    QTest::newRow("0*5") << "0*5" << qint64(700) << zero << qint64(0);
    QTest::newRow("0/5") << "0/5" << qint64(700) << zero << qint64(0);
    QTest::newRow("*2 on empty tape") << "*2" << qint64(0) << zero << qint64(0);
    QTest::newRow("/0") << "/0" << qint64(10000) << byZero << qint64(0);
    QTest::newRow("10/0") << "10/0" << qint64(0) << byZero << qint64(0);
    // 999999999.99 is the largest accepted; ten integer digits, or a product like 99999999*99 =
    // 9899999901, is TooBig, while thirteen characters with leading zeros still pass.
    QTest::newRow("nine digits") << "999999999.99" << qint64(0) << added << qint64(99999999999);
    QTest::newRow("ten digits") << "1234567890" << qint64(0) << big << qint64(0);
    QTest::newRow("product too big") << "99999999*99" << qint64(0) << big << qint64(0);
    QTest::newRow("leading zeros") << "0000000000001" << qint64(0) << added << qint64(100);
    QTest::newRow("very long") << QString(5000, QLatin1Char('9')) << qint64(0) << big << qint64(0);
    // Five thousand fraction digits are accepted and round to 144; only the integer part counts
    // toward TooBig.
    QTest::newRow("long fraction")
            << "1." + QString(5000, QLatin1Char('4')) << qint64(0) << added << qint64(144);
    QTest::newRow("no number") << "abc" << qint64(0) << zero << qint64(0);
    QTest::newRow("letters after digits") << "12k" << qint64(0) << zero << qint64(0);
}

void TestKalkulator::input()
{
    QFETCH(QString, text);
    QFETCH(qint64, sum);
    QFETCH(int, outcome);
    QFETCH(qint64, ore);
    // evaluateInput takes the tape sum in øre and touches no window.
    const InputResult r = evaluateInput(text, sum);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(r.ore, ore);
}

void TestKalkulator::entryTextGroupsThousands()
{
    // oreOf rounds 1234567.891 to 123456789; entryText right-aligns to sixteen characters with
    // blank thousands separators, and amountText gives the same text for the same øre.
    QCOMPARE(entryText(oreOf(QStringLiteral("1234567.891"))), QStringLiteral("    1 234 567.89"));
    QCOMPARE(entryText(-123456), QStringLiteral("       -1 234.56"));
    QCOMPARE(entryText(5), QStringLiteral("            0.05"));
    QCOMPARE(amountText(123456789), QStringLiteral("    1 234 567.89"));
}

void TestKalkulator::totals_data()
{
    QTest::addColumn<QStringList>("entries"); // "-" before an unticked one
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("calcNumber");
    QTest::addColumn<bool>("calcPanel");
    QTest::addColumn<bool>("included");
    QTest::addColumn<QStringList>("expected"); // sum, count, average, calc, VAT, amount, caption

    // With VAT added, 100.00 gains 25.00 for 125.00; with VAT included, 125.00 splits into 25.00
    // VAT and a 100.00 net, and the caption flips to "eks. mva".
    QTest::newRow("VAT added") << QStringList {"100"} << 0 << "" << false << false
                               << QStringList {"100.00", "1",      "100.00",   "0.00",
                                               "25.00",  "125.00", "inkl. mva"};
    QTest::newRow("VAT included") << QStringList {"125"} << 0 << "" << false << true
                                  << QStringList {"125.00", "1",      "125.00",  "0.00",
                                                  "25.00",  "100.00", "eks. mva"};
    // 0.01 included gives VAT 0.00 and net 0.01, so net plus VAT always equals the base even when
    // the VAT rounds away.
    QTest::newRow("net plus VAT is the base")
            << QStringList {"0.01"} << 0 << "" << false << true
            << QStringList {"0.01", "1", "0.01", "0.00", "0.00", "0.01", "eks. mva"};
    // Operation 0 takes calcNumber as a percent (10 % of 250 = 25.00), and with the calc panel
    // hidden VAT is still taken on the sum (62.50).
    QTest::newRow("percent 10 of 250")
            << QStringList {"250"} << 0 << "10" << false << false
            << QStringList {"250.00", "1", "250.00", "25.00", "62.50", "312.50", "inkl. mva"};
    QTest::newRow("calculation number 0")
            << QStringList {"250"} << 0 << "0" << false << false
            << QStringList {"250.00", "1", "250.00", "0.00", "62.50", "312.50", "inkl. mva"};
    // 25 % of 0.06 is 0.015, which rounds up to 0.02 like the VAT on the same sum.
    QTest::newRow("25 % of 0.06 in whole øre")
            << QStringList {"0.06"} << 0 << "25" << false << false
            << QStringList {"0.06", "1", "0.06", "0.02", "0.02", "0.08", "inkl. mva"};
    // With the calc panel shown, VAT is taken on the calculation instead: 100/4 = 25.00, VAT 6.25,
    // amount 31.25.
    QTest::newRow("divide, VAT on the result")
            << QStringList {"100"} << 1 << "4" << true << false
            << QStringList {"100.00", "1", "100.00", "25.00", "6.25", "31.25", "inkl. mva"};
    // The "-50" entry is unticked and left out of sum, count and calculation, so 100*3 = 300.
    QTest::newRow("multiply") << QStringList {"100", "-50"} << 2 << "3" << false << false
                              << QStringList {"100.00", "1",      "100.00",   "300.00",
                                              "25.00",  "125.00", "inkl. mva"};
    // The average 0.03/2 = 0.015 rounds to 0.02, and VAT on 0.03 to 0.01.
    QTest::newRow("average halves away from zero")
            << QStringList {"0.01", "0.02"} << 0 << "" << false << false
            << QStringList {"0.03", "2", "0.02", "0.00", "0.01", "0.04", "inkl. mva"};
    // Ten 0.10 entries make exactly 1.00 because each is held in øre.
    QTest::newRow("many tenths") << QStringList(10, QStringLiteral("0.1")) << 0 << "" << false
                                 << false << QStringList {"1.00", "10",   "0.10",     "0.00",
                                                          "0.25", "1.25", "inkl. mva"};
}

void TestKalkulator::totals()
{
    QFETCH(QStringList, entries);
    QFETCH(int, operation);
    QFETCH(QString, calcNumber);
    QFETCH(bool, calcPanel);
    QFETCH(bool, included);
    QFETCH(QStringList, expected);
    Tape tape;
    for (const QString &e : entries)
        tape.append({e.startsWith(QLatin1Char('-')) ? e.mid(1) : e, !e.startsWith('-')});
    const Totals t = computeTotals(tape, Operation(operation), calcNumber, calcPanel, included);
    const QStringList got {
            t.sumText.trimmed(),  QString::number(t.count), t.averageText.trimmed(),
            t.calcText.trimmed(), t.vatText.trimmed(),      t.vatAmountText.trimmed(),
            t.vatCaption};
    QCOMPARE(got, expected);
}

void TestKalkulator::minMaxOnNegativeTape()
{
    Tape tape {{QStringLiteral("-5.00"), true},
               {QStringLiteral("-1.00"), true},
               {QStringLiteral("-3.00"), true}};
    // Min and max go by value, so on an all-negative tape -5.00 is the smallest and -1.00 the
    // largest, leaving -3.00.
    untickMinMax(tape);
    QCOMPARE(tape.at(0).ticked, false); // the smallest
    QCOMPARE(tape.at(1).ticked, false); // the largest
    QCOMPARE(tape.at(2).ticked, true);
    const Totals t = computeTotals(tape, Operation::Percent, QString(), false, false);
    QCOMPARE(t.sumText.trimmed(), QStringLiteral("-3.00"));
    QVERIFY(t.squareText.isEmpty());
    QVERIFY(t.rootText.isEmpty());
}

void TestKalkulator::tapeFileBytesAndBadLines()
{
    const QString name = tapeFileName(3);
    QVERIFY(name.endsWith(QStringLiteral("/data/liste.kalkulator3")));
    QVERIFY(tapeFileName().endsWith(QStringLiteral("/data/liste.kalkulator")));
    const Tape tape {{entryText(123450), true}, {entryText(-5), false}};
    QVERIFY(saveTape(tape, name));
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Each line is '1' or '0' for ticked, then the sixteen-character entry text exactly as shown,
    // ended by CRLF.
    QCOMPARE(f.readAll(), QByteArray("1        1 234.50\r\n0           -0.05\r\n"));
    f.close();

    Tape loaded;
    QVERIFY(loadTape(loaded, name));
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded.at(0).text, tape.at(0).text);
    QCOMPARE(loaded.at(1).ticked, false);
    QVERIFY(m_prompt->messages.isEmpty());

    QVERIFY(f.open(QIODevice::WriteOnly));
    // Bare LF lines load too; "xhei" and the lone "1" are dropped and reported together by their
    // line numbers.
    f.write("1  12.00\nxhei\n0  7.50\n1\n");
    f.close();
    QVERIFY(loadTape(loaded, name));
    // Two valid lines from a two-entry tape: loading replaces the tape rather than appending to
    // it.
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(m_prompt->messages.size(), 1);
    QVERIFY(m_prompt->messages.first().startsWith(QStringLiteral("Linjene 2, 4 i ")));

    Tape untouched = loaded;
    // A missing file returns false and leaves the tape as it was.
    QVERIFY(!loadTape(untouched, name + QStringLiteral("-mangler")));
    QCOMPARE(untouched.size(), 2);
}

void TestKalkulator::unwritableTapeFile()
{
    const QString folder = m_settings->root() + QStringLiteral("/en-mappe");
    QVERIFY(QDir().mkpath(folder));
    // Saving onto an existing folder fails with a "FEIL" prompt.
    QVERIFY(!saveTape({{QStringLiteral("1.00"), true}}, folder));
    QCOMPARE(m_prompt->captions.last(), QStringLiteral("FEIL"));
    QVERIFY(m_prompt->messages.last().startsWith(
            QStringLiteral("Feil under oppretting av ny fil: ")));
}

void TestKalkulator::flagsRoundTrip_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("operation");
    // The first ten characters are digits and the rest is the calculation number, kept with its
    // comma; the sixth digit is the operation, 2 here.
    QTest::newRow("all") << "1111120011" + QStringLiteral("12,5")
                         << "1111120011" + QStringLiteral("12,5") << 2;
    // Missing digits are padded with '0'; a non-digit or, as below, a 7 in the operation place is
    // written back as 0, and the operation becomes 0.
    QTest::newRow("short is padded") << "1"
                                     << "1000000000" << 0;
    QTest::newRow("no digit") << "00000x0000"
                              << "0000000000" << 0;
    QTest::newRow("digit out of range") << "0101070010"
                                        << "0101000010" << 0;
}

void TestKalkulator::flagsRoundTrip()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QFETCH(int, operation);
    const Flags f = parseFlags(stored);
    QCOMPARE(f.operation, operation);
    QCOMPARE(flagsText(f), written);
}

// Typing 12,5 into the fresh input showed "012,5": the "0" shows until the first key.
void TestKalkulator::typedDigitsReplaceTheShownZero()
{
    TKalkulatorForm *form = EnsureKalkulatorForm();
    form->show();
    QVERIFY(form->eInn->text().isEmpty());
    // The "0" is placeholder text, not content, so typed keys never follow it.
    QCOMPARE(form->eInn->placeholderText(), QStringLiteral("0"));
    form->eInn->setFocus();
    QTest::keyClicks(form->eInn, QStringLiteral("12,5"));
    QCOMPARE(form->eInn->text(), QStringLiteral("12,5"));
    // Return commits "12,5" as 12.50 (comma read as the decimal sign) and empties the input.
    QTest::keyClick(form->eInn, Qt::Key_Return);
    QCOMPARE(form->TallListe->count(), 1);
    QCOMPARE(form->TallListe->item(0)->text().trimmed(), QStringLiteral("12.50"));
    QVERIFY(form->eInn->text().isEmpty());
}

void TestKalkulator::windowAddsAndSums()
{
    TKalkulatorForm *form = EnsureKalkulatorForm();
    form->show();
    QCOMPARE(form->windowTitle(), QStringLiteral("Pluvento Kalkulator"));
    for (const char *amount : {"100", "2.675", "0.325"})
        type(form->eInn, QString::fromLatin1(amount));
    QCOMPARE(form->TallListe->count(), 3);
    // The newest entry is on top; 0.325 rounds to 0.33 and 2.675 to 2.68.
    QCOMPARE(form->TallListe->item(0)->text(), QStringLiteral("            0.33"));
    QCOMPARE(form->TallListe->item(1)->text(), QStringLiteral("            2.68"));
    // Totals use the rounded entries: 100 + 2.68 + 0.33 = 103.01, average 34.336 shows 34.34, VAT
    // 25.7525 shows 25.75, and the amount is 128.76.
    QCOMPARE(form->SumLabel->text().trimmed(), QStringLiteral("103.01"));
    QCOMPARE(form->AntallLabel->text(), QStringLiteral("3"));
    QCOMPARE(form->SnittLabel->text().trimmed(), QStringLiteral("34.34"));
    QCOMPARE(form->MvaBelopLabel->text().trimmed(), QStringLiteral("128.76"));
    QCOMPARE(form->MvaLabel->text().trimmed(), QStringLiteral("25.75"));
    QVERIFY(form->eInn->text().isEmpty());

    form->TallListe->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(form->SumLabel->text().trimmed(), QStringLiteral("102.68"));
    form->MvaInkludert->setChecked(true);
    QCOMPARE(form->MvaBelopCaption->text(), QStringLiteral("eks. mva"));
    // With VAT included, 102.68 / 1.25 = 82.144 gives a net of 82.14 and VAT 102.68 - 82.14 =
    // 20.54.
    QCOMPARE(form->MvaBelopLabel->text().trimmed(), QStringLiteral("82.14"));
    QCOMPARE(form->MvaLabel->text().trimmed(), QStringLiteral("20.54"));

    // Microsoft mode leaves only the newest entry ticked.
    form->MicrosoftAction->setChecked(true);
    type(form->eInn, QStringLiteral("5"));
    QCOMPARE(form->SumLabel->text().trimmed(), QStringLiteral("5.00"));

    // "C" empties tape and input; the totals stay.
    form->CButton->click();
    QCOMPARE(form->TallListe->count(), 0);
    QCOMPARE(form->SumLabel->text().trimmed(), QStringLiteral("5.00"));
}

void TestKalkulator::windowRefusesAndKeepsInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("/0") << "/0"
                        << "Kan ikke dele med null.";
    QTest::newRow("10/0") << "10/0"
                          << "Kan ikke dele med null.";
    QTest::newRow("too big") << "12345678901"
                             << "Tallet er for stort for kalkulatoren.";
    QTest::newRow("0*5 beeps") << "0*5"
                               << "";
}

void TestKalkulator::windowRefusesAndKeepsInput()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    TKalkulatorForm *form = EnsureKalkulatorForm();
    form->show();
    type(form->eInn, text);
    QCOMPARE(form->TallListe->count(), 0);
    QCOMPARE(form->eInn->text(), text);
    // value(0) is empty when no prompt was shown, so the 0*5 row checks that a Zero outcome only
    // beeps; every row keeps the refused text in the input.
    QCOMPARE(m_prompt->messages.value(0), message);
}

void TestKalkulator::letterKeys_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");
    QTest::newRow("K") << "12" << int(Qt::Key_K) << "144";
    QTest::newRow("K on a fraction") << "1.5" << int(Qt::Key_K) << "2.25";
    // K squares the input, R gives the root with eight decimals, S turns 30 into 0.5 and 0 into 0,
    // P replaces whatever is typed with pi to eight decimals, and C clears the input.
    QTest::newRow("R") << "16" << int(Qt::Key_R) << "4.00000000";
    QTest::newRow("S") << "30" << int(Qt::Key_S) << "0.5";
    QTest::newRow("S of 0") << "0" << int(Qt::Key_S) << "0";
    QTest::newRow("P") << "7" << int(Qt::Key_P) << "3.14159265";
    QTest::newRow("C") << "77" << int(Qt::Key_C) << "";
}

void TestKalkulator::letterKeys()
{
    QFETCH(QString, input);
    QFETCH(int, key);
    QFETCH(QString, result);
    TKalkulatorForm *form = EnsureKalkulatorForm();
    form->show();
    for (Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        form->eInn->setText(input);
        form->eInn->setCursorPosition(int(input.size()));
        QTest::keyClick(form->eInn, Qt::Key(key), mods);
        QCOMPARE(form->eInn->text(), result);
    }
    type(form->eInn, QStringLiteral("9"));
    form->eInn->setText(QStringLiteral("3"));
    // Shift+C clears the tape itself: the entry 9 goes, and the typed 3 is not added.
    QTest::keyClick(form->eInn, Qt::Key_C, Qt::ShiftModifier);
    QCOMPARE(form->TallListe->count(), 0);
}

void TestKalkulator::ctrlDigitSavesAndLoads()
{
    TKalkulatorForm *form = EnsureKalkulatorForm();
    form->show();
    type(form->eInn, QStringLiteral("12.5"));
    type(form->eInn, QStringLiteral("7"));
    // Ctrl with a digit saves to the numbered tape file; adding Shift loads it back, 12.50 + 7.00
    // = 19.50.
    QTest::keyClick(form->eInn, Qt::Key_1, Qt::ControlModifier);
    QVERIFY(QFile::exists(tapeFileName(1)));
    form->CButton->click();
    QCOMPARE(form->TallListe->count(), 0);
    QTest::keyClick(form->eInn, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(form->TallListe->count(), 2);
    QCOMPARE(form->SumLabel->text().trimmed(), QStringLiteral("19.50"));
    // The chosen digit is forgotten: "Lagre" writes the default tape.
    form->LagreButton->click();
    QVERIFY(QFile::exists(tapeFileName()));
}

void TestKalkulator::deleteUnticked()
{
    TKalkulatorForm *form = EnsureKalkulatorForm();
    form->show();
    for (const char *amount : {"1", "2", "3", "4"})
        type(form->eInn, QString::fromLatin1(amount));
    form->JusterAction->setChecked(true);
    const int height = form->height();
    // The tape shows 4, 3, 2, 1 from the top; unticking rows 1 and 3 removes 3 and 1, leaving 4
    // and 2, sum 6.00.
    form->TallListe->item(1)->setCheckState(Qt::Unchecked);
    form->TallListe->item(3)->setCheckState(Qt::Unchecked);
    form->SlettButton->click();
    QCOMPARE(form->TallListe->count(), 2);
    QCOMPARE(form->TallListe->item(0)->text().trimmed(), QStringLiteral("4.00"));
    QCOMPARE(form->TallListe->item(1)->text().trimmed(), QStringLiteral("2.00"));
    // With JusterAction on, removing the two rows shrinks the window by 28 pixels.
    QCOMPARE(form->height(), height - 28);
    QCOMPARE(form->SumLabel->text().trimmed(), QStringLiteral("6.00"));
}

void TestKalkulator::dropOnInputAndLabelDrag()
{
    TKalkulatorForm *form = EnsureKalkulatorForm();
    form->show();
    type(form->eInn, QStringLiteral("1234.5"));
    // dragData carries the label's padded text as text/plain; the test owns the returned object.
    std::unique_ptr<QMimeData> dragged(form->SumLabel->dragData());
    QCOMPARE(dragged->text(), form->SumLabel->text());
    QVERIFY(dragged->hasFormat(QStringLiteral("text/plain")));

    // A plain edit (the entry card's "Sum:" is one) takes the label's text as it is dropped.
    QLineEdit sum;
    sum.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sum));
    QDragEnterEvent enterSum(QPoint(2, 2), Qt::CopyAction, dragged.get(), Qt::LeftButton,
                             Qt::NoModifier);
    QApplication::sendEvent(&sum, &enterSum);
    QDragMoveEvent moveSum(QPoint(2, 2), Qt::CopyAction, dragged.get(), Qt::LeftButton,
                           Qt::NoModifier);
    QApplication::sendEvent(&sum, &moveSum);
    QDropEvent onSum(QPointF(2, 2), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&sum, &onSum);
    QCOMPARE(sum.text(), form->SumLabel->text());

    // On the calculator's own input it becomes a number and goes to the tape.
    QDragEnterEvent enterInput(QPoint(2, 2), Qt::CopyAction, dragged.get(), Qt::LeftButton,
                               Qt::NoModifier);
    // Enter then drop is enough on the input; the dropped 1 234.50 joins the tape as a second
    // entry, 2 × 1234.50 = 2469.00.
    QApplication::sendEvent(form->eInn, &enterInput);
    QDropEvent onInput(QPointF(2, 2), Qt::CopyAction, dragged.get(), Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(form->eInn, &onInput);
    QCOMPARE(form->TallListe->count(), 2);
    QCOMPARE(form->SumLabel->text().trimmed(), QStringLiteral("2 469.00"));
    // droppedText removes blanks and trailing fraction zeros before the text is evaluated.
    QCOMPARE(droppedText(QStringLiteral("  1 234.50")), QStringLiteral("1234.5"));
    QCOMPARE(droppedText(QStringLiteral("12.00")), QStringLiteral("12"));
}

void TestKalkulator::flagsRestoredAndStored()
{
    StoredWindowPlacement p;
    p.left = 10;
    p.top = 10;
    p.width = 300;
    p.height = 500;
    // Ten flag digits then the calculation number 12; the sixth digit 1 selects the division the
    // combo shows at index 1.
    p.diverse = QStringLiteral("1010110001") + QStringLiteral("12");
    writeWindowPlacement(QStringLiteral("KalkulatorForm"), p);
    // A one-entry tape in the default file is loaded when the form is made.
    saveTape({{QStringLiteral("40.00"), true}}, tapeFileName());

    TKalkulatorForm *form = EnsureKalkulatorForm();
    form->show();
    QVERIFY(!form->SnittPanel->isHidden());
    QVERIFY(form->mvaPanel->isHidden());
    QVERIFY(!form->Regnepanel->isHidden());
    QVERIFY(!form->MvaInkludert->isChecked());
    QVERIFY(!form->Tastatur->isHidden());
    QCOMPARE(form->RegneCombo->currentIndex(), 1);
    QVERIFY(!form->MicrosoftAction->isChecked());
    QVERIFY(form->AlltidOverstAction->isChecked());
    QCOMPARE(form->RegneTall->text(), QStringLiteral("12"));
    QCOMPARE(form->TallListe->count(), 1);

    form->SummerListe();
    // SummerListe recomputes: 40/12 = 3.333 shows 3.33, 40 squared is 1 600.00 and the root of 40
    // is 6.32.
    QCOMPARE(form->RegneSum->text().trimmed(), QStringLiteral("3.33"));
    QCOMPARE(form->KvadratLabel->text().trimmed(), QStringLiteral("1 600.00"));
    QCOMPARE(form->KvadratrotLabel->text().trimmed(), QStringLiteral("6.32"));

    form->MiniAction->trigger();
    // Mini mode shrinks the window to 60 pixels and relabels the action "Normal".
    QCOMPARE(form->height(), 60);
    QCOMPARE(form->MiniAction->text(), QStringLiteral("Normal"));
    form->MvaInkludert->setChecked(true);
    type(form->eInn, QStringLiteral("2"));
    form->close();
    // Only the fourth digit changes, from 0 to 1, after VAT included was ticked; the stored height
    // is the normal one, not the mini height.
    QCOMPARE(readWindowPlacement(QStringLiteral("KalkulatorForm")).diverse,
             QStringLiteral("1011110001") + QStringLiteral("12"));
    QVERIFY(readWindowPlacement(QStringLiteral("KalkulatorForm")).height > 60);
    Tape saved;
    QVERIFY(loadTape(saved, tapeFileName()));
    // Closing saved the tape with the newly typed 2 next to the loaded 40.00.
    QCOMPARE(saved.size(), 2);
}

void TestKalkulator::opensCentredOnItsOwner_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::newRow("a card") << QRect(40, 30, 720, 540);
    QTest::newRow("a card to the right") << QRect(120, 20, 660, 560);
}

// The calculator opened 66 pixels left of the middle and 20 low: made at start-up, it was
// placed then, at the size it had before its panels were laid out. Never moved by the user,
// it opens in the middle of the window it is opened from.
void TestKalkulator::opensCentredOnItsOwner()
{
    QFETCH(QRect, owner);
    TKalkulatorForm *form = EnsureKalkulatorForm();
    QWidget window;
    window.setGeometry(owner);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The form already exists before the owner window is shown, so it has to be placed when
    // ShowCalculator shows it, not when it is made.
    ShowCalculator();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Frame centres are compared, so title bars and borders count on both sides.
    const QPoint off = form->frameGeometry().center() - window.frameGeometry().center();
    // Within the rounding of two middles.
    QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
}

// Runs every private slot, with init before and cleanup after each one.
QTEST_MAIN(TestKalkulator)
#include "tst_calculator.moc"
