/*
 * Drives the print preview window offscreen through its menu actions, mouse clicks, keys, and its
 * save and print commands, checking canvas sizes, stored settings and how often the layout
 * procedure runs. Each test sets PrintLayoutProc, calls ShowPrintPreview, then acts on the shared
 * PrintForm. init installs fresh settings, a scripted prompt and a beep-counting hook. cleanup
 * deletes the form and clears the preview, print-dialog and beep hooks, so the next test builds
 * its own window. The free counters g_runs and g_beeps are reset in init and count layout runs and
 * beeps within one test.
 */
#include "PrintTestSupport.h"
#include "ScriptedPrompt.h"
#include "platform/IniFile.h"

#include "core/SettingsStore.h"
#include "printing/ui/PrintPreview.h"

#include <QAction>
#include <QImageReader>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

// The preview window driven offscreen: what runs the layout and what only repaints, the
// pop-up menu's zoom, rotation and paper sizes, clicks, "Lagre" and "Utskrift".
class TestPrintPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void layoutRunsOnOpenAndRefreshOnly();
    void calledAgainDrawsNewLayout();
    void zoom();
    void rotateAndPaperSize();
    void closeStoresZoom();
    void escapeAndTheClosePicture();
    void clicks();
    void saveAsJpegInPieces();
    void printFromPreview();
    void testPageLooksRight();

private:
    // Created in init and reset at the very end of cleanup, after the form and the hooks are gone.
    std::unique_ptr<PrintTestSettings> m_settings;
    // Collects the captions and messages the code under test would have shown; saveAsJpegInPieces
    // reads the last of each.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

namespace {

// How many times countingLayout ran; tests compare it to tell a real layout run from a mere
// repaint.
int g_runs = 0;
// Incremented by the beep hook installed in init instead of sounding a beep.
int g_beeps = 0;
// The last coordinates recordClick was handed.
QPoint g_click;

// Numbers each run on the page, so the preview recording shows which run drew it: after one
// refresh it holds "Kjøring 2".
void countingLayout()
{
    ++g_runs;
    PrintPageHeader(QStringLiteral("TELLER"), true);
    PrintTextAt(0, QStringLiteral("Kjøring ") + QString::number(g_runs));
}

void otherLayout()
{
    PrintTextAt(0, QStringLiteral("Annen utskrift"));
}

// Stores the page coordinates it receives and then beeps as PrintClickBeep does, so one click can
// be checked for both its offset and the beep count.
void recordClick(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    g_click = QPoint(x, y);
    PrintClickBeep(Qt::LeftButton, Qt::NoModifier, x, y);
}

} // namespace

void TestPrintPreview::init()
{
    m_settings = std::make_unique<PrintTestSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordvik Rør AS"));
    InstallPrintingUi();
    g_runs = 0;
    g_beeps = 0;
    PrintEngine::setBeepHook([] { ++g_beeps; });
}

void TestPrintPreview::cleanup()
{
    // Deleting the shared form and nulling the pointer keeps the next test from reusing this
    // window and its state.
    delete PrintForm;
    PrintForm = nullptr;
    PrintEngine::setPreviewHook(nullptr);
    PrintEngine::setPrintDialogHook(nullptr);
    PrintEngine::setBeepHook(nullptr);
    m_prompt.reset();
    m_settings.reset();
}

