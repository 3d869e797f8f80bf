#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// The rules behind the main window, its status strip and its side window: which module
// panels the logged-on user sees, the main menu's code, the dock sizes, the work of the
// first show and of the close, the own password, the web-portal link, and the hooks through
// which other parts of the program take part (change of user, program update, clip file,
// document import, closing the document cards).

// ---------------------------------------------------------------- module panels

enum class MainColumn { Sale, OrderWork, ProductFlow, Money, Work, DocAndDo };

enum class MainModule {
    Offer,
    Company,
    Contact,
    News,
    Banner,
    Order,
    Project,
    ItemsProject,
    TimeReg,
    Travel,
    PO,
    Product,
    ProductStore,
    ProductView,
    Items,
    Invoice,
    Shop,
    Account,
    Entries,
    Asset,
    Job,
    Cert,
    User,
    Deviation,
    Document,
    ToDo,
    Calendar,
    BV
};

struct MainModuleInfo
{
    MainModule module;
    MainColumn column;
    QString component; // "OfferPAnel"
    QString caption; // "Tilbud"
    QString icon; // the picture's icon name
};
// The module panels, column by column and from the top.
const QList<MainModuleInfo> &MainModules();
const MainModuleInfo &MainModuleInfoOf(MainModule module);
// The column panels' names, left to right ("SalePanel", ...).
QString MainColumnName(MainColumn column);

// The one user for whom "Reiseregning" is shown.
extern const QString TravelPanelInitials;

// Whether the logged-on user sees the module's panel: "R" and "F" (HasShowRight, from the
// rights text alone) on its area as a rule, with the exceptions of the main window's table.
// webAddress is the per-user setting "BrevandolinWEB".
bool MainModuleVisible(MainModule module, const QString &webAddress);

// ---------------------------------------------------------------- main menu and docks

// "CO-105-144-143-145", and "-137-138-139" for a user who administers "users".
QString MainMenuCode();

// "Splitt vindu": the sizes the docks open to on a work area, with the design pixels
// scaled for the screen (1.0 at 96 dots per inch).
struct DockSizes
{
    int bottomHeight = 1;
    int rightWidth = 1;
};
DockSizes SplitWindowDockSizes(const QSize &workArea, double scale = 1.0);
// A spacer that centres content in the room left: (available - content) / 2, at least 1.
int CentringSpacer(int available, int content);

// ---------------------------------------------------------------- show and close work

// The programs named by "RunAtStartUp" and "RunAtExit" are taken once, from the main
// settings file as it stands at start-up (the main window does it when it is created):
// nothing loaded later (a business's file, server-kept settings) can name a program to
// start. Both are started without a shell.
void CaptureStartExitPrograms();
QString RunAtStartUpProgram();
QString RunAtExitProgram();
// The first show's start work: unless the log-on was by e-mail or "NotLoadParameters" is
// set, the server-kept settings and then the "RunAtStartUp" program.
void RunFirstShowStartWork();
void RunExitProgram();

// The update check of every show. The download side installs two routines: whether the
// download server's copy of the running program differs in size (false while no download
// server is set), and the update itself. Without them the check does nothing.
void SetProgramUpdateHooks(std::function<bool()> serverCopyDiffers,
                           std::function<void()> runUpdate);
// Unless "NotCheckForUpdates" is set, ProgramTerminating is set or the first parameter is
// "test": asks "Ny oppdatering av Brevandolin er tilgjengelig, vil du oppdatere nå?" when the
// copies differ and runs the update on yes.
void CheckForProgramUpdate();

// "Bytt bruker": the log-on side installs the routine that logs on as another user (true
// when one did). Without it the command gives the shared not-yet message.
void SetSwitchUserHook(std::function<bool()> hook);
bool SwitchUserInstalled();
bool RunSwitchUser();

// The clip-file question at close needs to know whether all lines of a document were cut
// to the item clip file and not pasted since; the clip-file side installs the check.
void SetItemsCutToClipFileCheck(std::function<bool()> check);
// Whether the program may close: when lines wait in the clip file, asks "Det ligger mange
// varelinjer i utklippsfilen som kan gå tapt, vil du avslutte programmet?" (default no); on
// yes the clip file is kept in the documents folder as "items" + date + ".csv".
bool ConfirmCloseWithClipFile();
QString ClipFileKeptName(const QDate &date);

// ---------------------------------------------------------------- own password

// The statement that sets the connected account's password on this server: MariaDB and
// MySQL before 8 "SET PASSWORD = PASSWORD('...')", MySQL 8 "SET PASSWORD = '...'", the
// password quoted.
QString PasswordChangeStatement(const QString &serverVersion, const QString &password);
// "Endre passord": asks for the new password twice ("Nytt passord", "Bekreft passord") and
// changes it, on the database server, or after an e-mail log-on on the central server (which
// needs the present password, asked as "Nåværende passord"). The password is never logged;
// after a change the saved log-on password follows, so the next log-on works.
void ChangeOwnPassword();
// Sets the connected account's password; false (the message shown) when the server refused.
bool ChangeDatabasePassword(const QString &newPassword);
// The saved log-on password (section "RAVLO_SQL") of the given log-on name becomes the new
// one, in the settings file in use and in the start-up settings file.
void StoreLogonPassword(const QString &logonName, const QString &password);

// ---------------------------------------------------------------- web portal and addresses

// The portal's address for the user: the base, "/?bvuser=" and the user name percent-encoded.
// The password is never part of it: an address ends up in histories and logs.
QString BrevandolinWebAddress(const QString &base, const QString &userName);

// ---------------------------------------------------------------- status strip

// The folder buttons: "O" on "file" or the administer right on "users".
bool TrayFolderButtonsVisible();
// "Pålogget som : " + user name + " - " + full name.
QString TrayUserText();

// ---------------------------------------------------------------- side window

// The document import of the document archive: imports one file (its full path, name, size,
// date and the category to give it). Installed by the archive; until then dropped files are
// logged and the shared not-yet message shown.
using ImportDocumentFileProc =
        std::function<void(const QString &path, const QString &fileName, qint64 size,
                           const QDateTime &date, const QString &category)>;
void SetImportDocumentFileHook(ImportDocumentFileProc hook);
// Files dropped on the side window: logged as "DOCIMPORT: " + count + " filer ble sluppet på
// FILSLEPP", then imported one by one, each with the name of its folder as category when
// "UseFolderAsCategory" is set, else "AutoDocumentCategory".
void ImportDroppedFiles(const QStringList &paths);

// The offer, order, purchase-order and invoice cards each add the routine that closes them.
void AddDocumentCardCloser(std::function<void()> closer);
// Back to the main window or to "Sist åpnet": the document cards close and the ids of the
// documents being edited (and NewItemsUserTag) go to 0.
void LeaveDocumentCards();
