/*
 * Qt Test cases for shared windows: the link dialog opened by ShowLinks, the common list caption
 * and the printer frame. Each ShowLinks call runs a modal dialog, so a callback is registered with
 * onNextModal first. That callback takes a snapshot through inspect() and closes the dialog or
 * clicks a button, and the test then checks the number ShowLinks returns. One TempSettings and one
 * shown owner window serve every case, and cleanup() restores ShowMenuIcons after each case.
 */
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CommonList.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "printing/ui/PrinterFrame.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

namespace {

// Snapshot of an open link dialog: names of the visible panels, size, position, header font size
// and whether the pictures show.
struct Shown
{
    QStringList panels;
    QSize size;
    QPoint position;
    int headerPoints = 0;
    bool pictures = false;
};

// Returns an empty Shown for anything that is not a TLinkForm. Panels are collected in the order
// of the fixed list, so expected lists follow P1 to P10 and then CompanyPanel.
Shown inspect(QWidget *modal)
{
    Shown s;
    auto *form = qobject_cast<TLinkForm *>(modal);
    if (!form)
        return s;
    for (const char *name :
         {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "CompanyPanel"}) {
        auto *panel = form->findChild<QFrame *>(QLatin1String(name));
        if (panel && panel->isVisibleTo(form))
            s.panels << QLatin1String(name);
    }
    s.size = form->size();
    s.position = form->pos();
    s.headerPoints = form->HeaderLabel->font().pointSize();
    s.pictures = !form->findChild<QToolButton *>(QStringLiteral("Image1"))->isHidden();
    return s;
}

} // namespace

class TestSharedWindows : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempSettings> settings;
    QWidget owner;

