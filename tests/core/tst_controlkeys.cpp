/*
 * Drives the program's windows the way a user does and reads back what they show: key presses on
 * the active window, clicks on tool buttons and header sections, captions, tool tips, combo
 * entries, and the dataset state those inputs change. Each test starts from a fresh fixture
 * database. init opens the log-on look-up queries and the main tables. cleanup hides every window,
 * deletes the global forms and drops the fixture. Cards are reached through showCard, which moves
 * the matching table to a row before the show routine displays it. activate makes a window the
 * active one so its shortcuts answer key presses. The data-driven tests take their rows from the
 * matching _data slots.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "admin/ui/BusinessSetup.h"
#include "admin/ui/UserData.h"
#include "admin/ui/UserList.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/LinkUnit.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/ProjectData.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/ContactList.h"
#include "shell/ProgramHooks.h"
#include "trade/OrderData.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/POData.h"
#include "trade/ui/POList.h"
#include "trade/ui/TradeCard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The keys, pictures, captions, sort orders and lists of the windows as a user meets them:
// real key presses on the shown window, clicks on pictures and column titles, texts read from
// the windows.
class TestControlKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void hiddenEntryKeys_data();
    void hiddenEntryKeys();
    void offerGridCtrlEnterFetchesByNumber();
    void timeCardNewPictureWhileNotEditing();
    void documentListPictures();
    void captions();
    void documentListTitles_data();
    void documentListTitles();
    void gridSortByClickedTitle_data();
    void gridSortByClickedTitle();
    void paymentTerms_data();
    void paymentTerms();

private:
    void activate(QWidget *w);
    TTradeCardWindow *showCard(const QString &kind, int id);
    // Owns the fixture database and its module for one test. init makes a new one and cleanup
    // resets it.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from f after init. It is set back to null in cleanup before f is reset, so nothing
    // reads it after the fixture is gone.
    TDatabaseModule *m = nullptr;
};

void TestControlKeys::init()
{
    f = std::make_unique<DataModuleFixture>();
    // A fixture that cannot set up its database stops init here. Qt then skips the test function,
    // so no module call runs on a broken fixture.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Both installs happen before any test calls a Show routine. cleanup sets ShowOrderCardHook
    // back to null, and the next init installs it again.
    InstallWindowHooks();
    InstallOrderCard();
    // Opens every look-up query from the log-on's step list. If any query fails to open, init
    // fails, and so does the test it prepares.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // These tables open through TableOpen with both flags false. The calendar table is not in this
    // list, so the time card test opens it itself.
    for (Dataset *ds : {m->CompanyTable, m->OfferTable, m->OrderTable, m->POTable, m->InvoiceTable,
                        m->ProjectTable, m->UserTable})
        m->TableOpen(ds, false, false);
    // The contact list reads ContactQuery. It is reopened through its own routine, not through
    // TableOpen.
    m->ReopenContactQuery();
}

void TestControlKeys::cleanup()
{
    // Hides every top-level window before the deletes. This includes modal leftovers and any
    // full-view window a test did not close.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    // The globals are deleted one by one. A form a test never opened is still null, and deleting a
    // null pointer does nothing.
    delete CompanyDataForm;
    delete ContactListForm;
    delete OfferDataForm;
    delete OrderDataForm;
    delete PODataForm;
    delete InvoiceDataForm;
    delete DocumentListForm;
    delete ProjectDataForm;
    delete CalendarRegDataForm;
    delete UserListForm;
    ShowOrderCardHook = nullptr;
    m = nullptr;
    // The fixture goes last, after every form that used its module has been deleted.
    f.reset();
}

// Shows, raises and then waits until the window is active. Window shortcuts answer only in the
// active window, so keyClick needs this. A failing QVERIFY here ends only activate, but Qt still
// records the failure for the test.
void TestControlKeys::activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Turns a kind word into its card. The table is first moved to the row with that id, and the show
// routine then shows the card on that current row. Any kind other than offer, order or po falls
// through to the invoice branch. For example, "invoice" reaches the last lines of the method.
TTradeCardWindow *TestControlKeys::showCard(const QString &kind, int id)
{
    if (kind == QLatin1String("offer")) {
        m->OfferTable->locate(QStringLiteral("id"), id);
        ShowOfferDataForm();
        return OfferDataForm;
    }
    if (kind == QLatin1String("order")) {
        m->OrderTable->locate(QStringLiteral("id"), id);
        ShowOrderDataForm();
        return OrderDataForm;
    }
    if (kind == QLatin1String("po")) {
        m->POTable->locate(QStringLiteral("id"), id);
        ShowPOForm(false);
        return PODataForm;
    }
    m->InvoiceTable->locate(QStringLiteral("id"), id);
    ShowInvoiceForm(false);
    return InvoiceDataForm;
}

void TestControlKeys::hiddenEntryKeys_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("adminRight");
    QTest::addColumn<QString>("refusal");
    // The refusal texts the commands are expected to show when the A right is missing. Each
    // refused row expects its text as the only message.
    const QString company = QStringLiteral("Du har ikke administratorrett til firmaregisteret.");
    const QString contact = QStringLiteral("Du har ikke administratorrett til kontaktregisteret.");
    // The false rows turn off IsAdministrator and give RWDI on both registers. Only the A right is
    // missing there, so the refusal comes from the commands' own checks.
    QTest::newRow("company card Ctrl+Alt+I") << "company" << int(Qt::Key_I) << true << QString();
    QTest::newRow("company card Ctrl+Alt+I, no A")
            << "company" << int(Qt::Key_I) << false << company;
    QTest::newRow("contact list Ctrl+Alt+I") << "contact" << int(Qt::Key_I) << true << QString();
    QTest::newRow("contact list Ctrl+Alt+I, no A")
            << "contact" << int(Qt::Key_I) << false << contact;
    QTest::newRow("contact list Ctrl+Alt+P") << "contact" << int(Qt::Key_P) << true << QString();
    QTest::newRow("contact list Ctrl+Alt+P, no A")
            << "contact" << int(Qt::Key_P) << false << contact;
}

// The hidden entries' keys pressed on the shown window reach their commands, and the commands'
// own right checks.
void TestControlKeys::hiddenEntryKeys()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(bool, adminRight);
    QFETCH(QString, refusal);
    // Stores a known plain password, so the Ctrl+Alt+P rows can tell whether the command rewrote
    // it. ContactQuery is then reopened so it reads the changed row.
    QVERIFY(f->exec(QStringLiteral(
            "UPDATE contact SET passwd='hemmelig1', sql_passwd='dbpass22' WHERE id=1")));
    m->ReopenContactQuery();
    // Rows that have the right keep the rights the fixture starts with. Only the refused rows
    // narrow them.
    if (!adminRight) {
        IsAdministrator = false;
        UserRights = QStringLiteral("company=RWDI;contact=RWDI;");
    }
    // Both modifiers are held for each of the keys, as in Ctrl+Alt+I.
    const auto keys = Qt::ControlModifier | Qt::AltModifier;
    if (window == QLatin1String("company")) {
        QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 5));
        ShowCompanyDataForm();
        activate(CompanyDataForm);
        // The admin button starts hidden. After the key press it must be shown exactly when the
        // row has the right.
        QVERIFY(!CompanyDataForm->AdminButton->isVisibleTo(CompanyDataForm));
        // The key goes to the focus widget when there is one, so the event travels up the parents
        // as a real press would. With no focus widget, the form gets the key itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : CompanyDataForm,
                        Qt::Key(key), keys);
        QCOMPARE(CompanyDataForm->AdminButton->isVisibleTo(CompanyDataForm), adminRight);
    } else {
        TContactListForm *list = EnsureContactListForm();
        activate(list);
        // The contact list acts on its current row, so row 1, the one whose password was just set,
        // is made current before the key press.
        QVERIFY(m->ContactQuery->locate(QStringLiteral("id"), 1));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : list,
                        Qt::Key(key), keys);
        if (key == Qt::Key_I) {
            QCOMPARE(list->isAdminView(), adminRight);
        } else {
            const QString stored =
                    f->scalar(QStringLiteral("SELECT passwd FROM contact WHERE id=1")).toString();
            // With the right, the row must hold ScramblePassword of the plain text. Without it,
            // the plain text must be left as it was.
            QCOMPARE(stored,
                     adminRight ? ScramblePassword(QStringLiteral("hemmelig1"))
                                : QStringLiteral("hemmelig1"));
        }
    }
    // Rows with the right expect no message at all. Refused rows expect exactly the one refusal
    // text.
    QCOMPARE(f->prompt().messages, refusal.isEmpty() ? QStringList() : QStringList {refusal});
}

// Ctrl+Enter in the offer's lines opens the quick item entry ("Hent inn vare med
// varenummer"); in the order's lines it stays "Varedata".
void TestControlKeys::offerGridCtrlEnterFetchesByNumber()
{
    // Offer 1 needs at least one line so that index (0,0) is valid and gives the key a current
    // cell to act on.
    TTradeCardWindow *card = showCard(QStringLiteral("offer"), 1);
    activate(card);
    TItemsGrid *grid = card->findChild<TItemsGrid *>();
    QVERIFY(grid);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QString opened;
    // Registered before the key press. The handler gets the next modal window, records its class
    // name and closes it, so the test goes on to the comparison.
    onNextModal([&](QWidget *modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    // The class name shows which dialog Ctrl+Enter opened in the offer grid.
    QCOMPARE(opened, QStringLiteral("TItemsAddForm"));
}

// The time card's new-row picture shows while nothing is edited, and runs "Ny post".
void TestControlKeys::timeCardNewPictureWhileNotEditing()
{
    // The calendar table is not among those init opens. It is opened here, and it must have rows
    // for the card to show one.
    m->TableOpen(m->CalendarTable, false, false);
    Dataset *calendar = m->CalendarTable;
    QVERIFY(calendar->recordCount() > 0);
    ShowCalendarRegData();
    TCalendarRegDataForm *card = CalendarRegDataForm;
    QVERIFY(card && card->isVisible());
    // The button is found by object name. If the form renames it, the lookup returns null and the
    // QVERIFY below reports it.
    QToolButton *picture = card->findChild<QToolButton *>(QStringLiteral("NewButton"));
    QVERIFY(picture);
    QCOMPARE(picture->toolTip(), QStringLiteral("Ny post"));
    QVERIFY(picture->isVisibleTo(card));
    // A click starts an insert. While the new row is being edited the picture is hidden, and
    // cancel brings it back. This ties its visibility to the dataset state, not to the click.
    QTest::mouseClick(picture, Qt::LeftButton);
    QCOMPARE(calendar->state(), Dataset::State::Insert);
    QVERIFY(!picture->isVisibleTo(card));
    calendar->cancel();
    QVERIFY(picture->isVisibleTo(card));
}

// The document list's preview and slide show have their pictures beside the pop-up entries.
void TestControlKeys::documentListPictures()
{
    // The filter document.id>0 takes every stored document into the list.
    ShowDocumentList(QStringLiteral("document.id>0"), QStringLiteral("Dokument"));
    TDocumentListForm *list = DocumentListForm;
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->PreviewButton->toolTip(), QStringLiteral("Forhåndsvisning"));
    QCOMPARE(list->SlideShowButton->toolTip(), QStringLiteral("Lysbildefremvisning"));
    QVERIFY(list->PreviewButton->isVisibleTo(list));
    QVERIFY(list->SlideShowButton->isVisibleTo(list));
    // The width before any click. The first click widens the preview and the second click restores
    // exactly this width.
    const int narrow = list->PreviewImage->width();
    QTest::mouseClick(list->PreviewButton, Qt::LeftButton);
    QVERIFY(list->PreviewImage->width() > narrow);
    QTest::mouseClick(list->PreviewButton, Qt::LeftButton);
    QCOMPARE(list->PreviewImage->width(), narrow);
    // The slide show must start SlideTimer. The timer is stopped at once, and any full-view window
    // it opened is closed before the test ends.
    QTest::mouseClick(list->SlideShowButton, Qt::LeftButton);
    QVERIFY(list->SlideTimer->isActive());
    list->SlideTimer->stop();
    // Full-view windows are found by class name among the top-level windows. The list itself is
    // left for cleanup to delete.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != list && w->isVisible() && w->inherits("TImageFullViewForm"))
            w->close();
    }
}

// Captions read from the windows: headings whose "&" marks their letter (with a box to go
// to), the project parts' caption, the purchase print's preview box.
void TestControlKeys::captions()
{
    // A local dialog, destroyed when the test returns rather than in cleanup.
    TOppsettDialog settings;
    settings.show();
    QStringList headings;
    // Only labels whose text has a '&' mnemonic count as headings. Each of them must have a buddy,
    // or Alt plus its letter would have no box to go to.
    for (QLabel *label :
         settings.findChild<QWidget *>(QStringLiteral("AvdelingPage"))->findChildren<QLabel *>()) {
        if (label->text().contains(QLatin1Char('&'))) {
            headings << label->text();
            QVERIFY2(label->buddy(), qPrintable(label->text()));
        }
    }
    // Exactly these two headings on that page, in the order findChildren returns them.
    QCOMPARE(headings, (QStringList {QStringLiteral("&Avdeling"), QStringLiteral("Time&konto")}));

    // ShowProjectDataForm shows the current project row, so the table init opened must hold at
    // least one row.
    QVERIFY(m->ProjectTable->recordCount() > 0);
    ShowProjectDataForm();
    QLabel *parts = ProjectDataForm->findChild<QLabel *>(QStringLiteral("PartGridLabel"));
    QVERIFY(parts && parts->isVisibleTo(ProjectDataForm));
    QCOMPARE(parts->text(), QStringLiteral("Systemer / Delprosjekt:"));
    QCOMPARE(parts->buddy(), ProjectDataForm->PartGrid);

    // The print form is made on demand. Only its preview control's text is compared, and the form
    // is not shown.
    TPOprintForm *print = EnsurePOprintForm();
    QCOMPARE(print->PreView->text(), QStringLiteral("Forhåndvisning"));
}

void TestControlKeys::documentListTitles_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("title");
    // The order row is opened on id 2 and the others on id 1. Each title carries that record's
    // number after the kind word.
    QTest::newRow("order card") << "order"
                                << "Ordre: 5128";
    QTest::newRow("offer card") << "offer"
                                << "Tilbud: 3041";
    QTest::newRow("purchase card") << "po"
                                   << "Innkjøp: 7012";
    QTest::newRow("invoice card") << "invoice"
                                  << "Faktura: 10418";
    // The employee list opens on user 1, and its title carries that user's initials.
    QTest::newRow("employee list") << "users"
                                   << "Dokument: HS";
}

// The document list opened from a record's links or "Vis tilhørende" is titled as named.
void TestControlKeys::documentListTitles()
{
    QFETCH(QString, opener);
    QFETCH(QString, title);
    if (opener == QLatin1String("users")) {
        QVERIFY(m->UserTable->locate(QStringLiteral("id"), 1));
        ShowUserList(false);
        QVERIFY(UserListForm);
        // The Dokumenter1 action opens the document list for the current user row, which is why
        // the table is positioned first.
        UserListForm->findChild<QAction *>(QStringLiteral("Dokumenter1"))->trigger();
    } else {
        // Order 2 rather than 1, to match the number in the order row's expected title.
        const int id = opener == QLatin1String("order") ? 2 : 1;
        TTradeCardWindow *card = showCard(opener, id);
        QVERIFY(card && card->isVisible());
        // The links window comes up modal. The handler checks that it is a TLinkForm and clicks
        // its Label1 button, which the test expects to open the document list.
        onNextModal([](QWidget *modal) {
            auto *form = qobject_cast<TLinkForm *>(modal);
            QVERIFY(form);
            QTest::mouseClick(form->findChild<QAbstractButton *>(QStringLiteral("Label1")),
                              Qt::LeftButton);
        });
        if (opener == QLatin1String("order"))
            ShowOrderLinks(card);
        else if (opener == QLatin1String("offer"))
            ShowOfferLinks(card);
        else if (opener == QLatin1String("po"))
            ShowPOLinks(card);
        else
            ShowInvoiceLinks(card);
    }
    // Whichever path opened it, the list to read is the global DocumentListForm. The title is read
    // from its main panel's caption.
    QVERIFY(DocumentListForm && DocumentListForm->isVisible());
    QCOMPARE(DocumentListForm->MainPanel->caption(), title);
}

void TestControlKeys::gridSortByClickedTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("order");
    // Each of these three kinds gets the same three rows. The id is kept as text in the table and
    // parsed to an int.
    const char *const documents[][2] = {{"offer", "1"}, {"invoice", "1"}, {"po", "1"}};
    for (const auto &d : documents) {
        const QString kind = QString::fromLatin1(d[0]);
        const int id = QString::fromLatin1(d[1]).toInt();
        // The last column is the ORDER BY text the click must set. For example, clicking Varetekst
        // on an offer sorts by mark and then producttext.
        QTest::addRow("%s Varetekst", d[0]) << kind << id << "producttext"
                                            << "mark,producttext";
        QTest::addRow("%s Merk", d[0]) << kind << id << "mark"
                                       << "mark";
        QTest::addRow("%s Linjekode", d[0]) << kind << id << "customerorder"
                                            << "mark,customerorder,productcode";
    }
    // The price column is price on an offer and cost on a purchase order.
    QTest::newRow("offer Pris") << "offer" << 1 << "price"
                                << "mark,price";
    QTest::newRow("purchase Pris") << "po" << 1 << "cost"
                                   << "mark,cost";
    // The order card has its own rules. Its Varetekst click sorts by mark, customerorder and
    // productcode rather than by text, and its Linjekode click leaves productcode out.
    QTest::newRow("order Varetekst") << "order" << 1 << "producttext"
                                     << "mark,customerorder,productcode";
    QTest::newRow("order Linjekode") << "order" << 1 << "customerorder"
                                     << "mark,customerorder";
}

// A click on a column title sorts the card's lines by its own rule: the rows come back in
// the server's order of that rule.
void TestControlKeys::gridSortByClickedTitle()
{
    QFETCH(QString, kind);
    QFETCH(int, id);
    QFETCH(QString, field);
    QFETCH(QString, order);
    TTradeCardWindow *card = showCard(kind, id);
    QVERIFY(card && card->isVisible());
    TItemsGrid *grid = card->findChild<TItemsGrid *>();
    QVERIFY(grid);
    // A negative column means the grid shows no column for the field, which fails the row.
    const int column = grid->columnOfField(field);
    QVERIFY(column >= 0);
    QHeaderView *header = grid->horizontalHeader();
    // Clicks the middle of the section: its viewport x plus half its width, at half the header's
    // height. For example, a section at 120 with width 80 is clicked at x 160.
    QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                   header->height() / 2));
    // ItemsOrderBy is the global that the click is expected to set. It must equal the rule text
    // exactly.
    QCOMPARE(ItemsOrderBy, order);
    // Item lines link to their document through poid for purchases and through kind plus "id"
    // otherwise. For example, "offer" gives offerid.
    const QString link =
            kind == QLatin1String("po") ? QStringLiteral("poid") : kind + QStringLiteral("id");
    // Rows that tie on the rule may come in any order: the sort field's values are compared.
    QSqlQuery q(f->db());
    // The expected list is the server's own result for the same rule on the same document's lines.
    QVERIFY(q.exec(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM items WHERE ") + link +
                   QLatin1Char('=') + QString::number(id) + QStringLiteral(" ORDER BY ") + order));
    QStringList expected;
    while (q.next())
        expected << q.value(0).toString();
    // The grid reads ItemsQuery. fetchAll makes fetchedCount the full row count, so rows beyond
    // the first batch are compared too.
    Dataset *lines = m->ItemsQuery;
    lines->fetchAll();
    const int fieldColumn = lines->fieldByName(field).index();
    QStringList shown;
    for (int row = 0; row < lines->fetchedCount(); ++row)
        shown << lines->valueAt(row, fieldColumn).toString();
    // At least two lines are needed, or any order would pass.
    QVERIFY(shown.size() > 1);
    QCOMPARE(shown, expected);
}

void TestControlKeys::paymentTerms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("terms");
    // The full list of terms, in the order the combo must hold them. Order and purchase rows use
    // it as it is.
    const QStringList order = {"Kontant",
                               "Omgående",
                               "7 dager",
                               "10 dager",
                               "14 dager",
                               "21 dager",
                               "30 dager",
                               "45 dager",
                               "60 dager",
                               "90 dager",
                               "Fri måned og 30 dager",
                               "Fri måned og 45 dager",
                               "Fri måned og 60 dager"};
    QTest::newRow("order") << "order" << order;
    QTest::newRow("purchase") << "po" << order;
    // The offer list has eleven entries: it has none of the 45-day terms.
    QTest::newRow("offer") << "offer"
                           << QStringList {"Kontant",
                                           "Omgående",
                                           "7 dager",
                                           "10 dager",
                                           "14 dager",
                                           "21 dager",
                                           "30 dager",
                                           "60 dager",
                                           "90 dager",
                                           "Fri måned og 30 dager",
                                           "Fri måned og 60 dager"};
    // mid(0, 10) keeps the first ten entries, Kontant through 90 dager, and none of the "Fri
    // måned" terms.
    QTest::newRow("invoice") << "invoice" << order.mid(0, 10);
}

// "Betalingsbetingelse:" lists each card's own terms.
void TestControlKeys::paymentTerms()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, terms);
    TTradeCardWindow *card = showCard(kind, 1);
    QVERIFY(card && card->isVisible());
    // The invoice combo is read through InvoiceDataForm. The other kinds are read through the card
    // showCard returned.
    DbComboBox *combo =
            kind == QLatin1String("invoice") ? InvoiceDataForm->PaymentCombo : card->PaymentCombo;
    QStringList listed;
    // Every entry in combo order, so both the content and the order are compared.
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    QCOMPARE(listed, terms);
}

// QTEST_MAIN creates the QApplication that these window tests need.
QTEST_MAIN(TestControlKeys)
#include "tst_controlkeys.moc"
