/*
 * The chart of accounts window, the card of one account and a settings window for the default
 * accounts and rates. The list works over AccountTable and has two read-only period fields in its
 * caption; clicking them or choosing "Etter dato ..." picks a period, filters the entries by date
 * and recomputes the account sums. The card edits the current account through data-bound fields, a
 * radio group for vattype and a bank panel that is visible only while the bank checkbox is ticked.
 * The settings window fills one line edit per AccountSettings entry when shown and writes every
 * edit back when closed. Each window has one instance, held in a global pointer that its
 * destructor and a quit callback set back to null.
 */
#include "trade/ui/AccountList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "core/ui/Docking.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "trade/AccountList.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/TradeCard.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

// Each pointer is null until its Show function builds the window, and is nulled again by the
// destructor or at quit, so the next Show builds a new one.
TAccountListForm *AccountListForm = nullptr;
TAccountDataForm *AccountDataForm = nullptr;
TAccountSetupForm *AccountSetupForm = nullptr;

namespace {

Dataset *accountTable()
{
    // Null while no database module exists; callers check before use.
    return DatabaseModule ? DatabaseModule->AccountTable : nullptr;
}

// A click on a period field is the list's "Etter dato ...".
class PeriodClick : public QObject
{
public:
    PeriodClick(std::function<void()> clicked, QObject *parent)
        : QObject(parent), m_clicked(std::move(clicked))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a left-button release counts: a press or another button reaches the field as usual.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_clicked();
            // Consumed, so the read-only line edit does not handle the click as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_clicked;
};

// The radio group "Konto-kode:" over vattype, in the order the bookkeeper reads the codes.
class VatTypeGroup : public QGroupBox
{
public:
    // The button ids are the vattype codes themselves, so a click's id can be written straight to
    // the field.
    VatTypeGroup(DataSource *source, QWidget *parent) : QGroupBox(parent), m_link(this)
    {
        setObjectName(QStringLiteral("VatTypeGroup"));
        auto *layout = new QVBoxLayout(this);
        const QList<std::pair<int, const char *>> codes = {
                {0, "Ingen behandling"},
                {1, "Fradrag inngående avgift"},
                {4, "Utgående avgift"},
                {3, "Særbehandling inngående avgift"},
        };
        for (const auto &[code, text] : codes) {
            auto *b = new QRadioButton(QString::fromUtf8(text), this);
            m_buttons.addButton(b, code);
            layout->addWidget(b);
        }
        // A write that is refused puts the buttons back to the stored value instead of leaving the
        // clicked one checked.
        connect(&m_buttons, &QButtonGroup::idClicked, this, [this](int code) {
            if (!m_link.write(code))
                refresh();
        });
        connect(&m_link, &DbFieldLink::refreshNeeded, this, &VatTypeGroup::refresh);
        m_link.setFieldName(QStringLiteral("vattype"));
        m_link.setDataSource(source);
        refresh();
    }

    // A stored code without a button (2, for instance) or an invalid field leaves every button
    // unchecked.
    void refresh()
    {
        const Field f = m_link.field();
        QAbstractButton *b = f.isValid() ? m_buttons.button(f.asInteger()) : nullptr;
        // Exclusivity is switched off while setting the states, because an exclusive group will
        // not uncheck its checked button and so could not show "none".
        m_buttons.setExclusive(false);
        for (QAbstractButton *each : m_buttons.buttons())
            each->setChecked(each == b);
        m_buttons.setExclusive(true);
        // The group can be edited only when the link allows a change.
        setEnabled(m_link.canChange());
    }

private:
    DbFieldLink m_link;
    QButtonGroup m_buttons;
};

void showMainWindow()
{
    // Does nothing while the main window has not been built.
    if (MainForm6)
        ShowInFront(MainForm6);
}

} // namespace

// ---------------------------------------------------------------- the period fields