private Q_SLOTS:
    void initTestCase()
    {
        settings = std::make_unique<TempSettings>();
        owner.resize(600, 400);
        owner.move(100, 100);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // Expected sizes are design pixels, so this run requires scaledPixels to leave values
        // unchanged.
        QCOMPARE(scaledPixels(100), 100); // sizes below are the design's
    }

    // Restores the global icon setting that headerSizeAndWidthWithoutPictures turns off.
    void cleanup() { ShowMenuIcons = true; }

    // Height is 73 plus 55 for each visible panel; 136A shows four panels, so 73 + 4 * 55 = 293.
    // Repeated kinds and 0, M and Y add no panel, and F shows CompanyPanel.
    void entriesAndHeight_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QStringList>("panels");
        QTest::addColumn<int>("height");
        QTest::newRow("one entry") << "1" << QStringList {"P1"} << 128;
        QTest::newRow("order card")
                << "136A" << QStringList {"P1", "P3", "P6", "P10"} << 73 + 4 * 55;
        QTest::newRow("placeholders")
                << "8746304MY" << QStringList {"P3", "P4", "P6", "P7", "P8"} << 73 + 5 * 55;
        QTest::newRow("companies counted")
                << "1F" << QStringList {"P1", "CompanyPanel"} << 73 + 2 * 55;
        QTest::newRow("all") << "123456789A" << QStringList {"P1", "P2", "P3", "P4", "P5",
                                                             "P6", "P7", "P8", "P9", "P10"}
                             << 73 + 10 * 55;
    }

    void entriesAndHeight()
    {
        QFETCH(QString, kinds);
        QFETCH(QStringList, panels);
        QFETCH(int, height);
        Shown shown;
        onNextModal([&](QWidget *modal) {
            shown = inspect(modal);
            modal->close();
        });
        QCOMPARE(ShowLinks(&owner, kinds, QStringLiteral("ORDRE 10042")), 0);
        QCOMPARE(shown.panels, panels);
        QCOMPARE(shown.size, QSize(400, height));
        QCOMPARE(shown.headerPoints, 16);
        QVERIFY(shown.pictures);
    }

    // Without menu icons the dialog is 350 wide and has no pictures. A 23-character header drops
    // the header font to 12 points, while 22 characters keep 16.
    void headerSizeAndWidthWithoutPictures()
    {
        ShowMenuIcons = false;
        Shown shown;
        onNextModal([&](QWidget *modal) {
            shown = inspect(modal);
            modal->close();
        });
        ShowLinks(&owner, QStringLiteral("1"), QString(23, QLatin1Char('x')));
        QCOMPARE(shown.headerPoints, 12);
        QCOMPARE(shown.size.width(), 350);
        QVERIFY(!shown.pictures);
        onNextModal([&](QWidget *modal) {
            shown = inspect(modal);
            modal->close();
        });
        ShowLinks(&owner, QStringLiteral("1"), QString(22, QLatin1Char('x')));
        QCOMPARE(shown.headerPoints, 16);
    }

    // The dialog is placed at the owner's point (150, 40) in global coordinates. For an owner near
    // the bottom-right of the screen, the dialog must still lie fully inside the available screen
    // area.
    void placedByTheOwnerAndOnTheScreen()
    {
        Shown shown;
        onNextModal([&](QWidget *modal) {
            shown = inspect(modal);
            modal->close();
        });
        ShowLinks(&owner, QStringLiteral("1"), QStringLiteral("x"));
        QCOMPARE(shown.position, owner.mapToGlobal(QPoint(150, 40)));

        const QRect screen = owner.screen()->availableGeometry();
        QWidget far;
        far.resize(100, 100);
        far.move(screen.right() - 120, screen.bottom() - 120);
        far.show();
        QVERIFY(QTest::qWaitForWindowExposed(&far));
        onNextModal([&](QWidget *modal) {
            shown = inspect(modal);
            modal->close();
        });
        ShowLinks(&far, QStringLiteral("1234"), QStringLiteral("x"));
        QVERIFY(screen.contains(QRect(shown.position, shown.size)));
    }

    // Clicking a panel's picture or label returns that panel's number, and the close picture
    // returns 0.
    void choice_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("number");
        QTest::newRow("picture of Dokumenter") << "Image1" << 1;
        QTest::newRow("label of Timeoppføringer") << "Label3" << 3;
        QTest::newRow("label of Innkjøp") << "Label6" << 6;
        QTest::newRow("picture of Avvik") << "Image10" << 10;
        QTest::newRow("close picture") << "CloseImage" << 0;
    }

    void choice()
    {
        QFETCH(QString, widget);
        QFETCH(int, number);
        QString caption;
        onNextModal([&](QWidget *modal) {
            // Label6's caption is read before the click, while the dialog is still open.
            if (auto *label = modal->findChild<QPushButton *>(QStringLiteral("Label6")))
                caption = label->text();
            auto *target = modal->findChild<QAbstractButton *>(widget);
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton);
        });
        QCOMPARE(ShowLinks(&owner, QStringLiteral("136A"), QStringLiteral("ORDRE 1")), number);
        QCOMPARE(caption, QStringLiteral("Innkjøp"));
    }

    // With an empty DataSource the list form's title is expected to be Tabell 24.
    void commonListCaption()
    {
        DataSource empty;
        TCommonListForm form;
        form.setSource(&empty);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Tabell 24"));
    }

    // The setup picture must open PrintSetupForm without any message. With an empty PDF-mappe, the
    // PDF button must end with the no-folder message.
    void printerFrame()
    {
        ScriptedPrompt prompt;
        TPrinterFrame frame;
        frame.show();
        QString shown;
        onNextModal([&shown](QWidget *setup) {
            shown = setup->objectName();
            setup->close();
        });
        QTest::mouseClick(frame.SetupImage, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("PrintSetupForm"));
        QVERIFY(prompt.messages.isEmpty());
        RegWriteString(QStringLiteral("PDF-mappe"), QString());
        QTest::mouseClick(frame.PDFbutton, Qt::LeftButton);
        QCOMPARE(prompt.messages.last(), QStringLiteral("Ingen mappe er satt opp."));
    }
};

QTEST_MAIN(TestSharedWindows)
#include "tst_sharedwindows.moc"
