#include "NextModal.h"
#include "TempSettings.h"

#include "core/DesktopLook.h"
#include "core/ui/BvStyle.h"
#include "core/ui/BvWindow.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Environment.h"
#include "platform/ui/BvApplication.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {

// A window with one button that counts its clicks.
class ClickWindow : public BvWindow
{
public:
    ClickWindow()
    {
        auto *layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Trykk"), this);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        resize(300, 200);
    }
    QPushButton *button;
    int clicks = 0;
};

// A plain top-level widget (as the print preview is) and a dialog shown without exec.
QWidget *plainWindow(const QString &kind)
{
    QWidget *w = kind == QLatin1String("dialog") ? new QDialog : new QWidget;
    auto *layout = new QVBoxLayout(w);
    auto *b = new QPushButton(QStringLiteral("Trykk"), w);
    b->setObjectName(QStringLiteral("Button"));
    layout->addWidget(b);
    w->resize(300, 200);
    return w;
}

// Clicked through the window system, which keeps input from a window a modal one blocks.
bool clickReaches(QPushButton *button)
{
    int clicks = 0;
    const auto c = QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QWidget *window = button->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(window, button->rect().center()));
    QObject::disconnect(c);
    return clicks == 1;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class MenuProbe : public QMenu
{
public:
    QString shownText(QAction *a)
    {
        QStyleOptionMenuItem opt;
        initStyleOption(&opt, a);
        return opt.text;
    }
};

} // namespace

// What every window gets as it shows (modality on the modal window it is opened from, its
// place and size), the one tool-button look, and the menus' key names.
class TestWindowRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowOpenedFromModalIsModalOnIt_data();
    void windowOpenedFromModalIsModalOnIt();
    void windowLeftOpenOutlivesItsModalOwner();
    void showInFrontReachesAWindowLeftBehind();
    void modalGivesItsOpenerTheFront();
    void windowOpenedFromModalTakesTheFront_data();
    void windowOpenedFromModalTakesTheFront();
    void showInFrontPutsTheWindowOnTheScreen_data();
    void showInFrontPutsTheWindowOnTheScreen();
    void showWorkThatFailedRunsAtTheNextShow();
    void newWindowsAreCentredOnTheirOwnerAndFitTheScreen_data();
    void newWindowsAreCentredOnTheirOwnerAndFitTheScreen();
    void flatToolButtonsKeepThePanelColourUnderTheMouse();
    void selectedRowIsWrittenInTheSelectionInk();
    void calendarDayNamesAreWhole();
    void menuKeyNamesAreNorwegian_data();
    void menuKeyNamesAreNorwegian();
    void captionWithoutMenuOffersClose();
    void escapeClosesAWindow();

private:
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<QWidget> m_main;
};

void TestWindowRules::initTestCase()
{
    setUpWindowLook();
    BvApplication::installQtTranslation();
}

void TestWindowRules::init()
{
    m_settings = std::make_unique<TempSettings>();
    SetDefaultDesktopColors();
    CurrentPlacement = QRect();
    m_main = std::make_unique<ClickWindow>();
    m_main->setGeometry(40, 40, 700, 500);
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void TestWindowRules::cleanup()
{
    m_main.reset();
    m_settings.reset();
}

void TestWindowRules::windowOpenedFromModalIsModalOnIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("card") << "card";
    QTest::newRow("plain window (preview)") << "plain";
    QTest::newRow("dialog shown without exec") << "dialog";
}

// Personal's card opened from the modal list was blocked behind it: a window opened while a
// modal window is up is modal on it, takes clicks and keeps the modal window from them; as
// it hides it gives the modality back.
void TestWindowRules::windowOpenedFromModalIsModalOnIt()
{
    QFETCH(QString, kind);
    ClickWindow modal;
    modal.move(60, 60);
    bool checked = false;
    onNextModal([&](QWidget *) {
        std::unique_ptr<QWidget> opened;
        QPushButton *button = nullptr;
        if (kind == QLatin1String("card")) {
            auto *card = new ClickWindow;
            button = card->button;
            opened.reset(card);
        } else {
            opened.reset(plainWindow(kind));
            button = opened->findChild<QPushButton *>(QStringLiteral("Button"));
        }
        opened->show();
        QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
        QCOMPARE(opened->windowModality(), Qt::ApplicationModal);
        QCOMPARE(opened->windowHandle()->transientParent(), modal.windowHandle());
        QCOMPARE(QApplication::activeModalWidget(), opened.get());
        QVERIFY(clickReaches(button));
        QVERIFY(!clickReaches(modal.button));
        opened->hide();
        QCOMPARE(opened->windowModality(), Qt::NonModal);
        QCOMPARE(opened->windowHandle()->transientParent(), nullptr);
        QVERIFY(clickReaches(modal.button));
        checked = true;
        modal.close();
    });
    modal.showModal();
    QVERIFY(checked);
}

