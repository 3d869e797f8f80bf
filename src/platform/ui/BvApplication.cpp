#include "platform/ui/BvApplication.h"

#include "platform/Environment.h"
#include "platform/Field.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <clocale>
#include <exception>
#include <optional>

namespace {
void (*g_logger)(const QString &) = nullptr;

// The key names the menus show beside their entries ("Ctrl+Slett"), in Norwegian whatever
// Qt's own translation has (Debian ships Nynorsk only, and it leaves "Delete" and "Return").
// Installed after Qt's translation, it is asked first; keys it does not name fall through.
class KeyNameTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (!context || !sourceText || qstrcmp(context, "QShortcut") != 0)
            return QString();
        static const std::pair<const char *, const char *> names[] = {
                {"Ctrl", "Ctrl"},        {"Shift", "Shift"},      {"Alt", "Alt"},
                {"Meta", "Meta"},        {"Num", "Num"},          {"+", "+"},
                {"Del", "Slett"},        {"Ins", "Sett inn"},     {"Return", "Enter"},
                {"Enter", "Enter"},      {"Esc", "Esc"},          {"Tab", "Tab"},
                {"Backtab", "Tab"},      {"Space", "Mellomrom"},  {"Backspace", "Rettetast"},
                {"Home", "Home"},        {"End", "End"},          {"PgUp", "Page Up"},
                {"PgDown", "Page Down"}, {"Left", "Pil venstre"}, {"Right", "Pil høyre"},
                {"Up", "Pil opp"},       {"Down", "Pil ned"},
        };
        for (const auto &[key, name] : names) {
            if (qstrcmp(sourceText, key) == 0)
                return QString::fromUtf8(name);
        }
        return QString();
    }
};
// Qt's own dialogs (the print dialog's file chooser) write dates in the system's locale,
// which Qt reads from the environment as the application starts: it reads a Norwegian one.
// The environment and the C library's locale are given back at once, so programs started
// from here and the text encoding are as before.
std::optional<QByteArray> setNorwegianEnvironmentLocale()
{
    std::optional<QByteArray> old;
    if (qEnvironmentVariableIsSet("LC_ALL"))
        old = qgetenv("LC_ALL");
    qputenv("LC_ALL", Env::norwegianLocale().name().toLatin1() + ".UTF-8");
    return old;
}
} // namespace

BvApplication::BvApplication(int &argc, char **argv)
    : BvApplication(argc, argv, setNorwegianEnvironmentLocale())
{ }

BvApplication::BvApplication(int &argc, char **argv, const std::optional<QByteArray> &lcAll)
    : QApplication(argc, argv)
{
    if (lcAll)
        qputenv("LC_ALL", *lcAll);
    else
        qunsetenv("LC_ALL");
    std::setlocale(LC_ALL, "");
    // Every widget's month and day names are Norwegian, whatever the system's locale.
    QLocale::setDefault(Env::norwegianLocale());
}

void BvApplication::setExceptionLogger(void (*logger)(const QString &))
{
    g_logger = logger;
}

void BvApplication::showException(const QString &text)
{
    if (g_logger)
        g_logger(text);
    QMessageBox box(QMessageBox::Critical, applicationDisplayName(), text, QMessageBox::Ok,
                    activeWindow());
    box.exec();
}

bool BvApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const OperationAborted &) {
        // Abort: the event's work stops, and nothing is shown.
    } catch (const std::exception &e) {
        showException(QString::fromUtf8(e.what()));
    } catch (...) {
        showException(QStringLiteral("Ukjent feil i programmet."));
    }
    return false;
}

bool BvApplication::installQtTranslation()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool found = false;
    // Bokmål where Qt ships it; Debian's set has only Nynorsk, whose button names read as
    // well.
    for (const char *name : {"qtbase_nb", "qtbase_no", "qtbase_nn"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(name), folder)) {
            QCoreApplication::installTranslator(translator);
            found = true;
            break;
        }
        delete translator;
    }
    installKeyNames();
    return found;
}

void BvApplication::installKeyNames()
{
    QCoreApplication *app = QCoreApplication::instance();
    const QString name = QStringLiteral("BvKeyNames");
    if (QTranslator *old = app->findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly)) {
        // Asked before every translation installed since.
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    auto *keys = new KeyNameTranslator(app);
    keys->setObjectName(name);
    QCoreApplication::installTranslator(keys);
}
