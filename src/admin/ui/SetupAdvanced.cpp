/*
 * The database tools window. The constructor builds a caption panel over a grid page and registers
 * ten commands through addCommand. Each command becomes a grid row with an icon button and a
 * clickable label, and both run the same stored callback, which is wrapped in a rights check.
 * Button clicks find that callback by the captured row, and label clicks find it through
 * eventFilter by the label's index in m_labels, so m_labels and m_commands must stay parallel. The
 * SQL, backup and connect commands work on DatabaseModule and check the right again inside. One
 * global window is created by ShowSetupAdvForm.
 */
#include "admin/ui/SetupAdvanced.h"

#include "admin/SetupAdvanced.h"
#include "admin/ui/BackupSetup.h"
#include "admin/ui/Ravlo4Import.h"
#include "admin/ui/TableSetup.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/HttpDownload.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/ui/BvIcons.h"
#include "core/ui/BvWindow.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ConnectUnit.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/InputDialog.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/ParameterUnit.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"
#include "registers/StockLocations.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

// The shared window. ShowSetupAdvForm creates it, and the destructor resets it to null.
TSetupAdvForm *SetupAdvForm = nullptr;

namespace {

// The input dialog remembers what was typed; a statement with a password must not be.
QString storedLastInput()
{
    // Switches to the per-user file only for this read and then back to the main file, so later
    // settings calls use the main file again.
    RegUseUserIni();
    const QString last = RegReadString(QStringLiteral("LastInputStr"));
    RegUseMainIni();
    return last;
}

// Writes the earlier remembered text back to the user file and clears the in-memory LastInput, so
// the statement just typed is not kept in either place.
void restoreLastInput(const QString &text)
{
    RegUseUserIni();
    RegWriteString(QStringLiteral("LastInputStr"), text);
    RegUseMainIni();
    LastInput.clear();
}

} // namespace

TSetupAdvForm::TSetupAdvForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("SetupAdvForm"));
    setWindowTitle(QStringLiteral("Databaseverktøy"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new CaptionPanel(this);
    m_caption->setObjectName(QStringLiteral("TopPanel"));
    m_caption->setCaption(QStringLiteral("Databaseverktøy"));
    connect(m_caption, &CaptionPanel::menuRequested, this, &TSetupAdvForm::menuRequested);
    layout->addWidget(m_caption);
    m_page = new QWidget(this);
    auto *grid = new QGridLayout(m_page);
    grid->setContentsMargins(30, 20, 30, 20);
    grid->setVerticalSpacing(12);
    layout->addWidget(m_page);
    // The stretch keeps the command rows at the top as the window grows.
    layout->addStretch(1);

    addCommand(QStringLiteral("Koble til database"), QStringLiteral("view-refresh"),
               &TSetupAdvForm::ConnectDatabase);
    addCommand(QStringLiteral("Kjør SQL"), QStringLiteral("document-edit"), &TSetupAdvForm::RunSql);
    addCommand(QStringLiteral("Kjør SQL fra fil"), QStringLiteral("document-new"),
               &TSetupAdvForm::RunSqlFromFile);
    addCommand(QStringLiteral("Importer fra Brevandolin 4"), QStringLiteral("go-next"),
               [] { ShowRavlo4Import(); });
    addCommand(QStringLiteral("Backup av alle hele databasen og brukere"),
               QStringLiteral("document-save"), &TSetupAdvForm::FullBackupCommand);
    addCommand(QStringLiteral("Backup av tabell"), QStringLiteral("document-save"),
               &TSetupAdvForm::TableBackupCommand);
    addCommand(QStringLiteral("Hent konfigurasjonsfil (pluvento.ini) fra server"),
               QStringLiteral("go-previous"), [] {
                   // Does nothing if there is no database module.
                   if (DatabaseModule)
                       DatabaseModule->UpDateIniFiles();
               });
    addCommand(QStringLiteral("Rediger parametertabell"), QStringLiteral("configure"),
               [] { ShowParameterForm(); });
    addCommand(QStringLiteral("Administratorverktøy"), QStringLiteral("application-menu"),
               [] { RunDownloaded(QStringLiteral("Ravlo6SQLAdm.exe")); });
    addCommand(QStringLiteral("Oppsett sikkerhetskopi"), QStringLiteral("configure"),
               [] { ShowBackupSetup(); });
    resize(800, 620);
}

TSetupAdvForm::~TSetupAdvForm()
{
    if (SetupAdvForm == this)
        SetupAdvForm = nullptr;
}

void TSetupAdvForm::addCommand(const QString &label, const QString &icon,
                               void (TSetupAdvForm::*run)())
{
    // Turns a member function pointer into a callback on this window, so both overloads store the
    // same kind of entry.
    addCommand(label, icon, [this, run] { (this->*run)(); });
}

void TSetupAdvForm::addCommand(const QString &label, const QString &icon, std::function<void()> run)
{
    // The page is the user administrator's, and it stays open across "Bytt bruker": every
    // command asks the right of the user logged on at the click, before anything else.
    run = [run] {
        if (UserAdministrationAllowed())
            run();
    };
    // Assumes the page's layout is the grid set in the constructor.
    auto *grid = static_cast<QGridLayout *>(m_page->layout());
    // The row is the number of commands already added. The third command gets row 2 and the object
    // names "Image3" and "Label3".
    const int row = int(m_labels.size());
    auto *picture = new QToolButton(m_page);
    picture->setObjectName(QStringLiteral("Image") + QString::number(row + 1));
    picture->setIcon(bvIcon(icon));
    picture->setIconSize(QSize(32, 32));
    picture->setAutoRaise(true);
    auto *text = new QLabel(label, m_page);
    text->setObjectName(QStringLiteral("Label") + QString::number(row + 1));
    text->setCursor(Qt::PointingHandCursor);
    QFont f = text->font();
    // Label text is 1.3 times the default size. For example, 9 pt becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    text->setFont(f);
    text->installEventFilter(this);
    grid->addWidget(picture, row, 0);
    grid->addWidget(text, row, 1);
    grid->setColumnStretch(1, 1);
    m_labels << text;
    m_commands << run;
    // The row is captured by value and points at the wrapped command appended just above.
    connect(picture, &QToolButton::clicked, this, [this, row] { m_commands.at(row)(); });
}

bool TSetupAdvForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // qobject_cast gives nullptr for anything that is not a label, and indexOf then gives -1,
        // so other objects and events fall through to the base filter.
        const int at = int(m_labels.indexOf(qobject_cast<QLabel *>(watched)));
        if (at >= 0) {
            m_commands.at(at)();
            // Consuming the release keeps the label from also handling it.
            return true;
        }
    }
    return BvWindow::eventFilter(watched, event);
}

