/*
 * Tests the right-triangle calculator: its degree-based maths, the drawing recorded through
 * TPrintCanvas, the setters' refusal messages and the window's actions, keys and print job. drawn
 * records one DrawTriangle call into a PrintRecording. The tests then search that recording by
 * text, position and kind of operation. init routes PrintEngine to KeptJobs and to a dialog hook
 * that always accepts, so printing stores its job in memory. cleanup unhooks both before the
 * spooler is freed.
 */
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/RightTriangle.h"
#include "admin/TriangleMath.h"
#include "admin/ui/RightTriangle.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintEngine.h"

#include <QPrinter>
#include <QtTest>

#include <cmath>

namespace {

// Printers that exist only here: each spooled job is kept.
class KeptJobs : public PrintSpooler
{
public:
    struct Job
    {
        QString title;
        PrintRecording pages;
    };
    QList<Job> jobs;
    QStringList printerNames() override { return {QStringLiteral("Testskriver")}; }
    bool selectPrinter(QPrinter &, const QString &) override { return true; }
    bool spool(QPrinter &printer, const PrintRecording &copy) override
    {
        jobs.append({printer.docName(), copy});
        return true;
    }
};

// Records the drawing of st with no paper device attached.
PrintRecording drawn(TriangleState &st)
{
    PrintRecording rec;
    TPrintCanvas canvas;
    canvas.begin(&rec, nullptr);
    DrawTriangle(canvas, st);
    canvas.end();
    return rec;
}

// Point lists of every operation of one kind, in drawing order.
QList<QPolygon> polylines(const PrintRecording &rec, PrintOpKind kind = PrintOpKind::Polyline)
{
    QList<QPolygon> out;
    for (const PrintOp &op : rec.opsOf(kind))
        out << op.points();
    return out;
}

} // namespace

// The right-triangle calculator: its trigonometry, the recorded drawing, the refusals and
// the print job.
class TestPytagoras : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void matte_data();
    void matte();
    void startValues();
    void angleAndZBelowY();
    void viewSwitches_data();
    void viewSwitches();
    void refusals();
    void windowKeysAndPrint();

private:
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<KeptJobs> m_spooler;
};

void TestPytagoras::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    m_spooler = std::make_unique<KeptJobs>();
    PrintEngine::setSpooler(m_spooler.get());
    PrintEngine::setPrintDialogHook([](QPrinter &) { return true; });
}

void TestPytagoras::cleanup()
{
    delete PytagorasForm;
    // Hooks are cleared before the spooler they point to is destroyed.
    PrintEngine::setPrintDialogHook(nullptr);
    PrintEngine::setSpooler(nullptr);
    m_spooler.reset();
    m_prompt.reset();
    m_settings.reset();
}

void TestPytagoras::matte_data()
{
    // routine picks the function in matte: 0 SinDeg, 1 TanDeg, 2 ArcSinDeg, 3 Hypotenuse, anything
    // else Cathetus.
    QTest::addColumn<int>("routine");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");
    QTest::newRow("SinDeg 30") << 0 << 30.0 << 0.0 << 0.5;
    QTest::newRow("SinDeg 90") << 0 << 90.0 << 0.0 << 1.0;
    QTest::newRow("TanDeg 45") << 1 << 45.0 << 0.0 << 1.0;
    QTest::newRow("TanDeg 30") << 1 << 30.0 << 0.0 << 0.5773502691896257;
    // ArcSinDeg divides its second argument by its first: asin(1/2) = 30°.
    QTest::newRow("ArcSinDeg 2 1") << 2 << 2.0 << 1.0 << 30.0;
    QTest::newRow("Hypotenuse 3 4") << 3 << 3.0 << 4.0 << 5.0;
    QTest::newRow("Cathetus 5 3") << 4 << 5.0 << 3.0 << 4.0;
    // Either order of the two lengths gives 4, so Cathetus does not depend on which comes first.
    QTest::newRow("Cathetus 3 5") << 4 << 3.0 << 5.0 << 4.0;
}

void TestPytagoras::matte()
{
    QFETCH(int, routine);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);
    const double got = routine == 0 ? SinDeg(a)
            : routine == 1          ? TanDeg(a)
            : routine == 2          ? ArcSinDeg(a, b)
            : routine == 3          ? Hypotenuse(a, b)
                                    : Cathetus(a, b);
    // The failure message shows the value to 17 digits.
    QVERIFY2(std::fabs(got - expected) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
}

