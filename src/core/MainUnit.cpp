/*
 * Holds the main window's logic that needs no widgets: the table of module panels and the rights
 * that decide which are shown, dock and spacer sizes, the start and exit programs, the hooks the
 * program installs (update, user switch, clip-file check, document import), the user's own
 * password change, and the leaving of document cards. Hooks live in file-level std::function
 * values, and the routines that call one first check that it is set, falling back to a quiet
 * default or a not-available message. CaptureStartExitPrograms must run before
 * RunFirstShowStartWork or RunExitProgram, which only start what it stored.
 */
#include "core/MainUnit.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/CentralServer.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ParameterUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

// MainModuleVisible compares this with UserInitials: only a user whose initials equal it sees the
// travel panel.
const QString TravelPanelInitials = QStringLiteral("KDWq");

namespace {

// The start and exit command lines as CaptureStartExitPrograms read them, trimmed; empty means
// nothing to run.
QString g_runAtStartUp;
QString g_runAtExit;
// Installed by the program through the Set functions; while one is empty its caller skips the call
// or shows the not-available message.
std::function<bool()> g_serverCopyDiffers;
std::function<void()> g_runUpdate;
std::function<bool()> g_switchUser;
std::function<bool()> g_itemsCutToClipFile;
ImportDocumentFileProc g_importDocumentFile;
// Run by LeaveDocumentCards in the order they were added; AddDocumentCardCloser never stores an
// empty one.
QList<std::function<void()>> g_documentCardClosers;

// The section holding the saved log-on name and scrambled password that StoreLogonPassword
// updates.
const QString MainUnitLogonSection = QStringLiteral("RAVLO_SQL");

// A panel that goes by this needs both the read and the show right on the area; lacking either
// hides it.
bool readAndShow(const char *area)
{
    const QString a = QString::fromLatin1(area);
    return HasReadRight(a) && HasShowRight(a);
}

} // namespace

// ---------------------------------------------------------------- module panels

