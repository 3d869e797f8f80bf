#include "DataModuleFixture.h"
#include "NextModal.h"
#include "ProgramWindows.h"
#include "TestDatabase.h"

#include "admin/UserAccess.h"
#include "admin/UserList.h"
#include "admin/ui/BackupSetup.h"
#include "admin/ui/BusinessSetup.h"
#include "admin/ui/Calculator.h"
#include "admin/ui/DesktopSetup.h"
#include "admin/ui/FolderSetup.h"
#include "admin/ui/Groups.h"
#include "admin/ui/LogLineWindow.h"
#include "admin/ui/LogViewer.h"
#include "admin/ui/PersonsSelect.h"
#include "admin/ui/Ravlo4Import.h"
#include "admin/ui/RightTriangle.h"
#include "admin/ui/SelectUser.h"
#include "admin/ui/ServerSetup.h"
#include "admin/ui/Setup.h"
#include "admin/ui/SetupAdvanced.h"
#include "admin/ui/StartupSetup.h"
#include "admin/ui/SystemInfo.h"
#include "admin/ui/TFM.h"
#include "admin/ui/TableSetup.h"
#include "admin/ui/TimerUnit.h"
#include "admin/ui/UserAccess.h"
#include "admin/ui/UserData.h"
#include "admin/ui/UserList.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/BvWindow.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/CardParts.h"
#include "core/ui/CentralServerStatus.h"
#include "core/ui/CommonList.h"
#include "core/ui/ConnectUnit.h"
#include "core/ui/DateUnit.h"
#include "core/ui/HttpDownload.h"
#include "core/ui/InputDialog.h"
#include "core/ui/IpCheck.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/ParameterUnit.h"
#include "core/ui/TextEditorWindow.h"
#include "core/ui/WebReaderSetup.h"
#include "core/ui/WindowPlacement.h"
#include "core/ui/YesNoDialog.h"
#include "documents/ui/AssetData.h"
#include "documents/ui/AssetList.h"
#include "documents/ui/AssetSelect.h"
#include "documents/ui/AutoDocumentSetup.h"
#include "documents/ui/BannerData.h"
#include "documents/ui/BannerList.h"
#include "documents/ui/CertificateData.h"
#include "documents/ui/CertificateList.h"
#include "documents/ui/DeviationData.h"
#include "documents/ui/DeviationList.h"
#include "documents/ui/DeviationNew.h"
#include "documents/ui/DeviationStatus.h"
#include "documents/ui/DocumentCertificateData.h"
#include "documents/ui/DocumentData.h"
#include "documents/ui/DocumentDrawList.h"
#include "documents/ui/DocumentList.h"
#include "documents/ui/DocumentNote.h"
#include "documents/ui/DocumentPrint.h"
#include "documents/ui/ImageFullView.h"
#include "documents/ui/NewsData.h"
#include "documents/ui/NewsList.h"
#include "documents/ui/TrayUnit.h"
#include "documents/ui/WebFolderSetup.h"
#include "documents/ui/WebFolderSetupAdvanced.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/DatasetValues.h"
#include "platform/ui/DbControls.h"
#include "printing/ui/PrintPreview.h"
#include "printing/ui/PrintSetup.h"
#include "printing/ui/QrPrint.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarList.h"
#include "projects/ui/CalendarProjectList.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarRegPrint.h"
#include "projects/ui/CalendarRegSum.h"
#include "projects/ui/CalendarTodoList.h"
#include "projects/ui/ItemsProject.h"
#include "projects/ui/JobData.h"
#include "projects/ui/JobList.h"
#include "projects/ui/KmList.h"
#include "projects/ui/ProjectAccount.h"
#include "projects/ui/ProjectCalc.h"
#include "projects/ui/ProjectData.h"
#include "projects/ui/ProjectItems.h"
#include "projects/ui/ProjectList.h"
#include "projects/ui/SubProjectList.h"
#include "projects/ui/WorkSetup.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/CompanyFormat.h"
#include "registers/ui/CompanyInifile.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/ContactData.h"
#include "registers/ui/ContactFormat.h"
#include "registers/ui/ContactImportExport.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/CountryUnit.h"
#include "registers/ui/PostalCodes.h"
#include "registers/ui/PriceUpdate.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductGroup.h"
#include "registers/ui/ProductImport.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductPrint.h"
#include "registers/ui/ProductSetup.h"
#include "registers/ui/ProductStore.h"
#include "registers/ui/ProductTerminal.h"
#include "registers/ui/RegisterWindows.h"
#include "registers/ui/StockLocations.h"
#include "shell/MainUnit.h"
#include "shell/OverUnit.h"
#include "shell/WindowUnit.h"
#include "trade/ui/AccountList.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/IncoTerms.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/InvoiceEHF.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/InvoicePayment.h"
#include "trade/ui/InvoicePrint.h"
#include "trade/ui/InvoiceSetup.h"
#include "trade/ui/ItemStatus.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OfferPrint.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/OrderSetup.h"
#include "trade/ui/POData.h"
#include "trade/ui/POList.h"
#include "trade/ui/ProductSelect.h"
#include "trade/ui/Shop.h"
#include "trade/ui/ShopCashier.h"
#include "trade/ui/ShopCashierSetup.h"
#include "trade/ui/ShopReport.h"
#include "trade/ui/SmallPrinterSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

// The smallest screen the program is used on.
constexpr int ScreenWidth = 1366;
constexpr int ScreenHeight = 768;

struct WindowClass
{
    const char *name;
    std::function<QWidget *()> make;
};

#define WINDOW(T) \
    { \
#T, [] { return static_cast<QWidget *>(new T); } \
    }

