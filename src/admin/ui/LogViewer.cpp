/*
 * Log viewer window: toolbar toggles, a filter combo and a context count all feed HentLoggFil.
 * HentLoggFil gathers them through options, loads the file named by the global LogViewerFile
 * through LoadLogView, fills the list, and keeps Nummerliste parallel to the rows. Opening,
 * fetching, saving, sending and clearing all act on LogViewerFile. The toggle states, filter text
 * and count are read from section LOGPROGRAM in the constructor and written back in formClose. One
 * instance is kept in LoggForm.
 */
#include "admin/ui/LogViewer.h"

#include "admin/ui/LogLineWindow.h"
#include "admin/ui/ServerSetup.h"
#include "admin/ui/Setup.h"
#include "admin/ui/StartupSetup.h"
#include "admin/ui/SystemInfo.h"
#include "core/BasicRoutines.h"
#include "core/DesktopLook.h"
#include "core/FileErrors.h"
#include "core/ProgramDefaults.h"
#include "core/ProgramLog.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"
#include "core/ui/InputDialog.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

TLoggForm *LoggForm = nullptr;
// The file that reload, save, send and clear act on; formShow sets it, and opening, fetching and
// saving change it.
QString LogViewerFile;

namespace {

const QString LogViewerSection = QStringLiteral("LOGPROGRAM");
const QString Caption = QStringLiteral("Pluvento Duvuzizuv 6.07");
// Shown when the Omfang text does not parse as an integer, both when loading and when closing.
const QString OmfangMessage = QStringLiteral("Omfang må være et heltall.");

} // namespace