void TSetupAdvForm::menuRequested()
{
    const int choice =
            BuildMenuPanel(0, 0, QStringLiteral("Databaseverktøy"), QStringLiteral("CO"), this);
    // Menu result 8 opens the table setup only when the user has the right, and 9 closes the
    // window. Any other result does nothing.
    if (choice == 8 && UserAdministrationAllowed())
        ShowTableSetup();
    else if (choice == 9)
        close();
}

void TSetupAdvForm::formShow()
{
    PaintCaptionPanel(m_caption);
    RestoreWindowPlacement(this, QStringLiteral("SetupAdvForm"), WindowModeName);
}

void TSetupAdvForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("SetupAdvForm"), WindowModeName);
}

void TSetupAdvForm::ConnectDatabase()
{
    if (!DatabaseModule || !UserAdministrationAllowed())
        return;
    {
        // The block destroys the dialog before the main window refreshes its user and reruns
        // FormShow.
        TDatabaseConnectForm form(DatabaseModule, this);
        form.setReturnsOnCancel(true);
        form.exec();
    }
    if (MainForm6) {
        MainForm6->showTrayUser();
        MainForm6->FormShow();
    }
}

void TSetupAdvForm::RunSql()
{
    // Only the user administrator's statements run: nothing is typed for a refusal.
    if (!DatabaseModule || !UserAdministrationAllowed())
        return;
    // Read before the input dialog runs, because the dialog stores what is typed.
    const QString before = storedLastInput();
    const QString statement = InputText(QStringLiteral("Utfør SQL:"), QString()).trimmed();
    // Blank or all-space input does nothing.
    if (statement.isEmpty())
        return;
    if (IsSecretStatement(statement))
        restoreLastInput(before);
    int rows = 0;
    // The row count comes back through the pointer and is shown only when the result is true.
    const Result r = RunSqlStatement(*DatabaseModule, statement, &rows);
    if (r)
        Prompt::message(SqlDoneText(rows));
    else
        Prompt::error(r.message());
}