// Every window class of the program.
const QList<WindowClass> &windowClasses()
{
    static const QList<WindowClass> all = {
            WINDOW(TDesktopSetupForm),
            WINDOW(TGroupForm),
            WINDOW(TKalkulatorForm),
            {"TMappeOppsettForm",
             [] { return static_cast<QWidget *>(new TMappeOppsettForm(true)); }},
            WINDOW(TPersonsSelectForm),
            WINDOW(TRavlo4ImportForm),
            WINDOW(TSelectUserForm),
            WINDOW(TfmSetup),
            WINDOW(TSetupAdvForm),
            WINDOW(TTFMform),
            WINDOW(TTableSetupForm),
            WINDOW(TTimerForm),
            WINDOW(TOppsettDialog),
            WINDOW(TUserAccessForm),
            WINDOW(TUserDataForm),
            WINDOW(TUserListForm),
            WINDOW(TBackupOppsettForm),
            WINDOW(TSystemInfoForm),
            WINDOW(TLoggForm),
            WINDOW(TLogMemoForm),
            WINDOW(TOppstartForm),
            WINDOW(TServerOppsettForm),
            WINDOW(TPytagorasForm),
            WINDOW(TCommonListForm),
            {"TDatabaseConnectForm",
             [] { return static_cast<QWidget *>(new TDatabaseConnectForm(DatabaseModule)); }},
            WINDOW(THttpDownloadForm),
            WINDOW(TJaNeiForm),
            WINDOW(TLinkForm),
            WINDOW(TMenuPanelForm),
            WINDOW(TParameterForm),
            WINDOW(TSQLform),
            WINDOW(TWebReaderSetupForm),
            WINDOW(TWindowForm),
            WINDOW(TEditorForm),
            WINDOW(TInputForm),
            WINDOW(TIPTestForm),
            WINDOW(TQRprintForm),
            WINDOW(TAssetDataForm),
            WINDOW(TAssetListForm),
            WINDOW(TAssetListPrintForm),
            WINDOW(TAssetSelectForm),
            WINDOW(TAutoDocumentSetupForm),
            WINDOW(TBannerDataForm),
            WINDOW(TBannerListForm),
            WINDOW(TBannerSetupForm),
            WINDOW(TCertificateDataForm),
            WINDOW(TCertificateListForm),
            WINDOW(TDeviationDataForm),
            WINDOW(TDeviationListForm),
            WINDOW(TDeviationNewForm),
            WINDOW(TDeviationStatusForm),
            {"TDocumentCertificateDataForm",
             [] { return static_cast<QWidget *>(new TDocumentCertificateDataForm(true)); }},
            WINDOW(TDocumentDataForm),
            WINDOW(TDocumentDrawListForm),
            WINDOW(TDocumentListForm),
            WINDOW(TDocumentNoteForm),
            WINDOW(TDocumentNotePrintForm),
            WINDOW(TMemoForm),
            WINDOW(TDocumentPrintForm),
            WINDOW(TImageFullViewForm),
            WINDOW(TNewsDataForm),
            WINDOW(TNewsListForm),
            WINDOW(TNewsSetupForm),
            WINDOW(TWebfolderForm),
            WINDOW(TWebfolderAdvForm),
            WINDOW(TPrintSetupForm),
            WINDOW(TPrintForm),
            WINDOW(TCalendarDataForm),
            WINDOW(TCalendarListForm),
            WINDOW(TCalendarProjectListForm),
            WINDOW(TCalendarRegDataForm),
            WINDOW(TCalendarRegListForm),
            WINDOW(TCalendarRegPrintForm),
            WINDOW(TCalendarRegSumForm),
            WINDOW(TCalendarSelectForm),
            WINDOW(TCalendarToDoListForm),
            WINDOW(TDateUnitForm),
            WINDOW(TItemsProjectForm),
            WINDOW(TJobDataForm),
            WINDOW(TJobListForm),
            WINDOW(TKmListForm),
            WINDOW(TProjectAccountForm),
            WINDOW(TProjectPlanPrintForm),
            WINDOW(TProjectCalcForm),
            WINDOW(TProjectDataForm),
            WINDOW(TProjectListForm),
            WINDOW(TProjectPrintForm),
            WINDOW(TSubProjectListForm),
            WINDOW(TSubProjectDataForm),
            WINDOW(TWorkSetupForm),
            WINDOW(TProjectItemsForm),
            WINDOW(TCompanyDataForm),
            WINDOW(TCompanyFormatForm),
            WINDOW(TCompanyIniFileForm),
            WINDOW(TCompanyListForm),
            WINDOW(TCompanySelectForm),
            WINDOW(TContactDataForm),
            WINDOW(TContactFormatForm),
            WINDOW(TContactImportExportForm),
            WINDOW(TContactListForm),
            WINDOW(TCountryUnitForm),
            WINDOW(TProductPriceUpdateForm),
            WINDOW(TProductPriceWeightForm),
            WINDOW(TPackageListForm),
            WINDOW(TProductDataForm),
            WINDOW(TProductTecDataForm),
            WINDOW(TProductGroupListForm),
            WINDOW(TProductGroupDataForm),
            WINDOW(TProductImportForm),
            WINDOW(TProductImportDiscountForm),
            WINDOW(TProductListForm),
            WINDOW(TProductPrintForm),
            WINDOW(TProductLabelPrintForm),
            WINDOW(TProductSetupForm),
            WINDOW(TProductStoreForm),
            WINDOW(TProductStatusForm),
            WINDOW(TProductCountForm),
            WINDOW(TProductTerminalForm),
            WINDOW(TProductTerminalDialogForm),
            WINDOW(TProductLocationSelectForm),
            WINDOW(TProductUpdateForm),
            WINDOW(TPostnummerForm),
            WINDOW(TAccountListForm),
            WINDOW(TAccountDataForm),
            WINDOW(TAccountSetupForm),
            WINDOW(TEntriesListForm),
            WINDOW(TEntriesDataForm),
            WINDOW(TIncoTermsForm),
            WINDOW(TInvoiceDataForm),
            WINDOW(TInvoiceMemoForm),
            WINDOW(TInvoiceEHFform),
            WINDOW(TInvoiceListForm),
            WINDOW(TInvoiceStatusForm),
            WINDOW(TInvoicePaymentForm),
            WINDOW(TInvoicePrintForm),
            WINDOW(TInvoiceSetupForm),
            WINDOW(TItemStatusForm),
            WINDOW(TItemsAddForm),
            WINDOW(TItemsListForm),
            WINDOW(TItemsStatusForm),
            WINDOW(TItemsSumForm),
            WINDOW(TOfferDataForm),
            WINDOW(TOfferMemoForm),
            WINDOW(TOfferListForm),
            WINDOW(TOfferStatusForm),
            WINDOW(TOfferPrintForm),
            WINDOW(TOrderDataForm),
            WINDOW(TOrderMemoForm),
            WINDOW(TOrderListForm),
            WINDOW(TOrderStatusForm),
            WINDOW(TOrderPrintForm),
            WINDOW(TOrderDeliveryPrintForm),
            WINDOW(TOrderListPrintForm),
            WINDOW(TOrderSetupForm),
            WINDOW(TPODataForm),
            WINDOW(TPOMemoForm),
            WINDOW(TPOprintForm),
            WINDOW(TPOPaymentForm),
            WINDOW(TPOListForm),
            WINDOW(TPOStatusForm),
            WINDOW(TProductSelectForm),
            WINDOW(TShopForm),
            WINDOW(TShopCashierForm),
            WINDOW(TShopCashierSetupForm),
            WINDOW(TShopReportForm),
            WINDOW(TSmallPrinterSetupForm),
    };
    return all;
}

#undef WINDOW

// A card of the program, brought up on its dataset's first row.
struct CardClass
{
    const char *name;
    std::function<BvWindow *()> show;
    bool document = false; // a trade document card: it posts its edit as it closes
};

Dataset *openFirst(Dataset *ds)
{
    if (ds && !ds->isActive())
        DatabaseModule->TableOpen(ds, false, false);
    if (ds && ds->isActive())
        ds->first();
    return ds;
}

// Shows a register card on its own dataset's first row.
template<class T>
BvWindow *showRegisterCard(T *card)
{
    openFirst(card->dataset());
    card->showCard();
    return card;
}

const QList<CardClass> &cardClasses()
{
    static const QList<CardClass> all = {
            {"Brukerdata",
             [] {
                 ShowUserData(false);
                 return showRegisterCard(UserDataForm);
             }},
            {"Brukertilgang",
             [] {
                 ShowUserAccess(false);
                 return showRegisterCard(UserAccessForm);
             }},
            {"Utstyr", [] { return showRegisterCard(EnsureAssetDataForm()); }},
            {"Sertifikat", [] { return showRegisterCard(EnsureCertificateDataForm()); }},
            {"Avvik", [] { return showRegisterCard(EnsureDeviationDataForm()); }},
            {"Dokument", [] { return showRegisterCard(EnsureDocumentDataForm()); }},
            {"Web-objekt", [] { return showRegisterCard(EnsureBannerDataForm()); }},
            {"Nyhet", [] { return showRegisterCard(EnsureNewsDataForm()); }},
            {"Kalenderdata", [] { return showRegisterCard(EnsureCalendarDataForm()); }},
            {"Timedata", [] { return showRegisterCard(EnsureCalendarRegDataForm()); }},
            {"Standardjobb", [] { return showRegisterCard(EnsureJobDataForm()); }},
            {"Prosjekt", [] { return showRegisterCard(EnsureProjectDataForm()); }},
            {"System", [] { return showRegisterCard(EnsureSubProjectDataForm()); }},
            {"Firma", [] { return showRegisterCard(EnsureCompanyDataForm()); }},
            {"Kontakt", [] { return showRegisterCard(EnsureContactDataForm()); }},
            {"Vare", [] { return showRegisterCard(EnsureProductDataForm()); }},
            {"Tekniske data", [] { return showRegisterCard(EnsureProductTecDataForm()); }},
            {"Varegruppe", [] { return showRegisterCard(EnsureProductGroupDataForm()); }},
            {"Konto",
             [] {
                 openFirst(DatabaseModule->AccountTable);
                 ShowAccountData(false);
                 return showRegisterCard(AccountDataForm);
             }},
            {"Postering",
             [] {
                 openFirst(DatabaseModule->EntriesTable);
                 ShowEntryForm(false);
                 return showRegisterCard(EntriesDataForm);
             }},
            {"Ordre",
             [] {
                 openFirst(DatabaseModule->OrderTable);
                 ShowOrderDataForm();
                 return static_cast<BvWindow *>(OrderDataForm);
             },
             true},
            {"Tilbud",
             [] {
                 openFirst(DatabaseModule->OfferTable);
                 ShowOfferDataForm();
                 return static_cast<BvWindow *>(OfferDataForm);
             },
             true},
            {"Innkjøp",
             [] {
                 openFirst(DatabaseModule->POTable);
                 ShowPOForm(false);
                 return static_cast<BvWindow *>(PODataForm);
             },
             true},
            {"Faktura",
             [] {
                 openFirst(DatabaseModule->InvoiceTable);
                 ShowInvoiceForm(false);
                 return static_cast<BvWindow *>(InvoiceDataForm);
             },
             true},
    };
    return all;
}