const QList<MainModuleInfo> &MainModules()
{
    using M = MainModule;
    using C = MainColumn;
    // Built once, on the first call, and returned by reference from then on. Each entry holds the
    // module, its column, the panel's object name, its caption and its icon name; MainModuleInfoOf
    // searches the entries in this order.
    static const QList<MainModuleInfo> modules = {
            {M::Offer, C::Sale, QStringLiteral("OfferPAnel"), QStringLiteral("Tilbud"),
             QStringLiteral("document-edit-sign")},
            {M::Company, C::Sale, QStringLiteral("CompanyPanel"), QStringLiteral("Firmaer"),
             QStringLiteral("go-home")},
            {M::Contact, C::Sale, QStringLiteral("ContactPanel"), QStringLiteral("Kontakter"),
             QStringLiteral("view-pim-contacts")},
            {M::News, C::Sale, QStringLiteral("NewsPanel"), QStringLiteral("Nyheter"),
             QStringLiteral("view-pim-news")},
            {M::Banner, C::Sale, QStringLiteral("BannerPanel"), QStringLiteral("Web-objekt"),
             QStringLiteral("globe")},
            {M::Order, C::OrderWork, QStringLiteral("OrderPAnel"), QStringLiteral("Ordre"),
             QStringLiteral("view-list-text")},
            {M::Project, C::OrderWork, QStringLiteral("ProjectPanel"), QStringLiteral("Prosjekt"),
             QStringLiteral("project-development")},
            {M::ItemsProject, C::OrderWork, QStringLiteral("ItemsProjectPanel"),
             QStringLiteral("Vareuttak"), QStringLiteral("package")},
            {M::TimeReg, C::OrderWork, QStringLiteral("TimeRegPanel"),
             QStringLiteral("Timeregistrering"), QStringLiteral("view-time-schedule")},
            {M::Travel, C::OrderWork, QStringLiteral("TravelPanel"), QStringLiteral("Reiseregning"),
             QStringLiteral("car")},
            {M::PO, C::ProductFlow, QStringLiteral("POPanel"), QStringLiteral("Innkjøp"),
             QStringLiteral("view-financial-category-expense")},
            {M::Product, C::ProductFlow, QStringLiteral("ProductPanel"),
             QStringLiteral("Vareregister"), QStringLiteral("view-list-details")},
            {M::ProductStore, C::ProductFlow, QStringLiteral("ProductStorePanel"),
             QStringLiteral("Varelager"), QStringLiteral("view-list-tree")},
            {M::ProductView, C::ProductFlow, QStringLiteral("ProductViewPanel"),
             QStringLiteral("Vareutvalg"), QStringLiteral("view-filter")},
            {M::Items, C::ProductFlow, QStringLiteral("ItemsPanel"),
             QStringLiteral("Varetransaksjoner"),
             QStringLiteral("view-financial-transfer-reconcile")},
            {M::Invoice, C::Money, QStringLiteral("InvoicePanel"), QStringLiteral("Faktura"),
             QStringLiteral("view-financial-list")},
            {M::Shop, C::Money, QStringLiteral("ShopPanel"), QStringLiteral("Kasse"),
             QStringLiteral("wallet-open")},
            {M::Account, C::Money, QStringLiteral("AccountPanel"), QStringLiteral("Regnskap"),
             QStringLiteral("view-bank")},
            {M::Entries, C::Money, QStringLiteral("EntriesPanel"), QStringLiteral("Posteringer"),
             QStringLiteral("view-financial-account")},
            {M::Asset, C::Work, QStringLiteral("AssetPanel"), QStringLiteral("Utstyr"),
             QStringLiteral("tools")},
            {M::Job, C::Work, QStringLiteral("JobPanel"), QStringLiteral("Standardjobber"),
             QStringLiteral("view-task")},
            {M::Cert, C::Work, QStringLiteral("CertPanel"), QStringLiteral("Sertifikater"),
             QStringLiteral("view-certificate")},
            {M::User, C::Work, QStringLiteral("UserPAnel"), QStringLiteral("Personal"),
             QStringLiteral("view-process-users")},
            {M::Deviation, C::Work, QStringLiteral("DeviationPAnel"),
             QStringLiteral("Avvik og RUH"), QStringLiteral("flag")},
            {M::Document, C::DocAndDo, QStringLiteral("DocumentPAnel"),
             QStringLiteral("Dokumenter"), QStringLiteral("folder-documents")},
            {M::ToDo, C::DocAndDo, QStringLiteral("ToDoPanel"), QStringLiteral("To Do"),
             QStringLiteral("view-calendar-tasks")},
            {M::Calendar, C::DocAndDo, QStringLiteral("CalendarPanel"), QStringLiteral("Kalender"),
             QStringLiteral("view-calendar")},
            {M::BV, C::DocAndDo, QStringLiteral("BVPanel"), QStringLiteral("Brevandolin Web"),
             QStringLiteral("map-globe")},
    };
    return modules;
}

// Linear search over the table; a module that is not in it yields the first entry (Offer), so the
// caller still gets a valid reference and never a failure.
const MainModuleInfo &MainModuleInfoOf(MainModule module)
{
    const QList<MainModuleInfo> &modules = MainModules();
    for (const MainModuleInfo &m : modules) {
        if (m.module == module)
            return m;
    }
    return modules.constFirst();
}

// The object name of a column's panel; a value outside the listed cases gives an empty string.
QString MainColumnName(MainColumn column)
{
    switch (column) {
    case MainColumn::Sale:
        return QStringLiteral("SalePanel");
    case MainColumn::OrderWork:
        return QStringLiteral("OrderWorkPanel");
    case MainColumn::ProductFlow:
        return QStringLiteral("ProductFlowPanel");
    case MainColumn::Money:
        return QStringLiteral("MoneyPanel");
    case MainColumn::Work:
        return QStringLiteral("WorkPanel");
    case MainColumn::DocAndDo:
        return QStringLiteral("DocAndDoPanel");
    }
    return QString();
}