void TestPrintPreview::layoutRunsOnOpenAndRefreshOnly()
{
    PrintLayoutProc = countingLayout;
    ShowPrintPreview();
    QVERIFY(PrintForm);
    QVERIFY(PrintForm->isVisible());
    QVERIFY(!PrintingToPrinter);
    QCOMPARE(g_runs, 1);
    // At the starting zoom of 5, an A4 sheet of 210 by 297 mm is 1050 pixels wide. The canvas
    // height is ten paper heights: 10 * 5 * 297 = 14850.
    QCOMPARE(PrintForm->PaintBox->size(), QSize(5 * 210, 10 * 5 * 297));
    QCOMPARE(PrintForm->windowTitle(), QStringLiteral("Forhåndsvisning"));

    // Painting, scrolling and resizing only show what was drawn.
    PrintForm->PaintBox->repaint();
    PrintForm->ScrollBox1->verticalScrollBar()->setValue(2000);
    PrintForm->resize(700, 500);
    QCoreApplication::processEvents();
    // Grabbing forces a paint of part of the canvas; the run count staying at 1 shows painting
    // draws only the stored recording.
    PrintForm->PaintBox->grab(QRect(0, 0, 400, 300));
    QCOMPARE(g_runs, 1);

    // Only the refresh action reruns the layout, and the new recording carries the second run's
    // number.
    PrintForm->Oppdater1->trigger();
    QCOMPARE(g_runs, 2);
    QVERIFY(PrintEngine::previewRecording().findText(QStringLiteral("Kjøring 2")));
}

void TestPrintPreview::calledAgainDrawsNewLayout()
{
    PrintLayoutProc = countingLayout;
    ShowPrintPreview();
    // Kept to prove a second ShowPrintPreview reuses the same window rather than building another.
    TPrintForm *const form = PrintForm;
    PrintLayoutProc = otherLayout;
    // The second call draws otherLayout into the existing window, and countingLayout is not run
    // again.
    ShowPrintPreview();
    QCOMPARE(PrintForm, form);
    QCOMPARE(PrintEngine::previewRecording().texts(),
             QStringList {QStringLiteral("Annen utskrift")});
    QCOMPARE(g_runs, 1);
}

void TestPrintPreview::zoom()
{
    PrintLayoutProc = countingLayout;
    ShowPrintPreview();
    // Zoom in steps from 5 to 6 and reruns the layout, which is why g_runs reaches 2.
    PrintForm->Zoomin1->trigger();
    QCOMPARE(PreviewZoom, 6);
    QCOMPARE(PrintForm->PaintBox->width(), 6 * 210);
    QCOMPARE(g_runs, 2);

    // Starting from 2, two zoom-outs end at 1: the first reaches 1 and the second stays there.
    // That gives a 210 by 2970 canvas.
    PreviewZoom = 2;
    PrintForm->Zoomut1->trigger();
    PrintForm->Zoomut1->trigger();
    QCOMPARE(PreviewZoom, 1);
    QCOMPARE(PrintForm->PaintBox->size(), QSize(210, 10 * 297));

    const QSize screen = PrintForm->screen()->geometry().size();
    PrintForm->Helsiden1->trigger();
    // Whole-page zoom is the screen height over 297 mm, never below 1; a 1080-pixel-high screen
    // would give 1080 / 297 = 3.
    QCOMPARE(PreviewZoom, std::max(1, screen.height() / 297));
    PrintForm->Sidebredde1->trigger();
    // Page-width zoom is the screen width over 210 mm, with the same floor of 1.
    QCOMPARE(PreviewZoom, std::max(1, screen.width() / 210));
}

void TestPrintPreview::rotateAndPaperSize()
{
    PrintLayoutProc = countingLayout;
    ShowPrintPreview();
    // Rotating turns on landscape, stores RotatedView and swaps the canvas sides, making it 5 *
    // 297 wide and ten times 5 * 210 high.
    PrintForm->Roter1->trigger();
    QVERIFY(PrintLandscape);
    QVERIFY(RegReadBool(QStringLiteral("RotatedView")));
    QCOMPARE(PrintForm->PaintBox->size(), QSize(5 * 297, 10 * 5 * 210));
    QVERIFY(PrintEngine::previewRecording().landscape);
    PrintForm->Roter1->trigger();
    QVERIFY(!RegReadBool(QStringLiteral("RotatedView")));

    QVERIFY(PrintForm->A41->isChecked());
    // The paper sizes behave as one exclusive group: choosing A3 unchecks A4 and sets 297 by 420
    // mm in the current portrait orientation.
    PrintForm->A31->trigger();
    QVERIFY(PrintForm->A31->isChecked());
    QVERIFY(!PrintForm->A41->isChecked());
    QCOMPARE(PaperWidthMM, 297);
    QCOMPARE(PaperHeightMM, 420);
    QCOMPARE(PrintForm->PaintBox->size(), QSize(5 * 297, 10 * 5 * 420));
    PrintForm->A51->trigger();
    QCOMPARE(PrintForm->PaintBox->size(), QSize(5 * 148, 10 * 5 * 210));
    // Five layout runs: the opening, two rotations and two paper-size changes.
    QCOMPARE(g_runs, 5);
}