// The lists a command opens over a query of their own, rather than a module panel.
const QList<std::pair<const char *, std::function<void()>>> &commandLists()
{
    static const QList<std::pair<const char *, std::function<void()>>> all = {
            {"Timefordeling",
             [] {
                 SetPeriod(QDate(2026, 11, 1), QDate(2026, 12, 31));
                 CalendarOnlyMine = false;
                 if (DatabaseModule->SumHoursByOrder())
                     ShowCalendarProjectList(&TDatabaseModule::SumHoursByOrder);
             }},
            // The stock of the order card's lines.
            {"Lagerstatus",
             [] {
                 openFirst(DatabaseModule->OrderTable);
                 ShowOrderDataForm();
                 ShowItemStock();
             }},
            {"Forbruk av varer",
             [] {
                 SetPeriod(QDate(2026, 11, 1), QDate(2026, 12, 31));
                 ShowProductCount();
             }},
    };
    return all;
}

// Lists with titles to click that no module panel opens, and grids a list shows on a command.
const QList<std::pair<const char *, std::function<void()>>> &moreSortedLists()
{
    static const QList<std::pair<const char *, std::function<void()>>> all = {
            {"Personal", [] { ShowUserList(false); }},
            {"Systemer",
             [] {
                 openFirst(DatabaseModule->ProjectTable);
                 ShowSubProjectList();
             }},
            {"Pakkelinjer",
             [] {
                 openFirst(DatabaseModule->ProductTable);
                 ShowPackageList();
             }},
            {"Reiseregning", [] { ShowKmList(); }},
            {"Kontakter, administratormodus",
             [] {
                 ShowContactList();
                 ContactListForm->Administratormodus1Click();
             }},
    };
    return all;
}

// A window opened from a modal one: what shows the modal window, what opens the other from
// it (as its command does), and which window that is.
struct Route
{
    const char *name;
    std::function<void()> showModal;
    std::function<void()> open;
    std::function<QWidget *()> opened;
};

const QList<Route> &routes()
{
    static const QList<Route> all = {
            {"Personal, Rediger: Brukerdata", [] { ShowUserList(true); },
             [] { UserListForm->Rediger1Click(); }, [] { return UserDataForm; }},
            {"Personal, Tilgang: Brukertilgang", [] { ShowUserList(true); },
             [] { UserListForm->Brukertilgang1Click(); }, [] { return UserAccessForm; }},
            {"Programinformasjon: loggen", [] { ShowSystemInfo(true); },
             [] { SystemInfoForm->ProgClick(); }, [] { return LoggForm; }},
            {"Programinformasjon: innstillingsfilen", [] { ShowSystemInfo(true); },
             [] { SystemInfoForm->IniFileClick(); }, [] { return EditorForm; }},
            {"Kassarapport: kalkulator", [] { ShowShopReport(); }, [] { ShowCalculator(); },
             [] { return KalkulatorForm; }},
    };
    return all;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The smallest the window can be made, its frame included.
QSize smallestOf(const QWidget *w)
{
    const QSize frame = w->frameGeometry().size() - w->size();
    return w->minimumSizeHint().expandedTo(w->minimumSize()) + frame;
}

// The window lies on its screen's work area and can be made as small as that.
bool fitsTheScreen(const QWidget *w)
{
    const QRect area = w->screen()->availableGeometry();
    const QSize smallest = smallestOf(w);
    return area.contains(w->frameGeometry()) && smallest.width() <= area.width() &&
            smallest.height() <= area.height();
}

QString fitText(const QWidget *w)
{
    const QSize smallest = smallestOf(w);
    return rectText(w->frameGeometry()) +
            QStringLiteral(", at least %1x%2").arg(smallest.width()).arg(smallest.height());
}

// Adds what each visible widget of a kind shows, by its name and place; a null text leaves
// the widget out.
template<class W, class Text>
void addShown(QStringList &shown, QWidget *window, const char *kind, const QStringList &leftOut,
              Text text)
{
    int index = 0;
    for (const W *w : window->findChildren<W *>()) {
        const QString t =
                w->isVisibleTo(window) && !leftOut.contains(w->objectName()) ? text(w) : QString();
        if (!t.isNull())
            shown << QStringLiteral("%1 %2#%3: %4")
                             .arg(QLatin1String(kind), w->objectName())
                             .arg(index)
                             .arg(t);
        ++index;
    }
}

// What a window shows of its rows, field by field: every label, field and list box by its
// name, the ticks, and every cell of its grids. Read twice, equal texts mean the window shows
// the same rows.
QStringList shownTexts(QWidget *window, const QStringList &leftOut = {})
{
    QStringList shown;
    addShown<QLabel>(shown, window, "label", leftOut, [](const QLabel *l) { return l->text(); });
    addShown<QLineEdit>(shown, window, "edit", leftOut, [](const QLineEdit *e) {
        // A list box's own edit is read with the box.
        return qobject_cast<QComboBox *>(e->parentWidget()) ? QString() : e->text();
    });
    addShown<QComboBox>(shown, window, "list", leftOut,
                        [](const QComboBox *c) { return c->currentText(); });
    addShown<QPlainTextEdit>(shown, window, "memo", leftOut,
                             [](const QPlainTextEdit *e) { return e->toPlainText(); });
    addShown<QAbstractButton>(shown, window, "tick", leftOut, [](const QAbstractButton *b) {
        return !b->isCheckable() ? QString()
                : b->isChecked() ? QStringLiteral("x")
                                 : QStringLiteral("-");
    });
    addShown<QTableView>(shown, window, "grid", leftOut, [&leftOut](const QTableView *grid) {
        const QAbstractItemModel *model = grid->model();
        if (!model)
            return QString();
        const auto *rows = qobject_cast<const DatasetModel *>(model);
        QStringList lines {QString::number(model->rowCount()) + QStringLiteral(" rows")};
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column) {
                if (!rows || !leftOut.contains(rows->fieldName(column)))
                    cells << model->index(row, column).data().toString();
            }
            lines << cells.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n'));
    });
    return shown;
}

// The texts that differ, for the failure's message.
QString differences(const QStringList &before, const QStringList &after)
{
    QStringList lines;
    for (qsizetype i = 0; i < qMax(before.size(), after.size()); ++i) {
        if (before.value(i) != after.value(i))
            lines << QStringLiteral("\n  before: ") + before.value(i) +
                            QStringLiteral("\n  after:  ") + after.value(i);
        if (lines.size() >= 6)
            break;
    }
    return lines.join(QString());
}