// Most modules need the read and show rights on their table. Items project and Entries need the
// write right with the show right, Shop the write right on items and the show right on both
// invoice and items, Product store, Product view and Items the admin right with the show right,
// Users the admin right alone; Document always shows and the web panel needs a web address.
bool MainModuleVisible(MainModule module, const QString &webAddress)
{
    using M = MainModule;
    switch (module) {
    case M::Offer:
        return readAndShow("offer");
    case M::Company:
        return readAndShow("company");
    case M::Contact:
        return readAndShow("contact");
    case M::News:
        return readAndShow("news");
    case M::Banner:
        return readAndShow("banner");
    case M::Order:
        return readAndShow("orders");
    case M::Project:
        return readAndShow("project");
    case M::ItemsProject:
        return HasWriteRight(QStringLiteral("items")) && HasShowRight(QStringLiteral("items"));
    case M::TimeReg:
        return readAndShow("calendar");
    case M::Travel:
        // Not a right at all: only the initials decide.
        return UserInitials == TravelPanelInitials;
    case M::PO:
        return readAndShow("po");
    case M::Product:
        return readAndShow("product");
    case M::ProductStore:
        return HasAdminRight(QStringLiteral("product")) && HasShowRight(QStringLiteral("product"));
    case M::ProductView:
        return HasAdminRight(QStringLiteral("productview")) &&
                HasShowRight(QStringLiteral("productview"));
    case M::Items:
        return HasAdminRight(QStringLiteral("items")) && HasShowRight(QStringLiteral("items"));
    case M::Invoice:
        return readAndShow("invoice");
    case M::Shop:
        return HasWriteRight(QStringLiteral("items")) && HasShowRight(QStringLiteral("invoice")) &&
                HasShowRight(QStringLiteral("items"));
    case M::Account:
        return readAndShow("account");
    case M::Entries:
        return HasWriteRight(QStringLiteral("entries")) && HasShowRight(QStringLiteral("entries"));
    case M::Asset:
        return readAndShow("asset");
    case M::Job:
        return readAndShow("jobs");
    case M::Cert:
        return readAndShow("certificate");
    case M::User:
        return HasAdminRight(QStringLiteral("users"));
    case M::Deviation:
        return readAndShow("deviations");
    case M::Document:
        return true;
    case M::ToDo:
    // To Do and Calendar both go by the rights on the task table.
    case M::Calendar:
        return readAndShow("task");
    case M::BV:
        return !webAddress.isEmpty();
    }
    // Reached only for a value outside the enum.
    return false;
}

// ---------------------------------------------------------------- main menu and docks

QString MainMenuCode()
{
    // The base code; a user with the admin right on users gets three more codes appended to it.
    QString code = QStringLiteral("CO-105-144-143-145");
    if (HasAdminRight(QStringLiteral("users")))
        code += QStringLiteral("-137-138-139");
    return code;
}

// Whatever the work area has beyond the scaled design size goes to the bottom and right docks,
// less 3 pixels; a margin of 10 pixels or less gives a dock of 250 scaled pixels instead.
DockSizes SplitWindowDockSizes(const QSize &workArea, double scale)
{
    // The rest of the window keeps its design size: 728 pixels high and 1280 wide.
    DockSizes sizes;
    const int h = workArea.height() - qRound(728 * scale);
    // Example at scale 1: a 1920 by 1080 work area leaves 352, so the bottom dock is 349 high, and
    // 640, so the right dock is 637 wide; a 1280 wide area leaves 0, so the right dock is 250.
    sizes.bottomHeight = h > 10 ? h - 3 : qRound(250 * scale);
    const int w = workArea.width() - qRound(1280 * scale);
    sizes.rightWidth = w > 10 ? w - 3 : qRound(250 * scale);
    return sizes;
}

// Half of the room left over; example: available 100, content 40 gives 30. Room of 1 or less, also
// when the content is larger, gives 1, so the spacer is never below 1.
int CentringSpacer(int available, int content)
{
    const int room = available - content;
    return room > 1 ? room / 2 : 1;
}

// ---------------------------------------------------------------- show and close work

