/*
 * Tests the side window that the main window TMainForm6 shows as OverForm, in each window mode:
 * its form and place, its buttons, file drops, and which window systems let it stay on top. init
 * gives each test a fresh DataModuleFixture and resets the globals the windows read. showMain then
 * sets WindowModeName before building the main form and requires OverForm to be visible. cleanup
 * hides OverForm, destroys the main form and checks that OverForm is gone with it, so the next
 * test starts with no side window. FramedList is a small window built the way the lists are, used
 * to show that a framed list never covers the side window.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/BvWindow.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/DocumentData.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "shell/MainUnit.h"
#include "shell/OverUnit.h"
#include "shell/WindowUnit.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// A list as the lists build themselves: a caption panel, its placement by the mode in force.
class FramedList : public BvWindow
{
public:
    // The caption panel sits over a label that takes the remaining height (stretch 1), with zero
    // margins. The tool-window type that framedWindowsNeverCoverIt expects in Win7 is not set
    // here, so it comes from BvWindow or from the placement restored in formShow.
    FramedList()
    {
        // The object name is also the key that formShow passes to RestoreWindowPlacement.
        setObjectName(QStringLiteral("SideWindowTestListForm"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *caption = new CaptionPanel(this);
        caption->setCaption(QStringLiteral("Ordre"));
        layout->addWidget(caption);
        layout->addWidget(new QLabel(QStringLiteral("rader"), this), 1);
        resize(600, 400);
    }

protected:
    // Reads the WindowModeName global at the moment it runs, so the mode chosen by showMain
    // decides how the list is placed.
    void formShow() override { RestoreWindowPlacement(this, objectName(), WindowModeName); }
};

// One value per side-window button. The switch in picturesInItsOwnWindow maps MainWindow to
// Image2, LastOpened to Image1, NewDocument to Image3, Setup to SetupImage, ProjectMark to
// ProjectClr and Help to SpeedButton1.
enum class Picture { MainWindow, LastOpened, NewDocument, Setup, ProjectMark, Help };

} // namespace

// Lets QTest::addColumn<Picture> and QFETCH carry the enum; it must stand at global scope, outside
// the anonymous namespace.
Q_DECLARE_METATYPE(Picture)

// The side window in each window mode, on the main window of a business on the database: its
// form, place, pictures and file drop, judged on the widget.
class TestSideWindow : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // Registered as the https URL handler in the Help case, so the help button's address is
    // recorded in m_opened instead of being opened; it is a slot so QDesktopServices can invoke it
    // by name.
    void openUrl(const QUrl &url) { m_opened << url; }

private Q_SLOTS:
    void init();
    void cleanup();
    void formAndPlaceByMode_data();
    void formAndPlaceByMode();
    void framedWindowsNeverCoverIt();
    void picturesInItsOwnWindow_data();
    void picturesInItsOwnWindow();
    void filesDroppedOnIt_data();
    void filesDroppedOnIt();
    void onlyWhereTheWindowSystemKeepsItOnTop_data();
    void onlyWhereTheWindowSystemKeepsItOnTop();

private:
    void showMain(const QString &mode);

    // Reset in cleanup only after the main window is destroyed, so the windows never outlive the
    // data module they use.
    std::unique_ptr<DataModuleFixture> m_fixture;
    // Owned here; the MainForm6 global points at the same object and is cleared right after this
    // is reset.
    std::unique_ptr<TMainForm6> m_main;
    QList<QUrl> m_opened;
};

void TestSideWindow::init()
{
    m_fixture = std::make_unique<DataModuleFixture>();
    // Stops the test at once with the fixture's error text if it could not be set up.
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    SetDefaultDesktopColors();
    // Zeroed so no dock or frame margin enters the side window's place; the expected positions in
    // formAndPlaceByMode leave them out.
    DockHeight = DockWidth = FrameHeightMargin = 0;
    ProjectFilterId = 0;
    LoggingOn = true;
    // Logging on with an empty buffer, so filesDroppedOnIt can count its own DOCIMPORT line in
    // LogLines.
    LogLines.clear();
    RegWriteBool(QStringLiteral("NotLoadParameters"), true);
    m_opened.clear();
}

void TestSideWindow::cleanup()
{
    // The side window is hidden before its parent is destroyed.
    if (OverForm)
        OverForm->hide();
    m_main.reset();
    MainForm6 = nullptr;
    // Destroying the main window must also clear the OverForm global, so a later showMain cannot
    // find a stale side window.
    QVERIFY(!OverForm);
    // Back to the WinFrame mode, so each test starts in the same mode whatever the previous one
    // chose.
    WindowModeName = QStringLiteral("WinFrame");
    ProjectFilterId = 0;
    m_fixture.reset();
}

void TestSideWindow::showMain(const QString &mode)
{
    // Set before the main form is built and shown, because the side window takes its form from the
    // mode in force then.
    WindowModeName = mode;
    m_main = std::make_unique<TMainForm6>();
    MainForm6 = m_main.get();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // Showing the main window must by itself have created and shown the side window.
    QVERIFY(OverForm && OverForm->isVisible());
}

// "Skalerbare vinduer" makes every window a framed window of its own, which would cover a side
// window inside the main window: it is a tool window of its own there, on top of the others,
// at the right edge of the work area by the frame settings. The other modes keep it in the
// main window's top right corner.
void TestSideWindow::formAndPlaceByMode_data()
{
    // Only the Win7 rows expect a window of its own. Their frame settings vary: a width below 300
    // makes the test expect the work area's width instead, and a negative left offset moves the
    // window left of the edge.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("frameLeft");
    QTest::addColumn<int>("frameTop");
    QTest::addColumn<bool>("ownWindow");
    QTest::newRow("WinFrame") << QStringLiteral("WinFrame") << 0 << 0 << 0 << false;
    QTest::newRow("Win8") << QStringLiteral("Win8") << 0 << 0 << 0 << false;
    QTest::newRow("Win7 at the work area's right edge")
            << QStringLiteral("Win7") << 0 << 0 << 0 << true;
    QTest::newRow("Win7 by the frame settings")
            << QStringLiteral("Win7") << 700 << 30 << 40 << true;
    QTest::newRow("Win7 with a frame narrower than 300")
            << QStringLiteral("Win7") << 250 << -20 << 12 << true;
}

void TestSideWindow::formAndPlaceByMode()
{
    QFETCH(QString, mode);
    QFETCH(int, frameWidth);
    QFETCH(int, frameLeft);
    QFETCH(int, frameTop);
    QFETCH(bool, ownWindow);
    // Written before showMain, so the side window's placement reads them when it is first shown.
    RegWriteInt(QStringLiteral("WinFrameWidth"), frameWidth);
    RegWriteInt(QStringLiteral("WinFrameLeft"), frameLeft);
    RegWriteInt(QStringLiteral("WinFrameTop"), frameTop);
    showMain(mode);
    TOverForm *over = OverForm;
    QCOMPARE(over->ownWindow(), ownWindow);
    // Top-level only in its own-window form; embedded, it is a plain child widget.
    QCOMPARE(over->isWindow(), ownWindow);
    // Even as a tool window it keeps the main window as its parent, which is why destroying the
    // main window removes it.
    QCOMPARE(over->parentWidget(), m_main.get());
    // 225 x CaptionPanelHeight inside, in every mode.
    QCOMPARE(over->size(), QSize(scaledPixels(225, over), scaledPixels(CaptionPanelHeight, over)));
    QVERIFY(over->acceptDrops());
    if (!ownWindow) {
        QCOMPARE(over->windowType(), Qt::Widget);
        // Embedded, it sits in the main window's top right corner: x is the main width less its
        // own width, y is 0.
        QCOMPARE(over->pos(), QPoint(m_main->width() - over->width(), 0));
        return;
    }
    const Qt::WindowFlags flags = over->windowFlags();
    QCOMPARE(over->windowType(), Qt::Tool);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    // A border with a small caption bar, and no close button: the program alone closes it.
    QVERIFY(!(flags & Qt::FramelessWindowHint));
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QCOMPARE(over->windowTitle(), QStringLiteral("Brevandolin"));
    const QRect work = over->screen()->availableGeometry();
    // Example: frameWidth 700, frameLeft 30 and frameTop 40 with a 240-wide frame give a top-left
    // of (700 - 240 + 30, 40) = (490, 40); frameWidth 250 is below 300, so the work area's width
    // is used and the window ends 20 pixels short of its right edge.
    const int areaWidth = frameWidth < 300 ? work.width() : frameWidth;
    // QTRY because the window system may apply the position only after the window is shown.
    QTRY_COMPARE(over->frameGeometry().topLeft(),
                 QPoint(areaWidth - over->frameGeometry().width() + frameLeft, frameTop));
    QVERIFY(work.contains(over->frameGeometry()));
    // The window manager's close leaves it where it is.
    over->windowHandle()->close();
    // The close request through the QWindow must leave the side window visible.
    QVERIFY(over->isVisible());
}

// "Ordre" framed over the main window: in "Win7" the side window is no part of the window a
// framed list covers, and stays visible on top; the lists never take it over.
void TestSideWindow::framedWindowsNeverCoverIt()
{
    // Win7 is the mode in which every window, the list included, is a window of its own.
    showMain(QStringLiteral("Win7"));
    TOverForm *over = OverForm;
    FramedList list;
    list.show();
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // In Win7 the list is a tool window too, so only the stays-on-top flag can keep the side
    // window above it.
    QCOMPARE(list.windowType(), Qt::Tool);
    QCoreApplication::processEvents();
    QVERIFY(over->ownWindow());
    QVERIFY(over->isVisible());
    // host() stays the main window while the list is active; the list never takes the side window
    // over.
    QCOMPARE(over->host(), m_main.get());
    QVERIFY(over->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(list.windowFlags() & Qt::WindowStaysOnTopHint));
    list.close();
    QVERIFY(over->isVisible());

    // Hidden with the main window's closing and shown again with it, in the same form.
    over->hide();
    m_main->hide();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QVERIFY(over->isVisible());
    QVERIFY(over->ownWindow());
}

void TestSideWindow::picturesInItsOwnWindow_data()
{
    QTest::addColumn<Picture>("picture");
    QTest::newRow("main window") << Picture::MainWindow;
    QTest::newRow("Sist åpnet") << Picture::LastOpened;
    QTest::newRow("new document") << Picture::NewDocument;
    QTest::newRow("document import set-up") << Picture::Setup;
    QTest::newRow("X") << Picture::ProjectMark;
    QTest::newRow("?") << Picture::Help;
}

void TestSideWindow::picturesInItsOwnWindow()
{
    QFETCH(Picture, picture);
    // The document archive is installed before the main window is shown.
    InstallDocumentArchive();
    showMain(QStringLiteral("Win7"));
    TOverForm *over = OverForm;
    QVERIFY(over->ownWindow());
    QToolButton *button = nullptr;
    QWidget *modal = nullptr;
    switch (picture) {
    case Picture::MainWindow:
        // Main window hidden with an order and a company current: Image2 must show the main window
        // and reset both ids to 0.
        m_main->hide();
        CurrentOrderId = CurrentCompanyId = 4;
        button = over->Image2;
        break;
    case Picture::LastOpened:
        CurrentOrderId = 4;
        LastOrderId = 1;
        LastOrderText = QStringLiteral("Ordre 5128");
        // onNextModal runs this on the next modal window. It checks that the window is aligned
        // under the side window and closes it through WindowForm's CloseImage, so the click
        // returns.
        onNextModal([&modal, over](QWidget *w) {
            modal = w;
            // Under the side window's frame, right edges and tops aligned.
            QCOMPARE(w->frameGeometry().right(), over->frameGeometry().right());
            QCOMPARE(w->frameGeometry().top(), over->frameGeometry().top());
            QTest::mouseClick(WindowForm->CloseImage, Qt::LeftButton);
        });
        button = over->Image1;
        break;
    case Picture::NewDocument:
        button = over->Image3;
        break;
    case Picture::Setup:
        // The set-up window is only recorded and closed here; its object name is checked after the
        // click.
        onNextModal([&modal](QWidget *w) {
            modal = w;
            w->close();
        });
        button = over->SetupImage;
        break;
    case Picture::ProjectMark:
        ProjectFilterId = 12;
        // A project filter of 12 makes ProjectClr appear; the click must clear the filter to 0 and
        // hide it again.
        UpdateProjectMark();
        QVERIFY(over->showsProjectMark());
        QVERIFY(!over->ProjectClr->isHidden());
        button = over->ProjectClr;
        break;
    case Picture::Help:
        RegWriteString(QStringLiteral("UserDocumentationAddress"),
                       QStringLiteral("https://brevandolin.example/brukerdokumentasjon.pdf"));
        // Routes https addresses to openUrl, so the help button's address lands in m_opened.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        button = over->SpeedButton1;
        break;
    }
    // The button must be reachable in the own-window form before it is clicked.
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);

    switch (picture) {
    case Picture::MainWindow:
        QVERIFY(m_main->isVisible());
        QCOMPARE(CurrentOrderId, 0);
        QCOMPARE(CurrentCompanyId, 0);
        break;
    case Picture::LastOpened:
        QCOMPARE(modal, WindowForm);
        QCOMPARE(CurrentOrderId, 0);
        break;
    case Picture::NewDocument: {
        QVERIFY(DocumentDataForm && DocumentDataForm->isVisible());
        Dataset *documents = m_fixture->module()->DocumentQuery;
        QCOMPARE(documents->state(), Dataset::State::Insert);
        // The insert is cancelled and the form closed, so no pending row or open window carries
        // into cleanup.
        documents->cancel();
        DocumentDataForm->close();
        break;
    }
    case Picture::Setup:
        QVERIFY(modal);
        QCOMPARE(modal->objectName(), QStringLiteral("AutoDocumentSetupForm"));
        break;
    case Picture::ProjectMark:
        QCOMPARE(ProjectFilterId, 0);
        QVERIFY(!over->showsProjectMark());
        QVERIFY(over->ProjectClr->isHidden());
        break;
    case Picture::Help:
        // Removed before the comparison, since a failing QCOMPARE returns and would leave the
        // handler registered.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(m_opened,
                 QList<QUrl> {QUrl(
                         QStringLiteral("https://brevandolin.example/brukerdokumentasjon.pdf"))});
        break;
    }
    // None of the commands may raise a message box.
    QVERIFY(m_fixture->prompt().messages.isEmpty());
    // Still its own window on top after its command.
    QVERIFY(over->isVisible());
    QVERIFY(over->isWindow());
}

// Files dropped on the side window are imported as documents, whichever form it has.
void TestSideWindow::filesDroppedOnIt_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("WinFrame") << QStringLiteral("WinFrame");
    QTest::newRow("Win8") << QStringLiteral("Win8");
    QTest::newRow("Win7") << QStringLiteral("Win7");
}

void TestSideWindow::filesDroppedOnIt()
{
    QFETCH(QString, mode);
    // With automatic insert and the folder used as category, each dropped file becomes a document
    // whose category is its parent folder's name.
    InstallDocumentArchive();
    RegWriteBool(QStringLiteral("AutoDocumentInsertData"), true);
    RegWriteBool(QStringLiteral("UseFolderAsCategory"), true);
    showMain(mode);
    TOverForm *over = OverForm;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The files go in a subfolder, so their category must come out as "Tilbud".
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tilbud")));
    QList<QUrl> urls;
    for (const QString &name :
         {QStringLiteral("Tilbud/tavle.txt"), QStringLiteral("Tilbud/kabel.txt")}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Tavle og kabel til Fjordlys\n");
        file.close();
        urls << QUrl::fromLocalFile(file.fileName());
    }
    // Counted before the drop, since the sample database may already hold documents.
    const qint64 before =
            m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toLongLong();

    QMimeData data;
    data.setUrls(urls);
    // The drop point is the centre of Image1, expressed in the side window's coordinates.
    const QPointF at(over->Image1->geometry().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(over, &enter);
    // The drag-enter must be accepted; otherwise a real drag would never deliver the drop that
    // follows.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(over, &drop);
    QVERIFY(drop.isAccepted());

    // A single log line naming 2 files shows that the whole drop is imported as one batch.
    QCOMPARE(LogLines.filter(QStringLiteral("DOCIMPORT: 2 filer ble sluppet på FILSLEPP")).size(),
             1);
    QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toLongLong(),
             before + 2);
    // Names in id order match the order of the URLs, so the files are inserted in drop order.
    QCOMPARE(m_fixture
                     ->scalar(QStringLiteral("SELECT GROUP_CONCAT(document_name ORDER BY id) "
                                             "FROM document WHERE category='Tilbud'"))
                     .toString(),
             QStringLiteral("tavle.txt,kabel.txt"));
    QVERIFY2(m_fixture->prompt().messages.isEmpty(),
             qPrintable(m_fixture->prompt().messages.join(QLatin1Char('\n'))));
}

// A Wayland session keeps no window on top for a program: there the side window stays a part
// of the main window, reached by bringing that forward.
void TestSideWindow::onlyWhereTheWindowSystemKeepsItOnTop_data()
{
    // Platform names as Qt's platform plugins give them; only the two Wayland rows expect false.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("keepsOnTop");
    QTest::newRow("X11") << QStringLiteral("xcb") << true;
    QTest::newRow("Windows") << QStringLiteral("windows") << true;
    QTest::newRow("macOS") << QStringLiteral("cocoa") << true;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << true;
    QTest::newRow("Wayland") << QStringLiteral("wayland") << false;
    QTest::newRow("Wayland with EGL") << QStringLiteral("wayland-egl") << false;
}

void TestSideWindow::onlyWhereTheWindowSystemKeepsItOnTop()
{
    QFETCH(QString, platform);
    QFETCH(bool, keepsOnTop);
    // The platform name is passed in directly, so every row is checked on whatever platform the
    // test runs.
    QCOMPARE(WindowSystemKeepsOnTop(platform), keepsOnTop);
}

// A full application object, since the test shows real widgets.
QTEST_MAIN(TestSideWindow)
#include "tst_sidewindow.moc"