// The visible windows of the program, the main window and its side window left out.
QList<QWidget *> shownWindows(const QWidget *main)
{
    return ShownWindows({main, OverForm});
}
} // namespace

// Every window of the program on the smallest screen it is used on, every card closing with
// Escape, and windows opened from modal ones within reach.
class TestEveryWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void everyWindowFitsTheScreen_data();
    void everyWindowFitsTheScreen();
    void noColumnTitleIsCut_data();
    void noColumnTitleIsCut();
    void noDateAndTimeIsCut_data();
    void noDateAndTimeIsCut();
    void documentCardsWithTheirRowsFitTheScreen_data();
    void documentCardsWithTheirRowsFitTheScreen();
    void escapeClosesEveryCard_data();
    void escapeClosesEveryCard();
    void refusedValueKeepsEveryCardInEdit_data();
    void refusedValueKeepsEveryCardInEdit();
    void impossibleDateToldOnceInEveryCard_data();
    void impossibleDateToldOnceInEveryCard();
    void windowsOpenedFromModalOnesAreModalOnThem_data();
    void windowsOpenedFromModalOnesAreModalOnThem();
    void everyWindowShowsItsRowsAfterChangeOfUser_data();
    void everyWindowShowsItsRowsAfterChangeOfUser();
    void cardShowsStoredRowAfterRefusedSave_data();
    void cardShowsStoredRowAfterRefusedSave();
    void noMnemonicShownAsACharacter_data();
    void noMnemonicShownAsACharacter();
    void noHiddenEntryKeyIsDead_data();
    void noHiddenEntryKeyIsDead();
    void everyColumnTitleSorts_data();
    void everyColumnTitleSorts();

private:
    // "Bytt bruker" as the user does it: the status strip's user, the name typed in the
    // picker, the row double-clicked, the password given when asked.
    void changeUserTo(const QString &name, const QString &password);
    // Håkon, who may do everything, logged on with every window closed.
    void logOnAsAdministrator();
    // The windows a row of everyWindowShowsItsRowsAfterChangeOfUser's table opens, as the user
    // opens them, painted.
    QList<QWidget *> openAsTheUserDoes(int card, int module, int command);

    std::unique_ptr<DataModuleFixture> f;
    std::unique_ptr<TMainForm6> m_main;
    QTimer m_modalCloser;
    QWidget *m_underTest = nullptr;
    QString m_account; // Håkon's account on the server, for the way back
};

void TestEveryWindow::initTestCase()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(screen.size(), QSize(ScreenWidth, ScreenHeight));
    setUpWindowLook();
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    DatabaseServer = TestDatabase::socketPath();
    DatabaseName = f->database().name();
    RegWriteBool(QStringLiteral("NotLoadParameters"), true);
    RegWriteBool(QStringLiteral("NotCheckForUpdates"), true);
    LoggedOnUserName = QStringLiteral("hakon");
    IsAdministrator = true;
    m_main = std::make_unique<TMainForm6>();
    MainForm6 = m_main.get();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // A window that opens a modal one of its own as it shows (a question, a picker) is not
    // what is judged here: those are closed as they come.
    m_modalCloser.setInterval(50);
    connect(&m_modalCloser, &QTimer::timeout, this, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != m_underTest)
            modal->close();
    });
}

void TestEveryWindow::cleanupTestCase()
{
    m_modalCloser.stop();
    if (!m_account.isEmpty()) {
        QSqlQuery q(f->db());
        q.exec(QStringLiteral("DROP USER IF EXISTS '") + m_account + QStringLiteral("'@'%'"));
    }
    DeleteWindowsBut(m_main.get());
    m_main.reset();
    MainForm6 = nullptr;
    f.reset();
}

void TestEveryWindow::init()
{
    WindowModeName = QStringLiteral("WinFrame");
}

void TestEveryWindow::cleanup()
{
    m_modalCloser.stop();
    m_underTest = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != m_main.get() && w->isVisible() && w != OverForm)
            w->hide();
    }
}

void TestEveryWindow::everyWindowFitsTheScreen_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("mode");
    for (int i = 0; i < windowClasses().size(); ++i) {
        for (const char *mode : {"WinFrame", "Win7"}) {
            QTest::addRow("%s %s", windowClasses().at(i).name, mode)
                    << i << QString::fromLatin1(mode);
        }
    }
}

// "Avvik" was 1366×880 on a 768-pixel screen, "Programinformasjon" filled it: every window,
// shown as the program shows it, lies on the screen, and can be made as small as the screen
// (what does not fit scrolls).
void TestEveryWindow::everyWindowFitsTheScreen()
{
    QFETCH(int, index);
    QFETCH(QString, mode);
    WindowModeName = mode;
    std::unique_ptr<QWidget> w(windowClasses().at(index).make());
    m_underTest = w.get();
    m_modalCloser.start();
    w->show();
    QCoreApplication::processEvents();
    m_modalCloser.stop();
    QVERIFY2(fitsTheScreen(w.get()), qPrintable(fitText(w.get())));
    w->hide();
}

void TestEveryWindow::noColumnTitleIsCut_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < windowClasses().size(); ++i)
        QTest::addRow("%s", windowClasses().at(i).name) << i;
}

// "Jtstyrde", "ninimum", "naksimur": a grid's column was narrower than its title. Every
// column a window's grids show is as wide as its title in the header's bold type.
void TestEveryWindow::noColumnTitleIsCut()
{
    QFETCH(int, index);
    std::unique_ptr<QWidget> w(windowClasses().at(index).make());
    m_underTest = w.get();
    m_modalCloser.start();
    w->show();
    QCoreApplication::processEvents();
    m_modalCloser.stop();
    QStringList cut;
    for (QTableView *grid : w->findChildren<QTableView *>()) {
        QHeaderView *header = grid->horizontalHeader();
        if (!grid->model() || header->isHidden() ||
            grid->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QFont bold = header->font();
        bold.setBold(true);
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < header->count(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0 || title.isEmpty())
                continue;
            const int needed = QFontMetrics(bold).size(0, title).width() + 2 * margin;
            if (header->sectionSize(c) < needed)
                cut << QStringLiteral("%1 \"%2\" %3<%4")
                                .arg(grid->objectName(), title)
                                .arg(header->sectionSize(c))
                                .arg(needed);
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    w->hide();
}

void TestEveryWindow::noMnemonicShownAsACharacter_data()
{
    noColumnTitleIsCut_data();
}

// "&Avdeling" and "Time&konto" read with the "&" in the company settings: no text a window
// shows as it stands (a label with no box to lead to, a title, a column title, a list's entry,
// a hint) carries an "&" meant to mark a letter.
void TestEveryWindow::noMnemonicShownAsACharacter()
{
    QFETCH(int, index);
    std::unique_ptr<QWidget> w(windowClasses().at(index).make());
    m_underTest = w.get();
    m_modalCloser.start();
    w->show();
    QCoreApplication::processEvents();
    m_modalCloser.stop();
    static const QRegularExpression mnemonic(QStringLiteral("&[^\\s&]"));
    QStringList shown;
    const auto check = [&](const QString &where, const QString &text) {
        if (!Qt::mightBeRichText(text) && text.contains(mnemonic))
            shown << where + QStringLiteral(" \"") + text + QLatin1Char('"');
    };
    QList<QWidget *> widgets = w->findChildren<QWidget *>();
    widgets.prepend(w.get());
    for (QWidget *widget : std::as_const(widgets)) {
        const QString name = widget->objectName();
        if (widget->isWindow())
            check(QStringLiteral("title"), widget->windowTitle());
        check(name + QStringLiteral(" hint"), widget->toolTip());
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->buddy())
            check(name, label->text());
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                check(name, combo->itemText(i));
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            QAbstractItemModel *model = view->model();
            for (int c = 0; c < model->columnCount(); ++c)
                check(name, model->headerData(c, Qt::Horizontal).toString());
            if (qobject_cast<QListView *>(view)) {
                for (int r = 0; r < model->rowCount(); ++r)
                    check(name, model->index(r, 0).data().toString());
            }
        }
    }
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QStringLiteral(", "))));
    w->hide();
}