void CaptureStartExitPrograms()
{
    // Read from whatever settings section is current at the call and kept for the whole run.
    g_runAtStartUp = RegReadString(QStringLiteral("RunAtStartUp")).trimmed();
    g_runAtExit = RegReadString(QStringLiteral("RunAtExit")).trimmed();
}

QString RunAtStartUpProgram()
{
    return g_runAtStartUp;
}

QString RunAtExitProgram()
{
    return g_runAtExit;
}

void RunFirstShowStartWork()
{
    // A cloud log-on or the NotLoadParameters switch skips both the server settings and the start
    // program.
    if (CloudLogonActive || RegReadBool(QStringLiteral("NotLoadParameters")))
        return;
    LoadServerSettings();
    if (!g_runAtStartUp.isEmpty())
        StartProgram(g_runAtStartUp, QString(), QString());
}

void RunExitProgram()
{
    if (!g_runAtExit.isEmpty())
        StartProgram(g_runAtExit, QString(), QString());
}

void SetProgramUpdateHooks(std::function<bool()> serverCopyDiffers, std::function<void()> runUpdate)
{
    g_serverCopyDiffers = std::move(serverCopyDiffers);
    g_runUpdate = std::move(runUpdate);
}

void CheckForProgramUpdate()
{
    // No check when the setting turns it off, when the program is already ending, or when
    // FirstParameterIsTest holds.
    if (RegReadBool(QStringLiteral("NotCheckForUpdates")) || ProgramTerminating ||
        FirstParameterIsTest())
        return;
    // Without both hooks, or when the server copy does not differ, the user is never asked.
    if (!g_serverCopyDiffers || !g_runUpdate || !g_serverCopyDiffers())
        return;
    if (Prompt::askYesNo(
                QStringLiteral(
                        "Ny oppdatering av Brevandolin er tilgjengelig, vil du oppdatere nå?"),
                true))
        g_runUpdate();
}

void SetSwitchUserHook(std::function<bool()> hook)
{
    g_switchUser = std::move(hook);
}

bool SwitchUserInstalled()
{
    // True while a picker is installed; a hook set to an empty function reports false.
    return static_cast<bool>(g_switchUser);
}

bool RunSwitchUser()
{
    if (!g_switchUser) {
        // Without the picker nothing switches and the caller gets false.
        Prompt::notAvailableYet(); // the program installs the picker at start-up
        return false;
    }
    return g_switchUser();
}

void SetItemsCutToClipFileCheck(std::function<bool()> check)
{
    g_itemsCutToClipFile = std::move(check);
}

QString ClipFileKeptName(const QDate &date)
{
    return QStringLiteral("items") + DateText(date) + QStringLiteral(".csv");
}

// Returns whether closing may go on. With no check installed, or when the check finds nothing, it
// goes on at once; otherwise the user is asked, and on yes the tmp file items.csv is copied to
// data/docs under a name dated today before it goes on.
bool ConfirmCloseWithClipFile()
{
    if (!g_itemsCutToClipFile || !g_itemsCutToClipFile())
        return true;
    if (!Prompt::askYesNo(QStringLiteral("Det ligger mange varelinjer i utklippsfilen som kan gå "
                                         "tapt, vil du avslutte programmet?"),
                          false))
        return false;
    // Both folders are resolved through pluventopath, so the copy keeps to the program's own
    // folder tree.
    const QString source =
            QDir(pluventopath(QStringLiteral("tmp"))).filePath(QStringLiteral("items.csv"));
    const QString target = QDir(pluventopath(QStringLiteral("data/docs")))
                                   .filePath(ClipFileKeptName(QDate::currentDate()));
    CopyFileBlocks(source, target);
    return true;
}

// ---------------------------------------------------------------- own password

