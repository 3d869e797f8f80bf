/*
 * Fills the shared WindowHooks table with lambdas that forward each slot to the routine of the
 * subsystem owning that window, then runs each subsystem's own install routine.
 * InstallProgramHooks fills the window table first and then calls the other installers in a fixed
 * sequence. The lambdas capture nothing, so globals such as JobListForm, DatabaseModule and
 * ItemsCutToClipFile are read each time a hook runs, not when it is installed.
 */
#include "shell/ProgramHooks.h"

#include "admin/ui/SelectUser.h"
#include "admin/ui/Setup.h"
#include "core/DataUnit.h"
#include "core/MainUnit.h"
#include "core/ui/CentralServerStatus.h"
#include "core/ui/ConnectUnit.h"
#include "core/ui/HttpDownload.h"
#include "core/ui/WebReaderSetup.h"
#include "core/ui/WindowHooks.h"
#include "documents/DeviationData.h"
#include "documents/DocumentData.h"
#include "documents/ui/AssetList.h"
#include "documents/ui/AssetSelect.h"
#include "documents/ui/DeviationList.h"
#include "documents/ui/DocumentList.h"
#include "printing/ui/PrintPreview.h"
#include "printing/ui/PrintSetup.h"
#include "projects/CalendarReg.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/ItemsProject.h"
#include "projects/ui/JobList.h"
#include "registers/ui/ProductData.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POData.h"
#include "trade/ui/POList.h"

void InstallWindowHooks()
{
    // Windows() hands back a reference, so every assignment below lands in the one table the lower
    // layers call through.
    WindowHooks &w = Windows();
    w.showPrintSetup = [] { ShowPrintSetup(); };
    w.showMailSetup = [](bool allTabs) { ShowMailSetup(allTabs); };
    w.showDatasetDocuments = [](Dataset *ds, const QString &linkColumn, const QString &prefix,
                                const QString &nameField) {
        ShowDatasetDocuments(ds, linkColumn, prefix, nameField);
    };
    w.showRecordDocuments = [](const QString &linkColumn, int id, const QString &caption) {
        ShowRecordDocuments(linkColumn, id, caption);
    };
    w.showDocumentList = [](const QString &filter, const QString &caption) {
        // Each archive hook runs InstallDocumentArchive before the archive routine, as
        // openDocument does too.
        InstallDocumentArchive();
        ShowDocumentList(filter, caption);
    };
    w.openDocument = [](int id) {
        InstallDocumentArchive();
        OpenDocumentById(id);
    };
    w.showAssetList = [](const QString &filter) { ShowAssetListFiltered(filter); };
    w.showDeviationList = [](const QString &filter) { ShowDeviationListFiltered(filter); };
    w.showCompanyDeviations = [](int companyId) {
        ShowDeviationListFiltered(DeviationCompanyFilter(companyId));
    };
    w.pickAsset = [] { return PickAsset(); };
    w.pickAssetInto = [](Dataset *row, const QString &field) { PickAssetInto(row, field); };

    w.showOfferList = [] { ShowOfferList(); };
    w.showOrderList = [] { ShowOrderList(); };
    w.showPOList = [](const QString &filter) { ShowPOListFiltered(filter); };
    w.showInvoiceList = [](bool modal, bool keepFilter) { ShowInvoiceList(modal, keepFilter); };
    w.showEntriesList = [](bool modal) { ShowEntriesList(modal); };
    w.showCompanyItems = [](int companyId) { ShowCompanyItemsList(companyId); };
    w.showProductItems = [](const QString &productCode) { ShowProductItemsList(productCode); };
    w.addItems = [](int mode, int packageId) { return ShowItemsAddForm(mode, packageId); };

    w.showCompanyHours = [](int companyId) { ShowCompanyHours(companyId); };
    w.showContactHours = [](int contactId) { ShowContactHours(contactId); };
    w.showAssetHours = [](int assetId) { ShowAssetHours(assetId); };
    w.showOrderHours = [](int orderId) { ShowOrderHours(orderId); };
    // When the job list is already the active window it switches to the opener's jobs instead of
    // being shown again; a null JobListForm falls through to ShowJobList.
    w.showJobs = [] {
        if (JobListForm && JobListForm->isActiveWindow()) {
            JobListForm->showOpenersJobs();
        } else {
            ShowJobList();
        }
    };
    w.showCalendarCard = [] { ShowCalendarRegData(); };
    // The calendar card opens only when DatabaseModule exists and the new registration reports
    // success; on false nothing is shown.
    w.newDocumentRegistration = [] {
        if (DatabaseModule && NewRegistrationForOpenDocument(*DatabaseModule))
            ShowCalendarRegData();
    };
    // Same pattern for an order resource row: no module or a failed NewOrderResourceRow leaves the
    // card closed.
    w.newOrderResource = [] {
        if (DatabaseModule && NewOrderResourceRow(*DatabaseModule))
            ShowCalendarRegData();
    };
    w.closeItemsProject = [] { CloseItemsProjectForm(); };
}

void InstallProgramHooks()
{
    // The window table is filled before any of the other installers run.
    InstallWindowHooks();
    InstallPrintingUi();
    InstallHttpDownloadForm();
    InstallSQLform();
    InstallConnectForm();
    InstallOrderCard();
    InstallEntryCard();
    InstallPOCard();
    InstallProductCard();
    InstallSelectUser();
    InstallDocumentArchive();
    InstallWebReaderSetup();
    // Closing warns while all lines of a document sit cut in the item clip file.
    SetItemsCutToClipFileCheck([] { return ItemsCutToClipFile; });
}