void TestEveryWindow::noHiddenEntryKeyIsDead_data()
{
    noColumnTitleIsCut_data();
}

// The company card's "Admin" and the contact list's administrator entries did nothing on their
// keys: a hidden action answers none. Every key an entry of a window shows for is answered;
// aside are the access window's moves, off on purpose for its one row, and the product list's
// "Hent til ordre", shown with its key while a document is open to fetch into.
void TestEveryWindow::noHiddenEntryKeyIsDead()
{
    QFETCH(int, index);
    std::unique_ptr<QWidget> w(windowClasses().at(index).make());
    m_underTest = w.get();
    m_modalCloser.start();
    w->show();
    QCoreApplication::processEvents();
    m_modalCloser.stop();
    const QStringList offOnPurpose = {QStringLiteral("TUserAccessForm NyPost1"),
                                      QStringLiteral("TUserAccessForm ForrigePost1"),
                                      QStringLiteral("TUserAccessForm NestePost1"),
                                      QStringLiteral("TProductListForm HentTilOrdre1")};
    QList<QKeySequence> answered;
    QList<QAction *> actions = w->findChildren<QAction *>();
    for (QAction *a : std::as_const(actions)) {
        if (a->isVisible())
            answered << a->shortcuts();
    }
    QStringList dead;
    for (QAction *a : std::as_const(actions)) {
        const QString name = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                a->objectName();
        if (a->isVisible() || a->shortcut().isEmpty() || offOnPurpose.contains(name))
            continue;
        bool elsewhere = false;
        for (const QKeySequence &key : a->shortcuts())
            elsewhere = elsewhere || answered.contains(key);
        if (!elsewhere)
            dead << name + QStringLiteral(" (") + a->shortcut().toString() + QLatin1Char(')');
    }
    QVERIFY2(dead.isEmpty(), qPrintable(dead.join(QStringLiteral(", "))));
    w->hide();
}

void TestEveryWindow::noDateAndTimeIsCut_data()
{
    noColumnTitleIsCut_data();
}

// "02.11.2026 08:0…" in Varetransaksjoner, Nyheter, Vareuttak and Dokument: every column of a
// date and time is as wide as a date and time written out in the grid's type.
void TestEveryWindow::noDateAndTimeIsCut()
{
    QFETCH(int, index);
    std::unique_ptr<QWidget> w(windowClasses().at(index).make());
    m_underTest = w.get();
    m_modalCloser.start();
    w->show();
    QCoreApplication::processEvents();
    m_modalCloser.stop();
    const QString widest = DatasetValues::displayText(
            QDateTime(QDate(2026, 12, 28), QTime(20, 58, 58)), FieldType::DateTime, -1);
    QStringList cut;
    for (QTableView *grid : w->findChildren<QTableView *>()) {
        auto *model = qobject_cast<DatasetModel *>(grid->model());
        Dataset *ds = model ? model->dataset() : nullptr;
        if (!ds || !ds->isActive())
            continue;
        const int needed = grid->fontMetrics().horizontalAdvance(widest);
        for (int c = 0; c < model->columnCount(); ++c) {
            const Field field = ds->findField(model->fieldName(c));
            if (!field.isValid() || field.type() != FieldType::DateTime ||
                grid->horizontalHeader()->isSectionHidden(c))
                continue;
            if (grid->columnWidth(c) < needed)
                cut << QStringLiteral("%1 %2 %3<%4")
                                .arg(grid->objectName(), field.name())
                                .arg(grid->columnWidth(c))
                                .arg(needed);
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    w->hide();
}

void TestEveryWindow::documentCardsWithTheirRowsFitTheScreen_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cardClasses().size(); ++i) {
        if (cardClasses().at(i).document)
            QTest::addRow("%s", cardClasses().at(i).name) << i;
    }
}

// The purchase-order card was 1672 px wide on order 7012 (its right column cut off) and its
// payment window opened 154 px right of centre: a document card holding the sample's row and
// lines fits the screen, and the window it opens stands in its middle.
void TestEveryWindow::documentCardsWithTheirRowsFitTheScreen()
{
    QFETCH(int, index);
    // A company, an order and a project with texts as long as their columns take: the
    // look-ups offer them.
    const QString longText = QStringLiteral("LANGT NAVN ").repeated(8).left(80).trimmed();
    QVERIFY(f->exec(QStringLiteral("INSERT IGNORE INTO company (id, companyname) VALUES "
                                   "(990, '%1')")
                            .arg(longText)));
    QVERIFY(f->exec(QStringLiteral("INSERT IGNORE INTO orders (id, ordernumber, subject) VALUES "
                                   "(990, '5990', '%1')")
                            .arg(longText)));
    QVERIFY(f->exec(QStringLiteral("INSERT IGNORE INTO project (id, projectnumber, projectname, "
                                   "projectstatus) VALUES (990, 'P-990', '%1', 10)")
                            .arg(longText)));
    // The look-up lists the log-on opens: the cards' choosers hold their rows.
    for (const TDatabaseModule::LookupStep &step : DatabaseModule->LogonLookupSteps())
        QVERIFY(step.query->refresh());
    QVERIFY(DatabaseModule->OrderTable->refresh());
    m_modalCloser.start();
    BvWindow *card = cardClasses().at(index).show();
    m_modalCloser.stop();
    QVERIFY(card);
    QVERIFY(QTest::qWaitForWindowExposed(card));
    QCoreApplication::processEvents();
    QVERIFY2(fitsTheScreen(card), qPrintable(fitText(card)));
    // The desktop tells its theme (a change, or its settings arriving after the start): every
    // control measures itself again, the look-ups with their rows by then.
    QEvent theme(QEvent::ThemeChange);
    for (QWidget *w : QApplication::allWidgets())
        QCoreApplication::sendEvent(w, &theme);
    QCoreApplication::processEvents();
    QVERIFY2(fitsTheScreen(card), qPrintable(fitText(card)));
    if (card == PODataForm) {
        card->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(card));
        std::unique_ptr<TPOPaymentForm> payment(new TPOPaymentForm);
        payment->show();
        QVERIFY(QTest::qWaitForWindowExposed(payment.get()));
        const QPoint offset = payment->frameGeometry().center() - card->frameGeometry().center();
        payment->close();
        QVERIFY2(qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }
    card->close();
}

void TestEveryWindow::escapeClosesEveryCard_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("byEscape");
    for (int i = 0; i < cardClasses().size(); ++i) {
        QTest::addRow("%s", cardClasses().at(i).name) << i << false << true;
        if (!cardClasses().at(i).document) {
            QTest::addRow("%s, edited", cardClasses().at(i).name) << i << true << true;
            QTest::addRow("%s, edited, close command", cardClasses().at(i).name)
                    << i << true << false;
        }
    }
}