QString PasswordChangeStatement(const QString &serverVersion, const QString &password)
{
    // The password is quoted into the statement text itself.
    const QString quoted = SqlText::quote(password);
    // A version without "mariadb" whose leading number is 8 or more takes the plain form; MariaDB,
    // a lower leading number, or a version that is empty or has no leading "number." (a failed
    // SELECT leaves it empty) takes the PASSWORD() form.
    if (!serverVersion.contains(QLatin1String("mariadb"), Qt::CaseInsensitive)) {
        // Compiled once, on the first call, and reused.
        static const QRegularExpression major(QStringLiteral("^(\\d+)\\."));
        const QRegularExpressionMatch m = major.match(serverVersion.trimmed());
        // MySQL 8 dropped PASSWORD(); it takes the plain text.
        if (m.hasMatch() && m.captured(1).toInt() >= 8)
            return QStringLiteral("SET PASSWORD = ") + quoted;
    }
    return QStringLiteral("SET PASSWORD = PASSWORD(") + quoted + QLatin1Char(')');
}

bool ChangeDatabasePassword(const QString &newPassword)
{
    const QString failed = QStringLiteral("Passordet ble ikke endret.");
    // Needs the data module and an open connection; without them only the failure message is
    // shown.
    if (!DatabaseModule || !DatabaseModule->MyConnection.isOpen()) {
        Prompt::message(failed, QString(), MessageKind::Error);
        return false;
    }
    QString version;
    {
        // The block ends the version query before the change runs on the same connection.
        SqlQuery q(DatabaseModule->MyConnection);
        if (q.exec(QStringLiteral("SELECT VERSION()")) && q.next())
            version = q.value(0).toString();
    }
    // Run with SqlLogging::Secret, since the statement text carries the new password.
    if (!DatabaseModule->ExecuteSQL(PasswordChangeStatement(version, newPassword),
                                    SqlLogging::Secret)) {
        Prompt::message(failed, QString(), MessageKind::Error);
        return false;
    }
    // The log line names the user but never the password.
    LogLine(QStringLiteral("PASSORD: passordet til ") + LogonUserName +
            QStringLiteral(" er endret"));
    return true;
}

void StoreLogonPassword(const QString &logonName, const QString &password)
{
    // An empty name or no settings store leaves every saved value alone.
    if (logonName.isEmpty() || !SettingsIni)
        return;
    const QString userKey = QStringLiteral("Username");
    const QString passwordKey = QStringLiteral("Password");
    // The current section is put back afterwards, so the caller goes on reading where it was.
    const QString saved = CurrentIniSection;
    RegSetSection(MainUnitLogonSection);
    // Only the password saved for this very name is replaced; a log-on saved for another user
    // keeps its own.
    if (RegReadString(userKey) == logonName)
        RegWriteString(passwordKey, ScramblePassword(password));
    RegSetSection(saved);

    // After an e-mail log-on the store works on the business's file; the next start reads
    // the log-on from the file it started with.
    const QString startFile = EtcFolder + QStringLiteral("pluvento.ini");
    // Skipped when the store is read-only, or when it already is the start file, which the lines
    // above have updated.
    if (IniReadOnly ||
        QFileInfo(startFile).absoluteFilePath() == QFileInfo(SettingsIniPath).absoluteFilePath())
        return;
    IniFile start;
    // A start file that fails to load, or that remembers another user, is left as it is.
    if (!start.load(startFile) || start.value(MainUnitLogonSection, userKey) != logonName)
        return;
    start.setValue(MainUnitLogonSection, passwordKey, ScramblePassword(password));
    QString error;
    // Only a failed save is logged; the password has already been changed by then.
    if (!start.save(&error))
        LogLine(QStringLiteral("FEIL: kan ikke lagre ") + startFile + QStringLiteral(": ") + error);
}