TLoggForm::TLoggForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("LoggForm"));
    setWindowTitle(Caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Menu = new QMenuBar(this);
    layout->setMenuBar(Menu);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    auto *open = new QToolButton(bar);
    open->setObjectName(QStringLiteral("OpenButton"));
    open->setText(QStringLiteral("Åpne"));
    open->setToolTip(QStringLiteral("Åpne"));
    // The dialog starts in the folder stored under DefaultLogFilePath, or LogFolder when that is
    // empty; the log filter is preselected and only the first chosen file is opened.
    connect(open, &QToolButton::clicked, this, [this] {
        QFileDialog dialog(this);
        QString start = RegReadString(QStringLiteral("DefaultLogFilePath"));
        dialog.setDirectory(start.isEmpty() ? LogFolder : start);
        dialog.setNameFilters(
                {QStringLiteral("Alle filer (*)"), QStringLiteral("Loggfiler (*.log)")});
        dialog.selectNameFilter(QStringLiteral("Loggfiler (*.log)"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            OpenFile(dialog.selectedFiles().constFirst());
    });
    bar->addWidget(open);
    auto *reload = new QToolButton(bar);
    reload->setObjectName(QStringLiteral("ReloadButton"));
    reload->setText(QStringLiteral("Last inn på nytt"));
    reload->setToolTip(QStringLiteral("Last inn på nytt"));
    connect(reload, &QToolButton::clicked, this, &TLoggForm::HentLoggFil);
    bar->addWidget(reload);
    bar->addSeparator();
    // Each toggle reloads the file when clicked, because toggle() connects it to HentLoggFil.
    LinjeNr = toggle(QStringLiteral("LinjeNr"), QStringLiteral("#"),
                     QStringLiteral("Vis linjenummer"));
    DatoVekk = toggle(QStringLiteral("DatoVekk"), QStringLiteral("Dato"),
                      QStringLiteral("Fjern tid og dato fra linjer"));
    Tab = toggle(QStringLiteral("Tab"), QStringLiteral("T"),
                 QStringLiteral("Ordner tabulatormerker (#9)"));
    UpCase = toggle(QStringLiteral("UpCase"), QStringLiteral("a=A"), QString());
    SorteringPaa = toggle(QStringLiteral("SorteringPaa"), QStringLiteral("Filter"),
                          QStringLiteral("Filtrer loggfilen"));
    Ikkje = toggle(QStringLiteral("Ikkje"), QStringLiteral("!"), QStringLiteral("Inverter filter"));
    for (QToolButton *b : {LinjeNr, DatoVekk, Tab, UpCase, SorteringPaa, Ikkje})
        bar->addWidget(b);
    Sortering = new QComboBox(bar);
    Sortering->setObjectName(QStringLiteral("Sortering"));
    Sortering->setEditable(true);
    Sortering->setInsertPolicy(QComboBox::InsertAlphabetically);
    Sortering->setMinimumWidth(160);
    // The last preset is "." plus CurrentYear; the list is sorted before adding, and
    // InsertAlphabetically keeps typed entries in the same order.
    QStringList presets = {QStringLiteral("\\bin\\"),    QStringLiteral("ADVARSEL:"),
                           QStringLiteral("BRUKER:"),    QStringLiteral("DB:"),
                           QStringLiteral("DOCIMPORT:"), QStringLiteral("FEIL:"),
                           QStringLiteral("FTP:"),       QStringLiteral("INIFIL:"),
                           QStringLiteral("LOGIN:"),     QStringLiteral("PARAMETERSQL:"),
                           QStringLiteral("SMTP:"),      QStringLiteral("SQL-BACKUP:"),
                           QStringLiteral("SQLUNIT:"),   QStringLiteral("START:"),
                           QStringLiteral("XML:"),       QLatin1Char('.') + CurrentYear};
    presets.sort();
    Sortering->addItems(presets);
    bar->addWidget(Sortering);
    // Editing the filter text reloads only while the filter toggle is on; otherwise the text just
    // waits to be used.
    connect(Sortering, &QComboBox::currentTextChanged, this, [this] {
        if (SorteringPaa->isChecked())
            HentLoggFil();
    });
    OmfangPaa = toggle(QStringLiteral("OmfangPaa"), QStringLiteral("Omfang"), QString());
    bar->addWidget(OmfangPaa);
    // Starts at 2; the constructor then replaces it with the stored count.
    Omfang = new QLineEdit(QStringLiteral("2"), bar);
    Omfang->setObjectName(QStringLiteral("Omfang"));
    Omfang->setMaximumWidth(50);
    bar->addWidget(Omfang);
    layout->addWidget(bar);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setUniformItemSizes(true);
    QPalette p = ListBox1->palette();
    p.setColor(QPalette::Base, colorFromNumber(16761552));
    ListBox1->setPalette(p);
    // Double-clicking a row opens it whole in the shared line window.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TLoggForm::ShowLine);
    layout->addWidget(ListBox1, 1);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    Panel0 = new QLabel(status);
    Panel0->setMinimumWidth(150);
    Panel1 = new QLabel(status);
    Panel1->setMinimumWidth(50);
    Panel2 = new QLabel(status);
    status->addWidget(Panel0);
    status->addWidget(Panel1);
    status->addWidget(Panel2, 1);
    layout->addWidget(status);
    buildMenu();

    // Placement is restored here, not in formShow, and saved under the same "LOGWINDOW" name in
    // formClose.
    RestoreWindowPlacement(this, QStringLiteral("LOGWINDOW"), WindowModeName);
    // DatoVekk, SorteringPaa and OmfangPaa are not read here, so they start unchecked.
    RegSetSection(LogViewerSection);
    LinjeNr->setChecked(RegReadBool(QStringLiteral("Number")));
    UpCase->setChecked(RegReadBool(QStringLiteral("UpperCase")));
    Tab->setChecked(RegReadBool(QStringLiteral("FixTAB")));
    Ikkje->setChecked(RegReadBool(QStringLiteral("NOT")));
    Sortering->setCurrentText(RegReadString(QStringLiteral("LASTFILTERSTR")));
    const int count = RegReadInt(QStringLiteral("CollectCount"));
    // A stored 0 becomes 2, so a missing or zero count shows "2"; a stored 5 shows "5".
    Omfang->setText(QString::number(count == 0 ? 2 : count));
    RegDefaultSection();
    resize(900, 600);
}

TLoggForm::~TLoggForm()
{
    // Clearing the global lets ShowLoggForm create a new window instead of using a deleted one.
    if (LoggForm == this)
        LoggForm = nullptr;
}

// Makes a checkable auto-raised button that reloads on click; clicked fires after the check state
// flips, so the reload sees the new state. The caller adds it to the toolbar.
QToolButton *TLoggForm::toggle(const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, &TLoggForm::HentLoggFil);
    return b;
}

void TLoggForm::buildMenu()
{
    QMenu *file = Menu->addMenu(QStringLiteral("&Fil"));
    file->addAction(QStringLiteral("Åpne"), QKeySequence(QStringLiteral("Ctrl+O")), this,
                    [this] { findChild<QToolButton *>(QStringLiteral("OpenButton"))->click(); });
    file->addAction(QStringLiteral("Last inn på nytt"), QKeySequence(Qt::Key_F5), this,
                    &TLoggForm::HentLoggFil);
    file->addAction(QStringLiteral("Åpne standardmappe"), this, [this] {
        // Stores the standard log folder as the start path before clicking, so the dialog opens
        // there.
        RegWriteString(QStringLiteral("DefaultLogFilePath"), pluventopath(QStringLiteral("log")));
        findChild<QToolButton *>(QStringLiteral("OpenButton"))->click();
    });
    file->addAction(QStringLiteral("Lagre som .."), QKeySequence(QStringLiteral("Ctrl+S")), this,
                    [this] {
                        QString name = QFileDialog::getSaveFileName(
                                this, QString(), LogViewerFile,
                                QStringLiteral("Loggfiler (*.log);;Alle filer (*)"));
                        if (name.isEmpty())
                            return;
                        // A suffix is added only when there is none: "report" becomes
                        // "report.log", while "report.txt" stays as it is.
                        if (QFileInfo(name).suffix().isEmpty())
                            name += QStringLiteral(".log");
                        SaveAs(name);
                    });
    file->addAction(QStringLiteral("Send"), this, &TLoggForm::SendFile);
    file->addAction(QStringLiteral("Tøm"), this, &TLoggForm::ClearFile);
    file->addAction(QStringLiteral("Avslutt"), QKeySequence(QStringLiteral("Ctrl+Q")), this,
                    &QWidget::close);

    QMenu *filter = Menu->addMenu(QStringLiteral("F&ilter"));
    QAction *on = filter->addAction(QStringLiteral("Filter PÅ"));
    on->setCheckable(true);
    on->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    // The check mark is copied from the toolbar toggle each time the menu opens, because that
    // toggle can change in between.
    connect(filter, &QMenu::aboutToShow, this,
            [this, on] { on->setChecked(SorteringPaa->isChecked()); });
    connect(on, &QAction::triggered, this, [this](bool checked) {
        // setChecked does not emit clicked, so the reload has to be called explicitly.
        SorteringPaa->setChecked(checked);
        HentLoggFil();
    });
    QAction *invert = filter->addAction(QStringLiteral("Inverter filter"));
    invert->setCheckable(true);
    invert->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    connect(invert, &QAction::triggered, this, [this](bool checked) {
        // As with the filter action, setting the toolbar toggle does not reload, hence the
        // explicit call.
        Ikkje->setChecked(checked);
        HentLoggFil();
    });

    QMenu *copy = Menu->addMenu(QStringLiteral("Datakopi"));
    copy->addAction(QStringLiteral("Gå til loggserver"), this,
                    [] { OpenWebPage(LogServerUrl(QString())); });
    // The first eight characters of DateStamp for the current time, used in the backup file names.
    auto today = [] { return DateStamp(QDateTime::currentDateTime()).left(8); };
    copy->addAction(QStringLiteral("Siste loggfil fra lokalkopi"), this, [this, today] {
        HentHTTPfil(
                LogServerUrl(QStringLiteral("/local_backup_") + today() + QStringLiteral(".log")));
    });
    copy->addAction(QStringLiteral("Siste loggfil fra fjernkopi"), this, [this, today] {
        HentHTTPfil(
                LogServerUrl(QStringLiteral("/remote_backup_") + today() + QStringLiteral(".log")));
    });
    // Prefilled with today's remote backup name; an empty answer fetches nothing, and any other
    // name gets a leading slash.
    copy->addAction(QStringLiteral("Logg ..."), this, [this, today] {
        const QString name =
                InputText(QStringLiteral("Loggfilnavn"),
                          QStringLiteral("remote_backup_") + today() + QStringLiteral(".log"));
        if (!name.isEmpty())
            HentHTTPfil(LogServerUrl(QLatin1Char('/') + name));
    });

    QMenu *setup = Menu->addMenu(QStringLiteral("&Oppsett"));
    setup->addAction(QStringLiteral("Oppstart"), this, [] { ShowOppstartForm(false); });
    setup->addAction(QStringLiteral("&Epost"), this, [] { ShowMailSetup(false); });
    setup->addAction(QStringLiteral("Loggserver"), this, [] {
        ShowServerSetting(QStringLiteral("Oppsett loggserver"), QStringLiteral("LOG"));
    });

    QMenu *window = Menu->addMenu(QStringLiteral("Vindu"));
    const QStringList areas = {QStringLiteral("Oppe"), QStringLiteral("Nede"),
                               QStringLiteral("Venstre"), QStringLiteral("Høgre"),
                               QStringLiteral("Senter")};
    // Index i maps to Alt+(i+1) and area i+1: "Senter" at index 4 is Alt+5 and calls
    // PlaceFormInArea(this, 5).
    for (int i = 0; i < areas.size(); ++i)
        window->addAction(areas.at(i), QKeySequence(QStringLiteral("Alt+%1").arg(i + 1)), this,
                          [this, i] { PlaceFormInArea(this, i + 1); });

    QMenu *help = Menu->addMenu(QStringLiteral("Hjelp"));
    help->addAction(QStringLiteral("Om programmet"), this, [] { ShowSystemInfo(false); });
}

LogViewOptions TLoggForm::options(bool *ok) const
{
    LogViewOptions o;
    o.lineNumbers = LinjeNr->isChecked();
    o.removeStamps = DatoVekk->isChecked();
    o.expandTabs = Tab->isChecked();
    o.upperCase = UpCase->isChecked();
    o.filterOn = SorteringPaa->isChecked();
    o.invert = Ikkje->isChecked();
    o.contextOn = OmfangPaa->isChecked();
    o.filter = Sortering->currentText();
    // ok reports whether the count parsed; HentLoggFil stops when it did not.
    o.context = Omfang->text().trimmed().toInt(ok);
    const int row = ListBox1->currentRow();
    // Maps the selected row to its file line number: row 3 with Nummerliste [10, 12, 15, 40] gives
    // 40, and no selection or an out-of-range row gives 0.
    o.centreLine = row >= 0 && row < Nummerliste.size() ? Nummerliste.at(row) : 0;
    return o;
}

void TLoggForm::HentLoggFil()
{
    // The file name is shown even when the count is bad or the load fails.
    Panel2->setText(LogViewerFile);
    bool ok = false;
    const LogViewOptions o = options(&ok);
    if (!ok) {
        Prompt::error(OmfangMessage);
        return;
    }
    LogView view;
    // A failed load returns before the list is cleared, so the previous lines and Nummerliste stay
    // as they were.
    if (!LoadLogView(LogViewerFile, o, &view))
        return;
    ListBox1->clear();
    ListBox1->addItems(view.lines);
    // Kept parallel to the list rows so options can turn the current row back into a file line.
    Nummerliste = view.numbers;
    Panel0->setText(LogCountText(view, o.filterOn));
    Panel1->setText(QString::number(view.longest));
    // A negative selected value leaves no row selected.
    if (view.selected >= 0)
        ListBox1->setCurrentRow(view.selected);
}

void TLoggForm::HentHTTPfil(const QString &url)
{
    QString local;
    // On success FetchLogFile sets local to the downloaded copy, which becomes the viewed file; on
    // failure LogViewerFile is unchanged.
    const Result r = FetchLogFile(url, &local);
    if (!r) {
        Prompt::error(r.message());
        return;
    }
    LogViewerFile = local;
    HentLoggFil();
}

void TLoggForm::OpenFile(const QString &fileName)
{
    // Context is switched off before loading, so the new file is not centred on a line number
    // taken from the old file's selection.
    OmfangPaa->setChecked(false);
    LogViewerFile = fileName;
    HentLoggFil();
    // The folder is remembered as the next dialog start even if the load failed.
    RegWriteString(QStringLiteral("DefaultLogFilePath"), QFileInfo(fileName).absolutePath());
}

void TLoggForm::SaveAs(const QString &fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(fileName);
    QByteArray bytes;
    // Saves the lines as shown, after filtering, numbering and the other options, not the source
    // file; each line is written as UTF-8 followed by '\n'.
    for (int i = 0; i < ListBox1->count(); ++i)
        bytes += ListBox1->item(i)->text().toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        Prompt::error(QStringLiteral("Kan ikke lagre ") + fileName + QStringLiteral(": ") +
                      FileErrorWords(file));
        return;
    }
    // After saving, the viewer points at the saved file, so a reload reads the saved text.
    LogViewerFile = fileName;
    Panel2->setText(LogViewerFile);
}