PeriodFields AddPeriodFields(CaptionPanel *caption, std::function<void()> clicked)
{
    PeriodFields f;
    // One filter serves both fields; it is parented to the caption, so it lives as long as the
    // fields do.
    auto *filter = new PeriodClick(std::move(clicked), caption);
    // The stretch pushes the labels and fields to the right end of the caption, after whatever it
    // already holds.
    caption->contentLayout()->addStretch(1);
    auto field = [caption, filter](const char *label, const char *name) {
        auto *l = new QLabel(QString::fromUtf8(label), caption);
        caption->contentLayout()->addWidget(l);
        auto *e = new QLineEdit(caption);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setMaximumWidth(scaledPixels(90, caption));
        e->installEventFilter(filter);
        caption->contentLayout()->addWidget(e);
        return e;
    };
    f.from = field("Fra:", "Adate");
    f.to = field("Til:", "Bdate");
    return f;
}

// Called after each period choice and when the list is shown, so the fields always show the
// current PeriodFrom and PeriodTo.
void PeriodFields::show() const
{
    from->setText(SwapDateDots(PeriodFrom));
    to->setText(SwapDateDots(PeriodTo));
}

// ---------------------------------------------------------------- the list

TAccountListForm::TAccountListForm(QWidget *parent)
    : TRegisterListForm(accountTable(), QStringLiteral("AccountListForm"),
                        QStringLiteral("Kontoplan"), QStringLiteral("account"), parent)
{
    MainPanel->setCaption(QStringLiteral("Regnskap"));
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    MainPanel->menuButton()->setToolTip(QStringLiteral("Vis meny"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TAccountListForm::Image6Click);
    DockOnCaptionDoubleClick(MainPanel, this);
    // A click on either period field does the same as the menu's "Etter dato ...".
    Period = AddPeriodFields(MainPanel, [this] { EtterDatoClick(); });
    SortPanel->hide();
    Grid->setObjectName(QStringLiteral("AccountGrid"));
    setColumns({{"account", "Kontonr.", 80},
                {"accountname", "Kontonavn", 260},
                {"sum", "Sum", 110},
                {"budget", "Budsjett", 110},
                {"lastyearsum", "Forrige år", 110},
                {"vatcode", "MVA-kode", 70}});
    // The three amount columns are shown with two decimals.
    if (Dataset *ds = accountTable()) {
        for (const char *amount : {"sum", "budget", "lastyearsum"})
            ds->setDisplayDecimals(QString::fromLatin1(amount), 2);
    }
    // A header click orders the table by that column's field; a column that has no field name is
    // ignored.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString field = model()->fieldName(column);
        if (Dataset *ds = accountTable(); ds && !field.isEmpty())
            ds->setOrderFields(field);
    });
    buildPopupMenu();
}

TAccountListForm::~TAccountListForm()
{
    if (AccountListForm == this)
        AccountListForm = nullptr;
}

void TAccountListForm::buildPopupMenu()
{
    QMenu *p = PopupMenu1;
    addListEditEntries(this, p,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { OppdaterClick(); }});
    QMenu *filter = addFilterMenu(this, p, [this] { FiltrerEtterClick(); });
    addEntry(filter, "EtterDato1", "Etter dato ...", {}, [this] { EtterDatoClick(); });
    addEntry(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { VisAlleClick(); });
    QMenu *print = p->addMenu(QStringLiteral("Utskrift"));
    print->setObjectName(QStringLiteral("Utskrift1"));
    addEntry(print, "Kontoliste1", "Kontoliste", QKeySequence(Qt::CTRL | Qt::Key_P),
             [this] { KontolisteClick(false); });
    addEntry(print, "Resultatregnskap1", "Resultatregnskap", {},
             [this] { ResultatregnskapClick(false); });
    addEntry(print, "Saldoliste1", "Saldoliste", {}, [this] { SaldolisteClick(false); });
    QMenu *reports = p->addMenu(QStringLiteral("Rapporter"));
    reports->setObjectName(QStringLiteral("Rapporter1"));
    addEntry(reports, "Kontoliste2", "Kontoliste", {}, [this] { KontolisteClick(true); });
    addEntry(reports, "Resultatregnskap2", "Resultatregnskap", {},
             [this] { ResultatregnskapClick(true); });
    addEntry(reports, "Saldoliste2", "Saldoliste", {}, [this] { SaldolisteClick(true); });
    addEntry(p, "OverforSummer1", "Overfør summer til forrige år", {},
             [this] { OverforSummerClick(); });
    addEntry(p, "VisPosteringer1", "Vis posteringer for denne konto", {},
             [this] { VisPosteringerClick(); });
    addEntry(p, "Hovedmeny1", "Hovedmeny", {}, showMainWindow);
}

void TAccountListForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("AccountListForm"), WindowModeName);
    m->TableOpen(m->AccountTable, true, false);
    // The balances of the period shown are worked out as the list opens, as "Oppdater" does:
    // the stored ones were those of the last recomputation (0.00 before the first).
    if (m->AccountTable->isActive() && HasWriteRight(QStringLiteral("accounts")) &&
        HasReadRight(QStringLiteral("entries")))
        RecalcAllAccountSums(*m);
    // The period fields and the current row are shown only after the sums have been worked out.
    Period.show();
    showCurrentRow();
    Grid->setFocus();
}

void TAccountListForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("AccountListForm"), WindowModeName);
}

void TAccountListForm::openCard()
{
    ShowAccountData(true);
}

int TAccountListForm::currentAccount()
{
    // 0 when the list has no row; the callers that act on one account check hasRow first.
    return hasRow() ? dataset()->fieldByName(QStringLiteral("account")).asInteger() : 0;
}

void TAccountListForm::OppdaterClick()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    refreshListRows(dataset(), this);
    // The sums are recomputed only with the write right on accounts, after the rows have been
    // refreshed.
    if (dataset()->isActive() && HasWriteRight(QStringLiteral("accounts")))
        RecalcAllAccountSums(*m);
}

void TAccountListForm::EtterDatoClick()
{
    TDatabaseModule *m = DatabaseModule;
    // The accounts' sums for the period are read from the entries: both rights are asked
    // before the period is chosen.
    if (!m || !listRowsReadable(dataset()) || !m->MayReadTable(QStringLiteral("entries")))
        return;
    // Only a chosen period filters the entries and recomputes the sums; a cancel changes nothing.
    if (SelectPeriod()) {
        SetSharedFilter(m->EntriesTable, EntryDateFilter);
        OppdaterClick();
    }
    // Runs whether or not a period was chosen, so the fields match the period that is in force.
    Period.show();
}

void TAccountListForm::FiltrerEtterClick()
{
    QString text;
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (listRowsReadable(dataset()) &&
        Prompt::inputText(QString(), QStringLiteral("Filter på kontoer:"), text))
        search(text);
}

void TAccountListForm::search(const QString &text)
{
    // Empty text leaves the filter as it is; "Vis alle" is what clears it.
    if (text.isEmpty() || !dataset())
        return;
    WaitCursor wait(CursorShape::SqlWait);
    // The filter goes through SetSharedFilter, under a wait cursor while the query runs.
    SetSharedFilter(dataset(), AccountSearchFilter(text));
}

void TAccountListForm::VisAlleClick()
{
    // The empty filter shows every account.
    if (dataset())
        SetSharedFilter(dataset(), QString());
}

void TAccountListForm::KontolisteClick(bool preview)
{
    PrepareChartOfAccounts();
    // The report is prepared once, then either shown in the preview or printed, as the menu entry
    // asks.
    preview ? ShowPrintPreview() : RunPrintJob();
}

void TAccountListForm::ResultatregnskapClick(bool preview)
{
    PrepareAccountsReport();
    preview ? ShowPrintPreview() : RunPrintJob();
}

void TAccountListForm::SaldolisteClick(bool preview)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !hasRow())
        return;
    // Nothing is shown or printed when the balance list cannot be prepared for the current
    // account.
    if (!PrepareBalanceList(*m, currentAccount()))
        return;
    preview ? ShowPrintPreview() : RunPrintJob();
}

void TAccountListForm::OverforSummerClick()
{
    if (TDatabaseModule *m = DatabaseModule)
        TransferSumsToLastYear(*m);
}

void TAccountListForm::VisPosteringerClick()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !hasRow())
        return;
    // The entries are filtered to the current account before the entries list opens modally.
    SetSharedFilter(m->EntriesTable, AccountEntriesFilter(currentAccount()));
    ShowEntriesList(true);
}

void TAccountListForm::Image6Click()
{
    // The menu panel returns the number of the chosen command, which runPanelCommand carries out.
    runPanelCommand(
            BuildMenuPanel(0, 0, QStringLiteral("Regnskap"), QStringLiteral("ZOESP-108"), this));
}

