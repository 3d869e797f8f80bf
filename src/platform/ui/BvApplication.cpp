#include "platform/ui/BvApplication.h"

#include "platform/Environment.h"
#include "platform/Field.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <exception>

namespace {
void (*g_logger)(const QString &) = nullptr;
}

BvApplication::BvApplication(int &argc, char **argv) : QApplication(argc, argv)
{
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
    // Bokmål where Qt ships it; Debian's set has only Nynorsk, whose key and button names read
    // as well.
    for (const char *name : {"qtbase_nb", "qtbase_no", "qtbase_nn"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(name), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}