void TSetupAdvForm::RunSqlFromFile()
{
    if (!DatabaseModule || !UserAdministrationAllowed())
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenSQLDialog"));
    dialog.setNameFilters({QStringLiteral("SQL-filer (*.sql)"), QStringLiteral("Alle filer (*)")});
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog, or one with no selected file, does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // RunSqlScriptFile checks the module and the right again, so it stays guarded when called on
    // its own.
    RunSqlScriptFile(dialog.selectedFiles().constFirst());
}

void TSetupAdvForm::RunSqlScriptFile(const QString &fileName)
{
    if (!DatabaseModule || !UserAdministrationAllowed())
        return;
    // A file that cannot run is refused before the question, not after a "Ja".
    SqlFile file;
    // Reading and checking the file comes first, so a file that fails is refused with its message
    // before any confirmation is asked.
    if (const Result read = ReadSqlFile(*DatabaseModule, fileName, &file); !read) {
        Prompt::refuse(read.message());
        return;
    }
    AskYesNoWarning = true;
    // The question defaults to no, and declining runs nothing.
    if (!Prompt::askYesNo(QStringLiteral("Vil du kjøre scriptet ") + fileName +
                                  QStringLiteral("? Dette kan medføre overskriving/endring av "
                                                 "alle data i databasen."),
                          false))
        return;
    int rows = 0;
    QString kept;
    QString note;
    // The backup folder under the program path is handed to RunSqlFile, which reports the rows, a
    // kept value and a note through the pointers.
    const Result r = RunSqlFile(*DatabaseModule, file, pluventopath(QStringLiteral("backup")),
                                &rows, nullptr, &kept, &note);
    // The module's datasets are read again; the windows' own queries follow, as after a change
    // of user.
    ApplyRightsToOpenWindows();
    if (r)
        Prompt::message(SqlDoneText(rows, kept, note));
    else
        Prompt::error(r.message());
}

void TSetupAdvForm::FullBackupCommand()
{
    // Delegates to the free function, which carries its own module and right checks, so other
    // openers can use it.
    RunFullBackupCommand();
}

void RunFullBackupCommand()
{
    // The whole database and its accounts are the user administrator's: refused before a
    // folder is chosen or anything asked.
    if (!DatabaseModule || !UserAdministrationAllowed())
        return;
    // The folder chooser starts at the backup folder under the program path.
    const QString folder = SelectFolder(pluventopath(QStringLiteral("backup")));
    if (!Prompt::askYesNo(QStringLiteral("Vil du ta backup av hele databasen (") +
                          DatabaseModule->MyConnection.databaseName() +
                          QStringLiteral(") til mappen ") + folder + QLatin1Char('?')))
        return;
    QString file;
    QString note;
    const Result r = FullBackup(*DatabaseModule, folder, &file, &note);
    if (!r) {
        Prompt::error(r.message());
        return;
    }
    // The note is added on a new line only when it is not empty.
    Prompt::message(QStringLiteral("Sikkerhetskopien er lagret i ") + file + QLatin1Char('.') +
                    (note.isEmpty() ? QString() : QLatin1Char('\n') + note));
}

void TSetupAdvForm::TableBackupCommand()
{
    if (!DatabaseModule || !UserAdministrationAllowed())
        return;
    // Offers the stored "Last_Backup_Table" value as the default, and trims the answer.
    const QString table = InputText(QStringLiteral("Tabellnavn"),
                                    RegReadString(QStringLiteral("Last_Backup_Table")))
                                  .trimmed();
    // An empty name, or a table MayBackUpTable rejects, stops the command before any folder is
    // chosen.
    if (table.isEmpty() || !MayBackUpTable(table))
        return;
    const QString folder = SelectFolder(pluventopath(QStringLiteral("backup")));
    const Result r = TableBackup(*DatabaseModule, table, folder);
    // Only a failure is reported; a successful table backup shows no message here.
    if (!r)
        Prompt::error(r.message());
}

void ShowSetupAdvForm()
{
    // Created on first use and then reused, so the same window comes to the front on later calls.
    if (!SetupAdvForm)
        SetupAdvForm = new TSetupAdvForm;
    ShowInFront(SetupAdvForm);
}