// Escape did nothing on "Kalenderdata" and the time registration card: every card closes with
// it; one with its row in edit asks first whether to save it ("Nei" leaves the row as it was).
// The close command asks the same, or saves where the card's close does: a card closed by its
// close picture kept the edit pending.
void TestEveryWindow::escapeClosesEveryCard()
{
    QFETCH(int, index);
    QFETCH(bool, edited);
    QFETCH(bool, byEscape);
    BvWindow *card = cardClasses().at(index).show();
    QVERIFY(card);
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto *registerCard = qobject_cast<TRegisterCardForm *>(card);
    if (edited) {
        QVERIFY(registerCard);
        Dataset *ds = registerCard->dataset();
        QVERIFY(registerCard->hasRow() ? ds->edit() : ds->insert());
    }
    card->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(card));
    f->prompt().questions.clear();
    f->prompt().yesNoAnswers = {false};
    if (byEscape) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == card ? focus : card, Qt::Key_Escape);
    } else {
        card->close();
    }
    QTRY_VERIFY(!card->isVisible());
    if (edited && registerCard) {
        if (!byEscape && registerCard->savesOnClose())
            QVERIFY(f->prompt().questions.isEmpty());
        else
            QCOMPARE(f->prompt().questions,
                     QStringList {QStringLiteral("Vil du lagre endringene?")});
        QVERIFY(!registerCard->dataset()->isEditing());
    }
}

void TestEveryWindow::refusedValueKeepsEveryCardInEdit_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cardClasses().size(); ++i)
        QTest::addRow("%s", cardClasses().at(i).name) << i;
}

// Each number and date field of every card, given a value it refuses and then "Lagre": the
// card stays in edit with the text shown and the row stored as it was. A date that does not
// exist was saved as the date before it, a sale price replaced while the field showed another.
void TestEveryWindow::refusedValueKeepsEveryCardInEdit()
{
    QFETCH(int, index);
    BvWindow *card = cardClasses().at(index).show();
    QVERIFY(card);
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto *caption = card->findChild<CardCaption *>();
    QVERIFY(caption);
    struct Typed
    {
        QLineEdit *edit;
        DbFieldLink *link;
        QString refused;
    };
    QList<Typed> fields;
    for (DbEdit *e : card->findChildren<DbEdit *>()) {
        const Field f = e->link()->field();
        if (f.isValid() && e->isVisibleTo(card) &&
            (f.type() == FieldType::Integer || f.type() == FieldType::LargeInt ||
             f.type() == FieldType::Float))
            fields.append({e, e->link(), QStringLiteral("12x")});
    }
    for (DbDateEdit *e : card->findChildren<DbDateEdit *>()) {
        if (e->link()->field().isValid() && e->isVisibleTo(card))
            fields.append({e, e->link(), QStringLiteral("31.02.2026")});
    }
    int tried = 0;
    for (const Typed &t : std::as_const(fields)) {
        const QString name = t.edit->objectName();
        Dataset *ds = t.link->field().dataset();
        if (ds->isEditing())
            ds->cancel();
        // A list left filtered by an earlier test: every row.
        if (ds->isEmpty() && ds->kind() == Dataset::Kind::Table && !ds->filterSql().isEmpty())
            ds->setFilterSql(QString());
        if (t.edit->isReadOnly() || ds->isEmpty())
            continue;
        const QVariant before = t.link->field().value();
        t.edit->setFocus();
        t.edit->selectAll();
        QTest::keyClicks(t.edit, t.refused);
        if (t.edit->text() != t.refused)
            continue; // a field that takes fewer characters: nothing held
        ++tried;
        f->prompt().messages.clear();
        caption->saveButton()->click();
        QVERIFY2(ds->isEditing(), qPrintable(name));
        QCOMPARE(t.edit->text(), t.refused);
        // One box: the save's, or the field's own where the save took the focus from it.
        QVERIFY2(f->prompt().messages.size() == 1 &&
                         f->prompt().messages.constFirst().contains(t.refused),
                 qPrintable(name + QStringLiteral(": ") + f->prompt().messages.join(u'|')));
        ds->cancel();
        ds->refreshRecord();
        QVERIFY2(t.link->field().value() == before, qPrintable(name));
    }
    if (tried == 0)
        qInfo("%s: no number or date field to type into", cardClasses().at(index).name);
}

void TestEveryWindow::impossibleDateToldOnceInEveryCard_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cardClasses().size(); ++i)
        QTest::addRow("%s", cardClasses().at(i).name) << i;
}

// Each date box of every card, 31.02.2026 typed key by key, Tab, then "Lagre": one box for the
// one refusal (leaving the box said it, then the save said it again), the box marked, the card
// in edit and nothing stored.
void TestEveryWindow::impossibleDateToldOnceInEveryCard()
{
    QFETCH(int, index);
    BvWindow *card = cardClasses().at(index).show();
    QVERIFY(card);
    QVERIFY(QTest::qWaitForWindowExposed(card));
    QApplication::setActiveWindow(card);
    auto *caption = card->findChild<CardCaption *>();
    QVERIFY(caption);
    const QString refused = QStringLiteral("31.02.2026");
    int tried = 0;
    for (DateBox *box : card->findChildren<DateBox *>()) {
        if (!box->isVisibleTo(card))
            continue;
        auto *bound = qobject_cast<DbDateEdit *>(box);
        Dataset *ds = bound ? bound->link()->field().dataset() : nullptr;
        if (bound && !ds)
            continue;
        if (!ds) {
            auto *registerCard = qobject_cast<TRegisterCardForm *>(card);
            QVERIFY(registerCard);
            ds = registerCard->dataset();
        }
        if (ds->isEditing())
            ds->cancel();
        if (ds->isEmpty() && ds->kind() == Dataset::Kind::Table && !ds->filterSql().isEmpty())
            ds->setFilterSql(QString());
        if (box->isReadOnly() || ds->isEmpty())
            continue;
        const QString name = box->objectName();
        const QStringList before = f->tableChecksums();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, refused);
        if (box->text() != refused)
            continue;
        ++tried;
        f->prompt().messages.clear();
        QTest::keyClick(box, Qt::Key_Tab);
        caption->saveButton()->click();
        QVERIFY2(f->prompt().messages.size() == 1,
                 qPrintable(name + QStringLiteral(": ") + f->prompt().messages.join(u'|')));
        QVERIFY2(f->prompt().messages.constFirst().contains(refused), qPrintable(name));
        QVERIFY2(ds->isEditing(), qPrintable(name));
        QCOMPARE(box->text(), refused);
        QVERIFY2(IsMarkedRefused(box), qPrintable(name));
        QCOMPARE(f->tableChecksums(), before);
        ds->cancel();
        ds->refreshRecord();
    }
    if (tried == 0)
        qInfo("%s: no date box to type into", cardClasses().at(index).name);
}

void TestEveryWindow::windowsOpenedFromModalOnesAreModalOnThem_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < routes().size(); ++i)
        QTest::addRow("%s", routes().at(i).name) << i;
}

// Personal's card and "Tilgang" opened behind the modal list, out of reach: a window opened
// from a modal window is modal on it, in front and taking the input.
void TestEveryWindow::windowsOpenedFromModalOnesAreModalOnThem()
{
    QFETCH(int, index);
    const Route &route = routes().at(index);
    bool checked = false;
    onNextModal([&](QWidget *modal) {
        route.open();
        QWidget *opened = route.opened();
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        QCOMPARE(opened->windowModality(), Qt::ApplicationModal);
        QCOMPARE(opened->windowHandle()->transientParent(), modal->windowHandle());
        QCOMPARE(QApplication::activeModalWidget(), opened);
        opened->close();
        QVERIFY(!opened->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), modal);
        checked = true;
        modal->close();
    });
    route.showModal();
    QVERIFY(checked);
}

void TestEveryWindow::logOnAsAdministrator()
{
    if (m_account.isEmpty()) {
        m_account = QStringLiteral("bvw") +
                QString::number(QRandomGenerator::global()->generate64() % 100000000000ULL, 36);
        QVERIFY(CreateServerAccount(f->db(), m_account, QStringLiteral("hakons-passord")));
        QVERIFY(f->exec(QStringLiteral("UPDATE users SET username='") + m_account +
                        QStringLiteral("' WHERE id=1")));
        InstallSelectUser();
    }
    for (QWidget *w : shownWindows(m_main.get()))
        w->close();
    QVERIFY(shownWindows(m_main.get()).isEmpty());
    m_main->show();
    if (CurrentUserId != 1 || IsAdministrator) {
        IsAdministrator = true;
        QVERIFY(ChangeToUserId(1));
        // The calendar as the log-on filters it.
        DatabaseModule->SetCalendarFilter(QString());
        m_main->FormShow();
    }
    QCOMPARE(CurrentUserId, 1);
    QVERIFY(!IsAdministrator);
    f->prompt().messages.clear();
}

