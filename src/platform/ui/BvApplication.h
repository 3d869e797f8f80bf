#pragma once

#include <QApplication>

#include <optional>

// The application object. An exception that escapes an event handler is logged, its text
// shown in a message box, and work goes on: the program's routines rely on this default
// handler, as they have no handler of their own.
class BvApplication : public QApplication
{
    Q_OBJECT
public:
    BvApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Shows the text of an exception that escaped; also used for start-up.
    static void showException(const QString &text);
    // Called with every escaped exception's text before it is shown (the log hooks in here).
    static void setExceptionLogger(void (*logger)(const QString &));
    // Qt's own texts (standard buttons, dialogs) in Norwegian, from the Qt translations
    // installed on the machine (false when none is there), and the key names of menus in
    // Norwegian in any case (installKeyNames).
    static bool installQtTranslation();
    // The one rendering of the program's shortcut texts in its menus ("Ctrl+Slett",
    // "Ctrl+Enter"): Norwegian key names, asked before any other translation.
    static void installKeyNames();

private:
    // lcAll: the environment's LC_ALL, given back once Qt has read the system's locale.
    BvApplication(int &argc, char **argv, const std::optional<QByteArray> &lcAll);
};
