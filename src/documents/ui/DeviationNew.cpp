/*
 * Offers the two kinds of new deviation as buttons, each beside its definition. A click inserts a
 * DeviationTable row tagged with that kind, posts it, shows the card and closes the chooser.
 * ShowDeviationNew first checks the database module and the route right. It then runs the window
 * modally and deletes it, so each call builds a new window and the global pointer is null between
 * calls.
 */
#include "documents/ui/DeviationNew.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DeviationData.h"
#include "documents/ui/DeviationData.h"
#include "platform/Dataset.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

// Non-null only while ShowDeviationNew runs the modal window; it is deleted and cleared as soon as
// that run returns.
TDeviationNewForm *DeviationNewForm = nullptr;

TDeviationNewForm::TDeviationNewForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("DeviationNewForm"));
    setWindowTitle(QStringLiteral("Registrér avvik eller uønsket hendelse"));
    const ClosableFrame frame =
            buildClosableFrame(this, 2, QStringLiteral("Registrér avvik eller uønsket hendelse"));
    auto *layout = new QGridLayout(frame.body);
    // The labels wrap, so the long definitions in column 1 break into lines rather than widen the
    // window past its set size.
    auto label = [&frame](const QString &text) {
        auto *l = new QLabel(text, frame.body);
        l->setWordWrap(true);
        return l;
    };
    NewDeviationButton = new QPushButton(QStringLiteral("Nytt Avvik"), frame.body);
    NewDeviationButton->setObjectName(QStringLiteral("NewDeviationButton"));
    // Each button passes its own kind code, which NewClick stores in object_tag.
    connect(NewDeviationButton, &QPushButton::clicked, this,
            [this] { NewClick(DeviationKindDeviation); });
    NewEventButton = new QPushButton(QStringLiteral("Ny uønsket hendelse"), frame.body);
    NewEventButton->setObjectName(QStringLiteral("NewEventButton"));
    connect(NewEventButton, &QPushButton::clicked, this,
            [this] { NewClick(DeviationKindUnwantedEvent); });
    layout->addWidget(NewDeviationButton, 0, 0, Qt::AlignTop);
    layout->addWidget(
            label(QStringLiteral(
                    "Avvik defineres som \"mangel på oppfyllelse av krav\". Altså ethvert "
                    "forhold som er brudd på gjeldende krav i lov, forskrift, interne "
                    "bestemmelser, mål og planer (NS-EN ISO 9000:2000).")),
            0, 1);
    layout->addWidget(NewEventButton, 1, 0, Qt::AlignTop);
    layout->addWidget(label(QStringLiteral(
                              "En uønsket hendelse defineres som en hendelse eller tilstand som "
                              "kan medføre skade på mennesker, miljø, materiell eller annen form "
                              "for økonomisk tap.")),
                      1, 1);
    // Column 1 takes all extra width; the buttons in column 0 keep their size and sit at the top
    // of their rows.
    layout->setColumnStretch(1, 1);
    resize(scaledPixels(560, this), scaledPixels(220, this));
}

void TDeviationNewForm::NewClick(int objectTag)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // The table is opened if closed. If it is still inactive, or the insert is refused, nothing is
    // stored and the chooser stays open.
    Dataset *ds = m->DeviationTable;
    if (!ds->isActive())
        m->TableOpen(ds, false, false);
    if (!ds->isActive() || !ds->insert())
        return;
    // Stored for both kinds: a row without its kind would fall out of every kind's filter.
    ds->fieldByName(QStringLiteral("object_tag")).setAsInteger(objectTag);
    // A refused post cancels the insert, so the shared dataset is not left in insert state with a
    // half-made row, and the card is not shown.
    if (!ds->post()) {
        ds->cancel();
        return;
    }
    // The card opens only after a successful post, so it shows a stored row; then the chooser
    // closes itself.
    ShowDeviationDataForm();
    close();
}

void ShowDeviationNew()
{
    // The window only chooses the kind of the new row, which its card then shows: refused
    // before it shows.
    if (!DatabaseModule || !RouteAllowed(QStringLiteral("deviations=RI;")))
        return;
    if (!DeviationNewForm)
        DeviationNewForm = new TDeviationNewForm;
    DeviationNewForm->showModal();
    // Freed as soon as the modal run returns and the pointer is cleared, so the next call starts
    // with a fresh window.
    delete DeviationNewForm;
    DeviationNewForm = nullptr;
}