void TestEveryWindow::changeUserTo(const QString &name, const QString &password)
{
    if (!password.isEmpty())
        f->prompt().inputAnswers << password;
    bool chosen = false;
    runOnNextModal([&chosen, name](QWidget *modal) {
        auto *picker = qobject_cast<TSelectUserForm *>(modal);
        QVERIFY(picker);
        QTest::keyClicks(picker->SearchEdit, name);
        picker->GridDblClick();
        chosen = !picker->isVisible();
        if (!chosen)
            picker->close();
    });
    QTest::mouseClick(m_main->TrayFrame1->CompanyLabel, Qt::LeftButton);
    QVERIFY(chosen);
}

void TestEveryWindow::everyWindowShowsItsRowsAfterChangeOfUser_data()
{
    QTest::addColumn<int>("card"); // -1: a list
    QTest::addColumn<int>("module"); // -1: a list a command opens
    QTest::addColumn<int>("command");
    for (int i = 0; i < cardClasses().size(); ++i)
        QTest::addRow("kort %s", cardClasses().at(i).name) << i << -1 << -1;
    for (const MainModuleInfo &info : MainModules()) {
        // Personal and Kasse are modal; Reiseregning and Brevandolin Web are not Håkon's.
        if (info.module == MainModule::User || info.module == MainModule::Shop ||
            info.module == MainModule::Travel || info.module == MainModule::BV)
            continue;
        QTest::addRow("liste %s", qPrintable(info.caption)) << -1 << int(info.module) << -1;
    }
    for (int i = 0; i < commandLists().size(); ++i)
        QTest::addRow("liste %s", commandLists().at(i).first) << -1 << -1 << i;
}

// The administrator has a list or a card open, changes to a user who may read less and back:
// the list had no rows and the company card showed "Firmadata [0]" and empty fields until
// "Oppfrisk", the order card's "Deres kontakt" stayed blank. Every open list shows its rows
// again as they were, look-up fields included. A card, whose row the user who may read
// nothing cannot be shown, closes at the change, with one message.
void TestEveryWindow::everyWindowShowsItsRowsAfterChangeOfUser()
{
    QFETCH(int, card);
    QFETCH(int, module);
    QFETCH(int, command);
    logOnAsAdministrator();
    // Ørjan, in Håkon's group for the picker, may read nothing.
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET defaultgroup=147, parameter='file=O;' "
                                   "WHERE id=3")));
    m_modalCloser.start();
    if (card >= 0) {
        QVERIFY(cardClasses().at(card).show());
    } else if (command >= 0) {
        commandLists().at(command).second();
    } else {
        ModulePanel *panel = m_main->modulePanel(MainModule(module));
        QVERIFY(panel && panel->isVisible());
        QTest::mouseClick(panel, Qt::LeftButton);
    }
    m_modalCloser.stop();
    const QList<QWidget *> windows = shownWindows(m_main.get());
    QVERIFY(!windows.isEmpty());
    // Painted, and counted where a list counts its rows once they are on screen.
    for (QWidget *w : windows)
        QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    QList<QStringList> before;
    for (QWidget *w : windows)
        before << shownTexts(w);

    // A card, which shows one row, closes when the user may not read it (it may be gone).
    QList<QPointer<BvWindow>> cards;
    QList<bool> isCard;
    for (QWidget *w : windows) {
        auto *window = qobject_cast<BvWindow *>(w);
        isCard << (window && window->cardDataset());
        if (isCard.last())
            cards << window;
    }
    QVERIFY(card < 0 || !cards.isEmpty());
    changeUserTo(QStringLiteral("Ørjan"), QString());
    QCOMPARE(CurrentUserId, 3);
    for (const QPointer<BvWindow> &w : std::as_const(cards))
        QVERIFY2(!w || !w->isVisible(), qPrintable(w->objectName()));
    const QStringList told = f->prompt().messages;
    changeUserTo(QStringLiteral("Håkon"), QStringLiteral("hakons-passord"));
    QCOMPARE(CurrentUserId, 1);
    QCoreApplication::processEvents();
    for (int i = 0; i < windows.size(); ++i) {
        if (isCard.at(i))
            continue;
        QWidget *w = windows.at(i);
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        const QStringList after = shownTexts(w);
        QVERIFY2(after == before.at(i),
                 qPrintable(w->objectName() + differences(before.at(i), after)));
    }
    QCOMPARE(told,
             cards.isEmpty() ? QStringList()
                             : QStringList {"Posten i kortet finnes ikke lenger, eller du "
                                            "har ikke tilgang til den. Kortet er lukket."});
    QCOMPARE(f->prompt().messages, told);
}

QList<QWidget *> TestEveryWindow::openAsTheUserDoes(int card, int module, int command)
{
    m_modalCloser.start();
    if (card >= 0) {
        cardClasses().at(card).show();
    } else if (command <= -2) {
        moreSortedLists().at(-2 - command).second();
    } else if (command >= 0) {
        commandLists().at(command).second();
    } else if (ModulePanel *panel = m_main->modulePanel(MainModule(module))) {
        QTest::mouseClick(panel, Qt::LeftButton);
    }
    m_modalCloser.stop();
    const QList<QWidget *> windows = shownWindows(m_main.get());
    for (QWidget *w : windows) {
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("%s not exposed", qPrintable(w->objectName()));
    }
    QCoreApplication::processEvents();
    return windows;
}

void TestEveryWindow::everyColumnTitleSorts_data()
{
    QTest::addColumn<int>("card"); // -1: a list
    QTest::addColumn<int>("module"); // -1: a list a command opens
    QTest::addColumn<int>("command"); // -2 and below: a list of moreSortedLists()
    for (int i = 0; i < cardClasses().size(); ++i)
        QTest::addRow("kort %s", cardClasses().at(i).name) << i << -1 << -1;
    for (const MainModuleInfo &info : MainModules()) {
        // Personal is opened below without waiting on it; Kasse is modal, and its titles sort
        // the sale's lines by their marks whatever the column; To Do has no titles;
        // Reiseregning and Brevandolin Web are not Håkon's.
        if (info.module == MainModule::User || info.module == MainModule::Shop ||
            info.module == MainModule::ToDo || info.module == MainModule::Travel ||
            info.module == MainModule::BV)
            continue;
        QTest::addRow("liste %s", qPrintable(info.caption)) << -1 << int(info.module) << -1;
    }
    for (int i = 0; i < commandLists().size(); ++i)
        QTest::addRow("liste %s", commandLists().at(i).first) << -1 << -1 << i;
    for (int i = 0; i < moreSortedLists().size(); ++i)
        QTest::addRow("liste %s", moreSortedLists().at(i).first) << -1 << -1 << -2 - i;
}