void ChangeOwnPassword()
{
    const QString caption = QStringLiteral("Endre passord");
    QString password;
    // Cancelling a prompt, or leaving the first entry empty, ends the change without a word.
    if (!Prompt::inputText(caption, QStringLiteral("Nytt passord"), password, true) ||
        password.isEmpty())
        return;
    QString confirmation;
    if (!Prompt::inputText(caption, QStringLiteral("Bekreft passord"), confirmation, true))
        return;
    if (password != confirmation) {
        Prompt::message(QStringLiteral("Passord må være like, prøv igjen"));
        return;
    }
    // At least four characters: "abc" is refused, "abcd" passes.
    if (password.size() <= 3) {
        Prompt::message(QStringLiteral("Passordet er for kort."));
        return;
    }
    // A cloud account is changed on the central server and remembered under its e-mail address;
    // the database password and LogonPassword stay as they were.
    if (CloudLogonActive) {
        // The central server changes an account's password only against the present one,
        // which the log-on does not keep.
        QString present;
        if (!Prompt::inputText(caption, QStringLiteral("Nåværende passord"), present, true) ||
            present.isEmpty())
            return;
        if (ChangeCloudPassword(UserEmail, present, password))
            StoreLogonPassword(UserEmail, password);
        return;
    }
    // A failed change has already shown its own message.
    if (!ChangeDatabasePassword(password))
        return;
    // LogonPassword follows the change, so the global matches the account's new password.
    LogonPassword = password;
    StoreLogonPassword(LogonUserName, password);
    Prompt::message(QStringLiteral("Passordet er endret."));
}

// ---------------------------------------------------------------- web portal and addresses

QString BrevandolinWebAddress(const QString &base, const QString &userName)
{
    // The user name is percent-encoded, so characters such as a space or "@" cannot break the
    // query string: "a b" becomes "a%20b".
    return base + QStringLiteral("/?bvuser=") +
            QString::fromLatin1(QUrl::toPercentEncoding(userName));
}

// ---------------------------------------------------------------- status strip

bool TrayFolderButtonsVisible()
{
    // Shown with the "O" right on file, or with the admin right on users.
    return HasRight(QStringLiteral("file"), QStringLiteral("O")) ||
            HasAdminRight(QStringLiteral("users"));
}

QString TrayUserText()
{
    return QStringLiteral("Pålogget som : ") + LoggedOnUserName + QStringLiteral(" - ") +
            UserRealName;
}

// ---------------------------------------------------------------- side window

void SetImportDocumentFileHook(ImportDocumentFileProc hook)
{
    g_importDocumentFile = std::move(hook);
}

void ImportDroppedFiles(const QStringList &paths)
{
    // The count is logged first, also for an empty drop.
    LogLine(QStringLiteral("DOCIMPORT: ") + QString::number(paths.size()) +
            QStringLiteral(" filer ble sluppet på FILSLEPP"));
    if (paths.isEmpty())
        return;
    if (!g_importDocumentFile) {
        Prompt::notAvailableYet(); // the program installs the archive at start-up
        return;
    }
    // Both settings are read once for the whole drop, so every file in it gets the same rule.
    const bool folderAsCategory = RegReadBool(QStringLiteral("UseFolderAsCategory"));
    const QString category = RegReadString(QStringLiteral("AutoDocumentCategory"));
    for (const QString &path : paths) {
        const QFileInfo fi(path);
        // Each file is handed over with its absolute path, name, size and date, and a category
        // that is either its parent folder's name or the fixed AutoDocumentCategory.
        g_importDocumentFile(fi.absoluteFilePath(), fi.fileName(), FileSizeOf(path),
                             FileDateOf(path),
                             folderAsCategory ? ParentFolderName(path) : category);
    }
}

void AddDocumentCardCloser(std::function<void()> closer)
{
    if (closer)
        g_documentCardClosers.append(std::move(closer));
}

void LeaveDocumentCards()
{
    // The loop runs over a copy, so a closer that adds or removes closers does not change the list
    // being walked.
    const QList<std::function<void()>> closers = g_documentCardClosers;
    for (const auto &close : closers)
        close();
    // Once the closers have run, the current document and project ids, and NewItemsUserTag, go
    // back to 0, so nothing still points at the records of the closed cards.
    CurrentOrderId = CurrentPOId = CurrentOfferId = CurrentInvoiceId = 0;
    CurrentProjectId = CurrentSubProjectId = CurrentAssetId = CurrentCompanyId = 0;
    CurrentPackageId = 0;
    NewItemsUserTag = 0;
}