void TAccountListForm::runPanelCommand(int number)
{
    // Numbers without a case (6, 10 to 12, and so on) do nothing.
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        Rediger1Click();
        break;
    case 3:
        // Searches again with the last text stored under LastInputStr rather than asking for one.
        search(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        Slett1Click();
        break;
    case 5:
        ResultatregnskapClick(true);
        break;
    case 7:
        KontolisteClick(false);
        break;
    case 8:
        ShowAccountSetup();
        break;
    case 9:
        close();
        break;
    case 13:
        OppdaterClick();
        break;
    case 31:
        VisAlleClick();
        break;
    case 108:
        VisPosteringerClick();
        break;
    default:
        break;
    }
}

void ShowAccountList(bool modal)
{
    // The window is the list of its table: refused once, it does not open.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("accounts")))
        return;
    // Built on first use and reused afterwards by non-modal calls.
    if (!AccountListForm) {
        AccountListForm = new TAccountListForm;
        DeleteAtQuit(AccountListForm, [] { AccountListForm = nullptr; });
    }
    if (modal) {
        AccountListForm->showModal();
        // A modal list is deleted after it closes; its destructor nulls the pointer, so the next
        // call builds a fresh window.
        delete AccountListForm;
        return;
    }
    ShowInFront(AccountListForm);
}

// ---------------------------------------------------------------- the card

TAccountDataForm::TAccountDataForm(QWidget *parent)
    : TRegisterCardForm(accountTable(), DatabaseModule ? DatabaseModule->AccountSource : nullptr,
                        QStringLiteral("AccountDataForm"), QStringLiteral("Kontodata"), parent)
{
    DataSource *s = source();
    CardFieldPanel *panel = addFieldPanel();
    auto edit = [s, panel](const char *field, const char *name, QWidget *parent) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), parent);
    };
    panel->addField(0, QStringLiteral("Kontonummer:"), edit("account", "AccountEdit", panel));
    panel->addField(0, QStringLiteral("Kontonavn:"), edit("accountname", "NameEdit", panel));
    panel->addField(0, QStringLiteral("Sum:"), edit("sum", "SumEdit", panel));
    panel->addField(0, QStringLiteral("Budsjett:"), edit("budget", "BudgetEdit", panel));
    panel->addField(0, QStringLiteral("Forrige år:"), edit("lastyearsum", "LastYearEdit", panel));
    panel->addField(0, QStringLiteral("MVA-kode:"), edit("vatcode", "VatCodeEdit", panel));
    // Code and bank fields go in column 1, the plain edits and the note in column 0.
    panel->addField(1, QStringLiteral("Konto-kode:"), new VatTypeGroup(s, panel));
    cBank = static_cast<DbCheckBox *>(cardCheck(s, QStringLiteral("bankaccount"),
                                                QStringLiteral("Bankkonto"),
                                                QStringLiteral("cBank"), panel));
    connect(cBank, &QCheckBox::clicked, this, &TAccountDataForm::cBankClick);
    // Both signals are connected, so the bank panel follows user clicks as well as changes from
    // the data link when another record is loaded. cBankClick only sets visibility, so running it
    // twice is harmless.
    connect(cBank, &QCheckBox::toggled, this, &TAccountDataForm::cBankClick);
    panel->addField(1, QString(), cBank);
    auto *bank = new CardFieldPanel(QStringLiteral("BankPanel"), 1, panel);
    bank->addField(0, QStringLiteral("Kontonummer bank:"),
                   edit("bankaccountnumber", "BankAccountEdit", bank));
    bank->addField(0, QStringLiteral("Rente:"), edit("mortage", "MortageEdit", bank));
    bank->addField(0, QStringLiteral("Kreditt:"), edit("credit", "CreditEdit", bank));
    // Kept so that cBankClick can show or hide the whole bank group.
    BankPanel = bank;
    panel->addField(1, QString(), bank);
    auto *note = new DbMemo(s, QStringLiteral("object_text"), panel);
    note->setObjectName(QStringLiteral("NoteMemo"));
    panel->addField(0, QStringLiteral("Notat:"), note, {}, 3);
    panel->finish();

    // "Ny konto" is only offered as the menu's counterpart of saving; a new account comes
    // from the list.
    if (auto *add = PopupMenu1->findChild<QAction *>(QStringLiteral("NyPost1"))) {
        add->setText(QStringLiteral("Ny konto"));
        add->setShortcut(QKeySequence());
        // Every handler of the entry is disconnected, so here it only carries the new text.
        disconnect(add, &QAction::triggered, nullptr, nullptr);
    }
    watchKeys();
    resize(scaledPixels(760, this), scaledPixels(480, this));
}