// A print window opens the preview and closes: the preview stays, and the program is not
// held by it.
void TestWindowRules::windowLeftOpenOutlivesItsModalOwner()
{
    auto *main = static_cast<ClickWindow *>(m_main.get());
    ClickWindow modal;
    std::unique_ptr<QWidget> preview(plainWindow(QStringLiteral("plain")));
    onNextModal([&](QWidget *) {
        preview->show();
        QCOMPARE(preview->windowModality(), Qt::ApplicationModal);
        modal.close();
    });
    modal.showModal();
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->windowModality(), Qt::NonModal);
    QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
    QVERIFY(clickReaches(preview->findChild<QPushButton *>(QStringLiteral("Button"))));
    QVERIFY(clickReaches(main->button));
}

// A list already open behind a modal window is shown again on it when the modal window
// brings it to the front.
void TestWindowRules::showInFrontReachesAWindowLeftBehind()
{
    ClickWindow list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    ClickWindow modal;
    bool checked = false;
    onNextModal([&](QWidget *) {
        QVERIFY(!clickReaches(list.button));
        ShowInFront(&list);
        QVERIFY(list.isVisible());
        QCOMPARE(list.windowModality(), Qt::ApplicationModal);
        QVERIFY(clickReaches(list.button));
        list.close();
        checked = true;
        modal.close();
    });
    modal.showModal();
    QVERIFY(checked);
}

// A framed card opened its payment window over a full-screen list; as the payment window
// closed, the window manager gave the focus to the list, which then covered the card. The
// window a modal window was opened from is in front again when it closes.
void TestWindowRules::modalGivesItsOpenerTheFront()
{
    ClickWindow list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    ClickWindow card;
    card.show();
    card.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    ClickWindow modal;
    onNextModal([&](QWidget *) {
        modal.close();
        list.activateWindow();
    });
    modal.showModal();
    QTRY_COMPARE(QApplication::activeWindow(), &card);
}

void TestWindowRules::windowOpenedFromModalTakesTheFront_data()
{
    QTest::addColumn<bool>("leftOpen"); // the card was open behind the list already
    QTest::newRow("new card") << false;
    QTest::newRow("card left open behind the list") << true;
}

// "Avvik og RUH", "Ny", "Nytt Avvik": the deviation was stored, and its card, shown on the
// chooser, came up unmapped in one case of two (the same window unmapped and mapped again at
// once as the chooser closed), the list given the front over it; no later show brought it
// back. A window a modal one opened and left open is shown as a new window of the window
// system, and takes the front, not the window the modal one was opened from.
void TestWindowRules::windowOpenedFromModalTakesTheFront()
{
    QFETCH(bool, leftOpen);
    ClickWindow list;
    list.show();
    ClickWindow card;
    if (leftOpen) {
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
    }
    list.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    ClickWindow chooser;
    WId shownOnChooser = 0;
    onNextModal([&](QWidget *) {
        ShowInFront(&card);
        QCOMPARE(card.windowModality(), Qt::ApplicationModal);
        shownOnChooser = card.winId();
        chooser.close();
    });
    chooser.showModal();
    QVERIFY(card.isVisible());
    QCOMPARE(card.windowModality(), Qt::NonModal);
    QVERIFY(card.winId() != shownOnChooser);
    QTRY_COMPARE(QApplication::activeWindow(), &card);
    QVERIFY(clickReaches(card.button));
}

void TestWindowRules::showInFrontPutsTheWindowOnTheScreen_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("minimised") << "minimised";
    QTest::newRow("placed off the screen") << "off";
}