// "Faktura", "Alle", a click on "Inkl. mva" sent "ORDER BY SumInclVAT": a box, the grid empty,
// and no title or filter read anything until F5. Every title of every grid of every list and
// card sorts its rows without a message, and the rows stay those the grid showed.
void TestEveryWindow::everyColumnTitleSorts()
{
    QFETCH(int, card);
    QFETCH(int, module);
    QFETCH(int, command);
    logOnAsAdministrator();
    const QList<QWidget *> windows = openAsTheUserDoes(card, module, command);
    QVERIFY(!windows.isEmpty());
    QStringList failed;
    int clicked = 0;
    for (QWidget *w : windows) {
        for (QTableView *grid : w->findChildren<QTableView *>()) {
            auto *model = qobject_cast<DatasetModel *>(grid->model());
            QHeaderView *header = grid->horizontalHeader();
            if (!model || !model->dataset() || !grid->isVisible() || header->isHidden() ||
                !header->sectionsClickable())
                continue;
            Dataset *ds = model->dataset();
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                    continue;
                const QString field = model->fieldName(c);
                const bool open = ds->isActive();
                const int rows = open ? ds->recordCount() : 0;
                const QString filter = ds->filterSql();
                f->prompt().messages.clear();
                ++clicked;
                QTest::mouseClick(
                        header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                               header->height() / 2));
                QCoreApplication::processEvents();
                const QString where = w->objectName() + QLatin1Char(' ') + grid->objectName() +
                        QLatin1Char(' ') + field + QStringLiteral(": ");
                if (!f->prompt().messages.isEmpty())
                    failed << where + f->prompt().messages.join(QLatin1Char('|'));
                else if (ds->isActive() != open || (open && ds->recordCount() != rows) ||
                         ds->filterSql() != filter)
                    failed << where +
                                    QStringLiteral("%1 rows, now %2")
                                            .arg(rows)
                                            .arg(ds->isActive() ? ds->recordCount() : -1);
            }
        }
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral("\n"))));
    // A list has titles to click.
    QVERIFY(card >= 0 || clicked > 0);
}

void TestEveryWindow::cardShowsStoredRowAfterRefusedSave_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("company"); // the column of its customer
    QTest::addColumn<QString>("closed"); // stored by another workstation; empty: the customer
                                         // chosen is deleted there, and the edit cancelled
    const struct
    {
        const char *card;
        const char *table;
        int id;
        const char *company;
        const char *closed;
    } cards[] = {{"Ordre", "orders", 1, "companyid", "Faktura"},
                 {"Tilbud", "offer", 1, "companyid", "Tilsagn"},
                 {"Innkjøp", "po", 1, "companyid", "Alt mottatt"},
                 {"Faktura", "invoice", 1, "companyid", "Fakturert"},
                 {"Avvik", "deviations", 902, "companyid", nullptr},
                 {"Prosjekt", "project", 951, "projectcompany", nullptr}};
    for (const auto &c : cards) {
        if (c.closed)
            QTest::addRow("%s, lukket", c.card) << QString::fromUtf8(c.card) << c.table << c.id
                                                << c.company << QString::fromUtf8(c.closed);
        QTest::addRow("%s, firma slettet", c.card)
                << QString::fromUtf8(c.card) << c.table << c.id << c.company << QString();
    }
}

// The other workstation invoiced order 5128 (booked invoice 10419) while this one changed its
// customer: the save was refused, and the card read again showed "Deres kontakt" blank. A
// customer change refused, after another workstation closed the document or deleted the
// customer chosen (the edit cancelled then), leaves every open card and list showing the
// stored row, look-up fields included; only a status stored there is new.
void TestEveryWindow::cardShowsStoredRowAfterRefusedSave()
{
    QFETCH(QString, card);
    QFETCH(QString, table);
    QFETCH(int, id);
    QFETCH(QString, company);
    QFETCH(QString, closed);
    logOnAsAdministrator();
    // A customer of its own for the case, offered by the cards.
    QVERIFY(f->exec(QStringLiteral("REPLACE INTO company (id, companyname, customer) VALUES "
                                   "(991, 'Kunde for saken AS', 1)")));
    QVERIFY(DatabaseModule->CompanyQS->refresh());
    const QString stored =
            QStringLiteral("SELECT CONCAT_WS('|', %1, %2) FROM %3 WHERE id=%4")
                    .arg(closed.isEmpty() ? QStringLiteral("''") : QStringLiteral("status"),
                         company, table)
                    .arg(id);
    const QString before = f->scalar(stored).toString();
    // The company list beside the card, as the user had it.
    QTest::mouseClick(m_main->modulePanel(MainModule::Company), Qt::LeftButton);
    const auto found =
            std::find_if(cardClasses().cbegin(), cardClasses().cend(),
                         [&card](const CardClass &c) { return QString::fromUtf8(c.name) == card; });
    QVERIFY(found != cardClasses().cend());
    BvWindow *shown = found->show();
    QVERIFY(shown);
    auto *registerCard = qobject_cast<TRegisterCardForm *>(shown);
    Dataset *row = registerCard                ? registerCard->dataset()
            : table == QLatin1String("orders") ? DatabaseModule->OrderTable
            : table == QLatin1String("offer")  ? DatabaseModule->OfferTable
            : table == QLatin1String("po")     ? DatabaseModule->POTable
                                               : DatabaseModule->InvoiceTable;
    // On its row, whatever filter an earlier case left.
    if (!row->locate(QStringLiteral("id"), id))
        row->setFilterSql(QString());
    QVERIFY(row->locate(QStringLiteral("id"), id));
    const QList<QWidget *> windows = shownWindows(m_main.get());
    for (QWidget *w : windows)
        QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    // The status is what the other workstation changes.
    const QStringList status = {QStringLiteral("StatusCombo"), QStringLiteral("status")};
    QList<QStringList> shownBefore;
    for (QWidget *w : windows)
        shownBefore << shownTexts(w, status);
    auto *caption = shown->findChild<CardCaption *>();
    QVERIFY(caption);

    auto *customer = shown->findChild<DbLookupCombo *>(QStringLiteral("CompanyCombo"));
    QVERIFY(customer);
    const int index = customer->findData(991);
    QVERIFY(index >= 0);
    customer->setCurrentIndex(index);
    Q_EMIT customer->activated(index);
    QVERIFY(row->isEditing());
    {
        QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("workstation2"));
        QSqlQuery q(other);
        QVERIFY2(q.exec(closed.isEmpty() ? QStringLiteral("DELETE FROM company WHERE id=991")
                                         : QStringLiteral("UPDATE %1 SET status='%2' WHERE id=%3")
                                                   .arg(table, closed)
                                                   .arg(id)),
                 qPrintable(q.lastError().text()));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("workstation2"));
    f->prompt().messages.clear();
    caption->saveButton()->click();
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages.size(), 1);
    if (closed.isEmpty()) {
        // Refused in the card, to choose again; the user leaves it as it was.
        QVERIFY(row->isEditing());
        caption->cancelButton()->click();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QCOMPARE(f->scalar(stored).toString(),
             closed.isEmpty() ? before : closed + before.mid(before.indexOf(u'|')));
    for (int i = 0; i < windows.size(); ++i) {
        QWidget *w = windows.at(i);
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        const QStringList after = shownTexts(w, status);
        QVERIFY2(after == shownBefore.at(i),
                 qPrintable(w->objectName() + differences(shownBefore.at(i), after)));
    }
    if (!closed.isEmpty()) {
        QCOMPARE(shown->findChild<DbStatusCombo *>(QStringLiteral("StatusCombo"))->currentText(),
                 closed);
        QVERIFY(f->exec(QStringLiteral("UPDATE %1 SET status='%2' WHERE id=%3")
                                .arg(table, before.left(before.indexOf(u'|')))
                                .arg(id)));
        row->refreshRecord();
    }
    QVERIFY(f->exec(QStringLiteral("DELETE FROM company WHERE id=991")));
}

int main(int argc, char **argv)
{
    QTemporaryFile config;
    if (!config.open())
        return 1;
    config.write(QByteArrayLiteral("{\"screens\": [{\"name\": \"1366x768\", \"x\": 0, \"y\": 0, "
                                   "\"width\": 1366, \"height\": 768, \"logicalDpi\": 96, "
                                   "\"logicalBaseDpi\": 96, \"dpr\": 1.0}]}"));
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestEveryWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_everywindow.moc"