TAccountDataForm::~TAccountDataForm()
{
    if (AccountDataForm == this)
        AccountDataForm = nullptr;
}

void TAccountDataForm::cBankClick()
{
    // Needs cBank and BankPanel, which the constructor sets before any signal can fire.
    BankPanel->setVisible(cBank->isChecked());
}

void TAccountDataForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("AccountDataForm"), WindowModeName);
    // Run on show, so that the panel matches the record at open and not only after a toggle.
    cBankClick();
    UpdateButtons();
}

void TAccountDataForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("AccountDataForm"), WindowModeName);
}

void TAccountDataForm::updateCaption()
{
    // For current id 42 the title and caption read "Konto [42]".
    const QString caption =
            QStringLiteral("Konto [") + QString::number(currentId()) + QLatin1Char(']');
    setWindowTitle(caption);
    MainPanel->setCaption(caption);
}

void ShowAccountData(bool modal)
{
    if (!DatabaseModule)
        return;
    if (!AccountDataForm) {
        AccountDataForm = new TAccountDataForm;
        DeleteAtQuit(AccountDataForm, [] { AccountDataForm = nullptr; });
    }
    if (modal) {
        AccountDataForm->showModal();
        delete AccountDataForm;
        return;
    }
    AccountDataForm->showCard();
}

// ---------------------------------------------------------------- the settings

TAccountSetupForm::TAccountSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("AccountSetupForm"));
    setWindowTitle(QStringLiteral("Kontoinnstillinger"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Kontoinnstillinger"));
    MainPanel->menuButton()->hide();
    layout->addWidget(MainPanel);
    auto *accounts = new QGroupBox(QStringLiteral(" Standard kontoer: "), this);
    auto *rates = new QGroupBox(QStringLiteral(" Avgifter: "), this);
    auto *accountForm = new QFormLayout(accounts);
    auto *rateForm = new QFormLayout(rates);
    // One line edit per setting, named by its key: account settings go in the left group, the
    // others in the rates group. Fields keeps the settings' order, which formShow and formClose
    // depend on when they index both lists by i.
    for (const AccountSetting &s : AccountSettings()) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(s.key));
        (s.account ? accountForm : rateForm)->addRow(QString::fromUtf8(s.label), e);
        Fields << e;
    }
    auto *body = new QHBoxLayout;
    const int margin = scaledPixels(8, this);
    body->setContentsMargins(margin, margin, margin, margin);
    body->addWidget(accounts);
    body->addWidget(rates);
    layout->addLayout(body, 1);
}

TAccountSetupForm::~TAccountSetupForm()
{
    if (AccountSetupForm == this)
        AccountSetupForm = nullptr;
}

void TAccountSetupForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("AccountSetupForm"), WindowModeName);
    const QList<AccountSetting> &settings = AccountSettings();
    for (int i = 0; i < settings.size(); ++i)
        Fields.at(i)->setText(AccountSettingText(settings.at(i)));
}

void TAccountSetupForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("AccountSetupForm"), WindowModeName);
    const QList<AccountSetting> &settings = AccountSettings();
    for (int i = 0; i < settings.size(); ++i)
        RegWriteString(QString::fromUtf8(settings.at(i).key), Fields.at(i)->text());
}

void ShowAccountSetup()
{
    // Unlike the list, this window is opened without a rights check and is never modal; it is kept
    // for reuse.
    if (!AccountSetupForm) {
        AccountSetupForm = new TAccountSetupForm;
        DeleteAtQuit(AccountSetupForm, [] { AccountSetupForm = nullptr; });
    }
    ShowInFront(AccountSetupForm);
}
