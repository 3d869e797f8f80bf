#include "core/WebLinks.h"

#include "core/ProgramDefaults.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDesktopServices>

QString WebReaderUrl;

namespace {

std::function<bool(const QUrl &)> g_opener;
std::function<void()> g_showSetup;
std::function<bool(const QString &)> g_isProgramFile;

// The switch is read from the user's ini, and the main ini is selected again before returning so
// that later reads go to it.
bool readStandardBrowserSwitch()
{
    RegUseUserIni();
    const bool on = RegReadBool(QStringLiteral("StandardNettleser"));
    RegUseMainIni();
    return on;
}

void refuse(const QString &address)
{
    Prompt::message(QStringLiteral("Kan ikke åpne adressen ") + address + QLatin1Char('.'),
                    QString(), MessageKind::Warning);
}

} // namespace

void SetWebPageOpener(std::function<bool(const QUrl &url)> opener)
{
    g_opener = std::move(opener);
}

void SetWebReaderSetupHook(std::function<void()> showSetup)
{
    g_showSetup = std::move(showSetup);
}

void SetProgramFileTest(std::function<bool(const QString &path)> isProgramFile)
{
    g_isProgramFile = std::move(isProgramFile);
}

void ShowWebReaderSetup()
{
    if (g_showSetup)
        g_showSetup();
    else
        Prompt::notAvailableYet(); // the program installs the window at start-up
}

bool OpenCheckedAddress(const QString &address)
{
    // A browser's address bar reads "www.example.no" as a web address.
    QUrl url(address, QUrl::StrictMode);
    if (url.scheme().isEmpty())
        url = QUrl::fromUserInput(address);
    const QString scheme = url.scheme().toLower();
    static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("mailto"), QStringLiteral("file")};
    // An http or https address must name a host. mailto and file addresses need none.
    if (!url.isValid() || !allowed.contains(scheme) ||
        ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         url.host().isEmpty())) {
        refuse(address);
        return false;
    }
    if (scheme == QLatin1String("file")) {
        if (!g_isProgramFile) {
            Prompt::notAvailableYet(); // the program installs the archive's test at start-up
            return false;
        }
        // The test receives the local path of the file URL. A true answer refuses the address,
        // just as a disallowed scheme does.
        if (g_isProgramFile(url.toLocalFile())) {
            refuse(address);
            return false;
        }
    }
    LogLine(QStringLiteral("WEB: ") + url.toString());
    // An installed opener, as used by tests, takes the place of QDesktopServices.
    const bool opened = g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        refuse(address);
    return opened;
}

void OpenWebPage(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return;
    if (readStandardBrowserSwitch()) {
        WebReaderUrl = trimmed;
        ShowWebReader(false);
        return;
    }
    QString url = trimmed;
    // A mail address keeps its own scheme, which has no "//".
    if (!url.contains(QLatin1String("://")) &&
        !url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        url.prepend(QStringLiteral("http://"));
    OpenCheckedAddress(url);
}

QString WebReaderAddress(const QStringList &arguments)
{
    if (!WebReaderUrl.isEmpty())
        return WebReaderUrl;
    RegUseUserIni();
    QString home = RegReadString(QStringLiteral("NettleserHjemmeside"));
    RegUseMainIni();
    // An empty home page opens the settings window first. The home page is read again below, after
    // the arguments, so a value stored by that window is used.
    if (home.isEmpty())
        ShowWebReaderSetup();
    if (VerboseLog) {
        for (int i = 0; i < arguments.size(); ++i)
            LogLine(QStringLiteral("PARAM_") + QString::number(i) + QStringLiteral(": ") +
                    arguments.at(i));
        LogLine(QStringLiteral("BRUKER: ") + CurrentUserName() + QStringLiteral(" (") +
                WindowsUserName() + QLatin1Char(')'));
        LogLine(QStringLiteral("COMPUTER: ") + LocalComputerName());
    }
    // Options of the command line are not addresses.
    if (arguments.size() > 1 && !arguments.at(1).startsWith(QLatin1Char('-')))
        return arguments.at(1);
    RegUseUserIni();
    home = RegReadString(QStringLiteral("NettleserHjemmeside"));
    RegUseMainIni();
    // A still-empty home page is asked for and stored even when the answer is empty. An empty
    // answer then falls through to the maker's address.
    if (home.isEmpty()) {
        QString answer;
        Prompt::inputText(QString(), QStringLiteral("Åpne nettside"), answer);
        RegUseUserIni();
        RegWriteString(QStringLiteral("NettleserHjemmeside"), answer);
        RegUseMainIni();
        home = answer;
    }
    if (home.isEmpty())
        home = RegReadStringOrDefault(QStringLiteral("MakerWebAddress"));
    return home;
}

void ShowWebReader(bool modal)
{
    Q_UNUSED(modal); // the desktop's browser has its own window
    const QString address = WebReaderAddress(QCoreApplication::arguments());
    if (address.isEmpty()) {
        Prompt::refuse(QStringLiteral("Ingen nettside er satt opp."));
        return;
    }
    OpenCheckedAddress(address);
}