void TLoggForm::SendFile()
{
    const QString address = RegReadStringOrDefault(QStringLiteral("SupportEmailAddress"));
    if (address.isEmpty()) {
        Prompt::refuse(QStringLiteral("Ingen e-postadresse til brukerstøtte er satt opp "
                                      "(SupportEmailAddress)."));
        return;
    }
    SendMail(address, QStringLiteral("Loggfil"), QStringLiteral("Vedlagt ligg loggfila."),
             LogViewerFile);
}

void TLoggForm::ClearFile()
{
    // Only a yes answer clears the file; the reload then shows the emptied file.
    if (!Prompt::askYesNo(QStringLiteral("Vil du tømme filen ") + LogViewerFile + QLatin1Char('?'),
                          false))
        return;
    ClearLogFile(LogViewerFile);
    HentLoggFil();
}

void TLoggForm::ShowLine()
{
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    // The caption number is the 1-based list row, not the file line from Nummerliste, so with a
    // filter on it can differ from the line's place in the file.
    ShowLogLine(row + 1, ListBox1->item(row)->text());
}

void TLoggForm::formShow()
{
    setWindowTitle(Caption);
    LogViewerFile = GetRecentFile(QStringLiteral("log"), 1);
    if (LogViewerFile.isEmpty())
        LogViewerFile = LogFileName;
    const QStringList args = QCoreApplication::arguments();
    // A contains test, not a prefix test, so the text may appear anywhere in the argument.
    if (args.size() > 1 && args.at(1).contains(QLatin1String("http://"))) {
        HentHTTPfil(args.at(1));
        return;
    }
    // Only under this one executable base name do arguments name a local file to open.
    if (QFileInfo(QCoreApplication::applicationFilePath()).baseName() == QLatin1String("lunetta")) {
        // Every argument that is an existing file overwrites the choice, so the last one wins.
        for (int i = 1; i < args.size(); ++i) {
            if (QFileInfo(args.at(i)).isFile())
                LogViewerFile = QFileInfo(args.at(i)).absoluteFilePath();
        }
    }
    HentLoggFil();
}