void TestPytagoras::startValues()
{
    TriangleState st;
    const PrintRecording rec = drawn(st);
    const QStringList texts = rec.texts();
    // The default triangle is X 200, Y 100: Z = √(40000+10000) = 223.61, a = asin(100/223.61) =
    // 26.57° and b = 90 − a = 63.43°.
    for (const char *t : {"Pytagoras:", "Z²=X²+Y²", "Z²=200²+100²", "Z=   40000+10000", "Z=223.61",
                          "a=Sin(100/223.61)", "a=Sin(0.4472)", "a=26.57°", "b=c-a", "a = 26.57°",
                          "b = 63.43°", "c = 90°", "X = 200", "Y = 100", "Z = 223.6"})
        QVERIFY2(texts.contains(QString::fromUtf8(t)), t);

    const PrintOp *head = rec.findText(QStringLiteral("Pytagoras:"));
    QCOMPARE(head->rect.topLeft(), QPoint(800, 100));
    QVERIFY(head->font.style & PrintUnderline);
    QCOMPARE(head->font.name, QStringLiteral("Verdana"));
    const PrintOp *line4 = rec.findText(QStringLiteral("Z=223.61"));
    // Formula lines step down by st.h from y 100; Z=223.61 is the fifth line, at index 4.
    QCOMPARE(line4->rect.topLeft(), QPoint(800, 100 + 4 * st.h));
    // P3 = (450, 450): the right angle's label beside it.
    const PrintOp *c = rec.findText(QStringLiteral("c = 90°"));
    QCOMPARE(c->rect.topLeft(), QPoint(450 + st.w, 450 + st.h / 2));
    QCOMPARE(c->font.name, QStringLiteral("Courier New"));
    QVERIFY(c->font.style & PrintBold);

    // The triangle, navy and 2 wide, from P1 over P2 and P3.
    const QList<PrintOp> lines = rec.opsOf(PrintOpKind::Polyline);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first().points(),
             QPolygon({QPoint(250, 450), QPoint(450, 250), QPoint(450, 450), QPoint(250, 450)}));
    QCOMPARE(lines.first().penColor, QColor(0, 0, 128));
    QCOMPARE(lines.first().penWidth, 2);
    // The squares on the three sides follow in grey.
    QCOMPARE(lines.last().points(),
             QPolygon({QPoint(450, 250), QPoint(250, 50), QPoint(50, 250), QPoint(250, 450)}));
    QCOMPARE(lines.last().penColor, QColor(128, 128, 128));
}

void TestPytagoras::angleAndZBelowY()
{
    TriangleState st;
    // With Y 100, angle a 45° gives X = 100/tan 45° = 100.
    QVERIFY(SetTriangleAngleA(st, 45).isEmpty());
    QVERIFY(std::fabs(st.X - 100) < 1e-9);
    QVERIFY(drawn(st).texts().contains(QStringLiteral("a = 45°")));

    TriangleState z;
    // A Z shorter than Y 100 is taken as the other leg: X = √(100² − 60²) = 80, and the shown Z is
    // recomputed as √(80² + 100²) = 128.06.
    QVERIFY(SetTriangleZ(z, 60).isEmpty());
    QVERIFY(std::fabs(z.X - 80) < 1e-9);
    const QStringList texts = drawn(z).texts();
    QVERIFY(texts.contains(QStringLiteral("X = 80")));
    QVERIFY(texts.contains(QStringLiteral("Z=128.06")));

    TriangleState b;
    QVERIFY(SetTriangleAngleB(b, 60).isEmpty());
    // Angle b 60° leaves a = 30°.
    QVERIFY(drawn(b).texts().contains(QStringLiteral("a = 30°")));
}

void TestPytagoras::viewSwitches_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QPolygon>("triangle");
    QTest::addColumn<int>("polygons");
    QTest::addColumn<int>("lines");
    // Isometric: r = round(200 × tan 30°) = 115.
    QTest::newRow("proportional") << "P"
                                  << QPolygon({{250, 350}, {450, 250}, {450, 350}, {250, 350}}) << 0
                                  << 3;
    QTest::newRow("cube") << "K" << QPolygon({{250, 450}, {450, 250}, {450, 450}, {250, 450}}) << 0
                          << 5;
    // Isometric raises P2 and P3 by r = 115, from 250 to 135 and from 450 to 335.
    QTest::newRow("isometric") << "I" << QPolygon({{250, 450}, {450, 135}, {450, 335}, {250, 450}})
                               << 0 << 14;
    QTest::newRow("isometric coloured")
            << "IF" << QPolygon({{250, 450}, {450, 135}, {450, 335}, {250, 450}}) << 2 << 14;
    // Diagonal also moves P1 left, from x 250 to 50.
    QTest::newRow("diagonal") << "ID" << QPolygon({{50, 335}, {450, 135}, {450, 335}, {50, 335}})
                              << 0 << 32;
    // Without isometric, the diagonal option changes nothing and drawing clears st.diagonal.
    QTest::newRow("diagonal needs isometric")
            << "D" << QPolygon({{250, 450}, {450, 250}, {450, 450}, {250, 450}}) << 0 << 3;
}

