#include "shell/ProgramHooks.h"

#include "admin/ui/SelectUser.h"
#include "core/DataUnit.h"
#include "core/MainUnit.h"
#include "core/ui/ConnectUnit.h"
#include "core/ui/HttpDownload.h"
#include "core/ui/SQLunit.h"
#include "core/ui/WebReaderSetup.h"
#include "documents/ui/DocumentList.h"
#include "printing/ui/utskrift.h"
#include "registers/ui/ProductData.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/POData.h"

void InstallProgramHooks()
{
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