bool TLoggForm::formCloseQuery()
{
    bool ok = false;
    // The parse is only a check; the value is read again in formClose.
    Omfang->text().trimmed().toInt(&ok);
    if (!ok) {
        // The window still closes: the count that cannot be read is stored as 2.
        Prompt::error(OmfangMessage);
        Omfang->setText(QStringLiteral("2"));
    }
    return true;
}

void TLoggForm::formClose()
{
    // Recorded so the next formShow reopens this file through GetRecentFile.
    AddRecentFile(QStringLiteral("log"), LogViewerFile);
    SaveWindowPlacement(this, QStringLiteral("LOGWINDOW"), WindowModeName);
    RegSetSection(LogViewerSection);
    RegWriteBool(QStringLiteral("Number"), LinjeNr->isChecked());
    RegWriteBool(QStringLiteral("UpperCase"), UpCase->isChecked());
    RegWriteBool(QStringLiteral("FixTAB"), Tab->isChecked());
    RegWriteBool(QStringLiteral("NOT"), Ikkje->isChecked());
    RegWriteString(QStringLiteral("LASTFILTERSTR"), Sortering->currentText());
    // toInt is unchecked here because formCloseQuery has already reset unreadable text to 2; a
    // stored 0 reads back as 2.
    RegWriteInt(QStringLiteral("CollectCount"), Omfang->text().trimmed().toInt());
    RegDefaultSection();
}

void ShowLoggForm()
{
    // One viewer at a time: later calls reuse it and bring it to the front.
    if (!LoggForm)
        LoggForm = new TLoggForm;
    ShowInFront(LoggForm);
}
