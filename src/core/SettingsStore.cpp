/*
 * Keeps the program's settings in one IniFile, SettingsIni, read and written by the Reg routines
 * in the section named by CurrentIniSection, and finds, creates and empties the program's folders.
 * ZbRegStartup parses the command line, picks the settings folder and opens the main file, then
 * reads the logging, cloud and rounding settings; ZbRegShutdown writes the changes back.
 * RegUseUserIni, RegUseMainIni and RegUseIni save the open file before switching to another.
 * Routines needing a section of their own save CurrentIniSection and restore it. IniReadOnly, set
 * when the decoder refuses the file, stops every settings write.
 */
#include "core/SettingsStore.h"

#include "core/BasicRoutines.h"
#include "core/DesktopLook.h"
#include "core/ProgramLog.h"
#include "platform/Environment.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// The command line as ParseCommandLine received it; FirstParameterIsTest and
// SecondParameterIsForce look at its first two entries.
QStringList ProgramArguments;
QString UserOption;
QString CaptionOption;
bool ProgramTerminating = false;
bool InstallOption = false;
// Read from KroneAvrunding and Krone4Avrunding at the end of ZbRegStartup.
bool RoundPriceToKrone = false;
bool RoundPriceToKrone4 = false;

// The open settings file; it is null between a reset and the next RegOpenIni, and reads then give
// empty or zero values.
std::unique_ptr<IniFile> SettingsIni;
// ZbRegStartup replaces this relative default with a path in the chosen settings folder; RegUseIni
// replaces it again.
QString SettingsIniPath = QStringLiteral("pluvento.ini");
QString EtcFolder;
// Every Reg read and write goes to this section; RegOpenIni resets it to STANDARD after each open.
QString CurrentIniSection = QStringLiteral("STANDARD");
// Only RegOpenIni sets this, and nothing here clears it, so a refused file stays unwritten for the
// whole run.
bool IniReadOnly = false;
// Read from NimbraConfig at start-up; it changes how pluventopath finds folders and stops
// RegUseUserIni and RegUseMainIni from switching files.
bool CloudMode = false;
// Filled once by CurrentUserName and reused from then on.
QString LoggedOnUserName;
// The date that workdayTime puts its times on; it is set to the current date only while it is
// invalid.
QDate CalendarEntryDate;

namespace {
const QString StandardSection = QStringLiteral("STANDARD");
const QString FoldersSection = QStringLiteral("FOLDERS");
const QString IniVersion = QStringLiteral("6.07");
const QString IniBuild = QStringLiteral("1271");

// An empty path stays empty, so no lone "/" is ever made; "a" gives "a/", and "a/" stays as it is.
QString withSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Folder names of the original use "\" ("data\docs"); ours use "/".
QString folderName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n;
}

// Reads go through this as well as writes, so a refused file also reads as empty, and every key
// gives its empty or zero default.
bool storeOpen()
{
    return SettingsIni && !IniReadOnly;
}
} // namespace

// ---------------------------------------------------------------- command line

void ParseCommandLine(const QStringList &arguments)
{
    // Each --caption or --user takes the next argument, or empty when it is the last one; when one
    // is repeated, the later one wins.
    ProgramArguments = arguments;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--debug")) {
            LoggingOn = true;
            VerboseLog = true;
        } else if (a == QLatin1String("-install")) {
            LoggingOn = true;
            VerboseLog = true;
            InstallOption = true;
        } else if (a == QLatin1String("--caption")) {
            CaptionOption = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        } else if (a == QLatin1String("--user")) {
            UserOption = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        }
    }
}

bool FirstParameterIsTest()
{
    return !ProgramArguments.isEmpty() && ProgramArguments.at(0) == QLatin1String("test");
}

bool SecondParameterIsForce()
{
    return ProgramArguments.size() >= 2 && ProgramArguments.at(1) == QLatin1String("-f");
}

// ---------------------------------------------------------------- reading and writing

QString RegReadString(const QString &key)
{
    if (!storeOpen())
        return QString();
    return SettingsIni->value(CurrentIniSection, key);
}