void TestPrintPreview::closeStoresZoom()
{
    ShowPrintPreview();
    PrintForm->Zoomin1->trigger();
    // The close picture hides the form and stores both the zoom and the window's width in the
    // VINDU-UTSKRIFTFORM section of the user ini file.
    PrintForm->Image4->click();
    QVERIFY(!PrintForm->isVisible());
    QCOMPARE(RegReadInt(QStringLiteral("PreViewZoom")), 6);
    IniFile user;
    QVERIFY(user.load(UserIniPath()));
    QVERIFY(user.hasKey(QStringLiteral("VINDU-UTSKRIFTFORM"), QStringLiteral("Width")));

    // A new window starts from the stored zoom and orientation.
    delete PrintForm;
    PrintForm = nullptr;
    // A different zoom is set first, so the check shows EnsurePrintForm takes the stored 6 and the
    // stored rotation when it builds the window.
    PreviewZoom = 5;
    RegWriteBool(QStringLiteral("RotatedView"), true);
    EnsurePrintForm();
    QCOMPARE(PreviewZoom, 6);
    QVERIFY(PrintLandscape);
}

void TestPrintPreview::escapeAndTheClosePicture()
{
    ShowPrintPreview();
    // The close picture is drawn in the strip's ink at the print picture's size, not the
    // style's small grey title-bar glyph.
    const QColor ink = PrintForm->MainPanel->palette().color(QPalette::WindowText);
    const QImage picture =
            PrintForm->Image4->icon().pixmap(PrintForm->Image4->iconSize()).toImage();
    QCOMPARE(PrintForm->Image4->iconSize(), PrintForm->PrintImage->iconSize());
    // Counts pixels that are more than half opaque and within 8 of the ink colour on each channel.
    // More than one row's width of them means the picture really is drawn in the ink.
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.alpha() > 128 && std::abs(c.red() - ink.red()) < 8 &&
                std::abs(c.green() - ink.green()) < 8 && std::abs(c.blue() - ink.blue()) < 8)
                ++inked;
        }
    }
    QVERIFY2(inked > picture.width(), qPrintable(QString::number(inked)));

    // Escape closes it wherever the focus is, as in every other window.
    PrintForm->ScrollBox1->setFocus();
    QTest::keyClick(PrintForm->ScrollBox1, Qt::Key_Escape);
    QVERIFY(!PrintForm->isVisible());
    // Closing by Escape stores the current zoom just as the close picture does.
    QCOMPARE(RegReadInt(QStringLiteral("PreViewZoom")), PreviewZoom);
}

