/*
 * Tests the delivery-terms window through its free functions and the global IncoTermsForm pointer.
 * Showing it twice reuses one tool window. It lists eleven terms, each with a long wrapped
 * explanation. Clicking a term checks it without closing the window. A separate
 * DeliveryConditionTerms list holds a different set of eleven codes.
 */
#include "trade/ui/IncoTerms.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

// The delivery terms window: one window, the eleven terms with their explanations.
class TestIncoTerms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneWindowShownTwice();
    void theElevenTerms();
    void choosingChangesNothing();
    void deliveryConditionChoices();
};

void TestIncoTerms::oneWindowShownTwice()
{
    // After the first show, the global IncoTermsForm must point at a visible window. The pointer
    // is kept so it can be compared after the close.
    ShowIncoTermsForm();
    TIncoTermsForm *first = IncoTermsForm;
    QVERIFY(first);
    QVERIFY(first->isVisible());
    // Closing and showing again must reuse the same object, and the top-level count below finds no
    // second instance.
    first->close();
    ShowIncoTermsForm();
    QCOMPARE(IncoTermsForm, first);
    QVERIFY(first->isVisible());
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.cbegin(), windows.cend(),
                           [](QWidget *w) { return qobject_cast<TIncoTermsForm *>(w); }),
             1);
    QVERIFY(first->windowFlags().testFlag(Qt::Tool));
}

void TestIncoTerms::theElevenTerms()
{
    // The order of termButtons must match the list exactly, because QCOMPARE on a QStringList is
    // order-sensitive.
    TIncoTermsForm *form = EnsureIncoTermsForm();
    QCOMPARE(form->RadioGroup1()->title(), QStringLiteral("Incoterms 2011"));
    QStringList names;
    for (QRadioButton *b : form->termButtons())
        names << b->text();
    QCOMPARE(names,
             (QStringList {
                     "EXW – Ex Works (angitt sted)",
                     "FCA – Free Carrier (angitt sted)",
                     "FAS – Free Alongside Ship (angitt lastehavn)",
                     "FOB – Free On Board (angitt lastehavn)",
                     "CFR – Cost and Freight (angitt lossehavn)",
                     "CIF – Cost, Insurance and Freight (angitt lossehavn)",
                     "CPT – Carriage Paid To (angitt destinasjon)",
                     "CIP – Carriage and Insurance Paid to (angitt destinasjon)",
                     "DAT - Delivered At Terminal",
                     "DAP - Delivered At Place",
                     "DDP – Delivered Duty Paid (angitt destinasjon)",
             }));
    // There must be one explanation label per term.
    QCOMPARE(form->termLabels().size(), 11);
    for (QLabel *label : form->termLabels()) {
        QVERIFY(label->wordWrap());
        // Each explanation must wrap and be longer than 100 characters.
        QVERIFY(label->text().size() > 100);
    }
    QVERIFY(form->termLabels().first()->text().contains(QStringLiteral("eksport")));
}

void TestIncoTerms::choosingChangesNothing()
{
    TIncoTermsForm *form = EnsureIncoTermsForm();
    ShowIncoTermsForm();
    // Index 3 is FOB in the order theElevenTerms checks. The click lands 8 pixels from the left
    // edge, at half the button's height.
    QRadioButton *fob = form->termButtons().at(3);
    QTest::mouseClick(fob, Qt::LeftButton, {}, QPoint(8, fob->height() / 2));
    QVERIFY(fob->isChecked());
    // Choosing a term only checks it; the window stays open.
    QVERIFY(form->isVisible());
}

void TestIncoTerms::deliveryConditionChoices()
{
    // This list differs from the window's: it has DES and DEQ but no CFR or DAT, and the
    // comparison fixes this exact order.
    QCOMPARE(DeliveryConditionTerms,
             (QStringList {"EXW", "FCA", "FAS", "FOB", "CIF", "CPT", "CIP", "DES", "DEQ", "DAP",
                           "DDP"}));
}

QTEST_MAIN(TestIncoTerms)
#include "tst_incoterms.moc"