// "Minimer programmet" (or a framed card's own button) left a card that no later "Rediger",
// double-click or "Ny" brought back; a frame rectangle of a larger screen put it where it
// could not be seen. A window brought to the front is on the screen, in front, and active.
void TestWindowRules::showInFrontPutsTheWindowOnTheScreen()
{
    QFETCH(QString, where);
    ClickWindow card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QRect area = card.screen()->availableGeometry();
    if (where == QLatin1String("minimised")) {
        card.showMinimized();
        QTRY_VERIFY(card.isMinimized());
    } else {
        card.move(area.right() + 2000, area.bottom() + 1000);
    }
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    ShowInFront(&card);
    QVERIFY(card.isVisible());
    QVERIFY(!card.isMinimized());
    QTRY_VERIFY2(area.contains(card.frameGeometry()), qPrintable(rectText(card.frameGeometry())));
    QTRY_COMPARE(QApplication::activeWindow(), &card);
}

namespace {

// A card whose first show work fails (a table that cannot be read throws).
class FailingOnceWindow : public ClickWindow
{
public:
    int shows = 0;

protected:
    void formShow() override
    {
        if (++shows == 1)
            throw std::runtime_error("lesing feilet");
    }
};

} // namespace

// A card whose show work failed once was never placed again: the next show must run it.
void TestWindowRules::showWorkThatFailedRunsAtTheNextShow()
{
    FailingOnceWindow card;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, card.show());
    QVERIFY(!card.isVisible());
    card.show();
    QCOMPARE(card.shows, 2);
    QVERIFY(card.isVisible());
}

void TestWindowRules::newWindowsAreCentredOnTheirOwnerAndFitTheScreen_data()
{
    QTest::addColumn<QString>("placement"); // the stored placement's mode, or none
    QTest::addColumn<QSize>("size");
    QTest::newRow("no placement store") << QString() << QSize(300, 200);
    QTest::newRow("never saved, position only") << "OnlyPos" << QSize(300, 200);
    QTest::newRow("never saved, framed") << "Win7" << QSize(320, 240);
    QTest::newRow("larger than the screen") << QString() << QSize(5000, 3000);
}

// "Innbetaling", "Kalkulator", "Registrér avvik" opened in the screen's corner: a window
// without a place of its own opens in the middle of its owner, and never past the screen.
void TestWindowRules::newWindowsAreCentredOnTheirOwnerAndFitTheScreen()
{
    QFETCH(QString, placement);
    QFETCH(QSize, size);
    ClickWindow w;
    w.resize(size);
    if (!placement.isEmpty())
        RestoreWindowPlacement(&w, QStringLiteral("NewForm"), placement);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = w.screen()->availableGeometry();
    QVERIFY2(area.contains(w.frameGeometry()), qPrintable(rectText(w.frameGeometry())));
    if (size.width() < area.width()) {
        QCOMPARE(w.size(), size);
        const QPoint off = w.frameGeometry().center() - m_main->frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2 %3")
                                    .arg(off.x())
                                    .arg(off.y())
                                    .arg(rectText(w.frameGeometry()))));
    }
}

// The status strip's and caption's pictures turned into blank white squares under the mouse:
// a flat tool button is raised in a shade of its panel's colour.
void TestWindowRules::flatToolButtonsKeepThePanelColourUnderTheMouse()
{
    QVERIFY(qobject_cast<BvStyle *>(QApplication::style()));
    QFrame panel;
    PaintCaptionPanel(&panel);
    auto *layout = new QHBoxLayout(&panel);
    auto *button = new QToolButton(&panel);
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    layout->addWidget(button);
    panel.resize(200, 60);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    button->setAttribute(Qt::WA_UnderMouse, true);
    const QImage hovered = button->grab().toImage();
    const QColor panelColour = panel.palette().color(QPalette::Window);
    const QColor inside = hovered.pixelColor(hovered.width() / 2, hovered.height() / 2);
    QVERIFY2(qAbs(inside.lightness() - panelColour.lightness()) < 60,
             qPrintable(inside.name() + QStringLiteral(" on ") + panelColour.name()));
}

namespace {
// A list's status colour, as the lists give it: for the row and for the row selected.
class StatusColourDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::Text, Qt::red);
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
    }
};

int redPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    }
    return n;
}
} // namespace

// Red, grey or navy text on the blue selection bar could not be read: a selected row is
// written in the selection's own ink, the others keep their status colour.
void TestWindowRules::selectedRowIsWrittenInTheSelectionInk()
{
    QVERIFY(qobject_cast<BvStyle *>(QApplication::style()));
    QStandardItemModel model(2, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("MMMMMMMM")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral("MMMMMMMM")));
    QTableView view;
    QFont f = view.font();
    f.setPixelSize(20);
    f.setBold(true);
    view.setFont(f);
    view.setModel(&model);
    view.setItemDelegate(new StatusColourDelegate(&view));
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setColumnWidth(0, 200);
    view.verticalHeader()->setDefaultSectionSize(30);
    view.resize(260, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.selectRow(0);
    const QImage image = view.viewport()->grab().toImage();
    const QImage selected = image.copy(view.visualRect(model.index(0, 0)));
    const QImage plain = image.copy(view.visualRect(model.index(1, 0)));
    QVERIFY(redPixels(plain) > 20);
    QCOMPARE(redPixels(selected), 0);
}

