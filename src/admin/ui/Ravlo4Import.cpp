/*
 * Runs the Brevandolin 4 CSV import from a window that owns its TRavlo4Import. Each button's step
 * is wrapped by readAgain, so it runs through the shared-dataset reread, after which rights are
 * reapplied to the open windows. addButton sends every click through runGuarded, which copies the
 * quick, prefix and suffix options into the importer, runs the step with all buttons disabled and
 * then fills the progress bar and status panels. While a step runs, the importer calls back
 * through statusChanged and progress, which update the same widgets.
 */
#include "admin/ui/Ravlo4Import.h"

#include "admin/Ravlo4Import.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/SettingsStore.h"
#include "core/ui/BvWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSizePolicy>

TRavlo4ImportForm *Ravlo4ImportForm = nullptr;

TRavlo4ImportForm::TRavlo4ImportForm(QWidget *parent)
    : BvWindow(parent), m_import(std::make_unique<TRavlo4Import>(DatabaseModule))
{
    setObjectName(QStringLiteral("Ravlo4ImportForm"));
    setWindowTitle(QStringLiteral("Importer i fra Brevandolin 4 CSV-format"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // The step lambdas keep this raw pointer; it stays valid because the form owns the importer
    // for its whole life.
    TRavlo4Import *imp = m_import.get();
    // Every window shows the imported rows afterwards, each with its own filter and row; the
    // windows' own queries follow, as after a restore.
    const auto readAgain = [](const std::function<void()> &run) {
        return [run] {
            // Without a database module the step runs bare and no window is reread or given new
            // rights.
            if (!DatabaseModule) {
                run();
                return;
            }
            DatabaseModule->ReadSharedAgain(run);
            ApplyRightsToOpenWindows();
        };
    };
    using S = TRavlo4Import::Step;
    // Left column, one button per grid row from the top in this order; the right list fills column
    // 1 from row 0, leaving row 5 for the product button.
    const QList<std::pair<QString, std::function<void()>>> left = {
            {QStringLiteral("Importér Ansatte"), readAgain([imp] { imp->runEmployees(); })},
            {QStringLiteral("Importer kontakter"),
             readAgain([imp] { imp->runSingle(S::Contacts); })},
            {QStringLiteral("ImporterFirmaer"), readAgain([imp] { imp->runSingle(S::Companies); })},
            {QStringLiteral("Importer kontoplan"),
             readAgain([imp] { imp->runSingle(S::Accounts); })},
            {QStringLiteral("Importer Utstyr"), readAgain([imp] { imp->runSingle(S::Assets); })},
            {QStringLiteral("Importér Prosjekt"),
             readAgain([imp] { imp->runSingle(S::Projects); })},
            {QStringLiteral("Importer Systemer"),
             readAgain([imp] { imp->runSingle(S::SubProjects); })},
            {QStringLiteral("Importer regnnskapsposteringer"),
             readAgain([imp] { imp->runSingle(S::Entries); })},
            {QStringLiteral("Importér Kalender / Timeregistreringer"),
             readAgain([imp] { imp->runSingle(S::Times); })},
    };
    const QList<std::pair<QString, std::function<void()>>> right = {
            {QStringLiteral("Slett varetransaksjoner"),
             readAgain([imp] { imp->runDeleteItemLines(); })},
            {QStringLiteral("Importér Bestillinger"),
             readAgain([imp] { imp->runDocuments(QLatin1Char('i')); })},
            {QStringLiteral("Importér Ordrer"),
             readAgain([imp] { imp->runDocuments(QLatin1Char('o')); })},
            {QStringLiteral("Importér Tilbud"),
             readAgain([imp] { imp->runDocuments(QLatin1Char('t')); })},
            {QStringLiteral("Importér Faktura"),
             readAgain([imp] { imp->runDocuments(QLatin1Char('f')); })},
    };
    for (int i = 0; i < left.size(); ++i)
        grid->addWidget(addButton(left[i].first, left[i].second), i, 0);
    for (int i = 0; i < right.size(); ++i)
        grid->addWidget(addButton(right[i].first, right[i].second), i, 1);

    // Captures this rather than the importer, because the product checkboxes are read at click
    // time; they are created just below, before any click can happen.
    grid->addWidget(addButton(QStringLiteral("Importér Produkter"), readAgain([this] {
                                  TRavlo4Import &imp = *m_import;
                                  // Cleared on every run, so a file picked earlier is not reused
                                  // when "Velg fil" is off or the dialog is cancelled.
                                  imp.productFile.clear();
                                  // Refused before a file is chosen for it.
                                  if (!imp.productsAllowed(TomProduktliste->isChecked()))
                                      return;
                                  if (VelgFil->isChecked()) {
                                      const QString file = QFileDialog::getOpenFileName(
                                              this, QString(),
                                              pluventopath(QStringLiteral("export")),
                                              QStringLiteral("*.csv"));
                                      // A cancelled dialog leaves productFile empty and the
                                      // products still run.
                                      if (!file.isEmpty())
                                          imp.productFile = file;
                                  }
                                  imp.emptyProducts = TomProduktliste->isChecked();
                                  imp.runProducts();
                              })),
                    5, 1);
    TomProduktliste = new QCheckBox(QStringLiteral("Tøm produktlisten"), this);
    VelgFil = new QCheckBox(QStringLiteral("Velg fil"), this);
    Prefiks = new QCheckBox(QStringLiteral("Prefiks på varenummer:"), this);
    Suffiks = new QCheckBox(QStringLiteral("Suffiks på varenummer:"), this);
    PrefiksTekst = new QLineEdit(this);
    SuffiksTekst = new QLineEdit(this);
    grid->addWidget(TomProduktliste, 6, 1);
    grid->addWidget(VelgFil, 7, 1);
    auto *pre = new QHBoxLayout;
    pre->addWidget(Prefiks);
    pre->addWidget(PrefiksTekst);
    grid->addLayout(pre, 8, 1);
    auto *suf = new QHBoxLayout;
    suf->addWidget(Suffiks);
    suf->addWidget(SuffiksTekst);
    grid->addLayout(suf, 9, 1);

    // "Hurtig" is read into the importer's quick flag at each click, not here.
    Hurtig = new QCheckBox(QStringLiteral("Hurtig innlesing uten statusinje"), this);
    layout->addWidget(Hurtig);
    layout->addWidget(
            addButton(QStringLiteral("Importér Alt"), readAgain([imp] { imp->runImportAll(); })));
    Fremdrift = new QProgressBar(this);
    // Progress is kept in thousandths; for example 3 done of 4 shows as 750.
    Fremdrift->setRange(0, 1000);
    Fremdrift->setValue(0);
    layout->addWidget(Fremdrift);
    layout->addStretch(1);
    auto *status = new QHBoxLayout;
    layout->addLayout(status);
    // Four panels of fixed width, then one that takes the rest of the strip.
    const int widths[5] = {220, 80, 60, 60, 0};
    for (int i = 0; i < 5; ++i) {
        Panels[i] = new QLabel(this);
        Panels[i]->setFrameShape(QFrame::StyledPanel);
        Panels[i]->setFixedHeight(Panels[i]->fontMetrics().height() + 8);
        if (widths[i] > 0)
            Panels[i]->setFixedWidth(widths[i]);
        else // a long line must not widen the window
            Panels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        status->addWidget(Panels[i], widths[i] > 0 ? 0 : 1);
    }

    m_import->statusChanged = [this] { showStatus(); };
    m_import->progress = [this](qint64 done, qint64 total) {
        // Multiplied in qint64 before dividing, so large counts do not overflow; a total of zero
        // shows 0.
        Fremdrift->setValue(total > 0 ? int(done * 1000 / total) : 0);
        // Lets the bar and panels repaint during a long step while clicks and keys wait.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    resize(640, 520);
}

TRavlo4ImportForm::~TRavlo4ImportForm()
{
    // Clears the global only when it still names this window.
    if (Ravlo4ImportForm == this)
        Ravlo4ImportForm = nullptr;
}

QPushButton *TRavlo4ImportForm::button(const QString &caption) const
{
    // First button whose caption matches exactly; nullptr when none does.
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

QPushButton *TRavlo4ImportForm::addButton(const QString &caption, const std::function<void()> &run)
{
    auto *b = new QPushButton(caption, this);
    // Every button click goes through runGuarded, never straight to the step.
    connect(b, &QPushButton::clicked, this, [this, run] { runGuarded(run); });
    m_buttons.append(b);
    return b;
}

// One step at a time: the buttons wait while a step runs.
void TRavlo4ImportForm::runGuarded(const std::function<void()> &run)
{
    // The import replaces the business's tables: the user administrator's work, asked of the
    // user logged on at the click (the window stays open across "Bytt bruker").
    if (m_running || !UserAdministrationAllowed())
        return;
    // Set before the buttons are disabled and the step starts, so a second click is refused until
    // the step returns.
    m_running = true;
    for (QPushButton *b : std::as_const(m_buttons))
        b->setEnabled(false);
    // The options are copied at each click, so edits made between runs take effect on the next
    // step.
    m_import->quick = Hurtig->isChecked();
    m_import->usePrefix = Prefiks->isChecked();
    m_import->prefix = PrefiksTekst->text();
    m_import->useSuffix = Suffiks->isChecked();
    m_import->suffix = SuffiksTekst->text();
    run();
    // Filled to the end after every step, whatever the last progress call reported.
    Fremdrift->setValue(Fremdrift->maximum());
    showStatus();
    for (QPushButton *b : std::as_const(m_buttons))
        b->setEnabled(true);
    m_running = false;
}

void TRavlo4ImportForm::showStatus()
{
    // The counters are the import's globals, shown as they stand after the last callback.
    Panels[0]->setText(m_import->currentFileName());
    Panels[1]->setText(QString::number(ImportLineCount));
    Panels[2]->setText(QString::number(ImportFieldCount));
    Panels[3]->setText(QString::number(ImportFailedCount));
    // Cut to 200 characters; the panel also ignores its size hint so the window keeps its width.
    Panels[4]->setText(ImportCurrentLine.left(200));
    for (QLabel *p : Panels)
        p->repaint();
}

void ShowRavlo4Import()
{
    // Made only once; DeleteAtQuit clears the global when it deletes the window at quit.
    if (!Ravlo4ImportForm) {
        Ravlo4ImportForm = new TRavlo4ImportForm;
        DeleteAtQuit(Ravlo4ImportForm, [] { Ravlo4ImportForm = nullptr; });
    }
    ShowInFront(Ravlo4ImportForm);
}
