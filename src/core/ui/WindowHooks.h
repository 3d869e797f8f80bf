#pragma once

// The windows of a higher subsystem that the windows of a lower one open: a company card's
// links to its offers, orders, hours and documents, a document card's asset picker, an item
// line's calendar card. The shell fills them in once at start-up (InstallProgramHooks), so a
// lower folder names no window above it; an unset one does nothing and gives the empty value.

#include <QString>

#include <functional>
#include <utility>

class Dataset;

struct WindowHooks
{
    // ---- documents
    // The documents linked to the dataset's current row, captioned prefix + its nameField.
    std::function<void(Dataset *ds, const QString &linkColumn, const QString &prefix,
                       const QString &nameField)>
            showDatasetDocuments;
    // The documents whose linkColumn holds id.
    std::function<void(const QString &linkColumn, int id, const QString &caption)>
            showRecordDocuments;
    std::function<void(const QString &filter, const QString &caption)> showDocumentList;
    std::function<void(int id)> openDocument; // opens the stored document by its id
    std::function<void(const QString &filter)> showAssetList;
    std::function<void(const QString &filter)> showDeviationList;
    std::function<void(int companyId)> showCompanyDeviations; // as customer or vendor
    std::function<int()> pickAsset; // the chosen asset's id, 0 for none
    std::function<void(Dataset *row, const QString &field)> pickAssetInto;

    // ---- trade
    std::function<void()> showOfferList;
    std::function<void()> showOrderList;
    std::function<void(const QString &filter)> showPOList;
    std::function<void(bool modal, bool keepFilter)> showInvoiceList;
    std::function<void(bool modal)> showEntriesList;
    std::function<void(int companyId)> showCompanyItems;
    std::function<void(const QString &productCode)> showProductItems;
    // The item entry window in its mode, for the parts of package packageId or (0) the lines
    // of the document open; the number of lines added meanwhile.
    std::function<int(int mode, int packageId)> addItems;

    // ---- projects
    std::function<void(int companyId)> showCompanyHours;
    std::function<void(int contactId)> showContactHours;
    std::function<void(int assetId)> showAssetHours;
    std::function<void(int orderId)> showOrderHours;
    // The job list, or its rows read again while it is the active window.
    std::function<void()> showJobs;
    std::function<void()> showCalendarCard; // on the current calendar row
    // A registration (or a resource row) for the open document, shown on the calendar card.
    std::function<void()> newDocumentRegistration;
    std::function<void()> newOrderResource;
    std::function<void()> closeItemsProject;

    // ---- the set-up windows of the side command panel's pictures
    std::function<void()> showPrintSetup; // modal
    // Every tab (the status strip's opener) or sending and the address only.
    std::function<void(bool allTabs)> showMailSetup;
};

WindowHooks &Windows();

// Runs the hook with the arguments when it is set.
template<typename R, typename... Args, typename... Given>
R OpenWindow(std::function<R(Args...)> WindowHooks::*hook, Given &&...args)
{
    const std::function<R(Args...)> &run = Windows().*hook;
    if (!run)
        return R();
    return run(std::forward<Given>(args)...);
}