// The calendar card's date pop-up showed its days as "m…": a month calendar, at its smallest,
// has room for each short Norwegian day name in its head.
void TestWindowRules::calendarDayNamesAreWhole()
{
    QCalendarWidget calendar;
    SetUpNorwegianCalendar(&calendar);
    calendar.resize(calendar.minimumSize().expandedTo(calendar.minimumSizeHint()));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    auto *view = calendar.findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(view);
    QFont bold = calendar.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int first = calendar.verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    for (int column = first; column < first + 7; ++column) {
        const QString name = view->model()->data(view->model()->index(0, column)).toString();
        QVERIFY(!name.isEmpty());
        QVERIFY2(view->columnWidth(column) >= metrics.horizontalAdvance(name),
                 qPrintable(name + QLatin1Char(' ') + QString::number(view->columnWidth(column))));
    }
    QCOMPARE(view->model()->data(view->model()->index(0, first)).toString(),
             Env::norwegianLocale().dayName(1, QLocale::ShortFormat));
}

void TestWindowRules::menuKeyNamesAreNorwegian_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("delete") << QKeySequence(Qt::CTRL | Qt::Key_Delete) << "Ctrl+Slett";
    QTest::newRow("return") << QKeySequence(Qt::CTRL | Qt::Key_Return) << "Ctrl+Enter";
    QTest::newRow("enter") << QKeySequence(Qt::CTRL | Qt::Key_Enter) << "Ctrl+Enter";
    QTest::newRow("page up") << QKeySequence(Qt::Key_PageUp) << "Page Up";
    QTest::newRow("shift") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P) << "Ctrl+Shift+P";
    QTest::newRow("function key") << QKeySequence(Qt::Key_F10) << "F10";
    QTest::newRow("space") << QKeySequence(Qt::CTRL | Qt::Key_Space) << "Ctrl+Mellomrom";
    QTest::newRow("insert") << QKeySequence(Qt::Key_Insert) << "Sett inn";
}

// The menus named their keys "Ctrl+Delete", "Ctrl+Return": they name them in Norwegian,
// whatever Qt's own translation has.
void TestWindowRules::menuKeyNamesAreNorwegian()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, text);
    QCOMPARE(keys.toString(QKeySequence::NativeText), text);
    MenuProbe menu;
    QAction *a = menu.addAction(QStringLiteral("Slett"));
    a->setShortcut(keys);
    a->setShortcutVisibleInContextMenu(true);
    QCOMPARE(menu.shownText(a), QStringLiteral("Slett\t") + text);
    // Stored key texts keep Qt's own form.
    QCOMPARE(keys.toString(QKeySequence::PortableText).contains(QLatin1String("Slett")), false);
}

// "Kalenderdata" could only be closed by the window manager: a caption whose menu picture
// opens nothing offers a close picture.
void TestWindowRules::captionWithoutMenuOffersClose()
{
    BvWindow card;
    auto *layout = new QVBoxLayout(&card);
    auto *caption = new CaptionPanel(&card);
    layout->addWidget(caption);
    BvWindow listWindow;
    auto *listLayout = new QVBoxLayout(&listWindow);
    auto *listCaption = new CaptionPanel(&listWindow);
    connect(listCaption, &CaptionPanel::menuRequested, &listWindow, [] {});
    listLayout->addWidget(listCaption);
    card.show();
    listWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto *close = caption->findChild<QToolButton *>(QStringLiteral("CloseButton"));
    QVERIFY(close && close->isVisible());
    QVERIFY(!caption->menuButton()->isVisible());
    QVERIFY(!listCaption->findChild<QToolButton *>(QStringLiteral("CloseButton")));
    QVERIFY(listCaption->menuButton()->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!card.isVisible());
}

// Escape closes a window as its close command does; the start page stays.
void TestWindowRules::escapeClosesAWindow()
{
    ClickWindow w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.button->setFocus();
    QTest::keyClick(w.button, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestWindowRules)
#include "tst_windowrules.moc"