void TestPrintPreview::clicks()
{
    PrintLayoutProc = countingLayout;
    ShowPrintPreview();
    // With the default click procedure a left click only beeps and does not rerun the layout.
    QTest::mouseClick(PrintForm->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    QCOMPARE(g_beeps, 1);
    QCOMPARE(g_runs, 1);

    // The preview hands the click procedure coordinates offset by 50 pixels on each axis, so a
    // click at 120,90 on the canvas arrives as 70,40.
    PrintClickProc = recordClick;
    QTest::mouseClick(PrintForm->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    // Restored before the checks, so a failing comparison leaves the default procedure in place.
    PrintClickProc = PrintClickBeep;
    QCOMPARE(g_click, QPoint(120 - 50, 90 - 50)); // from the margin corner
    QCOMPARE(g_beeps, 2);

    // A right click opens the pop-up menu instead of calling the click procedure, so the beep
    // count stays 2. The menu may appear only after events are processed, hence the retrying
    // check.
    QTest::mouseClick(PrintForm->PaintBox, Qt::RightButton, Qt::NoModifier, QPoint(120, 90));
    QCOMPARE(g_beeps, 2);
    QTRY_VERIFY(PrintForm->PopupMenu1->isVisible());
    PrintForm->PopupMenu1->hide();
}

void TestPrintPreview::saveAsJpegInPieces()
{
    PrintLayoutProc = PrintTestPage;
    ShowPrintPreview();
    // The test page's five grid pages each begin ten more paper heights down.
    const QSize sheet = PrintForm->PaintBox->size();
    // That is 1050 pixels wide and six times the one-page height of 14850, i.e. 89100 pixels high.
    QCOMPARE(sheet, QSize(5 * 210, 6 * 10 * 5 * 297));

    const QString file = m_settings->folder() + QStringLiteral("forhåndsvisning.png");
    // The canvas is too tall for a single picture, so it is split. The first piece takes the given
    // name and the next gets "-2" before the extension; here there are exactly two pieces.
    QVERIFY(PrintForm->savePicture(file));
    const QString second = m_settings->folder() + QStringLiteral("forhåndsvisning-2.png");
    QVERIFY(QFileInfo::exists(second));
    QVERIFY(!QFileInfo::exists(m_settings->folder() + QStringLiteral("forhåndsvisning-3.png")));
    int height = 0;
    for (const QString &f : {file, second}) {
        QImageReader reader(f);
        QCOMPARE(reader.format(), QByteArray("jpeg")); // JPEG whatever the extension
        QCOMPARE(reader.size().width(), sheet.width());
        // Each piece stays within 65500 pixels of height, and the piece heights add up to the
        // whole canvas.
        QVERIFY(reader.size().height() <= 65500);
        height += reader.size().height();
    }
    QCOMPARE(height, sheet.height());

    // Saving into a folder that does not exist fails and is reported through the prompt with the
    // caption FEIL.
    QVERIFY(!PrintForm->savePicture(QStringLiteral("/finnes/ikke/bilde.jpg")));
    QCOMPARE(m_prompt->captions.last(), QStringLiteral("FEIL"));
    QVERIFY(m_prompt->messages.last().startsWith(QStringLiteral("Kan ikke lagre bildet ")));
}

void TestPrintPreview::printFromPreview()
{
    FakeSpooler spooler;
    RegWriteInt(QStringLiteral("Skriver_VisDialog"), 1);
    PrintLayoutProc = countingLayout;
    PrintTitle = QStringLiteral("T5001");
    ShowPrintPreview();
    // Printing from the preview closes it, hands one paper job to the fake spooler and clears
    // PrintTitle.
    PrintForm->Utskrift1->trigger();
    QVERIFY(!PrintForm->isVisible());
    QCOMPARE(spooler.jobs.size(), 1);
    QVERIFY(spooler.jobs.first().pages.onPaper);
    QVERIFY(PrintTitle.isEmpty());
    // The preview canvas is the engine's canvas again.
    QVERIFY(!PrintingToPrinter);
    // The print picture is a second way to print from the same window and adds a second job.
    PrintForm->PrintImage->click();
    QCOMPARE(spooler.jobs.size(), 2);
}

void TestPrintPreview::testPageLooksRight()
{
    RegWriteString(QStringLiteral("Firma_PostNr"), QStringLiteral("5003"));
    RegWriteString(QStringLiteral("Firma_PostSted"), QStringLiteral("Bergen"));
    PrintLayoutProc = PrintTestPage;
    ShowPrintPreview();
    PrintForm->resize(1100, 900);
    const QImage shot = PrintForm->grab().toImage();
    // The sheet is white with the drawing on it: the green title box shows near the top.
    int green = 0;
    // Only exact qRgb(0, 128, 0) pixels count, so blended edge pixels are left out of the total.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            green += shot.pixel(x, y) == qRgb(0, 128, 0);
    QVERIFY(green > 1000);
    // When BV_PRINT_ARTIFACTS names a folder the screenshot is kept there; otherwise nothing is
    // written.
    const QString keep = qEnvironmentVariable("BV_PRINT_ARTIFACTS");
    if (!keep.isEmpty())
        shot.save(keep + QStringLiteral("/forhandsvisning.png"));
}

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