int RegReadInt(const QString &key)
{
    if (!storeOpen())
        return 0;
    bool ok = false;
    // Spaces are trimmed and any text that is not a whole integer gives 0: " 12 " gives 12, while
    // "1.5" and "yes" give 0.
    const int v = SettingsIni->value(CurrentIniSection, key).trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool RegReadBool(const QString &key)
{
    // Any non-zero integer counts as true: "1" and "2" are true, while "true" and "yes" are false
    // because they are not numbers.
    return RegReadInt(key) != 0;
}

double RegReadFloat(const QString &key)
{
    if (!storeOpen())
        return 0;
    double v = 0;
    TryParseNumber(SettingsIni->value(CurrentIniSection, key).trimmed(), &v);
    return v;
}

void RegWriteString(const QString &key, const QString &value)
{
    if (storeOpen())
        SettingsIni->setValue(CurrentIniSection, key, value);
}

void RegWriteBool(const QString &key, bool value)
{
    RegWriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void RegWriteInt(const QString &key, int value)
{
    RegWriteString(key, QString::number(value));
}

void RegWriteFloat(const QString &key, double value)
{
    // Fifteen significant digits, so 0.1 is written as 0.1 rather than its longer binary
    // expansion.
    RegWriteString(key, QString::number(value, 'g', 15));
}

bool RegKeyExists(const QString &key)
{
    return storeOpen() && SettingsIni->hasKey(CurrentIniSection, key);
}

void RegSetSection(const QString &section)
{
    CurrentIniSection = section;
}

void RegDefaultSection()
{
    CurrentIniSection = StandardSection;
}

// ---------------------------------------------------------------- files

void RegOpenIni(const QString &path)
{
    // Written into INI_SELF as CREATED_LOGIN and MODIFIED_LOGIN.
    const QString login = QStringLiteral("LOGIN: ") + WindowsUserName() +
            QStringLiteral("  node: ") + LocalComputerName() + QLatin1Char('.') + UserDomainName();
    auto store = std::make_unique<IniFile>();
    // A failed load starts an empty store at the same path; only a decoder refusal also makes the
    // store read-only.
    if (!store->load(path)) {
        LogLine(QStringLiteral("FEIL: kan ikke lese innstillingsfilen ") + path);
        store->clear();
        store->setPath(path);
        // A file the decoder refuses is the user's settings: this run does not write over it.
        if (!store->refusal().isEmpty()) {
            Prompt::refuse(
                    store->refusal() +
                    QStringLiteral(" Innstillingsfilen blir ikke endret før den er rettet."));
            IniReadOnly = true;
        }
    }
    SettingsIni = std::move(store);
    // A read-only store is not stamped either, so it stays exactly as the file was read.
    if (IniReadOnly)
        return;

    const QString self = QStringLiteral("INI_SELF");
    const QString now = NowText();
    const QString program = Env::programFilePath();
    const QString user = CurrentUserName();
    // A file without MODIFIED_TIME has never been stamped, so it gets the CREATED keys once; the
    // MODIFIED keys are renewed on every open.
    const bool isNew = SettingsIni->value(self, QStringLiteral("MODIFIED_TIME")).isEmpty();
    if (isNew) {
        SettingsIni->setValue(self, QStringLiteral("CREATED_TIME"), now);
        SettingsIni->setValue(self, QStringLiteral("CREATED_NAME"), path);
        SettingsIni->setValue(self, QStringLiteral("CREATED_PROGRAM"), program);
        SettingsIni->setValue(self, QStringLiteral("CREATED_USER"), user);
        SettingsIni->setValue(self, QStringLiteral("CREATED_INIVERSION"), IniVersion);
        SettingsIni->setValue(self, QStringLiteral("CREATED_BUILD"), IniBuild);
        SettingsIni->setValue(self, QStringLiteral("CREATED_LOGIN"), login);
    }
    SettingsIni->setValue(self, QStringLiteral("MODIFIED_TIME"), now);
    SettingsIni->setValue(self, QStringLiteral("MODIFIED_NAME"), path);
    SettingsIni->setValue(self, QStringLiteral("MODIFIED_PROGRAM"), program);
    SettingsIni->setValue(self, QStringLiteral("MODIFIED_USER"), user);
    SettingsIni->setValue(self, QStringLiteral("MODIFIED_INIVERSION"), IniVersion);
    SettingsIni->setValue(self, QStringLiteral("MODIFIED_BUILD"), IniBuild);
    SettingsIni->setValue(self, QStringLiteral("MODIFIED_LOGIN"), login);
    CurrentIniSection = StandardSection;
    // A newly stamped file gets NimbraConfig=1 in STANDARD, which ZbRegStartup then reads into
    // CloudMode.
    if (isNew)
        RegWriteBool(QStringLiteral("NimbraConfig"), true);
}

void RegWriteFile()
{
    // A failure throws std::runtime_error: pluventopath and ZbRegShutdown catch it, but the RegUse
    // routines let it pass to their callers.
    if (!SettingsIni || IniReadOnly)
        return;
    QString error;
    const QString path = SettingsIni->path();
    // Only the keys this program changed are written, into the file as it is now: another
    // program using the same settings folder keeps what it wrote meanwhile.
    if (IsFileReadOnly(path) || !SettingsIni->saveChanges(&error)) {
        // The error is still empty when IsFileReadOnly stopped the save before saveChanges ran.
        if (error.isEmpty())
            error = QStringLiteral("filen er skrivebeskyttet");
        const QString text = QStringLiteral("Kan ikke lagre innstillingsfilen ") + path +
                QStringLiteral(" (") + error + QLatin1Char(')');
        throw std::runtime_error(text.toStdString());
    }
}

// "a/b" gives EtcFolder + "a_b.INI", and ".." gives "_.INI".
QString UserIniPath()
{
    // The user name names a file: it must not lead out of the settings folder.
    QString name = CurrentUserName();
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("_");
    return EtcFolder + name + QStringLiteral(".INI");
}

// The main file is saved (which may throw) and dropped; every Reg call then goes to the user's
// file until RegUseMainIni.
void RegUseUserIni()
{
    if (CloudMode || IniReadOnly)
        return;
    RegWriteFile();
    SettingsIni.reset();
    RegOpenIni(UserIniPath());
}

void RegUseMainIni()
{
    if (CloudMode || IniReadOnly)
        return;
    RegWriteFile();
    SettingsIni.reset();
    RegOpenIni(SettingsIniPath);
}

// Unlike the two routines above, this one also acts in CloudMode, and the named file becomes the
// main file that RegUseMainIni later returns to.
void RegUseIni(const QString &fileName)
{
    if (IniReadOnly)
        return;
    RegWriteFile();
    SettingsIni.reset();
    SettingsIniPath = EtcFolder + fileName;
    RegOpenIni(SettingsIniPath);
}

bool IsFileReadOnly(const QString &path)
{
    const QFileInfo fi(path);
    // A missing file counts as writable, so a new settings file can still be made.
    if (!fi.exists())
        return false;
    // The write bits decide, not access(): a program run as root may write anything, but
    // a file the user made read-only must stay unwritten. (WriteUser is left out: Qt derives
    // it from access(), which is always true for root.)
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // A file with mode 0444 is read-only here even for root.
    if (!(fi.permissions() & writeBits))
        return true;
    // When some write bit is set, access() decides, so a 0644 file owned by another user counts as
    // read-only.
    return ::access(QFile::encodeName(fi.absoluteFilePath()).constData(), W_OK) != 0;
}

// ---------------------------------------------------------------- recent files

void AddRecentFile(const QString &section, const QString &file)
{
    const QString saved = CurrentIniSection;
    CurrentIniSection = section;
    // SISTEFIL1 to SISTEFIL9: the new file goes first, then the stored entries in order, with
    // empties and the same file dropped; reading only 1 to 8 lets the ninth fall off. A,B,C with B
    // added becomes B,A,C.
    QStringList entries {file};
    for (int i = 1; i <= 8; ++i) {
        const QString e = RegReadString(QStringLiteral("SISTEFIL") + QString::number(i));
        if (!e.isEmpty() && e != file)
            entries << e;
    }
    for (int i = 0; i < entries.size() && i < 9; ++i)
        RegWriteString(QStringLiteral("SISTEFIL") + QString::number(i + 1), entries.at(i));
    CurrentIniSection = saved;
}

QString GetRecentFile(const QString &section, int entry)
{
    const QString saved = CurrentIniSection;
    CurrentIniSection = section;
    const QString v =
            RegReadString(QStringLiteral("SISTEFIL") + QString::number(qBound(1, entry, 9)));
    CurrentIniSection = saved;
    return v;
}

// ---------------------------------------------------------------- names

QString CurrentUserName()
{
    if (LoggedOnUserName.isEmpty()) {
        // --user wins over the system's name, and "anonymous" is the last fallback; because the
        // result is cached, ParseCommandLine must run before the first call.
        LoggedOnUserName = !UserOption.isEmpty() ? UserOption : WindowsUserName();
        if (LoggedOnUserName.isEmpty())
            LoggedOnUserName = QStringLiteral("anonymous");
    }
    return LoggedOnUserName;
}

QString WindowsUserName()
{
    const QString v = Env::registryLogonUserName();
    return v.isEmpty() ? Env::userName() : v;
}

QString LocalComputerName()
{
    return Env::computerName();
}

QString UserDomainName()
{
    return Env::userDomain();
}

QString CompanyOrgNumber(bool digitsOnly)
{
    // Read from whatever section is current; with digitsOnly, "123 456 789" gives "123456789".
    QString v = RegReadString(QStringLiteral("Firma_OrgNr"));
    if (digitsOnly) {
        static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
        v.remove(nonDigits);
    }
    return v;
}

static QDateTime workdayTime(const QString &key)
{
    QString text = RegReadString(key);
    // A missing key, for the start as well as the end, is stored as 08:00.
    if (text.isEmpty()) {
        text = QStringLiteral("08:00");
        RegWriteString(key, text);
    }
    if (!CalendarEntryDate.isValid())
        CalendarEntryDate = QDate::currentDate();
    // "H:mm" accepts both 7:30 and 07:30; 7:30:15 needs the second format. Text that fits neither
    // gives the current date and time instead.
    QTime t = QTime::fromString(text.trimmed(), QStringLiteral("H:mm"));
    if (!t.isValid())
        t = QTime::fromString(text.trimmed(), QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        return QDateTime::currentDateTime();
    return QDateTime(CalendarEntryDate, t);
}

QDateTime WorkdayStartToday()
{
    return workdayTime(QStringLiteral("Arbeid_ArbeidstidStart"));
}

QDateTime WorkdayEndToday()
{
    return workdayTime(QStringLiteral("Arbeid_ArbeidstidSlutt"));
}

// Only for a settings folder created in this run: nine switches set on and four printer margins
// set to 10 in STANDARD.
void WriteNewFolderDefaults()
{
    const QString saved = CurrentIniSection;
    CurrentIniSection = StandardSection;
    for (const char *key :
         {"SQL_SlowLine", "DB_Version", "UseCloseMenu", "AutoDocumentInsertData",
          "AutoDocumentCreateTumb", "AutoDocumentConfirmOverwrite", "AutoDocument_PrivateEmail",
          "AutoDocument_UseDatePrefix", "AutoDocument_UsePicturePrefix"})
        RegWriteBool(QString::fromLatin1(key), true);
    for (const char *key :
         {"Skriver_ToppMarg", "Skriver_BunnMarg", "Skriver_VenstreMarg", "Skriver_HoyreMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
    CurrentIniSection = saved;
}

// ---------------------------------------------------------------- folders

QString BaseFolder()
{
    // Always ends with a slash, so folder names can be added straight onto it.
    return Env::appDataFolder() + QStringLiteral("/Pluvento/");
}

// "data\docs" is stored under FOLDERS as key data/docs_folder, with its path ending in a slash.
void SetFolderPath(const QString &folderName_, const QString &path)
{
    const QString saved = CurrentIniSection;
    CurrentIniSection = FoldersSection;
    RegWriteString(folderName(folderName_) + QStringLiteral("_folder"), withSlash(path));
    CurrentIniSection = saved;
}

QString pluventopath(const QString &folderName_)
{
    const QString name = folderName(folderName_);
    const QString saved = CurrentIniSection;
    CurrentIniSection = FoldersSection;
    QString path;
    // In CloudMode, a stored folder that is missing is replaced by EtcFolder for tmp or by the
    // system temp folder for anything else; nothing is created or stored.
    if (CloudMode) {
        path = RegReadString(name + QStringLiteral("_folder"));
        if (path.isEmpty() || !QFileInfo(path).isDir())
            path = name == QLatin1String("tmp") ? EtcFolder : TempFolder();
    } else if (name.isEmpty()) {
        path = BaseFolder();
    } else {
        const QString base = BaseFolder();
        path = RegReadString(name + QStringLiteral("_folder"));
        // With nothing stored, export gives <base>/export/.
        if (path.isEmpty())
            path = base + name + QLatin1Char('/');
        if (!QFileInfo(path).isDir()) {
            // A missing stored folder inside the base is created where it is; a missing bin or a
            // missing folder outside the base is replaced by <base>/name/.
            if (name != QLatin1String("bin") && path.contains(base)) {
                LogLine(QStringLiteral("zb_reg.pluventopath(") + name +
                        QStringLiteral("): Lager mappen ") + path);
            } else {
                path = base + name + QLatin1Char('/');
                LogLine(QStringLiteral("zb_reg.pluventopath(") + name +
                        QStringLiteral("): Lager mappen ") + path +
                        QStringLiteral(" på grunn av feil"));
            }
            QDir().mkpath(path);
        }
        SetFolderPath(name, path);
    }
    path = withSlash(path);
    // The settings are saved on each call; a failure is only logged, so this lookup never throws.
    try {
        RegWriteFile();
    } catch (const std::exception &e) {
        LogLine(QStringLiteral("FEIL: ") + QString::fromStdString(e.what()));
    }
    CurrentIniSection = saved;
    return path;
}

bool mkdirsafe(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    // This creates one level only, so an existing folder or a missing parent makes it fail and log
    // errno.
    if (::mkdir(native.constData(), 0777) == 0) {
        LogLine(QStringLiteral("Oppretter mappen ") + folder);
        return true;
    }
    const int err = errno;
    LogLine(QStringLiteral("FEIL: [mkdirsafe:") + QString::number(err) +
            QStringLiteral("] kan ikke opprette mappen ") + folder);
    return false;
}

void CreateFolderTree()
{
    SetFolderPath(QStringLiteral("doc"),
                  QDir::cleanPath(Env::programFolder() + QStringLiteral("../doc")));
    const QString base = BaseFolder();
    QDir().mkpath(base);
    // Parents come before their children (data before data/docs, export/html before
    // export/html/varer) because mkdirsafe creates one level at a time.
    static const char *const tree[] = {
            "archive",    "backup",     "data",       "data/kvarnelo", "data/volmi",
            "data/zv7",   "data/docs",  "data/tfm",   "etc",           "export",
            "export/xml", "export/pdf", "export/csv", "export/html",   "export/html/varer",
            "import",     "images",     "spool",      "tmp",           "xml",
            "log",        "maler",      "maler/docs", "maler/zv7"};
    for (const char *f : tree) {
        const QString name = QString::fromLatin1(f);
        mkdirsafe(base + name);
        // Recorded even when mkdirsafe failed because the folder already existed.
        SetFolderPath(name, base + name);
    }
}

static QString normalizedFolder(const QString &folder)
{
    // The path is made absolute and cleaned, and symbolic links are resolved when it exists, so
    // /home/u/../u and a link to /home/u compare equal.
    QString p = QFileInfo(folder).absoluteFilePath();
    p = QDir::cleanPath(p);
    const QFileInfo fi(p);
    if (fi.exists()) {
        const QString canonical = fi.canonicalFilePath();
        if (!canonical.isEmpty())
            p = canonical;
    }
    return p;
}

bool IsProtectedFolder(const QString &folder)
{
    const QString p = normalizedFolder(folder);
    // Protected are an empty path, the root, each guarded folder and every folder above one; with
    // /x/app guarded, /x is protected, but /x/app/tmp is not.
    if (p.isEmpty() || p == QLatin1String("/"))
        return true;
    const QStringList guarded {Env::userProfile(), BaseFolder(), EtcFolder, Env::appDataFolder(),
                               Env::tempFolder()};
    for (const QString &g : guarded) {
        if (g.isEmpty())
            continue;
        const QString n = normalizedFolder(g);
        // The folder itself, or any folder above it.
        if (n == p || n.startsWith(p + QLatin1Char('/')))
            return true;
    }
    return false;
}

// The folder must end in "/", since entry names are appended to it; subfolders are emptied and
// removed, while top itself is kept.
static void deleteFolderTree(const QString &folder, const QString &top)
{
    WaitCursor wait(CursorShape::Hourglass);
    if (VerboseLog)
        LogLine(QStringLiteral("Sletter mappen ") + folder);
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        const QString full = folder + e.fileName();
        // A link to a folder is not followed; it is removed below like a file.
        if (e.isDir() && !e.isSymLink()) {
            deleteFolderTree(full + QLatin1Char('/'), top);
            continue;
        }
        // A link is removed as a link; what it points to is never touched.
        if (!e.isSymLink())
            QFile::setPermissions(full, e.permissions() | QFile::WriteOwner | QFile::WriteUser);
        if (VerboseLog)
            LogLine(QStringLiteral("Sletter ") + full);
        // unlink is tried when QFile::remove fails; a file that still cannot be removed is logged
        // and the loop goes on.
        if (!QFile::remove(full) && ::unlink(QFile::encodeName(full).constData()) != 0)
            LogLine(QStringLiteral("FEIL: kan ikke slette filen ") + full);
    }
    if (folder != top) {
        if (!QDir().rmdir(folder))
            LogLine(QStringLiteral("FEIL: kan ikke slette mappen ") + folder);
    }
}

void DeleteFolderContents(const QString &folder)
{
    const QString path = withSlash(folder);
    // Paths of six characters or fewer, slash included, are refused: "/home/" and "/tmp/" both
    // are.
    if (path.size() <= 6)
        return;
    const QFileInfo fi(path);
    if (!fi.isDir() || fi.isSymLink())
        return;
    if (IsProtectedFolder(path)) {
        LogLine(QStringLiteral("ADVARSEL: sletter ikke innholdet i ") + path);
        return;
    }
    deleteFolderTree(path, path);
}

void DeleteTempFiles(bool withSystemFiles)
{
    LogLine(QStringLiteral("Sletter midlertidige filer opprettet av Pluvento programmer"));
    const QString tmp = pluventopath(QStringLiteral("tmp"));
    // Only a tmp path longer than three characters that contains TMP in any case is emptied; a tmp
    // folder set to /data/scratch/ is left alone.
    if (tmp.size() > 3 && tmp.toUpper().contains(QLatin1String("TMP")))
        DeleteFolderContents(tmp);
    if (withSystemFiles) {
        // The system's temporary folder is shared by every program and user on Linux, and
        // there is no spool folder of ours: neither is ever emptied.
        LogLine(QStringLiteral("HINT: systemets midlertidige filer og skriverkøer slettes "
                               "ikke på denne plattformen"));
    }
}

QString UserDocumentsFolder()
{
    const QString home = Env::userProfile();
    // The two home folders get a trailing slash; a stored MineDokumenter value is returned as it
    // stands, and "./" is the last fallback.
    if (QFileInfo(home + QStringLiteral("/Documents")).isDir())
        return home + QStringLiteral("/Documents/");
    if (QFileInfo(home + QStringLiteral("/Mine Dokumenter")).isDir())
        return home + QStringLiteral("/Mine Dokumenter/");
    const QString v = RegReadString(QStringLiteral("MineDokumenter"));
    return v.isEmpty() ? QStringLiteral("./") : v;
}

static QString programFileWithExtension(const QString &extension)
{
    // Only the program file's name, with the new extension, is kept, placed in EtcFolder.
    return EtcFolder + QFileInfo(ReplaceExtension(Env::programFilePath(), extension)).fileName();
}

QString StandardTextsFile()
{
    return programFileWithExtension(QStringLiteral("txt"));
}

QString DeliveryTextsFile()
{
    return programFileWithExtension(QStringLiteral("txl"));
}

QString TempFolder()
{
    return Env::tempFolder();
}

QString DefaultSpoolFolder()
{
    return Env::registrySpoolFolder();
}

// ---------------------------------------------------------------- start-up and shut-down

void ZbRegStartup(const QStringList &arguments)
{
    AddStartupTrace(QStringLiteral(" zb_reg_Start: "));
    // Parsed first, so --debug, -install and --user count before anything is logged or the user
    // name is cached.
    ParseCommandLine(arguments);

    const QString standardEtc = BaseFolder() + QStringLiteral("etc/");
    QString folder;
    // A pluvento.ini in the working folder makes that folder the settings folder; otherwise
    // <base>/etc/ is used and is created when missing.
    if (QFileInfo(QDir::currentPath() + QStringLiteral("/pluvento.ini")).isFile())
        folder = withSlash(QDir::currentPath());
    else
        folder = standardEtc;
    bool isNewFolder = false;
    if (!QFileInfo(folder).isDir()) {
        folder = standardEtc;
        QDir().mkpath(folder);
        isNewFolder = true;
    }
    SettingsIniPath = folder + QStringLiteral("pluvento.ini");
    EtcFolder = withSlash(QFileInfo(SettingsIniPath).absolutePath());

    RegOpenIni(SettingsIniPath);
    SetFolderPath(QStringLiteral("etc"), EtcFolder);
    if (isNewFolder)
        WriteNewFolderDefaults();

    RegDefaultSection();
    // Read in STANDARD, the section WriteNewFolderDefaults restores.
    CloudMode = RegReadBool(QStringLiteral("NimbraConfig"));
    SetLogFileName();
    // The folder tree is made with -install, or outside CloudMode when the base has no data folder
    // yet.
    if (InstallOption || (!CloudMode && !QFileInfo(BaseFolder() + QStringLiteral("data")).isDir()))
        CreateFolderTree();

    // LogToFile replaces LoggingOn even when --debug or -install set it; a VerboseLog set on the
    // command line is kept by the check below.
    LoggingOn = RegReadBool(QStringLiteral("LogToFile"));
    // The log is cleared before the log file is loaded, so the load happens only if the file still
    // exists afterwards.
    if (RegReadBool(QStringLiteral("ClearLogFileOnStartup")))
        ClearLog();
    if (QFileInfo::exists(LogFileName))
        LoadLogFile();
    if (RegReadBool(QStringLiteral("DeleteTemporaryFiles")))
        DeleteTempFiles(RegReadBool(QStringLiteral("DeleteSystemTemporaryFiles")));
    LogFolder = ResolveLogFolder();
    if (!VerboseLog)
        VerboseLog = RegReadBool(QStringLiteral("VerboseLogging")) && LoggingOn;
    if (LoggingOn) {
        LogLine(QStringLiteral("START: ") + Env::programFilePath());
        LogLine(QStringLiteral("INIFIL: ") + SettingsIniPath);
        LogLine(QStringLiteral("BRUKER: ") + CurrentUserName());
        if (VerboseLog)
            LogLoginLine();
    }
    RoundPriceToKrone = RegReadBool(QStringLiteral("KroneAvrunding"));
    RoundPriceToKrone4 = RegReadBool(QStringLiteral("Krone4Avrunding"));
    AddStartupTrace(QStringLiteral(" zb_reg_Stop: "));
    LoadDesktopColors();
}

void ZbRegShutdown()
{
    // A refused file is neither written nor given any closing log lines.
    if (IniReadOnly)
        return;
    const bool readOnly = IsFileReadOnly(SettingsIniPath);
    try {
        // The check is made on SettingsIniPath; a failing write is logged, and the store is
        // dropped in either case.
        if (SettingsIni && !readOnly)
            RegWriteFile();
        SettingsIni.reset();
    } catch (...) {
        LogLine(QStringLiteral("INI-CRASH i ZB_REG: ") + SettingsIniPath);
        SettingsIni.reset();
    }
    if (VerboseLog) {
        if (readOnly)
            LogLine(QStringLiteral("ADVARSEL: ") + SettingsIniPath +
                    QStringLiteral(" er skrivebeskyttet og vil ikke bli lagret."));
        else
            LogLine(QStringLiteral("Oppdaterer ") + SettingsIniPath);
        LogLine(QStringLiteral("AVSLUTTER PROGRAM. ") + QString::number(ErrorCount) +
                QStringLiteral(" feilmeldinger og ") + QString::number(WarningCount) +
                QStringLiteral(" advarsler"));
        if (HintCount > 0)
            LogLine(QStringLiteral("Det ble gitt ") + QString::number(HintCount) +
                    QStringLiteral(" hint i programmet"));
    }
}
