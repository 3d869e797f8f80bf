/*
 * Runs a row of tool buttons that drive the dataset behind a DataSource. Each button's index is a
 * Button value, its icon and tooltip come from Looks in that same order, and a click calls the
 * matching Dataset operation. updateButtons recomputes which buttons are enabled after every click
 * and whenever the source reports a change of state, data or dataset. setDataSource drops the old
 * connections first, so a replaced source no longer drives the buttons. While a record is being
 * edited only Post and Cancel stay enabled.
 */
#include "core/ui/DbNavigator.h"

#include "core/DeleteRight.h"
#include "core/ui/BvIcons.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"

#include <QBoxLayout>
#include <QToolButton>

namespace {
struct ButtonLook
{
    const char *icon;
    const char *hint;
};
// Indexed by the Button values, so the entries follow the enum's order: First, Prior, Next, Last,
// Insert, Delete, Edit, Post, Cancel, Refresh.
const ButtonLook Looks[DbNavigator::Count] = {
        {"go-first", "Første post"},  {"go-previous", "Forrige post"}, {"go-next", "Neste post"},
        {"go-last", "Siste post"},    {"document-new", "Ny post"},     {"edit-delete", "Slett"},
        {"document-edit", "Rediger"}, {"document-save", "Lagre"},      {"dialog-cancel", "Avbryt"},
        {"view-refresh", "Oppdater"}};
} // namespace

DbNavigator::DbNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < Count; ++i) {
        auto *b = new QToolButton(this);
        b->setIcon(bvIcon(QString::fromLatin1(Looks[i].icon)));
        b->setToolTip(QString::fromUtf8(Looks[i].hint));
        b->setAutoRaise(true);
        m_buttons[i] = b;
        layout->addWidget(b);
        // i is captured by value, so each button reports its own index, turned back into a Button.
        connect(b, &QToolButton::clicked, this, [this, i] { click(Button(i)); });
    }
    layout->addStretch();
    // With no source set yet, every button starts disabled.
    updateButtons();
}

void DbNavigator::setDataSource(DataSource *source)
{
    // Disconnects only the stored connections, which also works when the new source is null or the
    // same as before.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &DataSource::stateChanged, this,
                                 &DbNavigator::updateButtons);
        m_connections << connect(source, &DataSource::dataChanged, this,
                                 &DbNavigator::updateButtons);
        m_connections << connect(source, &DataSource::datasetChanged, this,
                                 &DbNavigator::updateButtons);
    }
    updateButtons();
}

void DbNavigator::click(Button which)
{
    Dataset *ds = m_source ? m_source->dataset() : nullptr;
    // Without an active dataset a click does nothing; the buttons are disabled in that case
    // anyway.
    if (!ds || !ds->isActive())
        return;
    switch (which) {
    case First:
        ds->first();
        break;
    case Prior:
        ds->prior();
        break;
    case Next:
        ds->next();
        break;
    case Last:
        ds->last();
        break;
    case Insert:
        ds->insert();
        break;
    case Delete:
        // Deleting needs a row, DeleteAllowed, and a "yes" to the question, whose default answer
        // is no.
        if (!ds->isEmpty() && DeleteAllowed(*ds) &&
            Prompt::askYesNo(QStringLiteral("Vil du slette denne posten?"), false))
            ds->deleteRecord();
        break;
    case Edit:
        ds->edit();
        break;
    case Post:
        ds->post();
        break;
    case Cancel:
        ds->cancel();
        break;
    case Refresh:
        ds->refresh();
        break;
    // Count is not a button; it is listed only to cover every enum value.
    case Count:
        break;
    }
    // The enabled states are recomputed right after the action, without waiting for a signal from
    // the source.
    updateButtons();
}

void DbNavigator::updateButtons()
{
    Dataset *ds = m_source ? m_source->dataset() : nullptr;
    const bool active = ds && ds->isActive();
    const bool editing = active && ds->isEditing();
    const bool writable = active && ds->canModify();
    const bool hasRows = active && !ds->isEmpty();
    // First and Prior share the bof() test, and Next and Last share eof(); for example, on the
    // first row First and Prior are off while Next and Last stay on.
    m_buttons[First]->setEnabled(active && !editing && !ds->bof());
    m_buttons[Prior]->setEnabled(active && !editing && !ds->bof());
    m_buttons[Next]->setEnabled(active && !editing && !ds->eof());
    m_buttons[Last]->setEnabled(active && !editing && !ds->eof());
    // Insert needs canModify only; Delete and Edit also need at least one row.
    m_buttons[Insert]->setEnabled(writable && !editing);
    m_buttons[Delete]->setEnabled(writable && !editing && hasRows);
    m_buttons[Edit]->setEnabled(writable && !editing && hasRows);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(active && !editing);
}