void TestPytagoras::viewSwitches()
{
    QFETCH(QString, options);
    QFETCH(QPolygon, triangle);
    QFETCH(int, polygons);
    QFETCH(int, lines);
    TriangleState st;
    st.proportional = options.contains('P');
    st.isometric = options.contains('I');
    st.colours = options.contains('F');
    st.diagonal = options.contains('D');
    st.cube = options.contains('K');
    const PrintRecording rec = drawn(st);
    QCOMPARE(polylines(rec).first(), triangle);
    QCOMPARE(rec.opsOf(PrintOpKind::Polygon).size(), polygons);
    QCOMPARE(rec.opsOf(PrintOpKind::Line).size(), lines);
    // Coloured mode fills two faces, grey first and then a greenish grey.
    if (polygons) {
        QCOMPARE(rec.opsOf(PrintOpKind::Polygon).at(0).brushColor, QColor(192, 192, 192));
        QCOMPARE(rec.opsOf(PrintOpKind::Polygon).at(1).brushColor, QColor(192, 220, 192));
    }
    QCOMPARE(st.diagonal, options.contains('D') && options.contains('I'));
}

void TestPytagoras::refusals()
{
    TriangleState st;
    const TriangleState before = st;
    const QString angle = QStringLiteral("Vinkelen må være mellom 0 og 90 grader.");
    const QString length = QStringLiteral("Lengden må være større enn null.");
    // Both ends, 0 and 90, are refused, as is any negative angle.
    QCOMPARE(SetTriangleAngleA(st, 0), angle);
    QCOMPARE(SetTriangleAngleA(st, 90), angle);
    QCOMPARE(SetTriangleAngleB(st, -5), angle);
    QCOMPARE(SetTriangleX(st, 0), length);
    QCOMPARE(SetTriangleY(st, -1), length);
    QCOMPARE(SetTriangleZ(st, 0), length);
    // Z equal to Y 100 is also refused; its message is not checked here.
    QVERIFY(!SetTriangleZ(st, 100).isEmpty());
    // Refused values leave the state unchanged.
    QCOMPARE(st.X, before.X);
    QCOMPARE(st.Y, before.Y);
    // Zooming out reaches 100 after two steps and 50 after three; further steps stay at 50.
    ZoomTriangle(st, false);
    ZoomTriangle(st, false);
    QCOMPARE(st.s, 100);
    ZoomTriangle(st, false);
    QCOMPARE(st.s, 50);
    ZoomTriangle(st, false);
    QCOMPARE(st.s, 50);
}

void TestPytagoras::windowKeysAndPrint()
{
    TPytagorasForm *form = EnsurePytagorasForm();
    form->show();
    QCOMPARE(form->windowTitle(), QStringLiteral("Pytagoras"));

    // The first answer, 0, is refused with a message and X stays 200; the second, 30°, gives X =
    // 100/tan 30° = 173.205.
    m_prompt->inputAnswers << QStringLiteral("0") << QStringLiteral("30");
    form->VinkelAAction->trigger();
    QCOMPARE(m_prompt->messages.value(0),
             QStringLiteral("Vinkelen må være mellom 0 og 90 grader."));
    QCOMPARE(form->state.X, 200.0);
    form->VinkelAAction->trigger();
    QVERIFY(std::fabs(form->state.X - 173.205) < 1e-3);

    // Left grows X by a tenth: 173.205 × 1.1 = 190.526.
    QTest::keyClick(form, Qt::Key_Left);
    QVERIFY(std::fabs(form->state.X - 190.526) < 1e-3);
    form->IsometriskAction->trigger();
    QVERIFY(form->state.isometric);
    form->View->redraw();
    // The isometric redraw still labels Y with its unchanged length.
    QVERIFY(form->View->recording().texts().contains(QStringLiteral("Y = 100")));

    form->UtskriftAction->trigger();
    // Printing goes to KeptJobs without a dialog, as one job named temp.
    QCOMPARE(m_spooler->jobs.size(), 1);
    const KeptJobs::Job &job = m_spooler->jobs.first();
    QCOMPARE(job.title, QStringLiteral("temp"));
    const PrintRecording &page = job.pages;
    QVERIFY(page.onPaper);
    QVERIFY(page.texts().contains(QStringLiteral("Pytagoras:")));
    // The drawing takes a sixth of the page's width: the formulas start at four sixths.
    const PrintOp *head = page.findText(QStringLiteral("Pytagoras:"));
    // The formulas start at 4s, so s is recovered from their left edge and checked against a sixth
    // of the sheet width, within a sixtieth.
    const int s = head->rect.left() / 4;
    QVERIFY(std::abs(s - page.sheetSize.width() / 6) <= page.sheetSize.width() / 60);
    // The triangle's first point is expected at (1.5 s, 3 s) on the page.
    QCOMPARE(polylines(page).first().first(), QPoint(s + s / 2, 2 * s + s));
    // The window keeps its own scale.
    QCOMPARE(form->state.s, 200);
}

QTEST_MAIN(TestPytagoras)
#include "tst_pytagoras.moc"
