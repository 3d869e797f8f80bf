#include "platform/ui/BvApplication.h"

#include "platform/Field.h"

#include <QMessageBox>

#include <exception>

namespace {
void (*g_logger)(const QString &) = nullptr;
}

BvApplication::BvApplication(int &argc, char **argv) : QApplication(argc, argv) { }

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
